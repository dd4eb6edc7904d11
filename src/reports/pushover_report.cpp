/*
 * Prints an incremental analysis step by step, either as blocks with heads (PUSHWR) or as short
 * labelled rows (PUSHW2) whose notation and units PUSHSM prints once beforehand. Both step writers
 * cut the vectors to the degrees of freedom of the model, send the unconverted values to
 * DetailedResultsFile through detailed_step, and convert the load only for ResultsFile and
 * SummaryFile. Nothing is stored between calls, so the steps stand in each file in the order in
 * which they are passed in.
 */
#include "reports/pushover_report.h"

#include <array>
#include <string>

#include "frame/channels.h"
#include "frame/check.h"
#include "frame/format.h"
#include "frame/units.h"
#include "frame/writers.h"
#include "reports/dof_units.h"

namespace quorl {

namespace {

// Any dimension other than 2 counts as three-dimensional, the same test the head writers make, so
// heads and values agree in number.
int dof_count(int32_t dimension) { return dimension == 2 ? 3 : 6; }

// The step number and load factor of a step, after an empty line.
void step_line(RunContext& ctx, int channel, int32_t step, double factor) {
  static const Layout kStep("(/,4X,'   N:',I5,'  FACTOR :',F10.4)");
  write_record(ctx.files, channel, kStep, {step, factor});
}

// One row of values after `lead` blanks, each w wide with d decimals and followed by `gap` blanks.
void value_row(RunContext& ctx, int channel, int lead, std::span<const double> values, int w, int d, int gap) {
  // The row is built up piece by piece on the channel's pending line, so nothing else may be
  // written to that channel before WREOL ends it.
  WRBLNK(ctx.files, channel, lead);
  for (double x : values) {
    WRREAL(ctx.files, channel, w, d, x);
    WRBLNK(ctx.files, channel, gap);
  }
  WREOL(ctx.files, channel);
}

// The step in internal units on DetailedResultsFile: the step line, the load and the displacement of the cap.
void detailed_step(RunContext& ctx, int32_t step, double factor, std::span<const double> load,
                   std::span<const double> displacement) {
  static const Layout kStep("(4X,'    1','   N:',I5,'  FACTOR :',F10.4)");
  static const Layout kCap("(6X,'* COMPUTATION ON PILE CAP *')");
  static const Layout kLoad("(6X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Layout kDisplacement("(6X,'* DISPLACEMENT OF PILE CAP AT ORIGIN *')");
  constexpr int ch = kDetailedResultsFile;
  write_record(ctx.files, ch, kStep, {step, factor});
  write_record(ctx.files, ch, kCap);
  write_record(ctx.files, ch, kLoad);
  // Each value takes 18 + 5 = 23 columns, so six values after the 7 blanks end in column 145. The
  // load here must be the one before conversion.
  value_row(ctx, ch, 7, load, 18, 8, 5);
  write_record(ctx.files, ch, kDisplacement);
  value_row(ctx, ch, 7, displacement, 18, 8, 5);
}

// A labelled row of values 15 wide with 5 decimals, without blanks between them.
void labelled_row(RunContext& ctx, int channel, std::string_view label, std::span<const double> values) {
  // The two labels in use have five characters each, so the load and the displacement values start
  // in the same column and can be compared downwards.
  WRBLNK(ctx.files, channel, 2);
  WRTRIM(ctx.files, channel, label);
  for (double x : values) WRREAL(ctx.files, channel, 15, 5, x);
  WREOL(ctx.files, channel);
}

// The heads of the load and of the displacement of the cap over their value columns.
void load_head(RunContext& ctx, int channel, int32_t dimension) {
  // The heads are spaced for the rows of PUSHWR, 7 blanks and then 15 columns a value. From FX to
  // FY, for example, 6 blanks, 6 characters of text and a 3-character unit make 15. A change of
  // width in one place needs the same change in the other.
  static const Layout kPlane("(2X,'     ',5X,'   FX,',A3,6X,'   FY,',A3,2X,'   MZ,',A3,A1,A2,5X)");
  static const Layout kSpace(
      "(2X,'     ',5X,'   FX,',A3,6X,'   FY,',A3,6X,'   FZ,',A3,4X,'   MX,',A3,A1,A2,3X,'   MY,',A3,A1,A2,3X,"
      "'   MZ,',A3,A1,A2,5X)");
  // A moment passes through the force conversion only, so its length part stays internal; its unit
  // is therefore put together from the output force label, the dash and the internal length label.
  const std::string& F = ctx.labels.force_output_short;
  const std::string& L = ctx.labels.length_internal_short;
  const std::string& dash = ctx.labels.dash;
  if (dimension == 2) {
    write_record(ctx.files, channel, kPlane, {F, F, F, dash, L});
  } else {
    // The labels are taken in the order of the A fields: one for each of the three forces, then
    // three for each of the three moments, 12 in all.
    write_record(ctx.files, channel, kSpace, {F, F, F, F, dash, L, F, dash, L, F, dash, L});
  }
}

void displacement_head(RunContext& ctx, int channel, int32_t dimension) {
  static const Layout kPlane("(2X,'     ',5X,'   UX,',A2,7X,'   UY,',A2,7X,'   RZ,',A3,6X)");
  static const Layout kSpace(
      "(2X,'     ',5X,'   UX,',A2,7X,'   UY,',A2,7X,'   UZ,',A2,7X,'   RX,',A3,6X,'   RY,',A3,6X,"
      "'   RZ,',A3,6X)");
  const std::string& L = ctx.labels.length_internal_short;
  const std::string& rad = ctx.labels.radians;
  if (dimension == 2) {
    write_record(ctx.files, channel, kPlane, {L, L, rad});
  } else {
    write_record(ctx.files, channel, kSpace, {L, L, L, rad, rad, rad});
  }
}

// The first n values of the load, through the force conversion.
std::array<double, 6> output_load(const RunContext& ctx, std::span<const double> load) {
  // Places beyond the given load stay 0; the callers print only the first n, so these zeros do not
  // reach a file.
  std::array<double, 6> converted{};
  for (std::size_t k = 0; k < load.size() && k < converted.size(); ++k) converted[k] = CNVF01(ctx.options, load[k]);
  return converted;
}

}  // namespace

void PUSHHDR(RunContext& ctx) {
  static const Layout kReport("(/,/,5X,'* INCREMENTAL/PUSHOVER ANALYSIS *')");
  static const Layout kDetailed("(5X,'* INCREMENTAL/PUSHOVER ANALYSIS *')");
  static const Layout kRuntime("(/,5X,'* INCREMENTAL/PUSHOVER ANALYSIS *')");
  write_record(ctx.files, kResultsFile, kReport);
  write_record(ctx.files, kSummaryFile, kReport);
  write_record(ctx.files, kDetailedResultsFile, kDetailed);
  write_record(ctx.files, kRuntimeFile, kRuntime);
  // The flush puts the title into RuntimeFile before the run goes on, so it can be read there
  // while later steps are still being computed.
  ctx.files.flush(kRuntimeFile);
}

void PUSHWR(RunContext& ctx, int32_t dimension, int32_t step, double factor, std::span<const double> load,
            std::span<const double> displacement) {
  static const Layout kLoad("(/,6X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Layout kDisplacement("(/,6X,'* DISPLACEMENT OF PILE CAP AT ORIGIN *')");
  const auto n = static_cast<std::size_t>(dof_count(dimension));
  QUORL_ASSERT(load.size() >= n && displacement.size() >= n);
  // Longer vectors are allowed, but the row writers print every value they are given. Without this
  // cut, a six-place vector in the two-dimensional model would print six values under three heads.
  load = load.first(n);
  displacement = displacement.first(n);
  step_line(ctx, kSummaryFile, step, factor);
  step_line(ctx, kResultsFile, step, factor);
  detailed_step(ctx, step, factor, load, displacement);
  // The array needs a name of its own because output only points into it; a span over the returned
  // temporary would be left dangling.
  const std::array<double, 6> converted = output_load(ctx, load);
  const std::span<const double> output(converted.data(), n);
  for (int ch : {kResultsFile, kSummaryFile}) {
    write_record(ctx.files, ch, kLoad);
    load_head(ctx, ch, dimension);
    value_row(ctx, ch, 7, output, 15, 5, 0);
    write_record(ctx.files, ch, kDisplacement);
    displacement_head(ctx, ch, dimension);
    // The displacement goes out as held, matching the internal length label and the radians in its
    // head.
    value_row(ctx, ch, 7, displacement, 15, 5, 0);
  }
}

void PUSHW2(RunContext& ctx, int32_t dimension, int32_t step, double factor, std::span<const double> load,
            std::span<const double> displacement) {
  const auto n = static_cast<std::size_t>(dof_count(dimension));
  QUORL_ASSERT(load.size() >= n && displacement.size() >= n);
  load = load.first(n);
  displacement = displacement.first(n);
  step_line(ctx, kSummaryFile, step, factor);
  // This takes the load as given, as in PUSHWR, so DetailedResultsFile has the same step block
  // whichever of the two writers is used.
  detailed_step(ctx, step, factor, load, displacement);
  const std::array<double, 6> converted = output_load(ctx, load);
  const std::span<const double> output(converted.data(), n);
  for (int ch : {kResultsFile, kSummaryFile}) {
    labelled_row(ctx, ch, " LOAD", output);
    labelled_row(ctx, ch, " DISP", displacement);
  }
}

void PUSHSM(RunContext& ctx, int32_t dimension) {
  static const Layout kNotation(
      "(/,4X,'NOTATION',3X,'LOAD: EQUIVALENT CONCENTRATED LOAD AT ORIGIN',3X,"
      "'DISP: DISPLACEMENT OF PILE CAP AT ORIGIN')");
  static const Layout kUnits("(/,4X,'UNITS, LOAD AND DISP')");
  // The title is written here, so a caller of PUSHSM that also calls PUSHHDR prints it twice.
  PUSHHDR(ctx);
  for (int ch : {kResultsFile, kSummaryFile}) write_record(ctx.files, ch, kNotation);
  for (int ch : {kResultsFile, kSummaryFile}) write_record(ctx.files, ch, kUnits);
  const int n = dof_count(dimension);
  for (int ch : {kResultsFile, kSummaryFile}) {
    // The header and the units line beneath it must follow each other on one channel. Both are
    // chosen from the same dimension, the header by its count n, so their columns correspond.
    write_dof_header(ctx, ch, n);
    write_load_disp_units(ctx, ch, dimension);
  }
}

}  // namespace quorl
