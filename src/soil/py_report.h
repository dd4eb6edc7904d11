// The generated p-y curves report: whole curves at the depths the input asks for, written after the analysis to
// the echo and plot files, and the placement of a single curve node that it shares with the curve file.
#pragma once

#include <cstdint>

#include "frame/run_context.h"
#include "frame/status.h"
#include "frame/table.h"
#include "soil/pygen.h"

namespace quorl {

// Fate of a print request, decided before any curve is written.
enum PyRequestStatus : int32_t {
  kPyRequestGenerate = 0,       // generated (the layer checks made while printing may still refuse it)
  kPyRequestCapLevel = 1,       // generated, at pile-cap level
  kPyRequestCapRefused = 2,     // at pile-cap level, but only one such curve is printed
  kPyRequestAboveGround = 3,    // at or above the ground surface of the row
  kPyRequestBelowTip = 4,       // below the pile tip
  kPyRequestAboveCap = 5,       // above the top of the pile cap
  kPyRequestAbovePile = 6,      // above the top of the pile
};

// Statuses of requests 1..count.
Array1<int32_t, kMaxPyRequests> classify_py_requests(const RunContext& ctx);

// The layer whose curve a node placed at depth z evaluates: the first whose bottom lies below z; 0 when z is
// at or below the bottom of every layer (of the working layer count).
int32_t placed_layer(const SoilCurves& soil, double z);

// Rewrites row `row`'s entries of the node tables so that one call of the generator evaluates one curve, at
// node 1 placed at depth z (node 2 keeps its distance from node 1), in the layer placed_layer(z) only. The
// row's analysis entries are lost: call it only once the analysis is over.
void place_curve_node(RunContext& ctx, int32_t row, double z);

// The report, to EchoFile and PlotFile. The status of a failing soil lookup inside a curve is left for the
// caller; the remaining requests still write their blocks. `criteria` replaces the engine's routines (tests).
void PYPRNT(RunContext& ctx, Status& status, const PyCriteria& criteria = standard_py_criteria());

}  // namespace quorl
