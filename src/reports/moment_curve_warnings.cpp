/*
 * Walks the pile's nodes once per bending axis, recovers the curvature from moment and rigidity,
 * and asks past_curve_end whether it lies beyond the curve. Of the nodes that do, the one with the
 * largest absolute moment is kept together with its own curve end, and the warning for that axis
 * is written after the walk.
 */
#include "reports/moment_curve_warnings.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/units.h"
#include "lateral/eipile.h"

namespace quorl {

namespace {

constexpr int kHeadNode = 4;
constexpr int kMoment = 9;      // result columns: moment about z (about y the next)
constexpr int kAxialForce = 18;
constexpr int kRigidity = 20;   // flexural rigidity about z (about y the next)

}  // namespace

void moment_curve_warnings(const RunContext& ctx, FileLayer& f, int32_t row, int32_t last_node, double h,
                           const PileResultRecord& values) {
  static const Layout kUnit(
      "(/,5X,'** WARNING **  MOMENT BEYOND THE MOMENT-CURVATURE CURVE',2X,'PILE GROUP',I5,/,20X,A,E12.4,' > ',"
      "E12.4,5X,'DEPTH=',E12.4)");
  const bool plane = ctx.options.dimension == 2;
  const bool nonsymmetric = ctx.options.nonsymmetric_switch == 1;
  last_node = std::min(last_node, kMaxNodes);
  if (last_node < kHeadNode) return;
  // The axial force at the head is used for the curve check at every node of the pile.
  const double N = values(kAxialForce)(kHeadNode);
  for (int axis = 0; axis < (plane ? 1 : 2); ++axis) {
    double largest = 0.0, end_of_largest = 0.0;
    int node = 0;
    for (int k = kHeadNode; k <= last_node; ++k) {
      const double M = values(kMoment + axis)(k);
      const double EI = values(kRigidity + axis)(k);
      // Written as a negation so that a NaN rigidity is skipped along with zero and negative ones,
      // before the division.
      if (!(EI > 0.0)) continue;
      // The moment is -EI times the curvature the stiffness was taken at.
      const double phi = nonsymmetric ? -M / EI : std::abs(M) / EI;
      double end = 0.0;
      if (!past_curve_end(ctx, row, axis, N, ctx.arrays.nodes.coordinate(row, k - 3), phi, end)) continue;
      // A node of 0 means nothing found yet, so the first node past its end is taken even if its
      // moment is 0.
      if (node == 0 || std::abs(M) > largest) {
        largest = std::abs(M);
        end_of_largest = std::abs(end);
        node = k;
      }
    }
    if (node == 0) continue;
    const std::string_view label = plane ? "MOMENT  =" : axis == 0 ? "MOMENT Z=" : "MOMENT Y=";
    write_record(f, kResultsFile, kUnit,
                 {row, label, CNVF01(ctx.options, largest), CNVF01(ctx.options, end_of_largest),
                  CNVL01(ctx.options, (node - kHeadNode) * h)});
  }
}

}  // namespace quorl
