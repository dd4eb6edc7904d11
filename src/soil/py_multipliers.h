// Services around the p-y springs of a pile row: the springs from the row's user p-y curves (PYMOD, in place of
// the generator), the soil movement at the nodes (SMOVY, SMOVZ) and the clearing of a node array (ZNODE). The
// depth-wise p- and y-factors (PYMULT) are the generator's (pygen.h).
//
// All of them run inside the parallel pile loops. They write only the caller's arrays and their own row's slots
// of LayerNodeRange (ground depth below the head, cap resistance); PYMOD also raises the lateral warning code of
// RunState by an atomic store and writes its warning into the row's log.
#pragma once

#include <cstdint>

#include "frame/py_records.h"
#include "frame/run_context.h"
#include "soil/pygen.h"

namespace quorl {

// The springs of row `row` from its user p-y curves, on the solvers' node numbering: nodes 4..n+4, the head at
// node 4. A node deeper than the deepest curve writes the warning, raises the lateral warning code to 5 and
// returns; the nodes not yet done keep their values.
void PYMOD(const RunContext& ctx, PyWrites& out, int32_t row, const PyNodes& nodes);

// The curves of input p-y set s (count curves) that a node at depth h reads: `next` moves on past the curves
// above h (it starts at 2 in each pass); lo and hi are equal where one curve serves, the shallowest curve alone
// above it (never an extrapolation). False when h lies below the deepest curve (a set of one curve serves any
// depth down to it).
bool py_user_curves(const InputPyCurves& in, int s, int count, double h, int& next, int& lo, int& hi);

// Soil movement of the current case at nodes 1..n+1 of row `row`, along its first (SMOVY) or second (SMOVZ)
// lateral axis; 0 above the ground and outside the profile.
void SMOVY(const RunContext& ctx, int32_t row, const NodeArray<double>& movement);
void SMOVZ(const RunContext& ctx, int32_t row, const NodeArray<double>& movement);

// Sets nodes 1..n+1 of the array to 0 (n the increments of the row's pile type).
void ZNODE(const RunContext& ctx, int32_t row, const NodeArray<double>& values);

}  // namespace quorl
