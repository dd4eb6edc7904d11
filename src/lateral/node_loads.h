// What the lateral pile solvers read at the nodes of one pile: the distributed lateral load and the soil movement
// of the current case (interpolated in the row's curves of RowLoadProfile), the initial slopes of the row's axial
// and torsional curves, the rotation of a node displacement from pile axes to global axes, and the row's
// read-back equivalent soil springs.
//
// Node arrays hold pile nodes 1 (the head) to n + 1 (the tip), n the increments of the row's pile type; a node's
// distance along the pile is its coordinate less the row's head coordinate.
//
// Concurrency: all of them read shared records only and write only the arrays they are given; they run inside the
// parallel pile loops.
#pragma once

#include <cstdint>

#include "frame/py_records.h"
#include "frame/run_context.h"

namespace quorl {

// Distributed load along the first (DLOADY) or second (DLOADZ) lateral axis at the nodes of row `row`: linear in
// the row's curve, the mean of two points closer than 1e-5, and 0 at a node outside the curve's depths. The pile
// type `type` is not used.
void DLOADY(const RunContext& ctx, int32_t type, int32_t row, const NodeArray<double>& q);
void DLOADZ(const RunContext& ctx, int32_t type, int32_t row, const NodeArray<double>& q);

// The same for the soil movement of the row's soil-movement curve.
void SMOVEY(const RunContext& ctx, int32_t type, int32_t row, const NodeArray<double>& s);
void SMOVEZ(const RunContext& ctx, int32_t type, int32_t row, const NodeArray<double>& s);

// Initial slope of the load-settlement (SLOPEA, force per length) or torque-rotation (SLOPEB, moment per radian)
// curve of row `pile`: the slope of the first segment that ends at a point of zero or positive movement, the last
// segment when every point lies below zero; for a generated curve, the segment that ends at its origin. 0 for a
// row without a curve (curve number 0) and for a curve of fewer than two points.
double SLOPEA(const RunContext& ctx, int32_t pile);
double SLOPEB(const RunContext& ctx, int32_t pile);

// A node displacement of row `pile` from pile axes (u along the pile, v and w along its first and second lateral
// axes) to global axes (X, Y, Z).
void ROTVEC(const RunContext& ctx, int32_t pile, double u, double v, double w, double& X, double& Y, double& Z);

// The row's read-back equivalent soil springs at its nodes 1 to n + 1.
void PCOLUM(const RunContext& ctx, int32_t row, const NodeArray<double>& e);

}  // namespace quorl
