// Layouts of the transfer-curve files: TransferCurveFile (the t-z, torque-transfer and q-w curves with the points
// of every generated curve), AxialDistributionFile (load and movement along the pile for every tip movement)
// and TzCurveFile (the node t-z curves). Output only; depths converted where the layouts say so.
#pragma once

#include <cstdint>

#include "frame/run_context.h"
#include "frame/table.h"

namespace quorl {

enum class CurveKind { kAxial, kTorque };

// Head of a block of t-z (axial) or torque-transfer curves: the title with the curve number, then the column
// heads. TzCurveFile puts its own records between the two.
void write_curve_title(RunContext& ctx, int channel, CurveKind kind, int32_t curve);
void write_curve_heads(RunContext& ctx, int channel, CurveKind kind);
// Curves 1..count: the depth (converted) and the 10 points of each. For torque curves each resistance is
// multiplied and each movement divided by the radius (torque per unit length against rotation).
void write_curve_points(RunContext& ctx, int channel, CurveKind kind, int count, const Table1<double>& depth,
                        const Table2<double>& movement, const Table2<double>& resistance, double radius);

// The nine points of one branch: head force, head movement, tip movement, tip force, each times `sign`.
void write_points_table(RunContext& ctx, CurveKind kind, const double* head_force, const double* head_movement,
                        const double* tip_movement, const double* tip_force, double sign);

// The tip's q-w curve (points 1..10).
void write_qw_curve(RunContext& ctx, int32_t curve, const Array1<double, 50>& movement,
                    const Array1<double, 50>& load);

// AxialDistributionFile: the head of a curve, and the head of one tip movement's block; the block's lines are
// (segment, depth of its bottom below the head, load, movement).
void write_distribution_head(RunContext& ctx, int32_t curve, int32_t segments, double h);
void write_distribution_block_head(RunContext& ctx);
void write_distribution_line(RunContext& ctx, int32_t segment, double depth, double load, double movement);

}  // namespace quorl
