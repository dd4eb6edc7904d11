#include "plate/capslab.h"

#include "frame/format.h"
#include "plate/element_loop.h"
#include "plate/plate_names.h"
#include "plate/slabfil.h"
#include "plate/slabrun.h"

namespace quorl {

void CAPSLAB(RunContext& ctx, GroupKernelWork& group, const CapVector& load, std::string* console_capture) {
  static const Layout kTitle("(/,/,/,17X,'*****',5X,'COMPUTATION RESULTS',5X,'*****',/)");
  static const Layout kTable("(/,/,/,5X,'* TABLE I *   COMPUTATION ON INDIVIDUAL PILE')");
  if (ctx.options.plate_option == 2) {
    SLABFIL(ctx, load, console_capture);
    return;
  }
  FileLayer& f = ctx.files;
  write_list(f, kPlotFile, {ctx.case_control.analysis_kind});
  write_list(f, kPlotFile, {ctx.options.pile_rows, 1, ctx.options.unit_system});
  for (int channel : {kResultsFile, kSummaryFile}) {
    write_record(f, channel, kTitle);
    write_record(f, channel, kTable);
  }
  PlateFileNames names;
  std::string why;
  if (!plate_file_names(ctx.names, names, why)) {
    report_plate_failure(ctx, plate_status::kFile, why, console_capture);
    return;
  }
  if (const int32_t st = SLABNAM(ctx, names, why); st != plate_status::kOk) {
    report_plate_failure(ctx, st, why, console_capture);
    return;
  }
  GroupPileSprings piles(ctx, group);
  PlateRunSetup setup;
  setup.list = names.list;
  setup.piles = &piles;
  setup.pile_rows = group.rows;
  setup.console_capture = console_capture;
  if (const int32_t st = SLABRUN(f, setup, why); st != plate_status::kOk)
    report_plate_failure(ctx, st, why, console_capture);
}

}  // namespace quorl
