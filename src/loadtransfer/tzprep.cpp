#include "loadtransfer/tzprep.h"

#include "loadtransfer/transfer_walk.h"
#include "loadtransfer/unit_resistance.h"

namespace quorl {

void TZPREP(const RunContext& ctx, int32_t row, int32_t type, double /*head_movement*/, Status& status,
            AxialTransferWork& work, const LogSink& log) {
  if (status != status::kOk) return;
  const TransferSite site = transfer_site(ctx, row, type);
  fill_section_pairs(ctx.sections.type(type), SectionStiffness::kAxial, work);
  build_node_curves(ctx.soil_curves, site, 2, work, status, log);
}

void QWPREP(const RunContext& ctx, int32_t row, int32_t type, double head_movement, Status& status,
            AxialTransferWork& work, const LogSink& log) {
  if (status != status::kOk) return;
  const TransferSite site = transfer_site(ctx, row, type);
  fill_section_pairs(ctx.sections.type(type), SectionStiffness::kAxial, work);
  // The solution reads the first two curves as lying at the ground surface.
  work.depth(1) = site.ground;
  work.depth(2) = site.ground;
  const double area = head_movement >= 0.0 ? site.tip_area : uplift_tip_area(site.unit_system);
  TipCurve tip;
  tip_curve(ctx.soil_curves, site, area, work.friction_angle(site.increments + 1), TipRule::kNodes, tip, status, log);
  for (int j = 1; j <= 10; ++j) {
    work.tip_movement(j) = tip.movement(j);
    work.tip_load(j) = tip.load(j);
  }
}

}  // namespace quorl
