/*
 * Fills the work record that an axial solution reads: section pairs, node curves and the tip
 * curve. TZPREP has to run before QWPREP, which reads the tip node's friction angle and then
 * overwrites the first two node depths. prepare_axial_solution runs the pair in full, or, for a
 * held row, reuses what an earlier silent preparation left in the record.
 */
#include "loadtransfer/tzprep.h"

#include "loadtransfer/transfer_walk.h"
#include "loadtransfer/unit_resistance.h"

namespace quorl {

// The head movement is unnamed because nothing here depends on it. Both flags are cleared before
// any step can fail, so a failed preparation does not leave an earlier solution marked as current.
void TZPREP(const RunContext& ctx, int32_t row, int32_t type, double /*head_movement*/, Status& status,
            AxialTransferWork& work, const LogSink& log) {
  if (status != status::kOk) return;
  work.walk_ready = false;
  work.solved = false;
  const TransferSite site = transfer_site(ctx, row, type);
  fill_section_pairs(ctx.sections.type(type), SectionStiffness::kAxial, work);
  build_node_curves(ctx.soil_curves, site, 2, work, status, log);
}

void QWPREP(const RunContext& ctx, int32_t row, int32_t type, double head_movement, Status& status,
            AxialTransferWork& work, const LogSink& log) {
  if (status != status::kOk) return;
  work.walk_ready = false;
  work.solved = false;
  const TransferSite site = transfer_site(ctx, row, type);
  fill_section_pairs(ctx.sections.type(type), SectionStiffness::kAxial, work);
  // The solution reads the first two curves as lying at the ground surface.
  work.depth(1) = site.ground;
  work.depth(2) = site.ground;
  // A head movement of exactly 0 counts as compression, here and in the choice of the held slot.
  const double area = head_movement >= 0.0 ? site.tip_area : uplift_tip_area(site.unit_system);
  TipCurve tip;
  tip_curve(ctx.soil_curves, site, area, work.friction_angle(site.increments + 1), TipRule::kNodes, tip, status, log);
  // Copied after a failed tip curve too, so the status has to be checked before these points are
  // used.
  for (int j = 1; j <= 10; ++j) {
    work.tip_movement(j) = tip.movement(j);
    work.tip_load(j) = tip.load(j);
  }
}

// For a held row solved at head movements 0.1, 0.2, -0.1 and 0.3, silent preparations cost one
// TZPREP and two QWPREP calls, one for each sign.
void prepare_axial_solution(const RunContext& ctx, int32_t row, int32_t type, double head_movement, Status& status,
                            AxialTransferWork& work, const LogSink& log) {
  if (status != status::kOk) return;
  if (work.held_row != row || work.held_direct) {
    if (work.held_row != row) {  // the record no longer holds the held row's curves
      work.held_curves = false;
      work.held_tip = {};
    }
    TZPREP(ctx, row, type, head_movement, status, work, log);
    QWPREP(ctx, row, type, head_movement, status, work, log);
    return;
  }
  // Made into the probe first: kept only when it wrote nothing and did not fail.
  const auto kept = [&](auto&& prepare) {
    work.probe.clear();
    Status st = status::kOk;
    prepare(st, LogSink(work.probe, 1));
    const bool quiet = st == status::kOk && work.probe.empty();
    work.probe.clear();
    if (!quiet) work.held_direct = true;
    return quiet;
  };
  if (!work.held_curves) {
    // The trial's lines went to the probe, so both routines run again from the start with the real
    // log.
    if (!kept([&](Status& st, const LogSink& probe) { TZPREP(ctx, row, type, head_movement, st, work, probe); })) {
      TZPREP(ctx, row, type, head_movement, status, work, log);
      QWPREP(ctx, row, type, head_movement, status, work, log);
      return;
    }
    work.held_curves = true;
  }
  const std::size_t sign = head_movement >= 0.0 ? 0 : 1;
  // The first two node depths still lie at the ground from the QWPREP that filled this slot, so
  // restoring the tip arrays is enough.
  if (work.held_tip[sign]) {
    work.tip_movement = work.held_tip_movement[sign];
    work.tip_load = work.held_tip_load[sign];
    return;
  }
  // The node curves are in place and made silently: the tip curve alone is what a full preparation writes.
  if (!kept([&](Status& st, const LogSink& probe) { QWPREP(ctx, row, type, head_movement, st, work, probe); })) {
    QWPREP(ctx, row, type, head_movement, status, work, log);
    return;
  }
  work.held_tip[sign] = true;
  work.held_tip_movement[sign] = work.tip_movement;
  work.held_tip_load[sign] = work.tip_load;
}

}  // namespace quorl
