#include "run/inpecho.h"

#include <span>
#include <string_view>
#include <vector>

#include "frame/format.h"
#include "input/echo_cap.h"
#include "input/echo_cases.h"
#include "input/echo_input_curves.h"
#include "input/echo_rows.h"
#include "soil/reduction_factors.h"
#include "soil/soil_echo.h"
#include "input/pile_types.h"
#include "loadtransfer/curve_echo.h"

namespace quorl {

namespace {

std::string_view unit_system_text(int32_t system) {
  switch (system) {
    case 1: return "ENGL";
    case 2: return "METR";
    // Any other system gets the generic labels and the English conversions of system 3.
    default: return "OPEN";
  }
}

}  // namespace

void echo_run_heading(RunContext& ctx) {
  static const Layout kBanner("(/,/,/,/,/,/,16X,'*****',5X,'INPUT INFORMATION',5X,'*****')");
  static const Layout kTitle("(/,/,5X,20A4)");
  static const Layout kAnalysis("(/,5X,'ANALYSIS TYPE = ',I1,'D ANALYSIS',5X)");
  static const Layout kBatter("(/,5X,'ADJUST DEPTH FOR BATTER PILES')");
  static const Layout kGenerate("(/,5X,'GENERATE LOAD-DISP (AND T-R) CURVES BASED ON',' SOIL PROFILE')");
  static const Layout kExtend("(/,5X,'EXTEND INTERPOLATION FOR L-DP (AND T-R) CURVES')");
  static const Layout kNonSymmetric("(/,5X,'CONSIDER NON SYMMETRIC SECTIONS FOR NONLINEAR EI')");
  static const Layout kUnits("(/,5X,'UNITS SYSTEM  = ',A4)");

  const RunOptions& o = ctx.options;
  FileLayer& f = ctx.files;
  write_record(f, kEchoFile, kBanner);
  std::vector<FmtArg> words(ctx.title.line1.begin(), ctx.title.line1.end());
  write_record(f, kEchoFile, kTitle, std::span<const FmtArg>(words));
  write_record(f, kEchoFile, kAnalysis, {o.dimension});
  if (o.batter_depth_switch == 1) write_record(f, kEchoFile, kBatter);
  // Extending the curves only means something for curves generated from the soil profile.
  if (o.curve_generation_switch == 1) {
    write_record(f, kEchoFile, kGenerate);
    if (o.curve_extension_switch == 1) write_record(f, kEchoFile, kExtend);
  }
  if (o.nonsymmetric_switch == 1) write_record(f, kEchoFile, kNonSymmetric);
  write_record(f, kEchoFile, kUnits, {unit_system_text(o.unit_system)});
}

// Each step derives what the later ones read: the cap width before the cap's pseudo-type, the pile rows before
// the section tables, the soil set-up and the curves.
void INPECHO(RunContext& ctx, Status& status) {
  const RunOptions& o = ctx.options;
  echo_run_heading(ctx);
  echo_cap(ctx);
  echo_cases(ctx, status);  // the load cases and combinations with their envelope options
  if (status != status::kOk) return;
  echo_load_sets(ctx);
  echo_pile_rows(ctx);
  build_section_tables(ctx, status);
  if (status != status::kOk) return;
  echo_pile_types(ctx, status);
  if (status != status::kOk) return;
  echo_soil_profile(ctx, status);  // the soil profile and its defaults, before anything that builds soil curves
  if (status != status::kOk) return;
  if (o.curve_report_option == 1) {
    echo_py_requests(ctx, status);
    if (status != status::kOk) return;
  }
  if (o.user_py_switch == 1) {
    echo_input_py_curves(ctx, status);
    if (status != status::kOk) return;
  }
  echo_axial_curves(ctx, status);
  if (status != status::kOk) return;
  if (o.dimension == 3) {
    echo_torque_curves(ctx, status);
    if (status != status::kOk) return;
  }
  echo_moment_curvature(ctx, status);
  if (status != status::kOk) return;
  if (o.depth_factor_switch == 1) {
    echo_depth_factors(ctx, status);
    if (status != status::kOk) return;
  }
  if (o.soil_movement_switch == 1) echo_soil_movement(ctx, status);
  if (status != status::kOk) return;
  // The reduction factors need the rows, the pile types and the first load case.
  echo_reduction_factors(ctx, status);
}

}  // namespace quorl
