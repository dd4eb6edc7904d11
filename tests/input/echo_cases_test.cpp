// Echo of the load cases and combinations ("* TABLE C *"): whole blocks against text written from the layouts,
// and the defaults the echo leaves in the case tables for the analysis.
#include "input/echo_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "input/labels.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace echo_cases_test {

// n must not be negative: the cast to an unsigned size would turn it into an enormous length.
std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

std::string padded(const std::string& text, int width) {
  std::string t = text;
  // resize() cuts as well as fills, so a text longer than the width loses its end.
  t.resize(static_cast<std::size_t>(width), ' ');
  return t;
}

// Each test gets a new context and directory. A test calls units(), fills the case tables and then
// calls echo(), which returns the printed text and leaves its defaults in the same ctx for later
// checks.
class EchoCases : public ::testing::Test {
 protected:
  // unit_system 1 English, 2 SI.
  void units(int32_t unit_system, int32_t dimension, int32_t force_flag) {
    RunOptions& o = ctx->options;
    o.unit_system = unit_system;
    o.dimension = dimension;
    o.force_unit_flag = force_flag;
    // UNITS takes -1 for SI and 1 for the rest. It fills the labels in ctx, so units() has to be
    // called again whenever a test replaces the context.
    UNITS(ctx->labels, unit_system == 2 ? -1 : 1, force_flag);
  }

  // Case c with nothing but a name and a scale of 1, statically loaded, with zero controls.
  LoadCase& plain_case(int c, const std::string& name) {
    // The reference points into the current ctx and dangles once ctx is replaced, so a caller must
    // fetch it after that.
    LoadCase& lc = ctx->cases.cases(c);
    lc.name = padded(name, 80);
    lc.scale = 1.0;
    lc.loading = 1;
    return lc;
  }

  // Runs the echo into a file and returns its text. A test may call it repeatedly with the same
  // path; each result is compared whole, so every open has to start with an empty file.
  std::string echo() {
    const auto path = dir / "echo.txt";
    EXPECT_EQ(ctx->files.open(kEchoFile, path.string()), 0);
    Status status = 0;
    echo_cases(*ctx, status);
    EXPECT_EQ(status, 0);
    // Closed before reading, so that output still held in a buffer reaches the file.
    ctx->files.close(kEchoFile);
    return test::read_file(path);
  }

  std::unique_ptr<RunContext> ctx = std::make_unique<RunContext>();
  test::TempDir dir;
};

const std::string kTableC = "\n\n\n     * TABLE C *  LOAD AND CONTROL PARAMETERS\n";

std::string cases_heading(int n) {
  // Four blanks and one digit fill a field of five, so n has to be a single digit here; the case
  // number in the next helper follows the same rule.
  return "\n\n     ** LOAD CASES **\n\n\n     NUMBER OF LOAD CASES :" + sp(4) + std::to_string(n) + "\n";
}

// Heading of a case named `name` of type "Dead, DL" and scale 1, English units.
std::string plain_case_heading(int c, const std::string& name) {
  return "\n\n     LOAD CASE    : " + sp(4) + std::to_string(c) + "\n"
         "     CASE NAME    : " + padded(name, 80) + "\n"
         "     LOAD TYPE    : Dead, DL" + sp(24) + "\n"
         "     SCALE FACTOR :       1.0000 \n";
}

// Controls of a plain case: static loading, all values zero, results at the cap only (English units).
const std::string kPlainControls =
    "\n\n     * THE LOADING IS STATIC *\n"
    "\n\n     * CONTROL PARAMETERS *\n"
    "         TOLERANCE ON CONVERGENCE OF PILE CAP MOVEMENT   " + sp(4) + " =   0.0000    \n"
    "         TOLERANCE ON DETERMINATION OF PILE DEFLECTIONS  " + sp(4) + " =   0.0000     IN\n"
    "         MAX NO OF ITERATIONS ALLOWED FOR FOUNDATION ANALYSIS =        0\n"
    "         MAXIMUM NO OF ITERATIONS ALLOWED FOR PILE ANALYSIS   =        0\n"
    "         FACTOR TO APPLY THE LOAD IN INCREMENTS" + sp(14) + " =   0.0000    \n"
    "         MINIMUM FACTOR FOR LOAD INCREMENTS    " + sp(14) + " =   0.0000    \n"
    "         PRINT RESULTS ONLY AT PILE CAP\n";

// The table heading is printed even with nothing to list, while the headings for cases and
// combinations need a count above 0.
TEST_F(EchoCases, WithoutCasesOrCombinationsOnlyTheTableHeading) {
  units(1, 3, 0);
  EXPECT_EQ(echo(), kTableC);
}

TEST_F(EchoCases, TwoDimensionalCaseWithLoadsAndDefaultStiffnessLevelsInKips) {
  // The force flag 1 turns the labels into kips, so forces and moments are printed divided by
  // 1000, although the tables still hold pounds.
  units(1, 2, 1);
  ctx->options.load_cases = 1;
  LoadCase& lc = ctx->cases.cases(1);
  lc.name = "PILE GROUP TEST";  // shorter than the field: shown from its first column all the same
  lc.load_type = 4;
  lc.scale = 1.5;
  // Internal units: pounds, inches.
  lc.load_count = 2;
  // In 2-D, columns 1 to 3 are vertical load, horizontal load and moment, and columns 7 and 8 are
  // X and Y. The echo shows 12000 as 12 KIP and the coordinate 24 as 2 FT.
  const double loads[2][9] = {{12000.0, 3000.0, 24000.0, 0, 0, 0, 24.0, 36.0, 0},
                              {6000.0, -1500.0, 0.0, 0, 0, 0, 0.0, -12.0, 0}};
  for (int k = 1; k <= 2; ++k) {
    for (int j = 1; j <= 9; ++j) lc.loads(k, j) = loads[k - 1][j - 1];
  }
  // An option with no levels given (stiffness_count is left alone) is what makes the echo put in
  // its ten default levels.
  lc.stiffness_option = 1;
  lc.loading = 1;
  lc.tol_cap = 0.001;
  lc.tol_pile = 0.01;
  lc.max_cap_iterations = 100;
  lc.max_pile_iterations = 200;
  lc.first_increment = 1.0;
  lc.min_increment = 0.01;
  lc.print_option = 2;
  lc.node_interval = 5;
  // Any value other than 1 would do here; it makes the reset checked at the end visible.
  ctx->timers.case_thread_max = 4;

  // Resultant: V 18000, H 1500, M 24000 + 24*3000 - 36*12000 + 12*6000 = -264000, times 1.5, in kips.
  const std::string expected =
      kTableC + cases_heading(1) +
      "\n\n     LOAD CASE    :     1\n"
      "     CASE NAME    : PILE GROUP TEST" + sp(65) + "\n"
      "     LOAD TYPE    : Wind, WN" + sp(24) + "\n"
      "     SCALE FACTOR :       1.5000 \n"
      "\n     * CONCENTRATED LOADS *\n\n"
      "       NL     VERT.LOAD     HOR.LOAD      MOMENT      COORD X      COORD Y\n" +
      sp(17) + "KIP" + sp(10) + "KIP" + sp(9) + "KIP-IN" + sp(10) + "FT" + sp(10) + "FT\n"
      "        1       12.0000      3.00000      24.0000      2.00000      3.00000 \n"
      "        2       6.00000     -1.50000      0.00000      0.00000     -1.00000 \n"
      "\n\n     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n\n" +
      sp(13) + " VER.LOAD X,KIP    HOR.LOAD Y,KIP    MOMENT,KIP-IN\n" +
      sp(8) + sp(11) + "27.0000" + sp(11) + "2.25000" + sp(10) + "-396.000 \n"
      "\n     * DATA FOR FOUNDATION STIFFNESS *\n"
      "     COMPUTED FOR EQUIVALENT      CONCENTRATED LOAD AT ORIGIN\n\n"
      "\n     * FOUNDATION STIFFNESS LOAD LEVELS *\n\n"
      "       NL       LOAD LEVEL\n"
      "        1          0.10000 \n"
      "        2          0.30103 \n"
      "        3          0.47712 \n"
      "        4          0.60206 \n"
      "        5          0.69897 \n"
      "        6          0.77815 \n"
      "        7          0.84510 \n"
      "        8          0.90309 \n"
      "        9          0.95424 \n"
      "       10          1.00000 \n"
      "\n\n     * THE LOADING IS STATIC *\n"
      "\n\n     * CONTROL PARAMETERS *\n"
      "         TOLERANCE ON CONVERGENCE OF PILE CAP MOVEMENT   " + sp(4) + " =  1.00000E-03\n"
      "         TOLERANCE ON DETERMINATION OF PILE DEFLECTIONS  " + sp(4) + " =  1.00000E-02 IN\n"
      "         MAX NO OF ITERATIONS ALLOWED FOR FOUNDATION ANALYSIS =      100\n"
      "         MAXIMUM NO OF ITERATIONS ALLOWED FOR PILE ANALYSIS   =      200\n"
      "         FACTOR TO APPLY THE LOAD IN INCREMENTS" + sp(14) + " =   1.0000    \n"
      "         MINIMUM FACTOR FOR LOAD INCREMENTS    " + sp(14) + " =  1.00000E-02\n"
      "         PRINT RESULTS AT PILE CAP, PILE HEADS AND ALONG PILES\n"
      "         PRINT RESULTS EVERY     5 NODE(S)\n";
  // The loads are listed without the scale factor, and the resultant includes it: 18000 * 1.5 /
  // 1000 = 27 KIP, 1500 * 1.5 / 1000 = 2.25 and -264000 * 1.5 / 1000 = -396 KIP-IN. The checks
  // below depend on this call, because echo() is what stores the defaults.
  EXPECT_EQ(echo(), expected);

  // The default levels stay for the analysis: single-precision 0.1, then the logarithms of 2 to 10.
  EXPECT_EQ(lc.stiffness_count, 10);
  // This is the float 0.1 widened to double; a comparison with the double 0.1 would fail. The
  // other levels are double-precision logarithms, for example log10(2), printed as 0.30103.
  EXPECT_EQ(lc.stiffness(1), 0.10000000149011612);
  for (int l = 2; l <= 10; ++l) EXPECT_EQ(lc.stiffness(l), std::log10(static_cast<double>(l))) << l;
  EXPECT_EQ(lc.stiffness(10), 1.0);
  EXPECT_EQ(lc.pushover_count, 0);  // no pushover analysis asked: no factors
  // The case's controls are in the current-case record, and the case's thread count starts over.
  EXPECT_EQ(ctx->case_control.tol_cap, 0.001);
  EXPECT_EQ(ctx->case_control.node_interval, 5);
  EXPECT_EQ(ctx->timers.case_thread_max, 1);
}

// Because the case is given at a point, the resultant at the origin is printed as zeros, even
// though the concentrated load in row 1 is still listed with its own values.
TEST_F(EchoCases, ThreeDimensionalCaseAtAPointWithRowsPushoverDefaultsAndCyclicLoadingInSI) {
  units(2, 3, 0);
  ctx->options.load_cases = 1;
  LoadCase& lc = ctx->cases.cases(1);
  lc.name = padded("SEISMIC", 80);
  lc.load_type = 2;
  lc.scale = 2.0;
  // This adds a note under the heading but hides nothing: the rest of the case is echoed in full.
  lc.not_analysed = 1;
  lc.load_count = 1;
  // The printed columns run V, Hy, Hz, Mx, My, Mz, so stored values 3 to 6 change places: 5, 10,
  // 3, 1 come out as 10, 1, 3, 5.
  const double load[9] = {100.0, 20.0, 5.0, 10.0, 3.0, 1.0, 1.0, 2.0, 0.5};  // V Hy Mz Hz My Mx X Y Z
  for (int j = 1; j <= 9; ++j) lc.loads(1, j) = load[j - 1];
  // Given at a point: X load, Y displacement, Z-moment load, Z displacement, Y-moment load, X rotation.
  lc.specified_switch = 1;
  // A flag of 1 takes the load and 0 the displacement. Storage runs X, Y, Z rotation, Z, Y
  // rotation, X rotation, while the printed DOF numbers run X, Y, Z and then the rotations X, Y,
  // Z. So DOF 3 shows entry 4 (0.002), DOF 4 entry 6 (0.5) and DOF 6 entry 3 (40).
  const int32_t flags[6] = {1, 0, 1, 0, 1, 0};
  // The 9.0 entries are those that the flags switch off, here and in the force array; a 9 in the
  // printed block would mean that the wrong array was read.
  const double displacement[6] = {9.0, 0.025, 9.0, 0.002, 9.0, 0.5};
  const double force[6] = {500.0, 9.0, 40.0, 9.0, 30.0, 9.0};
  for (int k = 1; k <= 6; ++k) {
    lc.specified_flags(k) = flags[k - 1];
    lc.specified_displacement(k) = displacement[k - 1];
    lc.specified_load(k) = force[k - 1];
  }
  lc.point_x = 1.5, lc.point_y = 2.5, lc.point_z = 3.5;
  lc.distributed_count = 2;
  // The second value selects GLOBAL (1) or LOCAL (0). After it come first pile, last pile,
  // increment, set and factor for Y, and set and factor for Z; the leading 0 is not printed.
  lc.distributed(1) = LoadSetRow{0, 1, 1, 10, 1, 2, 1.5, 3, -0.5};
  lc.distributed(2) = LoadSetRow{0, 0, 3, 7, 2, 1, 0.25, 0, 0.0};
  // This switch adds the note about the axial component under the distributed loads.
  lc.axial_as_concentrated = 1;
  // Stiffness data without a stiffness option: neither shown nor changed.
  lc.stiffness_count = 3;
  lc.stiffness(1) = 7.0;
  // With pushover_count left at 0, the flag makes the echo put in ten default factors, much as the
  // stiffness option does for its levels.
  lc.pushover_flag = 1;
  // A 1 keeps the component constant. The printed order is the storage order, UX, UY, RZ, UZ, RY,
  // RX, distributed load, soil movement, so entries 2, 6 and 7 give UY, RX and D. LOAD as
  // constant.
  const int32_t keep[8] = {0, 1, 0, 0, 0, 1, 1, 0};
  for (int k = 1; k <= 8; ++k) lc.keep_constant(k) = keep[k - 1];
  lc.movement_count = 1;
  // The second value is 1 here too, yet a soil movement row is expected as LOCAL, so the axis word
  // does not follow the rule of the distributed loads. The zero last pile and increment are
  // printed as they stand.
  lc.movement(1) = LoadSetRow{0, 1, 2, 0, 0, 1, 2.0, 0, 0.0};
  // 0 means cyclic and brings the line with the number of cycles; a static case has no such line.
  lc.loading = 0;
  lc.cycles = 100;
  lc.tol_cap = 0.5;
  // Brings in the two lines with alternative tolerances; without it they are left out, as in the
  // plain controls.
  lc.max_test = 1;
  lc.alt_tol_deflection = 0.002;
  lc.alt_tol_rotation = 0.0005;
  lc.tol_pile = 0.0025;
  lc.max_cap_iterations = 50;
  lc.max_pile_iterations = 100;
  lc.first_increment = 0.5;
  lc.min_increment = 0.125;
  lc.axial_variation = 1;
  lc.ei_reuse = 1;
  // Option 1 prints cap and pile heads. There is no line for the node interval, which goes with
  // results along the piles.
  lc.print_option = 1;

  // The same zero line serves twice, once for the three forces and once for the three moments.
  const std::string zeros = sp(8) + sp(11) + "0.00000" + sp(11) + "0.00000" + sp(11) + "0.00000 \n";
  const std::string rows_heading =
      "       NL    AXIS    INI_PILE  END_PILE  INC_PILE    SET_Y    FACTOR_Y     SET_Z    FACTOR_Z\n";
  const std::string expected =
      kTableC + cases_heading(1) +
      "\n\n     LOAD CASE    :     1\n"
      "     CASE NAME    : SEISMIC" + sp(73) + "\n"
      "     LOAD TYPE    : Seismic, EQ" + sp(21) + "\n"
      "     SCALE FACTOR :       2.0000 \n"
      "     NOTE: LOAD CASE WILL NOT BE ANALYZED\n"
      "\n     * CONCENTRATED LOADS *\n\n"
      "    NL  VERT.LOAD HR.LOAD Y HR.LOAD Z  MOMENT X  MOMENT Y  MOMENT Z   COORD X   COORD Y   COORD Z\n" +
      sp(11) + " KN" + sp(7) + " KN" + sp(7) + " KN" + sp(3) +
      sp(3) + " KN- M" + sp(1) + sp(3) + " KN- M" + sp(1) + sp(3) + " KN- M" + sp(1) +
      sp(5) + " M" + sp(3) + sp(5) + " M" + sp(3) + sp(5) + " M\n"
      "     1   1.00E+02      20.0      10.0      1.00      3.00      5.00      1.00      2.00      0.50 \n"
      "\n\n     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n\n" +
      sp(11) + " VER.LOAD X, KN" + sp(5) + "HOR.LOAD Y, KN" + sp(5) + "HOR.LOAD Z, KN\n" + zeros +
      "\n" + sp(11) + " MOMENT X, KN- M" + sp(3) + " MOMENT Y, KN- M" + sp(3) + " MOMENT Z, KN- M\n" + zeros +
      "\n     * SPECIFIED DISPLACEMENTS/LOADS *\n\n"
      "     - DOF 1 ,      VERT. LOAD, KN" + sp(10) + "      500.000 \n"
      "     - DOF 2 ,      HOR.DISP Y,  M" + sp(10) + "    0.0250000 \n"
      "     - DOF 3 ,      HOR.DISP Z,  M" + sp(10) + "  2.00000E-03 \n"
      "     - DOF 4 ,      ROTATION X,RAD" + sp(10) + "      0.50000 \n"
      "     - DOF 5 ,        MOMENT Y, KN- M" + sp(4) + "      30.0000 \n"
      "     - DOF 6 ,        MOMENT Z, KN- M" + sp(4) + "      40.0000 \n"
      "     - LOCATION       COORD. X,  M" + sp(10) + "      1.50000 \n"
      "     - LOCATION       COORD. Y,  M" + sp(10) + "      2.50000 \n"
      "     - LOCATION       COORD. Z,  M" + sp(10) + "      3.50000 \n"
      "\n     * DISTRIBUTED LOADS *\n\n" + rows_heading +
      "        1   GLOBAL       1        10         1" + sp(8) + "       2        1.5000       3       -0.5000 \n"
      "        2   LOCAL        3         7         2" + sp(8) + "       1        0.2500       0        0.0000 \n"
      "\n     NOTE: FOR GLOBAL LOADING, AXIAL COMPONENT IS CONSIDERED AS CONCENTRATED LOAD AT PILE HEAD\n"
      "\n     * DATA FOR INCREMENTAL/PUSHOVER ANALYSIS *\n\n"
      "  -  UX, FX    WILL CHANGE FOR THE ANALYSIS\n"
      "  -  UY, UY    WILL BE KEPT CONSTANT FOR THE ANALYSIS\n"
      "  -  RZ, MZ    WILL CHANGE FOR THE ANALYSIS\n"
      "  -  UZ, FZ    WILL CHANGE FOR THE ANALYSIS\n"
      "  -  RY, MY    WILL CHANGE FOR THE ANALYSIS\n"
      "  -  RX, MX    WILL BE KEPT CONSTANT FOR THE ANALYSIS\n"
      "  -  D. LOAD   WILL BE KEPT CONSTANT FOR THE ANALYSIS\n"
      "  -  SOIL MOVE WILL CHANGE FOR THE ANALYSIS\n"
      "\n     * INCREMENTAL/PUSHOVER LOAD FACTORS *\n\n"
      "       NL       LOAD FACTOR\n"
      "        1          0.10000 \n"
      "        2          0.20000 \n"
      "        3          0.30000 \n"
      "        4          0.40000 \n"
      "        5          0.50000 \n"
      "        6          0.60000 \n"
      "        7          0.70000 \n"
      "        8          0.80000 \n"
      "        9          0.90000 \n"
      "       10          1.00000 \n"
      "\n     * SOIL MOVEMENT *\n\n" + rows_heading +
      "        1   LOCAL        2         0         0" + sp(8) + "       1        2.0000       0        0.0000 \n"
      "\n\n     * THE LOADING IS CYCLIC *\n\n"
      "     NO. OF CYCLES =      100.\n"
      "\n\n     * CONTROL PARAMETERS *\n"
      "         TOLERANCE ON CONVERGENCE OF PILE CAP MOVEMENT   " + sp(4) + " =  0.50000    \n"
      "         ALTER. TOLERANCE CONVERGENCE PILE CAP DEFLECTION" + sp(4) + " =  2.00000E-03  M\n"
      "         ALTER. TOLERANCE CONVERGENCE PILE CAP ROTATION  " + sp(4) + " =  5.00000E-04\n"
      "         TOLERANCE ON DETERMINATION OF PILE DEFLECTIONS  " + sp(4) + " =  2.50000E-03  M\n"
      "         MAX NO OF ITERATIONS ALLOWED FOR FOUNDATION ANALYSIS =       50\n"
      "         MAXIMUM NO OF ITERATIONS ALLOWED FOR PILE ANALYSIS   =      100\n"
      "         FACTOR TO APPLY THE LOAD IN INCREMENTS" + sp(14) + " =  0.50000    \n"
      "         MINIMUM FACTOR FOR LOAD INCREMENTS    " + sp(14) + " =  0.12500    \n"
      "         INCLUDE VARIATION OF AXIAL LOAD AT PILES\n"
      "         * NOT FOR USER DEFINED LOAD SETTL. CURVE\n"
      "         USE EI FROM PREVIOUS ITERATION          \n"
      "         PRINT RESULTS AT PILE CAP AND PILE HEADS\n";
  EXPECT_EQ(echo(), expected);

  EXPECT_EQ(lc.pushover_count, 10);
  EXPECT_EQ(lc.pushover_factors(1), 0.10000000149011612);
  // As with the stiffness levels, the first factor is the single-precision 0.1, while 2 to 10 are
  // l / 10.0 in double precision and must match exactly.
  for (int l = 2; l <= 10; ++l) EXPECT_EQ(lc.pushover_factors(l), l / 10.0) << l;
  EXPECT_EQ(lc.stiffness_count, 3);
  EXPECT_EQ(lc.stiffness(1), 7.0);
  EXPECT_EQ(lc.stiffness(4), 0.0);
  EXPECT_EQ(ctx->case_control.cycles, 100.0);
  EXPECT_EQ(ctx->case_control.loading, 0);
}

// The stiffness and pushover block of a plain case, for the variants of its data.
struct StiffnessCase {
  // Passed to the failure messages, since all variants share one loop.
  const char* what;
  int32_t dimension;
  // 0 prints no stiffness block whatever the data hold; 1 and 2 are used here with plain levels,
  // 11 and 12 with levels followed by target data.
  int32_t option;
  // Plain levels, or levels followed by twelve target values. In the second form the number of
  // levels is the size less 12: 14 values hold two levels and 13 hold one.
  std::vector<double> data;
  int32_t pushover_flag;
  std::vector<double> factors;
  // Just the part between the case heading and the controls; the loop adds the surrounding text.
  std::string block;
};

// Feeds one plain case with each kind of data, so that the block between heading and controls is
// the sole difference. The same target list gives a Z displacement in 3-D and a Z rotation in 2-D,
// because degree of freedom 3 means something different in each.
TEST_F(EchoCases, StiffnessAndPushoverBlocksOfEachKindOfData) {
  // Target data after the levels: basis, degree of freedom, X, Y, Z, rotations X, Y, Z, tolerance (%),
  // iterations, axial switch, and one value that is not shown.
  const std::vector<double> targets = {1.0, 3.0, 0.25, 0.5, 0.75, 0.001, 0.002, 0.003, 5.0, 20.0, 1.0, 7.0};
  // levels is taken by value, so the insertion extends a copy and the same targets can be appended
  // in several cases.
  auto with_levels = [](std::vector<double> levels, const std::vector<double>& rest) {
    levels.insert(levels.end(), rest.begin(), rest.end());
    return levels;
  };
  // Positions count from 0 here: 0 is the basis and 10 the axial switch. With both at zero the
  // block loses its axial line and its target lines, and the levels are headed as load levels.
  std::vector<double> total = targets;
  total[0] = 0.0;   // basis: total applied load
  total[10] = 0.0;  // axial loads not considered
  std::vector<double> other_dof = targets;
  // 9 matches no degree of freedom, so a line with a single blank stands where the displacement
  // would be, and the tolerance and iterations still follow.
  other_dof[1] = 9.0;
  const std::string data_heading = "\n     * DATA FOR FOUNDATION STIFFNESS *\n";
  const std::string load_levels = "\n     * FOUNDATION STIFFNESS LOAD LEVELS *\n\n       NL       LOAD LEVEL\n";
  const std::string disp_levels =
      "\n     * FOUNDATION STIFFNESS DISPLACEMENT LEVELS *\n\n       NL       DISP. LEVEL\n";
  // The tolerance and iterations come from targets 9 and 10, 5.0 and 20.0; the second is stored as
  // a real number but printed as an integer.
  const std::string target_tail =
      "       TOLERANCE (%)  =       5.0000 \n"
      "       ITERATIONS     =    20 \n";
  const std::string two_levels = "        1          0.50000 \n        2          1.00000 \n";
  const std::vector<StiffnessCase> cases = {
      {"option 0 shows nothing", 2, 0, {0.5, 1.0}, 0, {}, ""},
      {"levels only", 2, 2, {0.25, 0.5, 1.0}, 0, {},
       data_heading + "     COMPUTED FOR EQUIVALENT      CONCENTRATED LOAD AT ORIGIN\n\n" + load_levels +
           "        1          0.25000 \n        2          0.50000 \n        3          1.00000 \n"},
      {"eleven values are all levels", 2, 1, std::vector<double>(11, 0.5), 0, {},
       [&] {
         // Built in a loop because the numbers are right-aligned: eight blanks before 1 to 9,
         // seven before 10 and 11. The lambda is called on the spot, so its result is the field's
         // value.
         std::string s = data_heading + "     COMPUTED FOR EQUIVALENT      CONCENTRATED LOAD AT ORIGIN\n\n" +
                         load_levels;
         for (int k = 1; k <= 9; ++k) s += "        " + std::to_string(k) + "          0.50000 \n";
         return s + "       10          0.50000 \n       11          0.50000 \n";
       }()},
      {"3-D target of Z", 3, 11, with_levels({0.5, 1.0}, targets), 0, {},
       data_heading + "\n     - CONSIDER AXIAL LOADS IN PILES\n" + "\n     - BASED ON TARGET DEFLECTION   \n" +
           "\n       DISPLACEMENT Z =       0.75000 IN \n" + target_tail + disp_levels + two_levels},
      {"2-D target of the rotation", 2, 11, with_levels({0.5, 1.0}, targets), 0, {},
       data_heading + "\n     - CONSIDER AXIAL LOADS IN PILES\n" + "\n     - BASED ON TARGET DEFLECTION   \n" +
           "\n       ROTATION Z     =   3.00000E-03 \n" + target_tail + disp_levels + two_levels},
      {"target of no degree of freedom", 3, 11, with_levels({0.5, 1.0}, other_dof), 0, {},
       data_heading + "\n     - CONSIDER AXIAL LOADS IN PILES\n" + "\n     - BASED ON TARGET DEFLECTION   \n" +
           " \n" + target_tail + disp_levels + two_levels},
      {"total load basis", 3, 12, with_levels({0.5}, total), 0, {},
       data_heading + "\n     - BASED ON TOTAL APPLIED LOAD  \n" + load_levels + "        1          0.50000 \n"},
      {"2-D pushover with its factors", 2, 0, {}, 1, {0.5, 1.0},
       "\n     * DATA FOR INCREMENTAL/PUSHOVER ANALYSIS *\n\n"
       "  -  UX, FX    WILL BE KEPT CONSTANT FOR THE ANALYSIS\n"
       "  -  UY, UY    WILL BE KEPT CONSTANT FOR THE ANALYSIS\n"
       "  -  RZ, MZ    WILL BE KEPT CONSTANT FOR THE ANALYSIS\n"
       "  -  D. LOAD   WILL BE KEPT CONSTANT FOR THE ANALYSIS\n"
       "  -  SOIL MOVE WILL BE KEPT CONSTANT FOR THE ANALYSIS\n"
       "\n     * INCREMENTAL/PUSHOVER LOAD FACTORS *\n\n"
       "       NL       LOAD FACTOR\n" + two_levels},
  };
  for (const StiffnessCase& c : cases) {
    // A new context for each variant, so that levels or factors from the previous one cannot leak
    // in. units() and plain_case() follow, as both write into it.
    ctx = std::make_unique<RunContext>();
    units(1, c.dimension, 0);
    ctx->options.load_cases = 1;
    LoadCase& lc = plain_case(1, "STIFFNESS");
    lc.stiffness_option = c.option;
    lc.stiffness_count = static_cast<int32_t>(c.data.size());
    // The vector counts from 0 and the case table from 1, hence the shift.
    for (std::size_t k = 0; k < c.data.size(); ++k) lc.stiffness(static_cast<int>(k) + 1) = c.data[k];
    lc.pushover_flag = c.pushover_flag;
    lc.pushover_count = static_cast<int32_t>(c.factors.size());
    for (std::size_t k = 0; k < c.factors.size(); ++k) lc.pushover_factors(static_cast<int>(k) + 1) = c.factors[k];
    // All eight entries are set, but the 2-D pushover block lists five: UZ, RY and RX are left
    // out. The variants without the pushover flag print none of them.
    lc.keep_constant.fill(1);
    const std::string expected =
        kTableC + cases_heading(1) + plain_case_heading(1, "STIFFNESS") + c.block + kPlainControls;
    EXPECT_EQ(echo(), expected) << c.what;
    // Data that were given are not replaced by defaults, so both counts come back as they went in,
    // also when they are 0 and the option or flag is off.
    EXPECT_EQ(lc.stiffness_count, static_cast<int32_t>(c.data.size())) << c.what;
    EXPECT_EQ(lc.pushover_count, static_cast<int32_t>(c.factors.size())) << c.what;
  }
}

// Covers cases, case envelope, combinations and combination envelope in the order in which they
// are printed, with different print options in each so that mixed-up records would show.
TEST_F(EchoCases, CombinationsWithTheirLoadsAndTheEnvelopeOptionsOfBothSeries) {
  units(1, 3, 0);
  ctx->options.load_cases = 2;
  // The heading shows this name in full, while the combination table has 26 columns for it and
  // cuts it to "CASE ONE WITH A NAME LONGE".
  plain_case(1, "CASE ONE WITH A NAME LONGER THAN THE COLUMN");
  plain_case(2, "B");
  EnvelopeOptions& ce = ctx->cases.case_envelope;
  // Print option 2 adds the interval line, here every 3 nodes.
  ce.envelope_switch = 1, ce.print_option = 2, ce.node_interval = 3;
  ctx->options.load_combinations = 2;
  LoadCombination& m1 = ctx->cases.combinations(1);
  m1.name = padded("FIRST COMBINATION", 80);
  m1.not_analysed = 1;
  m1.bending_factor = 0.9;
  m1.shear_factor = 0.75;
  m1.load_count = 2;
  m1.case_number(1) = 1, m1.factor(1) = 1.5;
  m1.case_number(2) = 2, m1.factor(2) = -0.75;
  // With static loading the 3 cycles below are stored but not printed.
  m1.loading = 1;
  m1.cycles = 3;
  m1.print_option = 2;
  m1.node_interval = 4;
  // No loads are entered for this combination, so the table of load numbers and factors is left
  // out and the controls follow the two reduction factors.
  LoadCombination& m2 = ctx->cases.combinations(2);
  m2.name = padded("SECOND", 80);
  m2.bending_factor = 1.5;
  m2.shear_factor = 250.0;
  m2.loading = 2;  // neither cyclic nor static: no loading lines
  // Option 3 prints the same line as option 2 but no node interval, so the 6 below must not
  // appear.
  m2.print_option = 3;
  m2.node_interval = 6;
  m2.tol_cap = 0.5;
  EnvelopeOptions& me = ctx->cases.combination_envelope;
  // Switch 2 prints the envelope block just as 1 does for the cases. With print option 0 the
  // interval 8 is not shown.
  me.envelope_switch = 2, me.print_option = 0, me.node_interval = 8;

  // Controls of a combination; `loading` and `print` hold their own lines.
  auto controls = [](const std::string& loading, const std::string& tol_cap, const std::string& print) {
    // The arguments are the parts in which the two combinations differ: the static heading or
    // nothing, the tolerance 0.0 or 0.5, and the print lines. The other values are zero for both.
    return loading + "\n\n     * CONTROL PARAMETERS *\n"
           "         TOLERANCE ON CONVERGENCE OF PILE CAP MOVEMENT   " + sp(4) + " = " + tol_cap + "\n"
           "         TOLERANCE ON DETERMINATION OF PILE DEFLECTIONS  " + sp(4) + " =   0.0000     IN\n"
           "         MAX NO OF ITERATIONS ALLOWED FOR FOUNDATION ANALYSIS =        0\n"
           "         MAXIMUM NO OF ITERATIONS ALLOWED FOR PILE ANALYSIS   =        0\n"
           "         FACTOR TO APPLY THE LOAD IN INCREMENTS" + sp(14) + " =   0.0000    \n"
           "         MINIMUM FACTOR FOR LOAD INCREMENTS    " + sp(14) + " =   0.0000    \n" + print;
  };
  const std::string along = "         PRINT RESULTS AT PILE CAP, PILE HEADS AND ALONG PILES\n";
  const std::string expected =
      kTableC + cases_heading(2) + plain_case_heading(1, "CASE ONE WITH A NAME LONGER THAN THE COLUMN") +
      kPlainControls + plain_case_heading(2, "B") + kPlainControls +
      "\n\n     ** LOAD CASES ENVELOPES **\n\n" + along +
      "         PRINT RESULTS EVERY     3 NODE(S)\n"
      "\n\n\n     ** LOAD COMBINATIONS **\n\n"
      "\n     NUMBER OF LOAD COMB. :    2\n"
      "\n     LOAD COMB. :     1\n"
      "     COMB. NAME : FIRST COMBINATION" + sp(63) + "\n"
      "     NOTE: LOAD COMB. WILL NOT BE ANALYZED\n"
      "     BENDING RF :  0.90000    \n"
      "     SHEAR RF   :  0.75000    \n\n"
      "       NL     LOAD NUMBER         LOAD NAME" + sp(18) + "LOAD FACTOR\n"
      "        1         1          CASE ONE WITH A NAME LONGE          1.50000 \n"
      "        2         2" + sp(10) + padded("B", 26) + sp(5) + "    -0.75000 \n" +
      controls("\n\n     * THE LOADING IS STATIC *\n", "  0.0000    ",
               along + "         PRINT RESULTS EVERY     4NODE(S)\n") +
      "\n     LOAD COMB. :     2\n"
      "     COMB. NAME : SECOND" + sp(74) + "\n"
      "     BENDING RF :   1.5000    \n"
      "     SHEAR RF   :   250.00    \n\n" +
      controls("", " 0.50000    ", along) +
      "\n\n     ** LOAD COMBINATION ENVELOPES **\n\n"
      "         PRINT RESULTS ONLY AT PILE CAP\n";
  EXPECT_EQ(echo(), expected);
  // The record holds the controls of the last combination echoed.
  EXPECT_EQ(ctx->case_control.tol_cap, 0.5);
  // Combination 2 is echoed last, so its 0.5, 3 and 2 replace what the cases and combination 1 had
  // put into the shared record.
  EXPECT_EQ(ctx->case_control.print_option, 3);
  EXPECT_EQ(ctx->case_control.loading, 2);
}

// A combination that lists a case given at a point of definition takes no load from that case: the echo says so
// under the combination's table of loads, naming the case, once for each such entry.
TEST_F(EchoCases, ACombinationOfACaseAtAPointOfDefinitionSaysItTakesNoLoadFromIt) {
  units(1, 3, 0);
  ctx->options.load_cases = 2;
  plain_case(1, "A");
  plain_case(2, "B");
  // Case 2 alone gets the switch, so case 1 serves as the counterexample, checked by the last line
  // of the test.
  ctx->cases.cases(2).specified_switch = 1;
  ctx->options.load_combinations = 1;
  LoadCombination& m = ctx->cases.combinations(1);
  m.name = padded("C", 80);
  m.load_count = 2;
  m.case_number(1) = 1, m.factor(1) = 1.0;
  m.case_number(2) = 2, m.factor(2) = 1.0;
  const std::string text = echo();
  const std::string table =
      "       NL     LOAD NUMBER         LOAD NAME" + sp(18) + "LOAD FACTOR\n"
      "        1         1" + sp(10) + padded("A", 26) + sp(5) + "     1.00000 \n"
      "        2         2" + sp(10) + padded("B", 26) + sp(5) + "     1.00000 \n"
      "     ** WARNING **  LOAD CASE    2 IS GIVEN AT A POINT OF DEFINITION: THE COMBINATION TAKES NO LOAD FROM IT\n\n";
  // The search text runs from the table heading through the warning, so the warning has to follow
  // the last load row directly. Row 2 still shows its factor of 1.0, although it contributes
  // nothing.
  EXPECT_NE(text.find(table), std::string::npos) << text;
  EXPECT_EQ(text.find("LOAD CASE    1 IS GIVEN"), std::string::npos);
}

// A first load step that means more than 10,000 steps names its case or combination, with the count, in the echo
// and the run log; 10,000 steps or fewer, a first step above 1 (no step) and a combination not analysed pass
// silently.
TEST_F(EchoCases, AFirstStepOfMoreThanTenThousandStepsIsAWarning) {
  units(2, 2, 0);
  ctx->options.load_cases = 3;
  // The number of steps is 1 divided by the first step: 1.0e-6 gives 1000000 and warns, 1.0e-4
  // gives 10000, which is the limit itself and passes, and 1.5 is above 1.
  plain_case(1, "A").first_increment = 1.0e-6;
  plain_case(2, "B").first_increment = 1.0e-4;
  plain_case(3, "C").first_increment = 1.5;
  ctx->options.load_combinations = 2;
  for (int c : {1, 2}) {
    LoadCombination& m = ctx->cases.combinations(c);
    m.name = padded("M", 80);
    m.loading = 1;
    // 1 / 9.99e-5 is 10010.01, and the expected text has 10011, so the count is rounded up to
    // whole steps. Combination 2 has a far smaller step but is not analysed, which keeps it
    // silent.
    m.first_increment = c == 1 ? 9.99e-5 : 1.0e-6;
    m.not_analysed = c == 2 ? 1 : 0;
  }
  const auto runtime = dir / "runtime.txt";
  // The run log must be open before echo() runs, since the warnings go to both files during that
  // call.
  ASSERT_EQ(ctx->files.open(kRuntimeFile, runtime.string()), 0);
  const std::string text = echo();
  ctx->files.close(kRuntimeFile);
  const std::string case1 =
      "\n                             **** WARNING ****\n"
      "     LOAD CASE    1: THE FIRST LOAD STEP 1.00000E-06 MEANS  1000000 LOAD STEPS\n"
      "     WHEN EVERY STEP CONVERGES (MORE THAN 10000): THE ANALYSIS MAY RUN FOR HOURS\n"
      "     AND WRITE A VERY LARGE RUN LOG; A LARGER FIRST STEP TAKES FEWER\n";
  const std::string combination1 =
      "\n                             **** WARNING ****\n"
      "     LOAD COMBINATION    1: THE FIRST LOAD STEP 9.99000E-05 MEANS    10011 LOAD STEPS\n"
      "     WHEN EVERY STEP CONVERGES (MORE THAN 10000): THE ANALYSIS MAY RUN FOR HOURS\n"
      "     AND WRITE A VERY LARGE RUN LOG; A LARGER FIRST STEP TAKES FEWER\n";
  // The whole log is compared, so it holds these two warnings and nothing else, cases before
  // combinations.
  EXPECT_EQ(test::read_file(runtime), case1 + combination1);
  // In the echo each warning follows the controls of its case or combination.
  const std::size_t at1 = text.find(case1), at2 = text.find(combination1);
  ASSERT_NE(at1, std::string::npos) << text;
  ASSERT_NE(at2, std::string::npos) << text;
  // This finds the first print line in the text, which belongs to case 1, so its warning comes
  // after its own controls.
  EXPECT_LT(text.find("PRINT RESULTS ONLY AT PILE CAP"), at1);
  // The next case heading after the warning must be that of case 2. The warning cannot match the
  // search itself, because it writes the number before the colon.
  EXPECT_EQ(text.find("LOAD CASE    : ", at1), text.find("LOAD CASE    :     2"));
  EXPECT_GT(at2, text.find("LOAD COMB. :     1"));
  // No third warning may follow, which covers combination 2; the comparison of the run log already
  // covers cases 2 and 3.
  EXPECT_EQ(text.find("**** WARNING ****", at2 + combination1.size()), std::string::npos);
}

}  // namespace echo_cases_test
}  // namespace
}  // namespace quorl
