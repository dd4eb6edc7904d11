#include "pilegroup/casedrv.h"

#include "frame/channels.h"
#include "frame/format.h"
#include "loadtransfer/spring_blocks.h"
#include "soil/curve_file.h"
#include "soil/py_report.h"
#include "soil/soil_lookup.h"

namespace quorl {

namespace {

// After the cases: the generated p-y curves report and the curve file. A failing soil lookup in one curve or
// block leaves its status, and the rest is still written.
void end_of_run(RunContext& ctx, int32_t saved_curve_report, Status& status) {
  static const Layout kTableN("(/,/,/,/,/,5X,'* TABLE N *   PRINTED P-Y CURVES')");
  RunOptions& o = ctx.options;
  o.curve_report_option = saved_curve_report;
  if (o.curve_report_option != 0) {
    write_record(ctx.files, kEchoFile, kTableN);
    ctx.py.curve_file = 0;
    PYPRNT(ctx, status);
  }
  if (o.curve_file_switch == 1) {
    curve_file_header(ctx);
    ctx.py.curve_file = 1;
    if (o.pile_rows < 1) {
      o.curve_report_option = 0;
      return;
    }
    o.curve_report_option = 1;
    for (int32_t r = 1; r <= o.pile_rows; ++r) {
      const Status before = status;
      PYGEOM(ctx, r);
      PYPLOT(ctx, r, status);
      TZFILE(ctx, r, status);
      if (o.dimension == 3) TQFILE(ctx, r, status);
      if (before == status::kOk) describe_beyond_curve(ctx, status, r);
    }
  }
  if (o.curve_report_option == 1) o.curve_report_option = 0;
}

}  // namespace

// The load-case loop is not built yet: no case is analysed, and the end-of-run steps follow at once.
void CASEDRV(RunContext& ctx, int32_t saved_curve_report, Status& status) {
  end_of_run(ctx, saved_curve_report, status);
  ctx.state.KFLAG = 0;
}

}  // namespace quorl
