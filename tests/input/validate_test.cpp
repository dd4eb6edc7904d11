// The check of the whole input before the echo: one fault per fixture over a valid base file, each ending the
// run with its status, the code's lines and a detail line naming where the fault is and its value.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/status.h"
#include "input/validate.h"
#include "support/echo_fixture.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace validate_test {

namespace fs = std::filesystem;

std::string example(const char* name) { return test::read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / name); }

// One edit of a base file: `from` must stand in it exactly once.
struct Edit {
  std::string from, to;
};

std::string edited(std::string text, std::initializer_list<Edit> edits) {
  for (const Edit& e : edits) {
    const std::size_t at = text.find(e.from);
    EXPECT_NE(at, std::string::npos) << "not in the base file: " << e.from;
    if (at == std::string::npos) continue;
    EXPECT_EQ(text.find(e.from, at + 1), std::string::npos) << "twice in the base file: " << e.from;
    text.replace(at, e.from.size(), e.to);
  }
  return text;
}

// Every occurrence of `from` replaced (the rows of a base file differ only in their head position).
std::string replaced_all(std::string text, const std::string& from, const std::string& to) {
  std::size_t count = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()), ++count)
    text.replace(at, from.size(), to);
  EXPECT_GT(count, 0u) << "not in the base file: " << from;
  return text;
}

// Run options of the two-dimensional base file with item `item` set to `value`.
Edit option(int item, int value) {
  std::string line = "2 2 0 0 0 0 0 0 0 0 1 0 0 0 0 1 0 1 0 0 0 0 0 0";
  line[static_cast<std::size_t>(2 * (item - 1))] = static_cast<char>('0' + value);
  return {"RUN OPTIONS\n2 2 0 0 0 0 0 0 0 0 1 0 0 0 0 1 0 1 0 0 0 0 0 0\n", "RUN OPTIONS\n" + line + "\n"};
}

// Text placed right before the list of rows with generated load-settlement curves (sections 11 and 12 stand
// there), or at the end of the file (sections 20 to 22).
Edit before_list(const std::string& text) {
  return {"ROWS WITH GENERATED LOAD-SETTLEMENT CURVES\n", text + "ROWS WITH GENERATED LOAD-SETTLEMENT CURVES\n"};
}
Edit at_end(const std::string& text) {
  return {"CHARACTERISTIC POINTS OF THE MOMENT-CURVATURE CURVES\n1\n1 0\n",
          "CHARACTERISTIC POINTS OF THE MOMENT-CURVATURE CURVES\n1\n1 0\n" + text};
}

// The first row of the two-dimensional base file (rows 2 to 4 are alike but for their head position), and of the
// three-dimensional one.
const std::string kRow1 = "2 2 1 0 0 0 1\n0.0 1.8 1.0 1.0 1.0\n0.0 -2.25";
const std::string kRow3 = "2 2 1 0 0 0 0 0 1 1\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 -4.5 -4.5";
const std::string kPyCurves = "INPUT P-Y CURVES\n1\n0 2\n0.0\n2\n0.0 0.0\n100.0 0.5\n10.0\n2\n0.0 0.0\n200.0 0.5\n";
const std::string kPileType = "1 1\n120 24.0 2\n0.0 24.0 1\n";
const std::string kLayer2 = "2 2\n6.0 30.0\n2 9";
const std::string kCase1Tail = "2400.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n0\n0\n0\n";
// A second cross section, nonlinear (type 1, bilinear), with its curves of sections 18 and 19.
const std::string kCrossSections = "\nCROSS SECTIONS\n1\n";
const std::string kNonlinear =
    "7 8 0 1\nRC36\n900.0 636000.0 3.2E10 3.2E10 1.0E10 2.0E3 6.0E2 3.3E7 2827.0\n"
    "1 0 0 900.0 0 0 0 0 0 0 0\n0 30 0 0 2.0E5 500 1 0 0 0\nNONE\n0 0 0 0 0 0 0 0 0 0 0\n"
    "0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0\n0 0 0 0.0 0.0\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1\n";
const std::string kMomentTail =
    "MOMENT-CURVATURE CURVES OF THE CROSS SECTIONS\n1\n1 0\nCHARACTERISTIC POINTS OF THE MOMENT-CURVATURE CURVES\n1\n1 "
    "0\n";
std::string moment_tail(const std::string& break_a) {
  return "MOMENT-CURVATURE CURVES OF THE CROSS SECTIONS\n2\n1 0\n0 1\n700.0\n0.0\n0 2\n1.0 0.1\n2.0 0.2\n"
         "CHARACTERISTIC POINTS OF THE MOMENT-CURVATURE CURVES\n2\n1 0\n0 1\n0.0\n0.0\n" +
         break_a + "\n0 2\n1.0 0.1\n2.0 0.2\n";
}

struct Fault {
  const char* what;
  std::string input;
  int status;
  std::string detail;  // the detail line as RuntimeFile holds it, without its leading blanks
};

void expect_refused(const Fault& f) {
  SCOPED_TRACE(f.what);
  test::RunFolder run;
  run.write(test::RunFolder::kInput, f.input);
  EXPECT_EQ(run.call(), f.status);
  std::string lines;
  for (std::string_view line : status_lines(f.status)) lines += " " + std::string(line) + "\n";
  const std::string tail = "     \n     * ERROR IN ANALYSIS *\n" + lines + "     " + f.detail + "\n     Execution Time";
  const std::string log = run.read(test::RunFolder::kRuntime);
  EXPECT_NE(log.find(tail), std::string::npos) << log;
}

// An input the check lets through to the analysis.
void expect_accepted(const std::string& input) {
  SCOPED_TRACE(input);
  test::RunFolder run;
  run.write(test::RunFolder::kInput, input);
  EXPECT_TRUE(test::input_accepted(run.call())) << run.read(test::RunFolder::kRuntime);
}

TEST(ValidateInput, TheExamplesPass) {
  for (const char* name : {"pile-row-clay.in", "pipe-group-sand.in"}) {
    test::RunFolder run;
    run.write(test::RunFolder::kInput, example(name));
    EXPECT_TRUE(test::input_accepted(run.call())) << name << "\n" << run.read(test::RunFolder::kRuntime);
  }
}

// What has a meaning stays legal: an unknown soil code below every pile, a gap between layers, a row of one
// pile with no spacing, user and sets of 0 in the load rows, a pile range of 0, the curve sections that are
// checked only when their switch is on.
TEST(ValidateInput, ValuesWithAMeaningPass) {
  const std::string base = example("pile-row-clay.in");
  const std::string inputs[] = {
      edited(base,
             {{"SOIL LAYERS: SOFT CLAY TO 6 M OVER STIFF CLAY, WATER TABLE AT GROUND LEVEL\n2\n", "SOIL LAYERS\n3\n"},
              {"ROWS WITH GENERATED", "0 15\n31.0 40.0\n1 9\n9 90 0 0 0 0.005 0 0 0\nROWS WITH GENERATED"}}),
      edited(base, {{kRow1, "2 1 1 0 0 0 1\n0.0 0.0 1.0 1.0 1.0\n0.0 -2.25"}}),
      edited(base, {{kCase1Tail, "2400.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n1\n0 1 0 0 0 0 1.0 0 0.0\n0\n0\n0\n"}}),
      // A depth-factor set named with the switch off is not used.
      edited(base, {{kRow1, "2 2 1 0 0 7 1\n0.0 1.8 1.0 1.0 1.0\n0.0 -2.25"}}),
      // Sets no row names: a p-y set without curves, a depth-factor set with a y-factor of 0.
      edited(base, {option(5, 1), before_list("INPUT P-Y CURVES\n1\n0 0\n")}),
      edited(base, {option(21, 1), at_end("DEPTH FACTORS\n1\n0 2\n0.0 1.0 0.0\n10.0 0.5 0.0\n")}),
      // The reduction-factor option 1 computes the multipliers: the rows' y-multiplier is not used.
      edited(base, {option(8, 1), {kRow1, "2 2 1 0 0 0 1\n0.0 1.8 1.0 0.0 1.0\n0.0 -2.25"}}),
      // A p-multiplier of 0: a row without soil resistance.
      edited(base, {{kRow1, "2 2 1 0 0 0 1\n0.0 1.8 0.0 1.0 1.0\n0.0 -2.25"}}),
      // A clay strain of 0 or less is estimated in SI units, at the tip of a driven pile as elsewhere, and for
      // soft clay in any unit system.
      edited(base, {{kPileType, "1 1\n120 24.0 1\n0.0 24.0 1\n"},
                    {"9.5 160.0 0.0 136000.0 0.0 0.004", "9.5 160.0 0.0 136000.0 0.0 -0.004"}}),
      edited(base, {option(1, 3), {"6.0 18.0 0.0 0.0 0.0 0.02", "6.0 18.0 0.0 0.0 0.0 0.0"}}),
      // A negative count, like 0, reads nothing.
      edited(base, {{"USER MOMENT-CURVATURE SETS\n0\n", "USER MOMENT-CURVATURE SETS\n-1\n"}}),
  };
  for (const std::string& input : inputs) expect_accepted(input);
}

// Each fault is a run of its own over a valid base file; the faults are grouped by their status.
TEST(ValidateInput, RowReferencesStopTheRun) {
  const std::string b2 = example("pile-row-clay.in");
  const std::string b3 = example("pipe-group-sand.in");
  const Fault faults[] = {
      // 70: references from the rows and the pile types.
      {"pile type of a row", edited(b2, {{kRow1, "2 2 2 0 0 0 1\n0.0 1.8 1.0 1.0 1.0\n0.0 -2.25"}}), 70,
       "SECTION 7 (PILE ROWS), ROW 1: pile type 2, but 1 pile types read"},
      {"cross section of a section", edited(b2, {{kPileType, "1 1\n120 24.0 2\n0.0 24.0 3\n"}}), 70,
       "SECTION 8 (PILE TYPES), PILE TYPE 1, section 1: cross section 3, but 1 cross sections read"},
      {"p-y set",
       edited(b2, {option(5, 1), before_list(kPyCurves), {kRow1, "2 2 1 2 0 0 1\n0.0 1.8 1.0 1.0 1.0\n0.0 -2.25"}}), 70,
       "SECTION 7 (PILE ROWS), ROW 1: p-y set 2, but 1 p-y sets read"},
      {"user load-settlement curve of an absent section",
       edited(b2, {{kRow1, "2 2 1 0 1 0 1\n0.0 1.8 1.0 1.0 1.0\n0.0 -2.25"}}), 70,
       "SECTION 7 (PILE ROWS), ROW 1: load-settlement curve 1, but 0 user load-settlement curves read"},
      {"user torque-rotation curve",
       edited(b3, {{kRow3, "2 2 1 0 0 -1 0 0 1 1\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 -4.5 -4.5"}}), 70,
       "SECTION 7 (PILE ROWS), ROW 1: torque-rotation curve -1, but 0 user torque-rotation curves read"},
      {"depth-factor set",
       edited(b2, {option(21, 1),
                   at_end("DEPTH FACTORS\n1\n0 2\n0.0 1.0 1.0\n10.0 0.5 0.8\n"),
                   {kRow1, "2 2 1 0 0 2 1\n0.0 1.8 1.0 1.0 1.0\n0.0 -2.25"}}),
       70, "SECTION 7 (PILE ROWS), ROW 1: depth-factor set 2, but 1 depth-factor sets read"},
      {"generated load-settlement curve", edited(b2, {{kRow1, "2 2 1 0 0 0 2\n0.0 1.8 1.0 1.0 1.0\n0.0 -2.25"}}), 70,
       "SECTION 7 (PILE ROWS), ROW 1: generated load-settlement curve 2, but 1 generated load-settlement curves read"},
      {"generated torque-rotation curve",
       edited(b3, {{kRow3, "2 2 1 0 0 0 0 0 1 0\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 -4.5 -4.5"}}), 70,
       "SECTION 7 (PILE ROWS), ROW 1: generated torque-rotation curve 0, but 1 generated torque-rotation curves read"},
  };
  for (const Fault& f : faults) expect_refused(f);
}

TEST(ValidateInput, ListAndCaseReferencesStopTheRun) {
  const std::string b2 = example("pile-row-clay.in");
  const std::string b3 = example("pipe-group-sand.in");
  const Fault faults[] = {
      // 70: references from the lists, the cases and the combinations.
      {"row of the generated-curve list",
       edited(b2, {{"LOAD-SETTLEMENT CURVES\n1\n1\n", "LOAD-SETTLEMENT CURVES\n1\n5\n"}}), 70,
       "SECTION 13 (ROWS WITH GENERATED LOAD-SETTLEMENT CURVES), ENTRY 1: row 5, but 4 pile rows read"},
      {"distributed-load set of a case",
       edited(b2, {{kCase1Tail, "2400.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n1\n0 1 1 2 1 3 1.0 0 0.0\n0\n0\n0\n"}}), 70,
       "SECTION 3 (LOAD CASES), CASE 1, distributed-load row 1: set Y 3, but 0 distributed-load sets read"},
      {"soil-movement set of a case",
       edited(b3, {{"1800000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n0\n0\n0\n",
                    "1800000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n0\n0\n1\n0 1 1 9 1 0 1.0 1 1.0\n"}}),
       70, "SECTION 3 (LOAD CASES), CASE 1, soil-movement row 1: set Z 1, but 0 soil-movement sets read"},
      {"case of a combination", edited(b2, {{"2 1.5\n", "3 1.5\n"}}), 70,
       "SECTION 4 (LOAD COMBINATIONS), COMBINATION 1, load 2: case number 3, but 2 load cases read"},
      {"row of a p-y report request", edited(b2, {option(12, 1), before_list("P-Y CURVES TO PRINT\n1\n9 3.0\n0\n")}),
       70, "SECTION 11 (P-Y CURVES TO PRINT), REQUEST 1: row 9, but 4 pile rows read"},
  };
  for (const Fault& f : faults) expect_refused(f);
}

TEST(ValidateInput, PileTypeFaultsStopTheRun) {
  const std::string b2 = example("pile-row-clay.in");
  const Fault faults[] = {
      // 72: pile types.
      {"pile length", edited(b2, {{kPileType, "1 1\n120 0.0 2\n0.0 24.0 1\n"}}), 72,
       "SECTION 8 (PILE TYPES), PILE TYPE 1: length 0, must be above 0"},
      {"increments", edited(b2, {{kPileType, "1 1\n201 24.0 2\n0.0 24.0 1\n"}}), 72,
       "SECTION 8 (PILE TYPES), PILE TYPE 1: 201 increments, must be 1 to 200"},
      // Increments whose fourth power underflows: the pile solutions would give NaN.
      {"pile too short to compute with", edited(b2, {{kPileType, "1 1\n120 1.0E-100 2\n0.0 1.0E-100 1\n"}}), 72,
       "SECTION 8 (PILE TYPES), PILE TYPE 1: length 1e-100 in 120 increments of 8.333333e-103, too short to compute "
       "with (increments of at least 1.727234e-77)"},
      {"first section below the head", edited(b2, {{kPileType, "1 1\n120 24.0 2\n1.5 24.0 1\n"}}), 72,
       "SECTION 8 (PILE TYPES), PILE TYPE 1, section 1: top 1.5, expected 0 (the pile head)"},
      {"sections not contiguous", edited(b2, {{kPileType, "1 2\n120 24.0 2\n0.0 12.0 1\n12.5 24.0 1\n"}}), 72,
       "SECTION 8 (PILE TYPES), PILE TYPE 1, section 2: top 12.5, expected 12 (the bottom of the section above)"},
      {"section of no extent", edited(b2, {{kPileType, "1 2\n120 24.0 2\n0.0 12.0 1\n12.0 12.0 1\n"}}), 72,
       "SECTION 8 (PILE TYPES), PILE TYPE 1, section 2: bottom 12 not below its top 12"},
      {"increments of the cap member",
       edited(b2, {option(3, 2), {"0.0 0.0 0\nLOAD CASES", "0.0 0.0 0\n0 201\nLOAD CASES"}}), 72,
       "SECTION 2 (PILE CAP), 201 increments of the cap member, must be 1 to 200"},
  };
  for (const Fault& f : faults) expect_refused(f);
}

TEST(ValidateInput, SectionAndLayerFaultsStopTheRun) {
  const std::string b2 = example("pile-row-clay.in");
  const std::string b3 = example("pipe-group-sand.in");
  const Fault faults[] = {
      // 73: cross sections.
      {"diameter (in millimetres)", edited(b2, {{"600.0 0.0 0.0 0.0", "-600.0 0.0 0.0 0.0"}}), 73,
       "SECTION 9 (CROSS SECTIONS), CROSS SECTION 1: diameter at the top -600, must be above 0"},
      {"E of an elastic section", edited(b2, {{"0.0 0.0 3.3E7 0.0 1885.0", "0.0 0.0 -3.3E7 0.0 1885.0"}}), 73,
       "SECTION 9 (CROSS SECTIONS), CROSS SECTION 1: elastic section with E at the top -3.3e+07, must be above 0"},
      // 74: soil layers.
      {"layer bottom at its top", edited(b2, {{kLayer2, "2 2\n30.0 30.0\n2 9"}}), 74,
       "SECTION 10 (SOIL LAYERS), LAYER 2: bottom 30 not below its top 30"},
      {"overlapping layers", edited(b2, {{kLayer2, "2 2\n5.5 30.0\n2 9"}}), 74,
       "SECTION 10 (SOIL LAYERS), LAYER 2 (5.5 to 30) overlaps layer 1 (0 to 6)"},
      {"overlapping layers (in feet)", edited(b3, {{"2 4\n10.0 80.0", "2 4\n9.5 80.0"}}), 74,
       "SECTION 10 (SOIL LAYERS), LAYER 2 (9.5 to 80) overlaps layer 1 (0 to 10)"},
  };
  for (const Fault& f : faults) expect_refused(f);
}

TEST(ValidateInput, DimensionFaultsStopTheRun) {
  const std::string b2 = example("pile-row-clay.in");
  const std::string b3 = example("pipe-group-sand.in");
  const Fault faults[] = {
      // 75: cap and row dimensions.
      {"cap width", edited(b2, {option(3, 1), {"6.0 3.0 1.2 0.0 0.0 0", "6.0 0.0 1.2 0.0 0.0 0"}}), 75,
       "SECTION 2 (PILE CAP), cap width 0, must be above 0"},
      {"cap thickness", edited(b3, {{"RUN OPTIONS\n1 3 0", "RUN OPTIONS\n1 3 1"}, {"13.0 13.0 4.0", "13.0 13.0 0.0"}}),
       75, "SECTION 2 (PILE CAP), cap thickness 0, must be above 0"},
      {"row spacing", edited(b2, {{kRow1, "2 2 1 0 0 0 1\n0.0 0.0 1.0 1.0 1.0\n0.0 -2.25"}}), 75,
       "SECTION 7 (PILE ROWS), ROW 1: 2 piles at spacing 0, must be above 0"},
  };
  for (const Fault& f : faults) expect_refused(f);
}

TEST(ValidateInput, AbscissaeThatDoNotRiseStopTheRun) {
  const std::string b2 = example("pile-row-clay.in");
  const std::string b3 = example("pipe-group-sand.in");
  const Fault faults[] = {
      // 76: curves whose abscissae do not rise.
      {"p-y curve depths",
       edited(b2, {option(5, 1),
                   before_list(kPyCurves.substr(0, kPyCurves.find("10.0\n")) + "0.0\n2\n0.0 0.0\n1.0 0.5\n")}),
       76, "SECTION 12 (INPUT P-Y CURVES), SET 1: depth of curve 2 0 not above that of curve 1 0"},
      {"p-y curve deflections",
       edited(b2, {option(5, 1), before_list("INPUT P-Y CURVES\n1\n0 1\n0.0\n3\n0.0 0.0\n100.0 0.5\n150.0 0.5\n")}), 76,
       "SECTION 12 (INPUT P-Y CURVES), SET 1, curve 1: deflection of point 3 0.5 not above that of point 2 0.5"},
      {"distributed-load set",
       edited(b2, {{"DISTRIBUTED LOAD SETS\n0\n", "DISTRIBUTED LOAD SETS\n1\n2\n3.0 1.0\n2.0 1.0\n"}}), 76,
       "SECTION 5 (DISTRIBUTED-LOAD SETS), SET 1: depth of point 2 2 not above that of point 1 3"},
      {"soil-movement set", edited(b3, {{"SOIL MOVEMENT SETS\n0\n", "SOIL MOVEMENT SETS\n1\n2\n3.0 1.0\n3.0 1.0\n"}}),
       76, "SECTION 6 (SOIL-MOVEMENT SETS), SET 1: depth of point 2 3 not above that of point 1 3"},
      {"depth-factor set", edited(b2, {option(21, 1), at_end("DEPTH FACTORS\n1\n0 2\n10.0 1.0 1.0\n5.0 0.5 0.8\n")}),
       76, "SECTION 20 (DEPTH-FACTOR SETS), SET 1: depth of point 2 5 not above that of point 1 10"},
      {"user load-settlement curve",
       edited(b2, {option(6, 1),
                   {"USER MOMENT", "LS CURVES\n1\n0 2\n0.0 0.1\n5000.0 0.0\nUSER MOMENT"},
                   {kRow1, "2 2 1 0 1 0 1\n0.0 1.8 1.0 1.0 1.0\n0.0 -2.25"}}),
       76,
       "SECTION 15 (USER LOAD-DISPLACEMENT CURVES), CURVE 1: displacement of point 2 0 not above that of point 1 0.1"},
      {"user torque-rotation curve",
       edited(b3, {{"RUN OPTIONS\n1 3 0 0 0 0 0", "RUN OPTIONS\n1 3 0 0 0 0 1"},
                   {"USER MOMENT", "TR CURVES\n1\n0 2\n0.0 0.0\n300.0 -0.01\nUSER MOMENT"}}),
       76, "SECTION 16 (USER TORQUE-ROTATION CURVES), CURVE 1: rotation of point 2 -0.01 not above that of point 1 0"},
      {"deflections of a p-y report request",
       edited(b2, {option(12, 1), before_list("P-Y CURVES TO PRINT\n1\n1 3.0\n3\n0.0 0.01 0.01\n")}), 76,
       "SECTION 11 (P-Y CURVES TO PRINT), REQUEST 1: deflection of point 3 0.01 not above that of point 2 0.01"},
      {"deflections of the curve file",
       edited(b2, {option(23, 1), at_end("CURVE FILE\n10 1 0\n3\n0.0\n0.02\n0.01\n")}), 76,
       "SECTION 22 (CURVE-FILE CONTROL), DEFLECTION LIST: deflection of point 3 0.01 not above that of point 2 "
       "0.02"},
  };
  for (const Fault& f : faults) expect_refused(f);
}

// 92: the criteria take roots and fractional powers of a listed deflection (NaN in the report or the curve file
// below 0); a list from 0 up is legal.
TEST(ValidateInput, NegativeListedDeflectionsStopTheRun) {
  const std::string b2 = example("pile-row-clay.in");
  const Fault faults[] = {
      {"deflections of a p-y report request",
       edited(b2, {option(12, 1), before_list("P-Y CURVES TO PRINT\n1\n1 3.0\n2\n-0.01 0.05\n")}), 92,
       "SECTION 11 (P-Y CURVES TO PRINT), REQUEST 1: deflection 1 -0.01, must not be negative"},
      {"deflections of the curve file",
       edited(b2, {option(23, 1), at_end("CURVE FILE\n10 1 0\n3\n-0.001\n0.01\n0.05\n")}), 92,
       "SECTION 22 (CURVE-FILE CONTROL), DEFLECTION LIST: deflection 1 -0.001, must not be negative"},
  };
  for (const Fault& f : faults) expect_refused(f);
  test::RunFolder run;
  run.write(test::RunFolder::kInput,
            edited(b2, {{"RUN OPTIONS\n2 2 0 0 0 0 0 0 0 0 1 0 0 0 0 1 0 1 0 0 0 0 0 0\n",
                         "RUN OPTIONS\n2 2 0 0 0 0 0 0 0 0 1 1 0 0 0 1 0 1 0 0 0 0 1 0\n"},
                        before_list("P-Y CURVES TO PRINT\n1\n1 3.0\n2\n0.0 0.05\n"),
                        at_end("CURVE FILE\n10 1 0\n3\n0.0\n0.01\n0.05\n")}));
  EXPECT_TRUE(test::input_accepted(run.call())) << run.read(test::RunFolder::kRuntime);
}

TEST(ValidateInput, LoadTransferFaultsStopTheRun) {
  const std::string b2 = example("pile-row-clay.in");
  const std::string b3 = example("pipe-group-sand.in");
  const Fault faults[] = {
      // 77: load-transfer data.
      {"EA of a type with generated curves (area in square millimetres)",
       edited(b2, {{"1.4E7 282743.0", "1.4E7 -282743.0"}}), 77,
       "SECTION 8 (PILE TYPES), PILE TYPE 1 (row 1, entry 1 of the load-settlement list), section 1 (cross section 1): "
       "E 3.3e+07 times area -282743 at the top, must be above 0"},
      {"pile kind", edited(b3, {{"120 60.0 1", "120 60.0 0"}}), 77,
       "SECTION 8 (PILE TYPES), PILE TYPE 1 (row 1, entry 1 of the load-settlement list): kind 0, must be 1 or 2"},
      {"kind of a row's own type when another row is listed",
       edited(b2, {{"2 2 1 0 0 0 1\n0.0 1.8 1.0 1.0 1.0\n0.0 2.25", "2 2 2 0 0 0 1\n0.0 1.8 1.0 1.0 1.0\n0.0 2.25"},
                   {"PILE TYPES\n1\n1 1\n120 24.0 2\n0.0 24.0 1\n",
                    "PILE TYPES\n2\n1 1\n120 24.0 2\n0.0 24.0 1\n2 1\n120 24.0 3\n0.0 24.0 1\n"}}),
       77, "SECTION 8 (PILE TYPES), PILE TYPE 2 (row 4, a row with generated curves): kind 3, must be 1 or 2"},
      {"curve-file segments", edited(b2, {option(23, 1), at_end("CURVE FILE\n0 0 0\n")}), 77,
       "SECTION 22 (CURVE-FILE CONTROL), segment count 0, must be at least 1"},
      {"curve-file deflection count", edited(b2, {option(23, 1), at_end("CURVE FILE\n10 1 0\n-1\n")}), 77,
       "SECTION 22 (CURVE-FILE CONTROL), deflection count -1, must not be negative"},
  };
  for (const Fault& f : faults) expect_refused(f);
}

TEST(ValidateInput, ControlFaultsStopTheRun) {
  const std::string b2 = example("pile-row-clay.in");
  const std::string b3 = example("pipe-group-sand.in");
  const Fault faults[] = {
      // 78, 79: controls.
      {"loading word of a case",
       edited(b2, {{"1 1 0 1 0 100 100\n1.0E-6 1.0E-6 1.0", "1 1 0 2 0 100 100\n1.0E-6 1.0E-6 1.0"}}), 78,
       "SECTION 3 (LOAD CASES), CASE 1: loading 2, must be 0 or 1"},
      {"cycles of cyclic loading", edited(b3, {{"2 2 0 0 100 100 100", "2 2 0 0 0 100 100"}}), 78,
       "SECTION 3 (LOAD CASES), CASE 2: cyclic loading with 0 cycles, must be at least 1"},
      {"loading word of a combination",
       edited(b2,
              {{"1 1 0 1 0 100 100\n1.0E-6 1.0E-6 0.5 0.05\nULS", "1 1 0 -1 0 100 100\n1.0E-6 1.0E-6 0.5 0.05\nULS"}}),
       78, "SECTION 4 (LOAD COMBINATIONS), COMBINATION 1: loading -1, must be 0 or 1"},
      {"eleven stiffness values",
       edited(b2,
              {{"PERMANENT LOAD: WALL SELF WEIGHT AND BACKFILL\n0 0 0",
                "PERMANENT LOAD: WALL SELF WEIGHT AND BACKFILL\n0 1 0"},
               {kCase1Tail, "2400.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n11\n" +
                                std::string("0.1\n0.2\n0.3\n0.4\n0.5\n0.6\n0.7\n0.8\n0.9\n1.0\n1.1\n") + "0\n0\n"}}),
       79,
       "SECTION 3 (LOAD CASES), CASE 1: 11 foundation-stiffness values, expected at most 10 levels, or levels and 12 "
       "controls"},
  };
  for (const Fault& f : faults) expect_refused(f);
}

TEST(ValidateInput, SoilCodeAndPySetFaultsStopTheRun) {
  const std::string b2 = example("pile-row-clay.in");
  const Fault faults[] = {
      // 80, 81: soil codes.
      {"soil code without a t-z shape", edited(b2, {{"2\n1 1\n0.0 6.0", "2\n1 0\n0.0 6.0"}}), 80,
       "SECTION 10 (SOIL LAYERS), LAYER 1, reached by row 1 which needs t-z curves: soil-type code 0, must be 1 to 14"},
      {"user p-y layer without a p-y set", edited(b2, {{"2\n1 1\n0.0 6.0", "2\n1 5\n0.0 6.0"}}), 81,
       "SECTION 10 (SOIL LAYERS), LAYER 1, reached by row 1: soil-type code 5 (user p-y curves), but the row has no "
       "p-y set"},
      // 82: the p-y set of a row.
      {"p-y set without curves",
       edited(b2, {option(5, 1), before_list("INPUT P-Y CURVES\n1\n0 0\n"),
                   {kRow1, "2 2 1 1 0 0 1\n0.0 1.8 1.0 1.0 1.0\n0.0 -2.25"}}),
       82, "SECTION 12 (INPUT P-Y CURVES), SET 1 (p-y set of row 1): 0 curves, must be at least 1"},
      {"p-y curve without points",
       edited(b2, {option(5, 1), before_list("INPUT P-Y CURVES\n1\n0 2\n0.0\n2\n0.0 0.0\n100.0 0.5\n10.0\n-1\n"),
                   {"2 2 1 0 0 0 1\n0.0 1.8 1.0 1.0 1.0\n0.0 0.75", "2 2 1 1 0 0 1\n0.0 1.8 1.0 1.0 1.0\n0.0 0.75"}}),
       82, "SECTION 12 (INPUT P-Y CURVES), SET 1 (p-y set of row 3), curve 2: -1 points, must be 1 to 50"},
  };
  for (const Fault& f : faults) expect_refused(f);
}

TEST(ValidateInput, DivisorAndStrainFaultsStopTheRun) {
  const std::string b2 = example("pile-row-clay.in");
  const std::string b3 = example("pipe-group-sand.in");
  const Fault faults[] = {
      // 83: divisors of the secant soil modulus.
      {"y-multiplier of a 2-D row", edited(b2, {{kRow1, "2 2 1 0 0 0 1\n0.0 1.8 1.0 0.0 1.0\n0.0 -2.25"}}), 83,
       "SECTION 7 (PILE ROWS), ROW 1: y-multiplier 0, must not be 0"},
      // The smallest deflection the curves read times the multiplier is no longer a normal number.
      {"y-multiplier too small to compute with",
       edited(b2, {{kRow1, "2 2 1 0 0 0 1\n0.0 1.8 1.0 -1.0E-300 1.0\n0.0 -2.25"}}), 83,
       "SECTION 7 (PILE ROWS), ROW 1: y-multiplier -1e-300, too small to compute with (at least 2.225074e-294 in "
       "magnitude)"},
      // A p-multiplier has the same floor; 0 (no soil resistance) stays legal.
      {"p-multiplier too small to compute with",
       edited(b2, {{kRow1, "2 2 1 0 0 0 1\n0.0 1.8 1.0E-300 1.0 1.0\n0.0 -2.25"}}), 83,
       "SECTION 7 (PILE ROWS), ROW 1: p-multiplier 1e-300, too small to compute with (0 for no soil resistance, or "
       "at least 2.225074e-294 in magnitude)"},
      {"p-multiplier along Y of a 3-D row too small (option 2)",
       edited(b3, {{"RUN OPTIONS\n1 3 0 0 0 0 0 1", "RUN OPTIONS\n1 3 0 0 0 0 0 2"},
                   {kRow3, "2 2 1 0 0 0 0 0 1 1\n0.0 0.0 1.0E-300 1.0 1.0 1.0 1.0\n0.0 -4.5 -4.5"}}),
       83,
       "SECTION 7 (PILE ROWS), ROW 1: p-multiplier along Y 1e-300, too small to compute with (0 for no soil "
       "resistance, or at least 2.225074e-294 in magnitude)"},
      {"p-multiplier along Z of a 3-D row too small (option 2)",
       edited(b3, {{"RUN OPTIONS\n1 3 0 0 0 0 0 1", "RUN OPTIONS\n1 3 0 0 0 0 0 2"},
                   {"2 2 1 0 0 0 0 0 1 1\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 -4.5 0.0",
                    "2 2 1 0 0 0 0 0 1 1\n0.0 0.0 1.0 1.0 1.0E-300 1.0 1.0\n0.0 -4.5 0.0"}}),
       83,
       "SECTION 7 (PILE ROWS), ROW 2: p-multiplier along Z 1e-300, too small to compute with (0 for no soil "
       "resistance, or at least 2.225074e-294 in magnitude)"},
      // Below 0 a multiplier turns the soil's resistance into a driving force.
      {"negative p-multiplier of a 2-D row", edited(b2, {{kRow1, "2 2 1 0 0 0 1\n0.0 1.8 -1.0 1.0 1.0\n0.0 -2.25"}}),
       83, "SECTION 7 (PILE ROWS), ROW 1: p-multiplier -1, must not be negative"},
      {"negative y-multiplier of a 2-D row", edited(b2, {{kRow1, "2 2 1 0 0 0 1\n0.0 1.8 1.0 -1.0 1.0\n0.0 -2.25"}}),
       83, "SECTION 7 (PILE ROWS), ROW 1: y-multiplier -1, must not be negative"},
      {"negative y-multiplier along Z of a 3-D row (option 2)",
       edited(b3, {{"RUN OPTIONS\n1 3 0 0 0 0 0 1", "RUN OPTIONS\n1 3 0 0 0 0 0 2"},
                   {kRow3, "2 2 1 0 0 0 0 0 1 1\n0.0 0.0 1.0 1.0 1.0 -0.5 1.0\n0.0 -4.5 -4.5"}}),
       83, "SECTION 7 (PILE ROWS), ROW 1: y-multiplier along Z -0.5, must not be negative"},
      {"y-multiplier along Y of a 3-D row (option 2)",
       edited(b3, {{"RUN OPTIONS\n1 3 0 0 0 0 0 1", "RUN OPTIONS\n1 3 0 0 0 0 0 2"},
                   {kRow3, "2 2 1 0 0 0 0 0 1 1\n0.0 0.0 1.0 0.0 1.0 1.0 1.0\n0.0 -4.5 -4.5"}}),
       83, "SECTION 7 (PILE ROWS), ROW 1: y-multiplier along Y 0, must not be 0"},
      // Along Z as along Y: the combined multiplier of a movement along Z alone is the one along Z.
      {"y-multiplier along Z of a 3-D row (option 2)",
       edited(b3, {{"RUN OPTIONS\n1 3 0 0 0 0 0 1", "RUN OPTIONS\n1 3 0 0 0 0 0 2"},
                   {kRow3, "2 2 1 0 0 0 0 0 1 1\n0.0 0.0 1.0 1.0 1.0 0.0 1.0\n0.0 -4.5 -4.5"}}),
       83, "SECTION 7 (PILE ROWS), ROW 1: y-multiplier along Z 0, must not be 0"},
      {"y-multiplier along Z of a 3-D row too small (option 2)",
       edited(b3, {{"RUN OPTIONS\n1 3 0 0 0 0 0 1", "RUN OPTIONS\n1 3 0 0 0 0 0 2"},
                   {kRow3, "2 2 1 0 0 0 0 0 1 1\n0.0 0.0 1.0 1.0 1.0 1.0E-300 1.0\n0.0 -4.5 -4.5"}}),
       83,
       "SECTION 7 (PILE ROWS), ROW 1: y-multiplier along Z 1e-300, too small to compute with (at least "
       "2.225074e-294 in magnitude)"},
      {"y-factor of a depth-factor set",
       edited(b2, {option(21, 1), at_end("DEPTH FACTORS\n1\n0 2\n0.0 1.0 1.0\n10.0 0.5 0.0\n"),
                   {kRow1, "2 2 1 0 0 1 1\n0.0 1.8 1.0 1.0 1.0\n0.0 -2.25"}}),
       83, "SECTION 20 (DEPTH-FACTOR SETS), SET 1 (depth-factor set of row 1): y-factor of point 2 0, must not be 0"},
      {"y-factors of opposite signs",
       edited(b2, {option(21, 1), at_end("DEPTH FACTORS\n1\n0 3\n0.0 1.0 1.0\n5.0 1.0 0.5\n10.0 0.5 -0.8\n"),
                   {kRow1, "2 2 1 0 0 1 1\n0.0 1.8 1.0 1.0 1.0\n0.0 -2.25"}}),
       83,
       "SECTION 20 (DEPTH-FACTOR SETS), SET 1 (depth-factor set of row 1): y-factor of point 3 -0.8 and of point 2 "
       "0.5 differ in sign"},
      // 84: stiff clay outside English and SI units, where no strain default exists; also at the tip of a
      // driven pile, whose clay tip curve takes the square root of the strain.
      {"e50 of stiff clay in generic units",
       edited(b2, {option(1, 3), {"9.5 160.0 0.0 136000.0 0.0 0.004", "9.5 160.0 0.0 136000.0 0.0 0.0"}}), 84,
       "SECTION 10 (SOIL LAYERS), LAYER 2, reached by row 1: soil-type code 2 with e50 0 at the bottom, must be "
       "above 0 (no default in unit system 3)"},
      {"e50 at the tip of a driven pile in generic units",
       edited(b2, {option(1, 0),
                   {kPileType, "1 1\n120 24.0 1\n0.0 24.0 1\n"},
                   {"9.0 90.0 0.0 136000.0 0.0 0.005", "9.0 90.0 0.0 136000.0 0.0 -0.005"}}),
       84,
       "SECTION 10 (SOIL LAYERS), LAYER 2, reached by row 1: soil-type code 2 with e50 -0.005 at the top, must be "
       "above 0 (no default in unit system 0)"},
  };
  for (const Fault& f : faults) expect_refused(f);
}

// The controls and counts of case 1 of the two-dimensional base file, from its kind line to its soil-movement rows.
const std::string kCase1Kind =
    "PERMANENT LOAD: WALL SELF WEIGHT AND BACKFILL\n0 0 0 0 0 0 0 0\n1 10 1.0 0 0.0 0.0 0 0 0 0 0\n";
// `kind`: the load type, the analysis kind and what follows them; `flags`: the not-analysed flag, the EI reuse, the
// pushover flag and count.
std::string case1(const std::string& kind, const std::string& flags) {
  return "PERMANENT LOAD: WALL SELF WEIGHT AND BACKFILL\n" + kind + "\n1 10 1.0 0 0.0 0.0 0 " + flags + "\n";
}
// Case 1's counts and data after its concentrated load: distributed-load rows, stiffness values, pushover data,
// soil-movement rows.
Edit case1_tail(const std::string& tail) { return {kCase1Tail, "2400.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n" + tail}; }
const std::string kTwelveValues = "0.1\n0.2\n0.3\n0.4\n0.5\n0.6\n0.7\n0.8\n0.9\n1.0\n1.1\n1.2\n";
// The 12 values of the target data of a plane-model search (mode 1) of the rotation (degree of freedom 3) whose
// target stands in the third of the six places, that of the displacement along Z; and the same in the sixth place.
const std::string kRotationTargetThird = "1\n3\n0\n0\n2e-06\n0\n0\n0\n5.0\n10\n0\n0\n";
const std::string kRotationTargetSixth = "1\n3\n0\n0\n0\n0\n0\n2e-06\n5.0\n10\n0\n0\n";
const std::string kCase1Steps = "1 1 0 1 0 100 100\n1.0E-6 1.0E-6 1.0 0.05\nPERMANENT";
const std::string kCombinationSteps = "1 1 0 1 0 100 100\n1.0E-6 1.0E-6 0.5 0.05\nULS";

TEST(ValidateInput, LoadStepAndThreadFaultsStopTheRun) {
  const std::string b2 = example("pile-row-clay.in");
  const std::string b3 = example("pipe-group-sand.in");
  const Fault faults[] = {
      // 85: load steps of a case or combination that runs.
      {"first load step of a case", edited(b2, {{kCase1Steps, "1 1 0 1 0 100 100\n1.0E-6 1.0E-6 0.0 0.05\nPERMANENT"}}),
       85, "SECTION 3 (LOAD CASES), CASE 1: first load step 0, must be above 0"},
      {"minimum load step of a case",
       edited(b3, {{"1.0E-5 1.0E-5 0.5 0.05\nDEAD PLUS WIND", "1.0E-5 1.0E-5 0.5 -0.05\nDEAD PLUS WIND"}}), 85,
       "SECTION 3 (LOAD CASES), CASE 2: minimum load step -0.05, must be above 0"},
      {"minimum load step of a combination",
       edited(b2, {{kCombinationSteps, "1 1 0 1 0 100 100\n1.0E-6 1.0E-6 0.5 0.0\nULS"}}), 85,
       "SECTION 4 (LOAD COMBINATIONS), COMBINATION 1: minimum load step 0, must be above 0"},
      // 89: thread settings.
      {"thread setting of a case", edited(b2, {{kCase1Steps, "1 1 -1 1 0 100 100\n1.0E-6 1.0E-6 1.0 0.05\nPERMANENT"}}),
       89, "SECTION 3 (LOAD CASES), CASE 1: thread setting -1, must be 0 (automatic) or more"},
      {"thread setting of a combination",
       edited(b2, {{kCombinationSteps, "1 1 -2 1 0 100 100\n1.0E-6 1.0E-6 0.5 0.05\nULS"}}), 89,
       "SECTION 4 (LOAD COMBINATIONS), COMBINATION 1: thread setting -2, must be 0 (automatic) or more"},
  };
  for (const Fault& f : faults) expect_refused(f);
}

TEST(ValidateInput, CaseKindAndCountFaultsStopTheRun) {
  const std::string b2 = example("pile-row-clay.in");
  const std::string b3 = example("pipe-group-sand.in");
  const Fault faults[] = {
      // 86: a stiffness estimation with pushover steps.
      {"analysis kind 1 with pushover",
       edited(b2, {{kCase1Kind, case1("0 1 0 0 0 0 0 0", "0 0 1 1")},
                   case1_tail("0\n0\n1\n0.5\n0 0 0 0 0 0 0 0\n0\n")}),
       86,
       "SECTION 3 (LOAD CASES), CASE 1: analysis kind 1 with pushover flag 1, a stiffness estimation or target "
       "search takes no pushover steps"},
      // 87: a target search without its target data.
      {"target search with 12 values",
       edited(b2,
              {{kCase1Kind, case1("0 11 0 0 0 0 0 0", "0 0 0 0")}, case1_tail("0\n12\n" + kTwelveValues + "0\n0\n")}),
       87,
       "SECTION 3 (LOAD CASES), CASE 1: analysis kind 11 with 12 foundation-stiffness values, a target search needs "
       "its levels and 12 values of target data"},
      // 87: a search (mode 1) whose degree of freedom has a target of 0: the plane model's rotation (3) given in the
      // third place, where the displacement along Z belongs; and a 3-D search along Y with no target at all.
      {"2-D target rotation in the third place",
       edited(b2, {{kCase1Kind, case1("0 11 0 0 0 0 0 0", "0 0 0 0")},
                   case1_tail("0\n13\n1.0\n" + kRotationTargetThird + "0\n0\n")}),
       87,
       "SECTION 3 (LOAD CASES), CASE 1: target search of degree of freedom 3 with a target of 0; its target, "
       "rotation Z, belongs in foundation-stiffness value 9 (target 6 of the 6 after the levels, the search mode and "
       "the degree of freedom); value 6 (displacement Z) holds 2e-06"},
      {"3-D target of 0 along Y",
       edited(b3, {{"DEAD PLUS LIVE LOAD\n0 0 0 0 0 0 0 0\n", "DEAD PLUS LIVE LOAD\n0 11 0 0 0 0 0 0\n"},
                   {"1800000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n0\n0\n0\n",
                    "1800000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n14\n0.5\n1.0\n1\n2\n0\n0\n0\n0\n0\n0\n"
                    "5\n10\n0\n0\n0\n0\n"}}),
       87,
       "SECTION 3 (LOAD CASES), CASE 1: target search of degree of freedom 2 with a target of 0; its target, "
       "displacement Y, belongs in foundation-stiffness value 6 (target 2 of the 6 after the levels, the search mode "
       "and the degree of freedom)"},
      // 87: a level of 0 in a search, which scales the target to 0: the second of two levels of a plane-model
      // search along X; and the only level of a 3-D search along Y that factors only its own load component.
      {"2-D level of 0",
       edited(b2, {{kCase1Kind, case1("0 11 0 0 0 0 0 0", "0 0 0 0")},
                   case1_tail("0\n14\n1.0\n0.0\n1\n1\n0.001\n0\n0\n0\n0\n0\n5.0\n10\n0\n0\n0\n0\n")}),
       87,
       "SECTION 3 (LOAD CASES), CASE 1: target search of degree of freedom 1 with a level of 0 in "
       "foundation-stiffness value 2 (level 2 of 2); the level scales its target, displacement X 0.001, to 0"},
      {"3-D level of 0, own component factored",
       edited(b3, {{"DEAD PLUS LIVE LOAD\n0 0 0 0 0 0 0 0\n", "DEAD PLUS LIVE LOAD\n0 11 0 0 0 0 0 0\n"},
                   {"1800000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n0\n0\n0\n",
                    "1800000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n13\n0.0\n1\n2\n0\n0.1\n0\n0\n0\n0\n"
                    "5\n10\n0\n1\n0\n0\n"}}),
       87,
       "SECTION 3 (LOAD CASES), CASE 1: target search of degree of freedom 2 with a level of 0 in "
       "foundation-stiffness value 1 (level 1 of 1); the level scales its target, displacement Y 0.1, to 0"},
      // 93: a point-of-definition switch whose point block is never read.
      {"point-of-definition switch 2",
       edited(b3, {{"DEAD PLUS LIVE LOAD\n0 0 0 0 0 0 0 0\n", "DEAD PLUS LIVE LOAD\n0 0 0 0 0 0 0 2\n"}}), 93,
       "SECTION 3 (LOAD CASES), CASE 1: point-of-definition switch 2, 0 (loads at the origin) or 1 (loads and "
       "displacements at a point)"},
      // 88: negative counts the driver reads.
      {"concentrated loads", edited(b2, {{"1\n" + kCase1Tail, "-1\n0\n0\n0\n0\n"}}), 88,
       "SECTION 3 (LOAD CASES), CASE 1: count of concentrated loads -1, must not be negative"},
      {"stiffness values of a stiffness estimation",
       edited(b2, {{kCase1Kind, case1("0 1 0 0 0 0 0 0", "0 0 0 0")}, case1_tail("0\n-1\n0\n0\n")}), 88,
       "SECTION 3 (LOAD CASES), CASE 1: count of foundation-stiffness values -1, must not be negative"},
      {"pushover factors",
       edited(b2, {{kCase1Kind, case1("0 0 0 0 0 0 0 0", "0 0 1 -2")}, case1_tail("0\n0\n-2\n0\n")}), 88,
       "SECTION 3 (LOAD CASES), CASE 1: count of pushover factors -2, must not be negative"},
      {"soil-movement rows (3-D)",
       edited(b3, {{"1800000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n0\n0\n0\n",
                    "1800000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n0\n0\n-1\n"}}),
       88, "SECTION 3 (LOAD CASES), CASE 1: count of soil-movement rows -1, must not be negative"},
      {"loads of a combination", edited(b2, {{"2\n1 1.35\n2 1.5\n", "-1\n"}}), 88,
       "SECTION 4 (LOAD COMBINATIONS), COMBINATION 1: count of loads -1, must not be negative"},
  };
  for (const Fault& f : faults) expect_refused(f);
}

// The driven-pile version of the two-dimensional base file, its tip (24 m) in layer 2 (6 to 30 m), here a weak rock
// of strength 90 kPa whose krm is given at its top and bottom.
std::string weak_rock_tip(const std::string& krm_top, const std::string& krm_bottom) {
  return edited(example("pile-row-clay.in"),
                {{kPileType, "1 1\n120 24.0 1\n0.0 24.0 1\n"},
                 {kLayer2, "2 9\n6.0 30.0\n2 9"},
                 {"9.0 90.0 0.0 136000.0 0.0 0.005", "9.0 90.0 0.0 136000.0 0.0 " + krm_top},
                 {"9.5 160.0 0.0 136000.0 0.0 0.004", "9.5 160.0 0.0 136000.0 0.0 " + krm_bottom}});
}

// The soil values a layer's criterion computes with and that have no meaning below 0, in the input's units (a
// unit weight in pcf, a clay's strength in kPa); and the negative values that have one: a k the criteria
// estimate, the maximum stress transfer of an elastic subgrade (no limit), side friction and tip resistance
// (estimated), a friction angle a clay does not keep.
TEST(ValidateInput, NegativeSoilValues) {
  const std::string b2 = example("pile-row-clay.in");
  const std::string b3 = example("pipe-group-sand.in");
  const std::string rock = weak_rock_tip("0.0005", "0.0005");
  const Fault faults[] = {
      {"undrained strength of a stiff clay",
       edited(b2, {{"9.0 90.0 0.0 136000.0 0.0 0.005", "9.0 -25.0 0.0 136000.0 0.0 0.005"}}), 99,
       "SECTION 10 (SOIL LAYERS), LAYER 2 (soil-type code 2), value row 1 (the top): undrained strength -25, must "
       "not be negative"},
      {"unit weight (in pcf)", edited(b3, {{"62.6 0.0 38.0 125.0", "-62.6 0.0 38.0 125.0"}}), 99,
       "SECTION 10 (SOIL LAYERS), LAYER 2 (soil-type code 4), value row 2 (the bottom): unit weight -62.6, must not "
       "be negative"},
      {"friction angle of a sand", edited(b3, {{"62.6 0.0 36.0 125.0", "62.6 0.0 -36.0 125.0"}}), 99,
       "SECTION 10 (SOIL LAYERS), LAYER 2 (soil-type code 4), value row 1 (the top): friction angle -36, must not be "
       "negative"},
      {"modulus of an elastic subgrade",
       edited(b3, {{"2 4\n10.0 80.0", "2 12\n10.0 80.0"}, {"62.6 0.0 36.0 125.0", "62.6 0.0 36.0 -125.0"}}), 99,
       "SECTION 10 (SOIL LAYERS), LAYER 2 (soil-type code 12), value row 1 (the top): elastic subgrade modulus -125, "
       "must not be negative"},
      {"rock modulus of a weak rock",
       edited(rock, {{"9.0 90.0 0.0 136000.0 0.0 0.0005", "9.0 90.0 0.0 136000.0 -5.0E5 0.0005"}}), 99,
       "SECTION 10 (SOIL LAYERS), LAYER 2 (soil-type code 9), value row 1 (the top): rock modulus Er -500000, must "
       "not be negative"},
      {"RQD of a weak rock",
       edited(rock, {{"9.5 160.0 0.0 136000.0 0.0 0.0005 0.0", "9.5 160.0 0.0 136000.0 0.0 0.0005 -10.0"}}), 99,
       "SECTION 10 (SOIL LAYERS), LAYER 2 (soil-type code 9), value row 2 (the bottom): RQD -10, must not be "
       "negative"},
      {"J of a soft clay with user-defined J",
       edited(b2, {{"2\n1 1\n0.0 6.0", "2\n1 13\n0.0 6.0"},
                   {"6.5 30.0 0.0 0.0 0.0 0.02 0.0", "6.5 30.0 0.0 0.0 0.0 0.02 -2.0"}}),
       99,
       "SECTION 10 (SOIL LAYERS), LAYER 1 (soil-type code 13), value row 2 (the bottom): J factor -2, must not be "
       "negative"},
      {"J of a modified soft clay", edited(b2, {{"2\n1 1\n0.0 6.0", "2\n1 14\n0.0 6.0"},
                                                {"6.0 18.0 0.0 0.0 0.0 0.02 0.0", "6.0 18.0 0.0 0.0 0.0 0.02 -0.5"}}),
       99,
       "SECTION 10 (SOIL LAYERS), LAYER 1 (soil-type code 14), value row 1 (the top): J factor -0.5, must not be "
       "negative"},
  };
  for (const Fault& f : faults) expect_refused(f);

  const std::string q2 = test::clay_example_not_analysed();
  const std::string q3 = replaced_all(b3, "1 5 1.0 0 0.0 0.0 0 0 0 0 0", "1 5 1.0 0 0.0 0.0 0 1 0 0 0");
  const std::string inputs[] = {
      edited(q3, {{"62.6 0.0 36.0 125.0 0.0 0.0 0.0 0.0 0.0", "62.6 0.0 36.0 -125.0 0.0 0.0 0.0 -1.0 -2.0"}}),
      edited(q3, {{"2 4\n10.0 80.0", "2 12\n10.0 80.0"}, {"62.6 0.0 36.0 125.0", "62.6 -500.0 36.0 125.0"}}),
      edited(q2, {{"6.0 18.0 0.0 0.0 0.0 0.02", "6.0 18.0 -30.0 -1.0 -1.0 0.02"}}),
  };
  for (const std::string& input : inputs) expect_accepted(input);
}

TEST(ValidateInput, TipStrainAndPlateDeckFaultsStopTheRun) {
  const std::string b3 = example("pipe-group-sand.in");
  const std::string plate =
      edited(b3, {{"RUN OPTIONS\n1 3 0 0", "RUN OPTIONS\n1 3 0 2"},
                  {"13.0 13.0 4.0 0.0 0.0 0\n", "13.0 13.0 4.0 0.0 0.0 0\n0.0 0.0 0 4 4.0E6 0.2\n"}});
  const std::string plate1 = edited(plate, {{"RUN OPTIONS\n1 3 0 2", "RUN OPTIONS\n1 3 0 1"}});
  const std::string kLoadLine = "DEAD PLUS LIVE LOAD\n0 0 0 0 0 0 0 0\n";
  const Fault faults[] = {
      // 90: the clay tip curve of a driven pile with a negative strain and no default for it.
      {"krm at a weak-rock tip", weak_rock_tip("-0.0005", "-0.0005"), 90,
       "SECTION 10 (SOIL LAYERS), LAYER 2, at the tip of row 1, entry 1 of the load-settlement list (driven pile "
       "type 1, tip depth 24): soil-type code 9 taken as stiff clay at the tip (a strength without friction angle) "
       "with krm -0.0005, must not be negative"},
      {"krm interpolated at the tip", weak_rock_tip("0.001", "-0.003"), 90,
       "SECTION 10 (SOIL LAYERS), LAYER 2, at the tip of row 1, entry 1 of the load-settlement list (driven pile "
       "type 1, tip depth 24): soil-type code 9 taken as stiff clay at the tip (a strength without friction angle) "
       "with krm -0.002, must not be negative"},
      {"e50 of an elastic subgrade at the tip (in feet)",
       edited(b3, {{"2 4\n10.0 80.0", "2 12\n10.0 80.0"},
                   {"62.6 0.0 36.0 125.0 0.0 0.0", "62.6 500.0 0.0 125.0 0.0 -0.01"},
                   {"62.6 0.0 38.0 125.0 0.0 0.0", "62.6 500.0 0.0 125.0 0.0 -0.01"}}),
       90,
       "SECTION 10 (SOIL LAYERS), LAYER 2, at the tip of row 1, entry 1 of the load-settlement list (driven pile "
       "type 1, tip depth 60): soil-type code 12 taken as stiff clay at the tip (a strength without friction angle) "
       "with e50 -0.01, must not be negative"},
      // 91: plate model decks without elements.
      {"plate deck size", plate, 91,
       "SECTION 2 (PILE CAP), plate model decks of 0 by 4 elements (along the cap length by across its width), each "
       "must be at least 1"},
      // 91: the analysis kinds that step from the cap origin, on the plate cap.
      {"stiffness estimation on the plate", edited(plate1, {{kLoadLine, "DEAD PLUS LIVE LOAD\n0 1 0 0 0 0 0 0\n"}}), 91,
       "SECTION 3 (LOAD CASES), CASE 1: a stiffness estimation with plate option 1, the plate cap reports no "
       "displacement at the cap origin to estimate or step from"},
      {"target search on the plate", edited(plate, {{"RUN OPTIONS\n1 3 0 2", "RUN OPTIONS\n1 3 0 3"}, {kLoadLine, "DEAD PLUS LIVE LOAD\n0 11 0 0 0 0 0 0\n"}}), 91,
       "SECTION 3 (LOAD CASES), CASE 1: a target search with plate option 3, the plate cap reports no displacement "
       "at the cap origin to estimate or step from"},
      {"pushover on the plate decks",
       edited(plate, {{"0.0 0.0 0 4 4.0E6", "0.0 0.0 2 4 4.0E6"}, {kLoadLine + "1 5 1.0 0 0.0 0.0 0 0 0 0 0", kLoadLine + "1 5 1.0 0 0.0 0.0 0 0 0 1 0"}}),
       91,
       "SECTION 3 (LOAD CASES), CASE 1: a pushover with plate option 2, the plate cap reports no displacement at the "
       "cap origin to estimate or step from"},
  };
  for (const Fault& f : faults) expect_refused(f);
}

// What the analysis can run stays legal: the smallest step factors (a first step equal to the minimum, a minimum
// step of 1e-6) and a first step above 1, counts of 0,
// a case marked not to be analysed whatever its controls, a target search with its 12 values of target data (at
// the levels, and searching the plane model's rotation with its target in the sixth place, at level 1 and at
// level -1, which seeks the target in the other sense), a
// negative krm at a tip that stays sand-like, plate decks of one element and plate values the two-dimensional
// model does not use.
TEST(ValidateInput, AnalysisControlsWithAMeaningPass) {
  const std::string b2 = example("pile-row-clay.in");
  const std::string b3 = example("pipe-group-sand.in");
  const std::string inputs[] = {
      edited(b2, {{kCase1Steps, "1 1 0 1 0 100 100\n1.0E-6 1.0E-6 1.5 1.0E-6\nPERMANENT"},
                  {kCombinationSteps, "1 1 64 1 0 100 100\n1.0E-6 1.0E-6 0.5 1.0E-6\nULS"}}),
      edited(b2, {{"1\n" + kCase1Tail, "0\n0\n0\n0\n0\n"}, {"2\n1 1.35\n2 1.5\n", "0\n"}}),
      edited(b2, {{kCase1Kind, case1("0 1 0 0 0 0 0 0", "0 0 0 0")}, case1_tail("0\n0\n0\n0\n")}),
      edited(b2, {{kCase1Kind, case1("0 0 0 0 0 0 0 0", "0 0 1 0")}, case1_tail("0\n0\n0\n0\n")}),
      edited(b2, {{kCase1Kind, case1("0 11 0 0 0 0 0 0", "0 0 0 0")},
                  case1_tail("0\n13\n1.0\n" + kTwelveValues + "0\n0\n")}),
      edited(b2, {{kCase1Kind, case1("0 11 0 0 0 0 0 0", "0 0 0 0")},
                  case1_tail("0\n13\n1.0\n" + kRotationTargetSixth + "0\n0\n")}),
      edited(b2, {{kCase1Kind, case1("0 11 0 0 0 0 0 0", "0 0 0 0")},
                  case1_tail("0\n13\n-1.0\n" + kRotationTargetSixth + "0\n0\n")}),
      edited(b2, {{kCase1Steps, "1 1 -1 1 0 100 100\n1.0E-6 1.0E-6 0.0 -1.0\nPERMANENT"},
                  {kCase1Kind, case1("0 1 0 0 0 0 0 0", "1 0 1 -1")},
                  {"1\n" + kCase1Tail, "-1\n0\n-1\n-1\n-1\n"}}),
      edited(weak_rock_tip("-0.0005", "-0.0005"), {{"9.0 90.0 0.0 136000.0", "9.0 0.0 30.0 136000.0"},
                                                   {"9.5 160.0 0.0 136000.0", "9.5 0.0 30.0 136000.0"}}),
      edited(b3, {{"RUN OPTIONS\n1 3 0 0", "RUN OPTIONS\n1 3 0 2"},
                  {"13.0 13.0 4.0 0.0 0.0 0\n", "13.0 13.0 4.0 0.0 0.0 0\n0.0 0.0 1 1 4.0E6 0.2\n"}}),
      edited(b2, {{"RUN OPTIONS\n2 2 0 0", "RUN OPTIONS\n2 2 0 2"},
                  {"6.0 3.0 1.2 0.0 0.0 0\n", "6.0 3.0 1.2 0.0 0.0 0\n0.0 0.0 0 0 0.0 0.0\n"}}),
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    test::RunFolder run;
    run.write(test::RunFolder::kInput, input);
    const int s = run.call();
    // The weak rock given by its friction angle alone passes the check; the analysis then finds it without
    // strength and says so with its own status.
    const bool weak_rock = input.find("9.0 0.0 30.0 136000.0") != std::string::npos;
    EXPECT_TRUE(test::input_accepted(s) || (weak_rock && s == status::kWeakRockCohesionZero))
        << s << "\n" << run.read(test::RunFolder::kRuntime);
  }
  // A first step equal to the minimum step of 1e-6: the check lets it through (the analysis would then take a
  // million load steps).
  {
    test::Echo read;
    Status s = read.load(edited(b2, {{kCombinationSteps, "1 1 64 1 0 100 100\n1.0E-6 1.0E-6 1.0E-6 1.0E-6\nULS"}}));
    if (s == status::kOk) validate_input(read.ctx(), s);
    EXPECT_EQ(s, status::kOk) << read.ctx().status_detail;
  }
  // A zero krm at the weak-rock tip is left to the tip curve: its warning and status 32 end the echo.
  test::RunFolder run;
  run.write(test::RunFolder::kInput, weak_rock_tip("0.0", "0.0"));
  EXPECT_EQ(run.call(), 32);
  EXPECT_NE(run.read(test::RunFolder::kRuntime).find("THE VALUE OF E50 AT TIP OF PILE IS EQUAL TO ZERO, LS CURVE"),
            std::string::npos);
}

// The 3-D base file's cross section (an elastic pipe) from its moment-capacity flag on: flag, Mpy, Vy, tapered flag.
const std::string kPipeCapacity = "56.55 0 7658000.0 400000.0 0\n";
// Its run options with the nonlinear-section switch on, under which the pile solutions yield at the plastic moment.
const Edit kSections3 = {"RUN OPTIONS\n1 3 0 0 0 0 0 1 0", "RUN OPTIONS\n1 3 0 0 0 0 0 1 1"};
// The 2-D base file's cross section from its plastic moment on: Mpz, Vz, E, unused, perimeter, flag, Mpy, Vy,
// tapered flag.
const std::string kPileCapacity = "0.0 0.0 3.3E7 0.0 1885.0 0 0.0 0.0 0\n";

TEST(ValidateInput, RowHeadStepFloorAndPlasticMomentFaultsStopTheRun) {
  const std::string b2 = example("pile-row-clay.in");
  const std::string b3 = example("pipe-group-sand.in");
  const Fault faults[] = {
      // 94: a 2-D row whose reactions would be those of a pile times a count below 1.
      {"negative pile count", edited(b2, {{kRow1, "2 -2 1 0 0 0 1\n0.0 1.8 1.0 1.0 1.0\n0.0 -2.25"}}), 94,
       "SECTION 7 (PILE ROWS), ROW 1: -2 piles, must be at least 1"},
      {"no pile", edited(b2, {{kRow1, "2 0 1 0 0 0 1\n0.0 0.0 1.0 1.0 1.0\n0.0 -2.25"}}), 94,
       "SECTION 7 (PILE ROWS), ROW 1: 0 piles, must be at least 1"},
      // 95: head connection codes outside pinned, fixed and spring, in 2-D and about either axis in 3-D.
      {"head connection code 4", edited(b2, {{kRow1, "4 2 1 0 0 0 1\n0.0 1.8 1.0 1.0 1.0\n0.0 -2.25"}}), 95,
       "SECTION 7 (PILE ROWS), ROW 1: head connection code 4, must be 1 (pinned), 2 (fixed) or 3 (rotational "
       "spring)"},
      {"head connection code about z-z 0",
       edited(b3, {{kRow3, "0 2 1 0 0 0 0 0 1 1\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 -4.5 -4.5"}}), 95,
       "SECTION 7 (PILE ROWS), ROW 1: head connection code about z-z 0, must be 1 (pinned), 2 (fixed) or 3 "
       "(rotational spring)"},
      {"head connection code about y-y -1 (last row)",
       edited(b3, {{"2 2 1 0 0 0 0 0 1 1\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 4.5 4.5",
                    "2 -1 1 0 0 0 0 0 1 1\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 4.5 4.5"}}),
       95,
       "SECTION 7 (PILE ROWS), ROW 9: head connection code about y-y -1, must be 1 (pinned), 2 (fixed) or 3 "
       "(rotational spring)"},
      // 96: a minimum step that lets a load that cannot be carried halve its step more than 20 times.
      {"minimum load step of a case",
       edited(b3, {{"1.0E-5 1.0E-5 0.5 0.05\nDEAD PLUS WIND", "1.0E-5 1.0E-5 0.5 1.0E-7\nDEAD PLUS WIND"}}), 96,
       "SECTION 3 (LOAD CASES), CASE 2: minimum load step 1e-07, must be at least 1e-06"},
      {"minimum load step of a combination just below the floor",
       edited(b2, {{kCombinationSteps, "1 1 0 1 0 100 100\n1.0E-6 1.0E-6 0.5 9.999999E-7\nULS"}}), 96,
       "SECTION 4 (LOAD COMBINATIONS), COMBINATION 1: minimum load step 9.999999e-07, must be at least 1e-06"},
      // A first step below the minimum: a load whose steps converge would take 1e12 of them.
      {"first load step of a case below its minimum",
       edited(b2, {{kCase1Steps, "1 1 0 1 0 100 100\n1.0E-6 1.0E-6 1.0E-12 0.05\nPERMANENT"}}), 96,
       "SECTION 3 (LOAD CASES), CASE 1: first load step 1e-12, must be at least the minimum load step 0.05"},
      // 97: an elastic section that yields at a plastic moment of 0 or below (given as it stands in the file).
      {"plastic moment of 0 (2-D)",
       edited(b2, {option(9, 1), {kPileCapacity, "0.0 0.0 3.3E7 0.0 1885.0 1 0.0 0.0 0\n"}}), 97,
       "SECTION 9 (CROSS SECTIONS), CROSS SECTION 1: moment-capacity flag 1 with plastic moment 0 at the top, must "
       "be above 0"},
      {"plastic moment about y of 0 (3-D)", edited(b3, {kSections3, {kPipeCapacity, "56.55 1 0.0 400000.0 0\n"}}),
       97,
       "SECTION 9 (CROSS SECTIONS), CROSS SECTION 1: moment-capacity flag 1 with plastic moment about y 0 at the "
       "top, must be above 0"},
      {"negative plastic moment about z at the bottom of a tapered section (3-D)",
       edited(b3, {kSections3,
                   {kPipeCapacity, "56.55 2 7658000.0 400000.0 1\n18.0 17.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
                                   "11200000.0 27.49 1053.2 1053.2 0.0 2.359E10 -1.0 400000.0 29000000.0 0.0 56.55 "
                                   "7658000.0 400000.0\n"}}),
       97,
       "SECTION 9 (CROSS SECTIONS), CROSS SECTION 1: moment-capacity flag 2 with plastic moment about z -1 at the "
       "bottom, must be above 0"},
  };
  for (const Fault& f : faults) expect_refused(f);
}

// The legal edges of the same values: a row of one pile, each head connection code (in 3-D about either axis),
// the smallest minimum step, a plastic moment just above 0 in either direction, and a plastic moment of 0 where
// nothing yields by it (the nonlinear-section switch off).
TEST(ValidateInput, RowHeadStepAndPlasticMomentEdgesPass) {
  const std::string b2 = example("pile-row-clay.in");
  const std::string b3 = example("pipe-group-sand.in");
  // The loads are not analysed where the analysis has nothing to show about the value.
  const std::string q2 = test::clay_example_not_analysed();
  const std::string q3 = replaced_all(b3, "1 5 1.0 0 0.0 0.0 0 0 0 0 0", "1 5 1.0 0 0.0 0.0 0 1 0 0 0");
  const std::string inputs[] = {
      edited(b2, {{kRow1, "1 1 1 0 0 0 1\n0.0 0.0 1.0 1.0 1.0\n0.0 -2.25"}}),
      edited(b2, {{kRow1, "3 2 1 0 0 0 1\n5.0E5 1.8 1.0 1.0 1.0\n0.0 -2.25"}}),
      edited(q3, {{kRow3, "1 3 1 0 0 0 0 0 1 1\n0.0 1.0E7 1.0 1.0 1.0 1.0 1.0\n0.0 -4.5 -4.5"}}),
      edited(q3, {{kRow3, "3 1 1 0 0 0 0 0 1 1\n1.0E7 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 -4.5 -4.5"}}),
      edited(b3, {{"1.0E-5 1.0E-5 0.5 0.05\nDEAD PLUS WIND", "1.0E-5 1.0E-5 0.5 1.0E-6\nDEAD PLUS WIND"}}),
      edited(q2, {option(9, 1), {kPileCapacity, "1.0E-9 0.0 3.3E7 0.0 1885.0 1 0.0 0.0 0\n"}}),
      edited(q3, {kSections3, {"2.359E10 7658000.0", "2.359E10 1.0E-9"}, {kPipeCapacity, "56.55 1 1.0E-9 400000.0 0\n"}}),
      edited(q2, {{kPileCapacity, "0.0 0.0 3.3E7 0.0 1885.0 1 0.0 0.0 0\n"}}),
  };
  for (const std::string& input : inputs) expect_accepted(input);
}

// The moment-curvature data: the sets generated for the nonlinear sections count against the working table,
// and the break-point indexes of a bilinear section must name points of its curve.
TEST(ValidateInput, MomentCurvatureFaults) {
  const std::string b2 = example("pile-row-clay.in");
  std::string user_sets = "USER MOMENT-CURVATURE SETS\n150\n";
  for (int s = 0; s < 150; ++s) user_sets += "0 0\n";
  const auto with = [&](const std::string& user, const std::string& break_a) {
    return edited(b2, {{kCrossSections, "\nCROSS SECTIONS\n2\n"},
                       {"NONE\nSOIL LAYERS", "NONE\n" + kNonlinear + "SOIL LAYERS"},
                       {"USER MOMENT-CURVATURE SETS\n0\n", user},
                       {kMomentTail, moment_tail(break_a)}});
  };
  {
    test::RunFolder run;
    run.write(test::RunFolder::kInput,
              with("USER MOMENT-CURVATURE SETS\n149\n" + user_sets.substr(user_sets.find("0 0\n") + 4), "2"));
    EXPECT_TRUE(test::input_accepted(run.call())) << run.read(test::RunFolder::kRuntime);
  }
  expect_refused({"151 sets", with(user_sets, "2"), 71,
                  "SECTION 17 (USER MOMENT-CURVATURE SETS), 150 user sets and 1 generated for the nonlinear cross "
                  "sections make 151 moment-curvature sets, at most 150"});
  // A user-defined-EI section in use names its set with the nonlinear-section switch on.
  // Set 0 is none: the section bends with its own E and I.
  std::string type10 = with("USER MOMENT-CURVATURE SETS\n0\n", "2");
  type10 =
      edited(type10, {option(9, 1), {"1 0 0 900.0", "10 0 0 900.0"}, {kPileType, "1 1\n120 24.0 2\n0.0 24.0 2\n"}});
  {
    test::RunFolder run;
    run.write(test::RunFolder::kInput, type10);
    EXPECT_TRUE(test::input_accepted(run.call())) << run.read(test::RunFolder::kRuntime);
  }
  const std::string kIndexes = "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1\n";
  expect_refused({"moment-curvature set of a user-defined-EI section",
                  edited(type10, {{kIndexes, "0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 1\n"}}), 70,
                  "SECTION 9 (CROSS SECTIONS), CROSS SECTION 2 (user-defined EI): EIz set 1, but 0 moment-curvature "
                  "sets read"});
  // A nonlinear flag other than 1 is not numbered: the section keeps the indexes of its input, and no set is
  // generated for it.
  const std::string flag2 =
      edited(with("USER MOMENT-CURVATURE SETS\n0\n", "2"),
             {option(9, 1), {"7 8 0 1\n", "7 8 0 2\n"}, {kIndexes, "0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 1\n"},
              {kPileType, "1 1\n120 24.0 2\n0.0 24.0 2\n"}});
  expect_refused({"moment-curvature set of a section of nonlinear flag 2", flag2, 70,
                  "SECTION 9 (CROSS SECTIONS), CROSS SECTION 2 (nonlinear flag 2, indexes as given): EIz set 1, but 0 "
                  "moment-curvature sets read"});
  {
    test::RunFolder run;
    run.write(test::RunFolder::kInput, edited(with(user_sets, "2"), {{"7 8 0 1\n", "7 8 0 2\n"}}));
    EXPECT_TRUE(test::input_accepted(run.call())) << "150 user sets and a section of flag 2\n" << run.read(test::RunFolder::kRuntime);
  }
  expect_refused({"break-point index", with("USER MOMENT-CURVATURE SETS\n0\n", "3"), 70,
                  "SECTION 19 (CHARACTERISTIC POINTS), CROSS SECTION 2, about z, curve 1: first break-point index 3, "
                  "but the curve has points 0 to 2"});
}

// The three-dimensional base file with one combination of both cases, its resistance factors on bending and
// shear as given (the base file's cross section gives a plastic moment and a shear capacity about both axes).
std::string pipe_group_combination(const std::string& factors) {
  const std::string ones = "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
  return edited(example("pipe-group-sand.in"),
                {{"LOAD COMBINATIONS\n0 0 1 5 0\n", "LOAD COMBINATIONS\n1 0 1 5 0\n1 1 0 1 0 100 100\n"
                                                    "1.0E-5 1.0E-5 1.0 0.05\nSERVICE\n" + factors +
                                                    " 2\n1 5 0 0.0 0.0 0 0 0\n0\n" + ones + "2\n1 1.0\n2 1.0\n"}});
}

// Its load case 1 as a target search (one level; search mode 1, cap movement along X of 0.1 in, 5 %, 10
// trials) with the scale factor as given.
std::string pipe_group_target(const std::string& scale) {
  return edited(example("pipe-group-sand.in"),
                {{"DEAD PLUS LIVE LOAD\n0 0 0 0 0 0 0 0\n1 5 1.0 0",
                  "DEAD PLUS LIVE LOAD\n0 11 0 0 0 0 0 0\n1 5 " + scale + " 0"},
                 {"1800000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n0\n",
                  "1800000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n13\n1.0\n1\n1\n0.1\n0.1\n0.1\n0.001\n0.001\n"
                  "0.001\n5.0\n10\n0\n0\n"}});
}

// The base file's torsional stiffness GJ of its cross section (2.359E10 lb-in2) as given.
std::string pipe_group_gj(const std::string& gj) {
  return edited(example("pipe-group-sand.in"), {{"2.359E10 7658000.0", gj + " 7658000.0"}});
}

// Values so small that a division by them (or by what they scale) overflows: the reports of a run that completes
// would hold Infinity. Each is refused below its floor; a value of 0 keeps its meaning where it has one.
TEST(ValidateInput, FactorsAndStiffnessesTooSmallToComputeWithStopTheRun) {
  const Fault faults[] = {
      {"torsional stiffness of a section with generated torque-rotation curves", pipe_group_gj("1.0E-300"), 77,
       "SECTION 8 (PILE TYPES), PILE TYPE 1 (row 1, entry 1 of the torque-rotation list), section 1 (cross section "
       "1): GJ 1e-300 at the top, too small to compute with (0 for none, or at least 1e-06)"},
      {"scale factor of a case", pipe_group_target("1.0E-320"), 96,
       "SECTION 3 (LOAD CASES), CASE 1: scale factor 9.999889e-321, too small to compute with (0 for no load, or at "
       "least 2.225074e-302 in magnitude)"},
      {"resistance factor on bending of a combination", pipe_group_combination("4.9E-324 0.75"), 96,
       "SECTION 4 (LOAD COMBINATIONS), COMBINATION 1: resistance factor on bending 4.940656e-324, too small to "
       "compute with (at least 2.225074e-294 in magnitude)"},
      {"resistance factor on bending of a combination (a normal number)", pipe_group_combination("1.0E-300 0.75"),
       96,
       "SECTION 4 (LOAD COMBINATIONS), COMBINATION 1: resistance factor on bending 1e-300, too small to compute with "
       "(at least 2.225074e-294 in magnitude)"},
      {"resistance factor on shear of a combination", pipe_group_combination("0.9 1.0E-310"), 96,
       "SECTION 4 (LOAD COMBINATIONS), COMBINATION 1: resistance factor on shear 1e-310, too small to compute with "
       "(at least 2.225074e-294 in magnitude)"},
      {"resistance factor of 0", pipe_group_combination("0.9 0.0"), 96,
       "SECTION 4 (LOAD COMBINATIONS), COMBINATION 1: resistance factor on shear 0, too small to compute with (at "
       "least 2.225074e-294 in magnitude)"},
      // Below 0 a factored capacity is negative: the ratios to it would print negative.
      {"negative resistance factor on bending", pipe_group_combination("-1.0 0.75"), 96,
       "SECTION 4 (LOAD COMBINATIONS), COMBINATION 1: resistance factor on bending -1, must not be negative"},
      {"negative resistance factor on shear", pipe_group_combination("0.9 -0.75"), 96,
       "SECTION 4 (LOAD COMBINATIONS), COMBINATION 1: resistance factor on shear -0.75, must not be negative"},
  };
  for (const Fault& f : faults) expect_refused(f);
}

// Just above each floor the runs complete and no file of the run holds a non-finite number; a GJ of 0 is
// walked at the floor, and resistance factors of 0 are left alone where no section gives a capacity.
TEST(ValidateInput, FactorsAndStiffnessesJustAboveTheirFloorsPrintOnlyFiniteNumbers) {
  const std::string inputs[] = {
      pipe_group_gj("1.000001E-6"),
      pipe_group_gj("0.0"),
      pipe_group_target("2.3E-302"),
      pipe_group_combination("2.3E-294 2.3E-294"),
      replaced_all(edited(pipe_group_combination("0.0 0.0"), {{"56.55 0 7658000.0 400000.0 0", "56.55 0 0.0 0.0 0"}}),
                   "2.359E10 7658000.0 400000.0", "2.359E10 0.0 0.0"),
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    test::RunFolder run;
    run.write(test::RunFolder::kInput, input);
    ASSERT_EQ(run.call(), 0) << run.read(test::RunFolder::kRuntime);
    for (const auto& entry : fs::directory_iterator(run.path())) {
      const std::string text = test::read_file(entry.path());
      for (const char* word : {"Infinity", "NaN", "Inf ", "nan", "inf"}) {
        EXPECT_EQ(text.find(word), std::string::npos) << word << " in " << entry.path().filename();
      }
    }
  }
}

// A soil code outside 1 to 14 needs a t-z shape only where curves are generated or the curve file is written:
// with user load-settlement curves on every row it stays legal until the curve file is asked for.
TEST(ValidateInput, SoilCodeWithoutAShapeOnlyWhereATzCurveIsNeeded) {
  const auto input = [](bool curve_file) {
    std::string text = edited(example("pile-row-clay.in"),
                              {{"RUN OPTIONS\n2 2 0 0 0 0 0 0 0 0 1 0 0 0 0 1 0 1 0 0 0 0 0 0\n",
                                curve_file ? "RUN OPTIONS\n2 2 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 1 0 0 0 0 1 0\n"
                                           : "RUN OPTIONS\n2 2 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 1 0 0 0 0 0 0\n"},
                               {"2\n1 1\n0.0 6.0", "2\n1 0\n0.0 6.0"},
                               {"USER MOMENT", "LS CURVES\n1\n0 2\n0.0 0.0\n5000.0 0.1\nUSER MOMENT"}});
    text = replaced_all(text, "2 2 1 0 0 0 1\n", "2 2 1 0 1 0 1\n");
    return curve_file ? text + "CURVE FILE\n10 0 0\n" : text;
  };
  {
    test::RunFolder run;
    run.write(test::RunFolder::kInput, input(false));
    EXPECT_TRUE(test::input_accepted(run.call())) << run.read(test::RunFolder::kRuntime);
  }
  expect_refused({"curve file over a layer of code 0", input(true), 80,
                  "SECTION 10 (SOIL LAYERS), LAYER 1, reached by row 1 which needs t-z curves: soil-type code 0, "
                  "must be 1 to 14"});
}

TEST(ValidateInput, SoilMovementProfileDepthsRise) {
  const std::string input =
      edited(example("pipe-group-sand.in"), {{"RUN OPTIONS\n1 3 0 0 0 0 0 1 0 0 0 0 0 0 0 1 0 1 0 1 0 0",
                                              "RUN OPTIONS\n1 3 0 0 0 0 0 1 0 0 0 0 0 0 0 1 0 1 0 1 0 1"}});
  expect_refused({"soil-movement profile", input + "SOIL MOVEMENT\n2\n0.0 1.0 2.0\n-1.0 0.5 0.0\n", 76,
                  "SECTION 21 (SOIL-MOVEMENT PROFILE), PROFILE: depth of point 2 -1 not above that of point 1 0"});
}

}  // namespace validate_test
}  // namespace
}  // namespace quorl
