// The node t-z curves and the tip q-w curve of one pile row, rebuilt before every axial solution of the pile
// for a prescribed head movement. Both only read the run's tables and write the caller's work record; a call
// with a non-zero status does nothing.
#pragma once

#include <cstdint>

#include "frame/axial_transfer_work.h"
#include "frame/row_log.h"
#include "frame/run_context.h"

namespace quorl {

// Section pairs, node depths and node curves. The head node and the next one, at or below the ground, take a
// near-zero side friction. A failing soil lookup leaves its status (22 to 27).
void TZPREP(const RunContext& ctx, int32_t row, int32_t type, double head_movement, Status& status,
            AxialTransferWork& work, const LogSink& log);

// Section pairs again, the first two node depths moved to the ground, and the tip curve; a negative head
// movement (uplift) gives the tip a token area. Status 32 or 33 for a clay-like tip of a driven pile without
// e50 or capacity, after its warning.
void QWPREP(const RunContext& ctx, int32_t row, int32_t type, double head_movement, Status& status,
            AxialTransferWork& work, const LogSink& log);

// TZPREP and QWPREP for one axial solution of row `row`. While the record is held for the row
// (AxialPreparedHold), the node curves the first solution prepared are kept, and so is the tip curve of each sign
// of the head movement once made: the solutions of a held row differ in the head movement alone, and what the
// two routines make depends on it only through its sign. A preparation that writes a line or fails is made again
// as it stands, and the row's later solutions prepare in full, so that every line and status comes as often as
// before.
void prepare_axial_solution(const RunContext& ctx, int32_t row, int32_t type, double head_movement, Status& status,
                            AxialTransferWork& work, const LogSink& log);

}  // namespace quorl
