// The force vector of the two-dimensional group: the force with which the pile rows resist a trial displacement
// of the cap, at the cap origin (FVEC2D), and the response of one row to the displacement of its head. Each row
// is solved once for one of its piles and its reactions are multiplied by the row's number of piles.
//
// Vectors of the plane are (vertical, horizontal, rotation); a force vector is positive in the sense of the
// corresponding displacement, so the cap iteration solves K dD = P - F with a positive stiffness K.
//
// Concurrency: one parallel loop over the pile rows per call (static schedule, at least one thread), on the
// group kernels' work record: each row writes its contribution and status into its own slot and its lines into
// its own buffer; the calling thread adds the rows in row order, merges the words in row order and flushes the
// buffers in row order, so that F, the status, the findings and the files are the same whatever the thread count.
#pragma once

#include <array>
#include <cstdint>

#include "frame/run_context.h"
#include "frame/status.h"
#include "lateral/force_request.h"
#include "lateral/group_kernels.h"
#include "lateral/piletrn.h"

namespace quorl {

using CapVector3 = std::array<double, 3>;  // vertical, horizontal, rotation

// The matrices of row `row` (by columns), from its batter angle b and its head at x (vertical) and y
// (horizontal) from the cap origin, with c = cos b and s = sin b:
//   T   carries a cap displacement to the head in pile axes (axial, lateral, rotation):
//       rows (c, s, x s - y c), (-s, c, x c + y s), (0, 0, 1);
//   Tt  T transposed: carries the head reactions back to the cap origin.
void row_transform_2d(const PileRow& rows, int32_t row, Matrix3& T, Matrix3& Tt);

// One row's response: reactions R = n (Q, V, M) (pile axes: axial force, lateral shear, moment; n piles) for
// the head displacement u (pile axes), Tt the row's carry-back matrix. The status comes in as the caller's and
// goes out as the row's; a row whose axial response or node layout fails is not solved laterally and R is then
// zero. A lateral solution that does not close raises the row's warning word; R then carries the axial force
// only.
using RowResponseFn = void (*)(const RunContext&, const ForceRequest&, PileResponseWrites&, PileResponseWork&, int32_t,
                               CapVector3&, const CapVector3&, const Matrix3&, Status&);

// The response of the row's axial curve (times the row's axial-load factor) and of its laterally loaded pile.
void row_response_2d(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out,
                     PileResponseWork& work, int32_t row, CapVector3& R, const CapVector3& u, const Matrix3& Tt,
                     Status& status);

// F for the cap displacement D, the rows evaluated as `request` asks: the sum, in row order, of Tt R over the
// rows. Every row starts from the status
// the caller passes in. When rows fail, F takes only the rows before the lowest-numbered failing row and the
// status is that row's (as one thread running the rows in order would leave them). With no pile rows F is zero
// and the status is left as it is. The wall time goes to the parallel-processing time while the cap iterates,
// else to the print-processing time.
void FVEC2D(RunContext& ctx, const ForceRequest& request, GroupKernelWork& work, CapVector3& F, const CapVector3& D,
            Status& status, RowResponseFn response = row_response_2d);

}  // namespace quorl
