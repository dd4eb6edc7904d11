// The axial force and the torque at the top of one pile from its load-settlement and torque-rotation curves: the
// three-dimensional pile (AXRESP, TORQ) and the two-dimensional pile row (AXIAL2D). Beyond an end of a curve the
// force holds the end value (curve-extension option 1) or drops to zero, and where the call records its failures
// (PileCallWrites::records, from the request) the event is written as a three-line warning to AxialWarningFile and
// counted. When the case asks for the
// variation of the axial load along the pile and the row's curve is generated, the axial response also solves the
// pile for the head movement and returns the axial movement and force at every node.
//
// Concurrency: the pile responses run inside the parallel pile loops. Each call writes only its own outputs and
// the pile's slot (warning word, counts) and log; the warning units reach the file when the caller flushes the
// per-pile log in pile order after the loop, and PileCallSlots::merge adds the counts.
#pragma once

#include <atomic>
#include <cstdint>

#include "frame/axial_transfer_work.h"
#include "frame/pile_call.h"
#include "frame/row_log.h"
#include "frame/run_context.h"
#include "loadtransfer/axsolv.h"

namespace quorl {

// What one pile response writes besides its outputs.
struct PileCallWrites {
  std::atomic<int32_t>& warning;  // the pile's warning word (code 4 of the axial solution)
  AxialWarningCounts& counts;
  LogSink log;                    // AxialWarningFile units, and the preparation's warnings
  bool records = false;           // failures are recorded: their units written and counted (records_failures)
};

// The writes of pile `pile` into its slot and its buffer of a per-pile log.
inline PileCallWrites pile_call_writes(PileCallSlot& slot, RowLog& log, int pile) {
  return PileCallWrites{slot.warning, slot.counts, LogSink(log, pile)};
}

// Axial force F of pile `pile` for the axial pile-top displacement d1 (pile axes, positive downward), unfactored;
// the node forces q are multiplied by the row's axial-load factor, the node movements w are not. w and q are set
// to zero first, and stay zero unless the axial solution runs. The caller sets F to 0 before the call. `work` is
// the calling thread's work record of the axial solution; the status goes to the solution's steps.
void AXRESP(const RunContext& ctx, PileCallWrites& out, int32_t pile, double& F, double d1, NodeValues& w,
            NodeValues& q, Status& status, AxialTransferWork& work);

// The same for pile row `row` of the two-dimensional model (its warning texts differ).
void AXIAL2D(const RunContext& ctx, PileCallWrites& out, int32_t row, double& F, double d1, NodeValues& w,
             NodeValues& q, Status& status, AxialTransferWork& work);

// Torque T of pile `pile` for the twist d4 about the pile axis (radians). The caller sets T to 0 before the call.
void TORQ(const RunContext& ctx, PileCallWrites& out, int32_t pile, double& T, double d4);

}  // namespace quorl
