/*
 * Keeps the running minimum, maximum and latest value of pile results, for one pile row and one
 * load per call. The entry points differ in how they lay out their values; one helper then starts
 * or widens the bounds. The run state's first_load must be 1 for every row during the first load
 * of a series and differ from 1 afterwards. Bounds are kept per quantity, so those of one row may
 * come from different loads.
 */
#include "reports/envelopes.h"

#include "frame/check.h"
#include "frame/numeric.h"

namespace quorl {

namespace {

// The first load of a series sets both bounds; every load then widens them and becomes the current value.
inline void envelope(bool first, double& minimum, double& maximum, double& current, double v) {
  // Replaces whatever an earlier series left. Loads of 5 and then -2 end with minimum -2, maximum
  // 5 and current -2.
  if (first) {
    minimum = v;
    maximum = v;
  }
  SETMIN(minimum, v);
  SETMAX(maximum, v);
  current = v;
}

}  // namespace

void ENVTOP(const RunContext& ctx, PileTopEnvelope& env, int32_t row, double stress,
            const std::array<double, 6>& global_displacement, const std::array<double, 6>& local_displacement,
            const std::array<double, 6>& global_force, const std::array<double, 6>& local_force) {
  QUORL_ASSERT(row >= 1 && row <= ctx.options.pile_rows);
  const bool first = ctx.state.first_load == 1;
  // Indexed by the axes constants, so the order here must match them.
  const std::array<const std::array<double, 6>*, 2> displacement{&global_displacement, &local_displacement};
  const std::array<const std::array<double, 6>*, 2> force{&global_force, &local_force};
  for (int set : {kGlobalAxes, kPileAxes}) {
    const auto s = static_cast<std::size_t>(set);
    double* lo = env.minimum[s].row(row);
    double* hi = env.maximum[s].row(row);
    double* now = env.current[s].row(row);
    for (int j = 0; j < 6; ++j) {
      const auto u = static_cast<std::size_t>(j);
      envelope(first, lo[j], hi[j], now[j], (*displacement[s])[u]);
      // Displacements take positions 0 to 5, reactions 6 to 11 and the stress 12, the same stress
      // in both axes sets.
      envelope(first, lo[j + 6], hi[j + 6], now[j + 6], (*force[s])[u]);
    }
    envelope(first, lo[12], hi[12], now[12], stress);
  }
}

void ENVNOD(const RunContext& ctx, NodeEnvelope& env, int32_t row, int32_t last, const PileResultRecord& record) {
  QUORL_ASSERT(row >= 1 && row <= ctx.options.pile_rows);
  QUORL_ASSERT(last <= kMaxNodes);
  const bool first = ctx.state.first_load == 1;
  // Nodes below 4 are not touched, and a `last` below 4 changes nothing.
  for (int k = 4; k <= last; ++k) {
    for (int q = 1; q <= kResultQuantities; ++q) {
      envelope(first, env.minimum(row, k, q), env.maximum(row, k, q), env.current(row, k, q), record(q)(k));
    }
  }
}

void ENVTOP2D(const RunContext& ctx, PileTopEnvelope& env, int32_t row, double global_x, double global_y,
              double global_rotation, double local_x, double local_y, double local_rotation, double global_fx,
              double global_fy, double global_moment, double local_axial, double local_lateral, double local_moment,
              double stress) {
  QUORL_ASSERT(row >= 1 && row <= ctx.options.pile_rows);
  const bool first = ctx.state.first_load == 1;
  // The plane model packs its values without gaps: forces start at position 3 and the stress is at
  // 6, not at 6 and 12 as in ENVTOP. Readers of the table must choose positions by the run's
  // dimension.
  const std::array<std::array<double, 7>, 2> values{{
      {global_x, global_y, global_rotation, global_fx, global_fy, global_moment, stress},
      {local_x, local_y, local_rotation, local_axial, local_lateral, local_moment, stress},
  }};
  for (int set : {kGlobalAxes, kPileAxes}) {
    const auto s = static_cast<std::size_t>(set);
    double* lo = env.minimum[s].row(row);
    double* hi = env.maximum[s].row(row);
    double* now = env.current[s].row(row);
    for (std::size_t j = 0; j < 7; ++j) envelope(first, lo[j], hi[j], now[j], values[s][j]);
  }
}

}  // namespace quorl
