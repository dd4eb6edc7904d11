// The response of one pile of the three-dimensional group to a displacement of its top: the axial force from its
// load-settlement curve, the torque from its torque-rotation curve and the shears and moments of its laterally
// loaded solution, returned as the reactions of the pile on the cap at the pile top in global axes.
//
// Concurrency: the group loops call it for several piles at once, one pile per call, each thread with its own
// work record. A call writes only the pile's own slot (status, warning word, counts), its log, and the pile's
// rows of the shared tables.
#pragma once

#include <array>
#include <cstdint>

#include "frame/axial_transfer_work.h"
#include "frame/pile_call.h"
#include "frame/row_log.h"
#include "frame/run_context.h"
#include "frame/status.h"
#include "lateral/axresp.h"
#include "lateral/force_request.h"
#include "lateral/lateral_work.h"
#include "lateral/llp3d.h"
#include "lateral/node.h"

namespace quorl {

// Everything a pile response writes outside its work record: the pile's slot and log, its node tables, its p-y
// slots, soil-movement profile and results.
struct PileResponseWrites {
  PileCallWrites axial;
  NodeWrites nodes;
  LateralPileWrites lateral;
};

// The writes of pile `pile` inside a loop over piles: its slot of `slots`, its buffer of `log`.
PileResponseWrites pile_response_writes(RunContext& ctx, PileCallSlot& slot, RowLog& log, int32_t pile);

// The work of one pile response: one per thread of a pile loop (about 600 KB: allocate it once, before the loop).
struct PileResponseWork {
  AxialTransferWork axial;
  LateralPileWork lateral;
  NodeValues w{};  // axial movement at the nodes
  NodeValues q{};  // axial force at the nodes

  bool allocate() { return axial.allocate(); }
};

// Reactions R of pile `pile` on the cap (global axes at the pile top: forces along X, Y, Z, moments about X, Y,
// Z, times the row's pile count) for the pile-top displacement U (global axes, same order). The status is set by
// the call: 0, or the failure of the axial preparation, of the node layout or of the lateral solution, with R
// zero. A lateral solution that does not close sets the pile's warning word to 1; R then carries the axial force
// and the torque only.
void PRESP(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out, PileResponseWork& work,
           int32_t pile, std::array<double, 6>& R, const std::array<double, 6>& U, Status& status);

}  // namespace quorl
