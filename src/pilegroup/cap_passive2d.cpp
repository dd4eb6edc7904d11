#include "pilegroup/cap_passive2d.h"

#include <cmath>

#include "frame/check.h"
#include "lateral/cap_differences.h"
#include "pilegroup/cap_iteration_common.h"
#include "pilegroup/cap_passive.h"

namespace quorl {

namespace {

// The vertical head coordinate of the last pile row (0 without rows).
double last_head(const RunContext& ctx) {
  const int n = ctx.options.pile_rows;
  return n >= 1 ? ctx.arrays.row.head_x(n) : 0.0;
}

// In soil at rest each row pushes against the horizontal move of its own head, D2 + X D3 (X the head's vertical
// coordinate), in the measure of its reaction at the cap's level among the rows' (a move of 0 counts as
// positive): 1 or -1 where every head moves one way, and less where the heads of a turning cap move apart.
double rows_sense(const RunContext& ctx, const CapVector3& D) {
  const LayerNodeRange& rows = ctx.arrays.layer_nodes;
  double sum = 0.0, reactions = 0.0;
  for (int i = 1; i <= ctx.options.pile_rows; ++i) {
    const double b = rows.cap_resistance(i);
    const double move = D[1] + ctx.arrays.row.head_x(i) * D[2];
    sum += move < 0.0 ? -b : b;
    reactions += b;
  }
  return reactions > 0.0 ? sum / reactions : 0.0;
}

}  // namespace

void passive_cap_means_2d(RunContext& ctx, double D2) { commit_means(ctx, passive_means(ctx, std::abs(D2))); }

void passive_cap_force_2d(const RunContext& ctx, const CapVector3& D, CapVector3& Pcap, CapResistance2D& report) {
  const PileCap& cap = ctx.cap;
  const double zb = last_head(ctx);
  Pcap = {0.0, 0.0, 0.0};
  report = {0.0, zb};
  if (cap.cap_option != 1 || !(cap.depth_origin_mean < kCapEmbedded)) return;

  const PassiveResultant p = passive_resultant(cap, {cap.depth_origin_mean, cap.cap_resistance_mean, 0.0}, zb);
  const double w = p.w, t = p.t, K = cap.cap_resistance_mean;
  const double sense = moving_soil(ctx) ? (D[1] < 0.0 ? -1.0 : 1.0) : rows_sense(ctx, D);
  const double force = sense * p.H;
  const double moment = sense * p.M;
  Pcap = {0.0, -force, moment};
  report.force = force;
  if (p.H > 0.0) report.position = zb - w * (t * w + (K - t) * w / 3.0) / 2.0 / p.H;
}

void cap_resistance_2d(RunContext& ctx, const ForceRequest& request, GroupKernelWork& group, CapSpringWork* springs,
                       RowResponseFn response, CapVector3& D, CapVector3& F0, Matrix3& Kcap, double h, double hr,
                       CapResistance2D& report, Status& status) {
  Kcap.fill(0.0);
  const PileCap& cap = ctx.cap;
  if (cap.cap_option < 1 || (cap.lateral_springs != 0 && cap.lateral_springs != 1)) return;
  const bool passive = cap.lateral_springs == 0;
  QUORL_ASSERT(passive || springs != nullptr);

  // The cap's force at a displacement, once the rows' records are those of that displacement.
  const auto cap_force = [&](const CapVector3& V, CapVector3& P, CapResistance2D& r) {
    if (passive) {
      passive_cap_force_2d(ctx, V, P, r);
      return;
    }
    CAPFOR2D(ctx, *springs, P, V, status);
    r.force = std::abs(P[1]);
    r.position = r.force > 0.0 ? P[2] / P[1] : last_head(ctx);
  };

  if (passive) passive_cap_means_2d(ctx, D[1]);
  CapVector3 Pcap;
  cap_force(D, Pcap, report);
  for (std::size_t i = 0; i < 3; ++i) F0[i] -= Pcap[i];

  central_differences<3>(Kcap, D, {h, h, hr}, true, [&](const CapVector3& V, CapVector3& P) {
    FVEC2D(ctx, request, group, P, V, status, response);
    CapResistance2D unused;
    cap_force(V, P, unused);
  });
}

}  // namespace quorl
