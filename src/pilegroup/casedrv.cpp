#include "pilegroup/casedrv.h"

namespace quorl {

// The load-case loop is not built yet: no case is analysed. The end-of-run steps that exist are kept.
void CASEDRV(RunContext& ctx, int32_t saved_curve_report, Status& /*status*/) {
  ctx.options.curve_report_option = saved_curve_report;
  ctx.state.KFLAG = 0;
}

}  // namespace quorl
