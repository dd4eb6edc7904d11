/*
 * Runs the whole input phase as one forward pass over the data file. READIN binds the run context
 * and the status to one InputReader and hands it from section to section; the values stored by one
 * section decide whether and how later ones are read, so the calls must keep the order of the
 * file. A step that returns false ends the pass at once, leaving what was stored so far in the
 * context, and the status becomes kOk only after the last section.
 */
#include "input/readin.h"

#include <vector>

#include "frame/format.h"
#include "frame/writers.h"
#include "input/header.h"
#include "input/input_reader.h"
#include "input/labels.h"

namespace quorl {

namespace {

// Stored before the title is read. The first pi is the single-precision constant; the pile-row set-up
// replaces it by the double-precision one.
void store_constants(RunContext& ctx) {
  NumericConstants& c = ctx.constants;
  c.pi = static_cast<double>(3.14159f);
  c.tol1 = 1e-5;
  c.tol2 = 1e-6;
  c.tol3 = 1e-14;
  c.title_terminator = {'E', 'N', 'D', ' '};
  ReductionFactors& r = ctx.arrays.reduction;
  // Both the curve factors and the factors in use start at 1, so a row that nothing sets later
  // keeps its p and y unscaled.
  for (Table1<double>* t : {&r.p_y, &r.y_y, &r.p_z, &r.y_z, &r.p_use, &r.y_use}) {
    for (int i = 1; i <= t->extent(); ++i) (*t)(i) = 1.0;
  }
}

bool read_title(InputReader& in) {
  static const Layout kTitle("(/,12X,20A4,/,/)");
  static const Layout kReading("(5X,'READING * TITLE AND VERSION')");
  RunContext& ctx = in.ctx();
  in.set_section("TITLE");
  // Both title lines are read before anything is printed, so a file that ends inside the title
  // leaves no title in the runtime file. Only the first line is echoed there.
  if (!in.title_line(ctx.title.line1) || !in.title_line(ctx.title.line2)) return false;
  std::vector<FmtArg> words;
  words.reserve(kTitleWords);
  for (const std::string& word : ctx.title.line1) words.emplace_back(word);
  ctx.files.put(kRuntimeFile, format(kTitle, std::span<const FmtArg>(words)));
  write_record(ctx.files, kRuntimeFile, kReading);
  return true;
}

bool open_curve_file(InputReader& in) {
  RunContext& ctx = in.ctx();
  // Runs whatever the curve-file switch says: the point count is set and the file opened for every
  // run.
  ctx.curve_file.spring_curve_points = 19;
  // Created or overwritten later by the curve file's writer; the unformatted form writes raw records.
  if (ctx.files.open(kCurveFile, ctx.names.CurveFile()) != 0) {
    // Only the detail text is set here; READIN supplies the status when this returns false.
    ctx.status_detail = "CURVE FILE " + ctx.names.CurveFile();
    return false;
  }
  return true;
}

}  // namespace

bool read_run_options(InputReader& in) {
  RunOptions& o = in.ctx().options;
  if (!in.heading(1)) return false;
  // The list follows the order of the items in the file. The unused item 13 must stay in it, or
  // items 14 to 24 would each land in the wrong field.
  if (!in.record({o.unit_system, o.dimension, o.cap_option, o.plate_option, o.user_py_switch, o.user_axial_switch,
                  o.user_torque_switch, o.reduction_factor_option, o.nonlinear_section_switch, o.nonsymmetric_switch,
                  o.axial_factor_column_switch, o.curve_report_option, o.unused_item13, o.reduction_diameter_switch,
                  o.batter_depth_switch, o.layered_soil_option, o.type_change_rule, o.curve_generation_switch,
                  o.curve_extension_switch, o.force_unit_flag, o.depth_factor_switch, o.soil_movement_switch,
                  o.curve_file_switch, o.curve_file_unformatted}))
    return false;
  // Every later section's layout depends on the dimension: refuse the file rather than misread it.
  if (o.dimension != 2 && o.dimension != 3) {
    return in.fail(status::kInputDimension, "dimension (item 2) " + number_text(o.dimension) + ", expected 2 or 3");
  }
  // These directions hold for the other options. The extra record is read only for options 3 and
  // 4; reading it otherwise would consume a line of the next section.
  o.movement_direction1 = 1.0;
  o.movement_direction2 = 1.0;
  if (o.reduction_factor_option == 3 || o.reduction_factor_option == 4) {
    if (!in.record({o.movement_direction1, o.movement_direction2})) return false;
  }
  return true;
}

void READIN(RunContext& ctx, Status& status) {
  write_file_names(ctx);
  DATTIM(ctx);
  write_list(ctx.files, kDetailedResultsFile, {});

  store_constants(ctx);
  // The moment tables are allocated before the first record is read, so a failure ends the run
  // with its own status and no input consumed.
  if (!ctx.moment_input.allocate()) {
    status = status::kInputTables;
    return;
  }

  InputReader in(ctx, status);
  if (!read_title(in) || !read_run_options(in)) return;
  const RunOptions& o = ctx.options;

  if (!open_curve_file(in)) {
    status = status::kRunFileOpen;
    return;
  }
  // Unit system 2 is passed as -1, 1 as 1 and any other as 0. The call has to follow the run
  // options, which supply the unit system and the force flag.
  UNITS(ctx.labels, o.unit_system == 2 ? -1 : (o.unit_system == 1 ? 1 : 0), o.force_unit_flag);
  COLLAB(ctx.labels, o.dimension);

  // The chain stops at the first reader that fails. An optional section is skipped, not read as
  // empty, when its switch is off: a 2-D run never looks for the torque list, and without cross
  // sections neither the section curves nor their characteristic points are expected.
  const bool ok =
      read_pile_cap(in) && read_load_cases(in) && read_load_combinations(in) && read_curve_sets(in, false) &&
      read_curve_sets(in, true) && read_pile_rows(in) && read_pile_types(in) && read_cross_sections(in) &&
      read_soil_layers(in) && (o.curve_report_option != 1 || read_py_requests(in)) &&
      (o.user_py_switch != 1 || read_py_curves(in)) && read_generated_rows(in, false) &&
      (o.dimension != 3 || read_generated_rows(in, true)) &&
      (o.user_axial_switch != 1 ||
       (in.heading(15) && read_user_curves(in, ctx.axial_input))) &&
      (o.user_torque_switch != 1 ||
       (in.heading(16) && read_user_curves(in, ctx.torque_input))) &&
      read_user_moment_sets(in) &&
      (ctx.pile_types.cross_section_count < 1 || (read_section_moment_curves(in) && read_characteristic_points(in)));
  if (!ok) return;
  if (o.depth_factor_switch == 1 && !read_depth_factors(in)) return;
  // With the switch off the profile must count as empty, so the count is cleared before the
  // optional read.
  ctx.soil_movement.points = 0;
  if (o.soil_movement_switch == 1 && !read_soil_movement(in)) return;
  if (o.curve_file_switch == 1 && !read_curve_file_control(in)) return;
  status = status::kOk;
}

}  // namespace quorl
