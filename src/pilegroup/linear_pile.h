// Linear pile-head stiffness of one pile (three-dimensional model) or one pile of a row (two-dimensional model):
// the pile becomes a chain of elastic beam-column elements, one per increment, on the lumped lateral springs the
// last analysed point left (read back from the equivalent-stiffness file), condensed node by node from the tip to
// the head, then released at the head by the row's connection codes. The head's axial (and torsional) terms are
// the read-back pile-top equivalent stiffnesses.
//
// Matrices are stored by columns: element (i, j), 1-based, at [(i-1) + (j-1)*n].
//
// Concurrency: reentrant; reads the shared tables only, keeps every work value on the stack, allocates nothing.
// Meant for the parallel loop over the piles that sums the group stiffness at the cap origin.
#pragma once

#include <array>
#include <cstdint>

#include "frame/run_context.h"
#include "lateral/piletrn.h"

namespace quorl {

using Matrix12 = std::array<double, 144>;

// Stiffness of a three-dimensional beam-column element of length l. Degrees of freedom per node: axial u,
// lateral v and w, twist, rotations about y and z; lower node 1..6, upper node 7..12. The v-plane (with the
// rotation about z) bends with eiz, the w-plane (with the rotation about y) with eiy. With flag 1 the geometric
// terms of the axial force p (compression positive) are added. Every entry of `e` is written.
void BEAMK12(double eiz, double eiy, double ea, double gj, double l, double p, int flag, Matrix12& e);

// Rotation release of one bending plane of a condensed head stiffness `s` (n x n): t the lateral index, q the
// rotation index. Code 1 (pinned) or code 3 with k = 0 condenses the rotation out and zeroes its row and column
// (only the zeroing when s(q, q) is 0); code 3 with k != 0 puts the rotational spring k in series with the head;
// any other code leaves `s` as it is.
void release_head(double* s, int n, int t, int q, int32_t code, double k);

// The 6 x 6 head stiffness of pile `pile` in pile axes (three-dimensional model). With flag 1 every element
// carries the read-back pile-top axial force. Every entry of `kp` is written.
void PILEKH(const RunContext& ctx, int32_t pile, int flag, Matrix6& kp);

// The 3 x 3 head stiffness of one pile of row `row` in pile axes (two-dimensional model): axial, lateral,
// rotation. Its transformation to the cap origin is the row's pair of row_transform_2d. Every entry of `kp` is
// written.
void PILSTF(const RunContext& ctx, int32_t row, int flag, Matrix3& kp);

// The linear stiffness of the whole group at the cap origin (leading 6 x 6 block three-dimensional, 3 x 3
// two-dimensional, stored by columns with leading dimension 6; the rest zero): every pile's head stiffness
// carried to the origin, times the row's piles in the two-dimensional model. The rows run in a parallel loop,
// each into its own slot; the slots are added in row order, so the sum is the same whatever the thread count.
void linear_group_stiffness(const RunContext& ctx, int flag, Matrix6& K);

// The block of row `row` on the diagnostic file that lists the linear pile model's inputs: the pile line, the
// pile-top line (axial and, three-dimensional, torsional stiffness) and one line per node with its lumped
// spring, head first.
void write_linear_pile_inputs(RunContext& ctx, int32_t row);

}  // namespace quorl
