// Axial solution of one pile for a prescribed head movement: the tip movement whose load-transfer walk ends
// with that head movement, and the axial movement and force at every node.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "frame/axial_transfer_work.h"
#include "frame/capacities.h"
#include "frame/run_context.h"
#include "frame/table.h"
#include "frame/units.h"
#include "loadtransfer/transfer_walk.h"

namespace quorl {

using NodeValues = Array1<double, kMaxNodes>;

// ---- The search for the tip movement ----

// A point of the load-settlement relation: head movement and tip movement.
struct HeadTipPoint {
  double head = 0.0;
  double tip = 0.0;
};

// The head movements of the three walks of a pass: at |w| - d (K), |w| + d (J) and |w| (Wc), the last leaving
// its node values as the result.
struct PassHeads {
  double K = 0.0, J = 0.0, Wc = 0.0;
};

struct TipSearchEnd {
  int passes = 0;
  bool closed = false;  // the last pass reached the head movement within the tolerance
  PassHeads last;       // the head movements of the last pass
};

inline constexpr int kMaxSearchPasses = 26;
// Relative head-movement error the search accepts: 1e-4, and after the first eleven passes ten times that (ten
// times the single-precision 1e-4, not the single-precision 1e-3). Below a tiny head movement an absolute 1e-4 in.
inline constexpr double kSearchClose = static_cast<double>(1e-4f);
inline constexpr double kSearchLateClose = 0.0009999999747378752;
inline constexpr int kSearchEarlyPasses = 11;
// The search's lengths, in inches (single-precision values, widened).
inline constexpr double kSearchTinyHeadInches = static_cast<double>(1e-14f);
inline constexpr double kSearchCloseInches = static_cast<double>(1e-4f);
inline constexpr double kSearchStepInches = static_cast<double>(1e-6f);  // tip movement step of the difference

// The search's lengths in the run's length unit.
struct SearchLengths {
  double tiny_head = kSearchTinyHeadInches;  // a head movement below it counts as none
  double close = kSearchCloseInches;         // the miss accepted at such a head movement
  double step = kSearchStepInches;           // tip movement step of the central difference
};
constexpr SearchLengths search_lengths(int32_t unit_system) {
  return {inches_in_run_unit(unit_system, kSearchTinyHeadInches), inches_in_run_unit(unit_system, kSearchCloseInches),
          inches_in_run_unit(unit_system, kSearchStepInches)};
}

// Passes until the walk's head movement closes on `target`, at most kMaxSearchPasses: from the bracket (lo, hi)
// of the companion rows, whose regula falsi gives the first tip movement, or with `single` (a target beyond the
// curve) one pass at the tip movement w.
// run_pass(a, d, w) runs the three walks of a pass for tip movement w, a = |w|, and returns their head
// movements. Between passes, regula falsi on the bracket, replaced by the Newton step of the central difference
// when that stays inside it, or, beyond an end that no pass has reached yet, within the bracket's width of it.
template <class RunPass>
TipSearchEnd search_tip_movement(double target, double w, bool single, HeadTipPoint lo, HeadTipPoint hi,
                                 const SearchLengths& lengths, RunPass&& run_pass) {
  TipSearchEnd end;
  const auto regula_falsi = [&] {
    return hi.head != lo.head ? lo.tip + (target - lo.head) * (hi.tip - lo.tip) / (hi.head - lo.head)
                              : 0.5 * (lo.tip + hi.tip);
  };
  if (!single) w = regula_falsi();
  // The bracket starts on points of the row's curve, whose walks end near this walk's head movements but not on
  // them: an end that no pass has reached may lie on the wrong side of the target, and then every regula falsi
  // lands on the side of the other end and the search stalls short of the target. Such an end bounds the Newton
  // step only by the bracket's width beyond it (on the target's side of a zero tip movement); an end a pass
  // reached bounds it exactly.
  const double reach = hi.tip - lo.tip;
  bool lo_reached = false, hi_reached = false;
  for (;;) {
    const double a = std::abs(w);
    const double d = a >= lengths.step ? lengths.step : a / 2.0;
    const PassHeads heads = run_pass(a, d, w);
    ++end.passes;
    end.last = heads;
    const double diff = target - heads.Wc;
    if (single) return end;

    if (std::abs(target) < lengths.tiny_head) {
      end.closed = std::abs(diff) <= lengths.close;
    } else {
      const double ratio = std::abs(diff / target);
      end.closed = ratio <= kSearchClose || (end.passes > kSearchEarlyPasses && ratio <= kSearchLateClose);
    }
    if (end.closed || end.passes >= kMaxSearchPasses) return end;

    if (heads.Wc > target) {
      hi = {heads.Wc, w};
      hi_reached = true;
    } else {
      lo = {heads.Wc, w};
      lo_reached = true;
    }
    w = regula_falsi();
    if (heads.J != heads.K) {
      const double sign = target < 0.0 ? -1.0 : 1.0;
      const double wN = sign * (a + 2.0 * d * diff / (heads.J - heads.K));
      double below = lo_reached ? lo.tip : lo.tip - reach;
      double above = hi_reached ? hi.tip : hi.tip + reach;
      if (sign > 0.0) {
        below = std::max(below, 0.0);
      } else {
        above = std::min(above, 0.0);
      }
      if (below <= wN && wN <= above) w = wN;
    }
  }
}

// ---- The axial solution ----

// The walk of the axial solution of row `row` of pile type `type`: settling segments (the cap iterations
// difference the head force over steps far below the tolerance) that go on at the pass bound.
WalkSetup axial_solution_walk(const RunContext& ctx, int32_t row, int32_t type);

// The search's start from the companion rows of generated curve `curve` (N points): the head movement and tip
// movement of each point. A target below the first point's head movement or above the last's gives that point's
// tip movement for a single pass; any other the bracket of the first point whose head movement exceeds it.
struct SearchStart {
  double tip = 0.0;
  bool single = false;
  HeadTipPoint lo, hi;
};
SearchStart search_start(const AxialCurveTable& table, int curve, int N, double target);

// Writes node slots 4 (head) to n + 4 (tip), compression positive, from the work record that TZPREP and QWPREP
// filled for the same row, type and head movement; the search starts from the companion rows of the row's own
// generated curve. Returns at once with a non-zero status. A search that does not close in 26 passes, or a
// segment that does not close in its pass bound, keeps the last pass and stores 4 into `pile_warning` (the
// pile's own warning word inside the parallel pile loops, merged after the loop; atomic stores only); a head
// movement beyond the curve gives the solution of the curve's end tip movement. Allocates nothing: the caller
// keeps the work record per thread.
//
// A closed search returns the node values at the prescribed head movement itself: those of the last pass's
// middle walk carried along the central difference of its two outer walks to the head movement they miss (by
// at most the search's tolerance). The walk the search stops at changes abruptly wherever the number of passes
// changes, by up to the tolerance times the pile's stiffness; carried to the prescribed movement, the head force
// is smooth down to second order in the miss, as the numerical stiffness of the cap iterations needs it.
// Returns the end of the search. The record's walk view (its walk curves and segments) is built from its other
// fields unless it is still that of the row and type (TZPREP and QWPREP clear it; so must a caller that writes
// the record's fields itself). While the record is held for the row, a solution for a head movement of the same
// bits as the last one returns that one's values, search end and warning again.
TipSearchEnd AXSOLV(const RunContext& ctx, std::atomic<int32_t>& pile_warning, int32_t row, int32_t type,
                    double head_movement, Status status, NodeValues& node_movement, NodeValues& node_force,
                    AxialTransferWork& work);

}  // namespace quorl
