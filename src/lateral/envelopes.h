// The result envelopes: the smallest and largest value every reported result takes over the loads of a series
// (the load cases, then the load combinations), and the values of the load just recorded. While the run state's
// first-load flag is 1 a recorded value sets both bounds.
//
// Concurrency: the pile-top and node recorders run inside the parallel loops over pile rows; each writes only the
// slots of its own row and reads the first-load flag, which nothing changes during a loop.
#pragma once

#include <array>
#include <cstdint>

#include "frame/run_context.h"
#include "lateral/lateral_work.h"

namespace quorl {

// The two sets of PileTopEnvelope: values in global axes and in pile axes.
inline constexpr int kGlobalAxes = 0;
inline constexpr int kPileAxes = 1;

// Pile-top values of row `row` (three-dimensional model): displacements (translations, rotations), reactions
// (forces, moments) in global and in pile axes, and the pile-top stress. Each set holds 13 values: the
// displacements 1..6, the reactions 7..12, the stress 13.
void ENVTOP(const RunContext& ctx, PileTopEnvelope& env, int32_t row, double stress,
            const std::array<double, 6>& global_displacement, const std::array<double, 6>& local_displacement,
            const std::array<double, 6>& global_force, const std::array<double, 6>& local_force);

// The 29 quantities of row `row` at nodes 4..last; nothing when last < 4.
void ENVNOD(const RunContext& ctx, NodeEnvelope& env, int32_t row, int32_t last, const PileResultRecord& record);

// Pile-top values of row `row` (two-dimensional model), 7 per set: the global X and Y displacements and the
// rotation, the global X and Y forces and the moment go to values 1..6 of the global set; the local axial and
// lateral displacements and the rotation, the local axial and lateral forces and the moment to values 1..6 of
// the pile-axes set; the stress to value 7 of both. Values 8..13 are not touched.
void ENVTOP2D(const RunContext& ctx, PileTopEnvelope& env, int32_t row, double global_x, double global_y,
              double global_rotation, double local_x, double local_y, double local_rotation, double global_fx,
              double global_fy, double global_moment, double local_axial, double local_lateral, double local_moment,
              double stress);
// The cap values of one recorded load at the origin: the equivalent load (forces, then moments) and the
// displacement (translations, then rotations). Three-dimensional model: six of each; two-dimensional model:
// vertical, horizontal and the moment or rotation, into elements 1 to 3.
void ENVCP(const RunContext& ctx, CapEnvelope& env, const std::array<double, 6>& load,
           const std::array<double, 6>& displacement);
void ENVCP2D(const RunContext& ctx, CapEnvelope& env, const std::array<double, 3>& load,
             const std::array<double, 3>& displacement);

// Zero bounds before a series, for the run's rows 1..n only: the node bounds at every node and quantity, the
// pile-top bounds of both sets (values 1..13; 1..7 in the two-dimensional model) and the cap bounds (elements
// 1..6; 1..3). The current values and the first-load flag stay as they are.
void ENVCLR(RunContext& ctx);
void ENVCLR2D(RunContext& ctx);

}  // namespace quorl
