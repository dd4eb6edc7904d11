#include "lateral/presp.h"

#include "frame/numeric.h"
#include "lateral/piletrn.h"

namespace quorl {

PileResponseWrites pile_response_writes(RunContext& ctx, PileCallSlot& slot, RowLog& log, int32_t pile) {
  const LogSink sink(log, pile);
  PyWrites py = py_writes(ctx, sink);
  // The p-y routines and the solver raise the pile's own word; the loop merges the words in pile order.
  PyWrites own{py.slots, slot.warning, sink, py.buffer, py.constants};
  return PileResponseWrites{pile_call_writes(slot, log, pile), node_writes(ctx, sink),
                            LateralPileWrites{own, ctx.arrays.soil_movement, pile_result_writes(ctx)}};
}

void PRESP(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out, PileResponseWork& work,
           int32_t pile, std::array<double, 6>& R, const std::array<double, 6>& U, Status& status) {
  const PileRow& row = ctx.arrays.row;
  PileMatrices m;
  PILETRN(row, pile, m);
  R.fill(0.0);

  // Pile axes: axial, the two lateral translations, the twist and the two rotations.
  std::array<double, 6> d{};
  MATV6(d.data(), m.inverse.data(), U.data(), 1);

  // A status left by an earlier pile must not keep the axial solution from running.
  status = status::kOk;
  out.axial.records = request.records_failures;
  double F = 0.0;
  AXRESP(ctx, out.axial, pile, F, d[0], work.w, work.q, status, work.axial);
  F *= row.axial_load_factor(pile);

  double T = 0.0;
  TORQ(ctx, out.axial, pile, T, d[3]);
  if (row.connection_z(pile) == 1 || row.connection_y(pile) == 1) T = 0.0;

  // The node layout clears its status on entry: a failure of the axial preparation is kept apart so that it
  // reaches the caller instead of passing as an axial force of zero.
  const Status axial_status = status;
  NODE(ctx, out.nodes, pile, status);
  if (axial_status != status::kOk) status = axial_status;
  // A pile whose nodes could not be laid out is not solved: its node tables are only partly filled.
  if (status != status::kOk) return;

  // Zero until the solution closes: a pile that does not close contributes its axial force and torque only.
  double V1 = 0.0, V2 = 0.0, M1 = 0.0, M2 = 0.0;
  LLP3D(ctx, request, out.lateral, work.lateral, pile, d[1], -d[5], d[2], d[4], F, T, V1, V2, M1, M2, status, d,
        m.rotation, work.w, work.q);
  if (status != status::kOk) return;

  const double N = row.pile_count(pile);
  const std::array<double, 6> r{-N * F, -N * V1, -N * V2, -N * T, N * M2, -N * M1};
  MATV6(R.data(), m.rotation.data(), r.data(), 1);
}

}  // namespace quorl
