/*
 * Keeps running minima and maxima of pile-top, node and cap values over a series of loads. A
 * clearing call zeroes the bounds, then each recorder passes its values one at a time through the
 * same small helper, which starts from the value itself on the first load and widens the bounds
 * afterwards. The recorders only read the first-load flag, so the caller has to set it for the
 * first load and drop it before the second. Pile-top and node recorders also store the latest
 * value; the cap recorders keep bounds only.
 */
#include "lateral/envelopes.h"

#include <algorithm>
#include <cstddef>

#include "frame/check.h"
#include "frame/numeric.h"

namespace quorl {

namespace {

// The first load of a series sets both bounds; every load then widens them.
inline void envelope(bool first, double& minimum, double& maximum, double v) {
  // Zeroed bounds are no starting point by themselves: loads 5 and 7 without this step would leave
  // the minimum at 0 instead of 5. With the flag set for the first load only, loads 5, -2 and 3
  // end with the bounds -2 and 5.
  if (first) {
    minimum = v;
    maximum = v;
  }
  SETMIN(minimum, v);
  SETMAX(maximum, v);
}

// The same, and the value becomes the current one.
inline void envelope(bool first, double& minimum, double& maximum, double& current, double v) {
  envelope(first, minimum, maximum, v);
  current = v;
}

// Pile-top values of a row in the two-dimensional model.
constexpr int kPlaneTopValues = 7;

// Zeroes rows 1..n at every node and quantity: with the row slowest, one contiguous span.
void clear_rows(Table3<double>& t, int n) {
  if (n <= 0) return;
  QUORL_ASSERT(n <= t.extent1());
  // The cast comes first so that the whole product is formed as size_t. The span ends after n full
  // rows, so later rows keep their content.
  std::fill_n(&t(1, 1, 1), static_cast<std::size_t>(n) * t.extent2() * t.extent3(), 0.0);
}

// Zeroes values 1..values of rows 1..n: one span when the rows are whole.
void clear_rows(Table2<double>& t, int n, int values) {
  if (n <= 0) return;
  QUORL_ASSERT(n <= t.extent1() && values <= t.extent2());
  // A single span is right only for whole rows. For 7 values of a 13-value row it would run on
  // into values 8 to 13, which the loop below leaves alone.
  if (values == t.extent2()) {
    std::fill_n(t.row(1), static_cast<std::size_t>(n) * t.extent2(), 0.0);
    return;
  }
  for (int r = 1; r <= n; ++r) std::fill_n(t.row(r), values, 0.0);
}

// N follows from the arrays passed in, so a three-value call touches elements 1 to 3 and leaves 4
// to 6 as they were.
template <std::size_t N>
void record_cap(const RunContext& ctx, CapEnvelope& env, const std::array<double, N>& load,
                const std::array<double, N>& displacement) {
  const bool first = ctx.state.first_load == 1;
  for (int j = 1; j <= static_cast<int>(N); ++j) {
    const auto u = static_cast<std::size_t>(j - 1);
    envelope(first, env.min_load(j), env.max_load(j), load[u]);
    envelope(first, env.min_displacement(j), env.max_displacement(j), displacement[u]);
  }
}

// The bounds of every envelope for rows 1..n, `values` pile-top values and `cap` cap elements.
void clear(RunContext& ctx, int values, int cap) {
  const int n = ctx.options.pile_rows;
  QUORL_ASSERT(n >= 0);
  NodeEnvelope& nodes = ctx.arrays.node_env;
  clear_rows(nodes.minimum, n);
  clear_rows(nodes.maximum, n);
  PileTopEnvelope& tops = ctx.arrays.pile_top;
  for (int set : {kGlobalAxes, kPileAxes}) {
    const auto s = static_cast<std::size_t>(set);
    clear_rows(tops.minimum[s], n, values);
    clear_rows(tops.maximum[s], n, values);
  }
  // The cap bounds do not depend on n and are cleared even for a run without pile rows.
  CapEnvelope& c = ctx.cap_envelope;
  for (Array1<double, 6>* v : {&c.max_load, &c.max_displacement, &c.min_load, &c.min_displacement})
    for (int j = 1; j <= cap; ++j) (*v)(j) = 0.0;
}

}  // namespace

void ENVTOP(const RunContext& ctx, PileTopEnvelope& env, int32_t row, double stress,
            const std::array<double, 6>& global_displacement, const std::array<double, 6>& local_displacement,
            const std::array<double, 6>& global_force, const std::array<double, 6>& local_force) {
  QUORL_ASSERT(row >= 1 && row <= ctx.options.pile_rows);
  const bool first = ctx.state.first_load == 1;
  // The set constants 0 and 1 index these lists, so the global array has to come first in both.
  const std::array<const std::array<double, 6>*, 2> displacement{&global_displacement, &local_displacement};
  const std::array<const std::array<double, 6>*, 2> force{&global_force, &local_force};
  for (int set : {kGlobalAxes, kPileAxes}) {
    const auto s = static_cast<std::size_t>(set);
    double* lo = env.minimum[s].row(row);
    double* hi = env.maximum[s].row(row);
    double* now = env.current[s].row(row);
    for (int j = 0; j < 6; ++j) {
      const auto u = static_cast<std::size_t>(j);
      // Row pointers count from 0: for j = 2 the displacement goes to lo[2], which is value 3, and
      // the force to lo[8], which is value 9.
      envelope(first, lo[j], hi[j], now[j], (*displacement[s])[u]);
      envelope(first, lo[j + 6], hi[j + 6], now[j + 6], (*force[s])[u]);
    }
    envelope(first, lo[12], hi[12], now[12], stress);
  }
}

void ENVNOD(const RunContext& ctx, NodeEnvelope& env, int32_t row, int32_t last, const PileResultRecord& record) {
  QUORL_ASSERT(row >= 1 && row <= ctx.options.pile_rows);
  QUORL_ASSERT(last <= kMaxNodes);
  const bool first = ctx.state.first_load == 1;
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
  // The position in a list is the slot written, so value 3 holds the rotation here but the third
  // translation in the three-dimensional model.
  const std::array<std::array<double, kPlaneTopValues>, 2> values{{
      {global_x, global_y, global_rotation, global_fx, global_fy, global_moment, stress},
      {local_x, local_y, local_rotation, local_axial, local_lateral, local_moment, stress},
  }};
  for (int set : {kGlobalAxes, kPileAxes}) {
    const auto s = static_cast<std::size_t>(set);
    double* lo = env.minimum[s].row(row);
    double* hi = env.maximum[s].row(row);
    double* now = env.current[s].row(row);
    for (std::size_t j = 0; j < kPlaneTopValues; ++j) envelope(first, lo[j], hi[j], now[j], values[s][j]);
  }
}

void ENVCP(const RunContext& ctx, CapEnvelope& env, const std::array<double, 6>& load,
           const std::array<double, 6>& displacement) {
  record_cap(ctx, env, load, displacement);
}

void ENVCP2D(const RunContext& ctx, CapEnvelope& env, const std::array<double, 3>& load,
             const std::array<double, 3>& displacement) {
  record_cap(ctx, env, load, displacement);
}

void ENVCLR(RunContext& ctx) { clear(ctx, kPileTopValues, 6); }

void ENVCLR2D(RunContext& ctx) { clear(ctx, kPlaneTopValues, 3); }

}  // namespace quorl
