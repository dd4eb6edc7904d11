// The report of a pushover step: two piles, one hinged about z near its head and the other about y at its
// head. The extremes over the piles of the pile-axes head values and along the piles, with the piles and depths
// holding them, and the hinge table, in the three- and two-dimensional models; the same bytes on one thread and
// on eight.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "frame/workarrays.h"
#include "input/labels.h"
#include "lateral/envelopes.h"
#include "reports/envewr.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace envewr_pushover_test {

using test::read_file;
using test::TempDir;

// Order matters to the last test, which takes entry 1 as the summary file. Files expected to stay
// empty are listed too, so that stray output on them is noticed.
constexpr std::array<int, 6> kReportFiles{kResultsFile, kSummaryFile, kCaseSummaryFile, kDetailedResultsFile,
                                          kStatusFile, kRuntimeFile};

// Pile-axes head values of the two piles: displacements (in, rad), reactions (lb, lb-in), the stress of the
// global set (psi). Three-dimensional: 6, 6 and 1 values; two-dimensional: 3, 3 and 1.
using TopSet = std::array<double, kPileTopValues>;
// Values 1 to 6 are displacements, 7 to 12 reactions, and the 13th, the stress place, is left 0
// here. Columns where both piles agree, such as 0.75, are deliberate ties: the expected tables
// name pile 1 for both the minimum and the maximum.
const std::array<TopSet, 2> kLocal{{
    {0.75, 0.375, -0.25, 1.5e-3, 0.0, -1e-3, 51000.0, -11000.0, 2500.0, 200.0, 200000.0, -300000.0, 0.0},
    {0.75, 0.5, 0.25, 1.5e-3, 0.0, 1e-3, 61000.0, -9000.0, -2500.0, -200.0, 200000.0, 300000.0, 0.0},
}};
// Six values are given per pile; aggregate initialization sets the rest of each TopSet to 0, so
// record() can copy the full length in either model.
const std::array<TopSet, 2> kPlaneLocal{{
    {0.75, 0.375, 2e-3, 51000.0, -11000.0, 300000.0},
    {0.75, 0.5, -2e-3, 61000.0, -9000.0, -300000.0},
}};
// Printed in kip per square inch, so 1500 becomes 1.5000; only the two-dimensional expectation has
// a stress column.
const std::array<double, 2> kStress{1500.0, 2000.0};
// Along each pile (nodes 4 to 6, 12 in apart): displacement y (column 2) and the moment (column 9, lb-in).
const std::array<std::array<double, 3>, 2> kDisplacementY{{{0.25, 0.125, -0.05}, {0.5, 0.25, 0.0}}};
// The moment extremes are both at node 4, depth 0: -240000 lb-in in pile 1 prints as -240.00 and
// 240000 in pile 2 as 240.00. The smallest displacement, -0.05, is at node 6 of pile 1, 24 in
// down, hence the depth 2.0000 ft.
const std::array<std::array<double, 3>, 2> kMoment{{{-240000.0, 60000.0, 0.0}, {240000.0, -30000.0, 1000.0}}};

// Fixture of all the tests here. The int parameter is the model's dimension and is read only by
// the TEST_P; the TEST_F tests must not call GetParam.
class StepReport : public ::testing::TestWithParam<int> {
 protected:
  // Tests that need another model or thread count call start() again, which discards this context
  // and builds a new one.
  void SetUp() override { start(dir_.path(), 3, 1); }

  // Builds a fresh context, opens its files in an existing folder and records the step. Settings a
  // test changes, such as the print option or the number of rows, must be changed after this call,
  // since it sets them itself.
  void start(const std::filesystem::path& folder, int dimension, int threads) {
    folder_ = folder;
    ctx_ = std::make_unique<RunContext>();
    RunContext& c = *ctx_;
    RunOptions& o = c.options;
    o.pile_rows = 2;
    o.dimension = dimension;
    o.unit_system = 1;
    o.force_unit_flag = 1;
    Status s = 0;
    ALLOCA(c, s);
    ASSERT_EQ(s, 0);
    UNITS(c.labels, 1, 1);
    COLLAB(c.labels, dimension);
    // 24 in over 2 increments gives nodes 12 in apart, which are the three nodes 4 to 6 that
    // record() fills; each step prints as 1 ft.
    c.sections.type(1).length = 24.0;
    c.sections.type(1).increments = 2;
    for (int r = 1; r <= 2; ++r) {
      c.arrays.row.pile_property(r) = 1;
      c.arrays.row.axial_curve(r) = 1;
    }
    // Eight processors are offered so that the thread count is limited by the request or by the
    // pile rows, not by the machine running the test.
    c.timers.processors_available = 8;
    c.case_control.threads = threads;
    c.case_control.print_option = 2;
    c.state.current_case = 1;
    // Selects columns 2 and 9, the same two that record() fills, so the tables along the piles
    // have just displacement y and the moment.
    c.cases.cases(1).output(2) = c.cases.cases(1).output(9) = 1;
    // The scratch file sits in the run's own folder, so the one-thread and eight-thread runs do
    // not share it.
    c.names.line[17] = (folder / "scratch.txt").string();
    for (int ch : kReportFiles) ASSERT_EQ(c.files.open(ch, path(ch)), 0);
    record();
  }

  // The step's current values; the minimum and maximum records stay 0 and must not be read.
  void record() {
    WorkArrays& a = ctx_->arrays;
    const bool plane = ctx_->options.dimension == 2;
    for (int r = 1; r <= 2; ++r) {
      const auto i = static_cast<std::size_t>(r - 1);
      const TopSet& local = plane ? kPlaneLocal[i] : kLocal[i];
      // The tables count from 1 and the arrays from 0. In the plane model the values 7 to 13
      // copied here are zeros.
      for (int v = 1; v <= kPileTopValues; ++v) a.pile_top.current[kPileAxes](r, v) = local[static_cast<std::size_t>(v - 1)];
      // The stress follows two groups of six values (column 13) or two of three (column 7). The
      // pile-axes set holds 0 in that place, so a printed 1.5000 can come only from the global
      // set.
      a.pile_top.current[kGlobalAxes](r, plane ? 7 : 13) = kStress[i];
      for (int k = 4; k <= 6; ++k) {
        a.node_env.current(r, k, 2) = kDisplacementY[i][static_cast<std::size_t>(k - 4)];
        a.node_env.current(r, k, 9) = kMoment[i][static_cast<std::size_t>(k - 4)];
      }
    }
    // Pile 1 hinged about z at nodes 5 and 6 (one hinge, 1 ft down), pile 2 about y at its head.
    a.node_env.current(1, 5, 28) = a.node_env.current(1, 6, 28) = 1.0;
    // Column 29 flags a hinge about y and column 28 one about z. The plane report is expected to
    // leave this pile out of its hinge table.
    a.node_env.current(2, 4, 29) = 1.0;
  }

  // Each model has its own entry point; the dimension given to start() picks it.
  void report() {
    if (ctx_->options.dimension == 2) {
      ENVEWR2DP(*ctx_);
    } else {
      ENVEWRP(*ctx_);
    }
  }

  std::string path(int channel) const { return (folder_ / ("ch" + std::to_string(channel) + ".txt")).string(); }
  // The channel is closed before its file is read, so that buffered output has reached the file.
  // Call it once the run has nothing more to write there.
  std::string written(int channel) {
    ctx_->files.close(channel);
    return read_file(path(channel));
  }

  // Declared before the context, so it is destroyed after it: the context goes first, while the
  // folder of its files still exists.
  TempDir dir_;
  std::filesystem::path folder_;
  std::unique_ptr<RunContext> ctx_;
};

// Text already as wide as w or wider is returned whole; the comparison comes before the
// subtraction because the sizes are unsigned and would wrap.
std::string right(const std::string& s, std::size_t w) { return std::string(w > s.size() ? w - s.size() : 0, ' ') + s; }
// Values in fields of w columns, each followed by `gap` blanks.
std::string fields(const std::vector<std::string>& v, std::size_t w, std::size_t gap = 0) {
  std::string s;
  for (const std::string& x : v) s += right(x, w) + std::string(gap, ' ');
  return s;
}
// Pile numbers in I6 separated by 7 blanks (none after the last).
std::string piles(const std::vector<std::string>& v) {
  std::string s;
  // 7 blanks and 6 columns make 13, the same step as the value fields, so each pile number stands
  // under its value.
  for (std::size_t i = 0; i < v.size(); ++i) s += (i > 0 ? "       " : "") + right(v[i], 6);
  return s;
}

const std::string kEffects = "\n       * EFFECTS FOR LATERALLY LOADED PILE *   \n";

// The extremes along the piles: Min. and Max. of displacement y and of the moment, the piles, the depths in feet.
const std::string kAlongExtremes =
    "          Min.   -0.050000     -240.00 \n"
    "       Pile N.       1           1       \n"
    "         x(FT)      2.0000      0.0000 \n"
    "          Max.      0.5000      240.00 \n"
    "       Pile N.       2           2       \n"
    "         x(FT)      0.0000      0.0000 \n";

// Both arguments must be 12 columns wide to keep the heads aligned. The plane model passes
// "BENDING" and "MOMENT", so its title runs over two lines where the other model has the
// direction.
std::string column_heads(const std::string& moment, const std::string& direction) {
  return " \n"
         "       " "  PILE  " "   DISPL.   " + moment + " \n"
         "       " "        " "    y-DIR   " + direction + " \n"
         "       " "        " "     IN     " "   KIP-IN   " " \n";
}

TEST_F(StepReport, ThreeDimensionalStep) {
  report();
  const std::string top_extremes =
      "\n       * PILE TOP DISPLACEMENTS, LOCAL *\n"
      "                   DISP. x,IN   DISP. y,IN   DISP. z,IN   ROT. x,RAD   ROT. y,RAD   ROT. z,RAD\n"
      "       MINIMUM  " +
      fields({"0.7500", "0.3750", "-0.2500", "1.5000E-03", "0.0000", "-1.0000E-03"}, 13) +
      " \n       Pile N.     " + piles({"1", "1", "1", "1", "1", "1"}) + "\n       MAXIMUM  " +
      fields({"0.7500", "0.5000", "0.2500", "1.5000E-03", "0.0000", "1.0000E-03"}, 13) +
      " \n       Pile N.     " + piles({"1", "2", "2", "1", "1", "2"}) +
      "\n"
      "\n       * PILE TOP REACTIONS, LOCAL *\n"
      "                   AXIAL,KIP    LAT. y,KIP   LAT. z,KIP  MOM x,KIP-IN MOM y,KIP-IN MOM z,KIP-IN\n"
      "       MINIMUM  " +
      fields({"51.000", "-11.000", "-2.5000", "-0.2000", "200.00", "-300.00"}, 13) +
      " \n       Pile N.     " + piles({"1", "1", "2", "2", "1", "1"}) + "\n       MAXIMUM  " +
      fields({"61.000", "-9.0000", "2.5000", "0.2000", "200.00", "300.00"}, 13) +
      " \n       Pile N.     " + piles({"2", "2", "1", "1", "1", "2"}) + "\n";
  // Pile 1 is flagged at nodes 5 and 6 but gets one line, at the upper node: (5 - 4) x 12 in = 1
  // ft.
  const std::string hinges =
      "\n       * FORMATION OF PLASTIC HINGES IN PILES *   \n"
      "\n        PILE     DIR          DEPTH  (FT)         \n"
      "          1     Z-DIR            1.0000 \n"
      "          2     Y-DIR            0.0000 \n";
  const std::string expected =
      top_extremes + kEffects + column_heads("   MOMENT   ", "    z-DIR   ") + kAlongExtremes + hinges;
  EXPECT_EQ(written(kSummaryFile), expected);
  EXPECT_EQ(written(kResultsFile), expected);  // print level 2: all of it
  EXPECT_EQ(written(kCaseSummaryFile), "");
  EXPECT_EQ(written(kStatusFile), "");
  EXPECT_EQ(written(kRuntimeFile), "");
  // Only the opening and the presence of the section titles are checked on this file, not its
  // numbers.
  const std::string detailed = written(kDetailedResultsFile);
  const std::string head =
      "      * COMPUTATION ON INDIVIDUAL PILE *\n"
      "      * PILE GROUP *     1\n"
      "      * PILE TOP DISP. AND REACT. GLOBAL\n";
  EXPECT_EQ(detailed.substr(0, head.size()), head);
  EXPECT_NE(detailed.find("      * PILE TOP DISP. AND REACT. LOCAL\n"), std::string::npos);
  EXPECT_NE(detailed.find("      * EFFECTS FOR LATERALLY LOADED PILE *\n"), std::string::npos);
  EXPECT_NE(detailed.find("      * PILE GROUP *     2\n"), std::string::npos);
}

TEST_F(StepReport, TwoDimensionalStepAtPrintLevelOne) {
  // The dimension has to be in the options before ALLOCA runs, so the three-dimensional context
  // from SetUp is replaced rather than altered.
  start(dir_.path(), 2, 1);
  ctx_->case_control.print_option = 1;
  report();
  const std::string displacement_head =
      "\n       * PILE TOP DISPLACEMENTS, LOCAL *\n"
      "\n       PILE GROUP  DISP. x,IN   DISP. y,IN   ROT. z,RAD\n";
  const std::string reaction_head =
      "\n       * PILE TOP REACTIONS, LOCAL *\n"
      "\n       PILE GROUP   AXIAL,KIP   LAT. y,KIP   MOM z,KIP-IN  STRESS,KIP/IN**2\n";
  // Fields of 11 with a gap of 2 again advance by 13 columns; unlike the other model's rows, two
  // blanks follow the last value.
  const auto extremes = [](const std::vector<std::string>& minima, const std::vector<std::string>& min_piles,
                           const std::vector<std::string>& maxima, const std::vector<std::string>& max_piles) {
    return "         MINIMUM   " + fields(minima, 11, 2) + " \n         Pile G.   " + piles(min_piles) +
           "\n         MAXIMUM   " + fields(maxima, 11, 2) + " \n         Pile G.   " + piles(max_piles) + "\n";
  };
  // Pile 2 is hinged only about y, so only pile 1 appears, and the direction column is blank.
  const std::string hinges =
      "\n       * FORMATION OF PLASTIC HINGES IN PILES *   \n"
      "\n        PILE                  DEPTH  (FT)         \n"
      "          1                      1.0000 \n";
  EXPECT_EQ(written(kSummaryFile),
            displacement_head +
                extremes({"0.7500", "0.3750", "-2.0000E-03"}, {"1", "1", "2"}, {"0.7500", "0.5000", "2.0000E-03"},
                         {"1", "2", "1"}) +
                reaction_head +
                extremes({"51.000", "-11.000", "-300.00", "1.5000"}, {"1", "1", "2", "1"},
                         {"61.000", "-9.0000", "300.00", "2.0000"}, {"2", "2", "1", "2"}) +
                kEffects + column_heads("   BENDING  ", "   MOMENT   ") + kAlongExtremes + hinges);
  // Print level 1: the titles and heads of the head-value tables only.
  EXPECT_EQ(written(kResultsFile), displacement_head + reaction_head);
  EXPECT_EQ(written(kCaseSummaryFile), "");
  EXPECT_EQ(written(kRuntimeFile), "");
  const std::string detailed = written(kDetailedResultsFile);
  const std::string head = "      * COMPUTATION ON INDIVIDUAL PILE *\n      * PILE GROUP *     1\n";
  EXPECT_EQ(detailed.substr(0, head.size()), head);
}

TEST_F(StepReport, WithoutPilesTheExtremesAreZeroAndTheDepthTextBlank) {
  // Changed after start(), so the arrays still hold the values of two piles: the zeros expected
  // below also show that no row is read.
  ctx_->options.pile_rows = 0;
  ctx_->case_control.print_option = 0;
  report();
  EXPECT_EQ(written(kResultsFile), "");  // print level 0
  const std::string summary = written(kSummaryFile);
  const std::string along = kEffects + column_heads("   MOMENT   ", "    z-DIR   ") +
                            "          Min.      0.0000      0.0000 \n"
                            "       Pile N.       1           1       \n"
                            "                    0.0000      0.0000 \n"
                            "          Max.      0.0000      0.0000 \n"
                            "       Pile N.       1           1       \n"
                            "                    0.0000      0.0000 \n";
  // Stops the test here if the report is too short; otherwise the unsigned subtraction below would
  // wrap and substr would throw.
  ASSERT_GE(summary.size(), along.size());
  // The along-pile extremes close the report: no pile has a hinge.
  EXPECT_EQ(summary.substr(summary.size() - along.size()), along);
  EXPECT_EQ(written(kRuntimeFile), "");
}

TEST_P(StepReport, SameBytesOnOneThreadAndEight) {
  const int dimension = GetParam();
  std::array<std::string, kReportFiles.size()> one;
  // The folder must exist before start() opens the report files in it.
  std::filesystem::create_directories(dir_.path() / "one");
  start(dir_.path() / "one", dimension, 1);
  report();
  EXPECT_EQ(ctx_->timers.run_thread_max, 1);
  // The first run's files are read now because the next start() replaces both the context and the
  // folder that written() uses.
  for (std::size_t i = 0; i < kReportFiles.size(); ++i) one[i] = written(kReportFiles[i]);
  std::filesystem::create_directories(dir_.path() / "eight");
  start(dir_.path() / "eight", dimension, 8);
  report();
  EXPECT_EQ(ctx_->timers.run_thread_max, 2);  // one thread per pile row
  for (std::size_t i = 0; i < kReportFiles.size(); ++i) {
    SCOPED_TRACE(kReportFiles[i]);
    EXPECT_EQ(written(kReportFiles[i]), one[i]);
  }
  // Equal bytes would also hold for two reports lacking the table, so its presence on the summary
  // file is checked separately.
  EXPECT_NE(one[1].find("FORMATION OF PLASTIC HINGES"), std::string::npos);
}

// Runs only the TEST_P, once in three and once in two dimensions; the TEST_F tests run once each
// regardless.
INSTANTIATE_TEST_SUITE_P(BothModels, StepReport, ::testing::Values(3, 2));

}  // namespace envewr_pushover_test
}  // namespace
}  // namespace quorl
