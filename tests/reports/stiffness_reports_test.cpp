// The reports of the stiffness estimations: the headings, the point tables of one degree of freedom read back
// from the pushover-point file and the cap stiffness matrix read back from the stiffness-point file. Expected
// blocks are written from the layouts (gfortran gave the lines of the format-driven records).
#include "reports/stiffness_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "input/labels.h"
#include "pilegroup/point_files.h"
#include "support/test_support.h"

namespace quorl {
namespace {

using test::read_file;
using test::TempDir;

constexpr std::array<int, 5> kChannels = {kResultsFile, kSummaryFile, kDetailedResultsFile, kRuntimeFile,
                                          kStatusFile};

enum class Units { kSi, kKips };

class StiffnessReports : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    for (int ch : kChannels) ASSERT_EQ(ctx_->files.open(ch, path(ch)), 0);
    ctx_->names.line[15] = path(kStiffnessPointFile);
    ctx_->names.line[16] = path(kPushoverPointFile);
    use(Units::kSi);
  }
  void use(Units units) {
    const bool si = units == Units::kSi;
    ctx_->options.unit_system = si ? 2 : 1;
    ctx_->options.force_unit_flag = si ? 0 : 1;
    UNITS(ctx_->labels, si ? -1 : 1, ctx_->options.force_unit_flag);
  }
  std::string path(int channel) const { return (dir_ / ("ch" + std::to_string(channel) + ".txt")).string(); }
  std::string written(int channel) {
    ctx_->files.close(channel);
    return read_file(path(channel));
  }
  // A new run context over empty files.
  void fresh() {
    ctx_.reset();
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove(entry.path());
    SetUp();
  }
  // Opens a point file for writing, as the driver connects it.
  void connect(int channel) { ASSERT_EQ(ctx_->files.open(channel, path(channel)), 0); }

  TempDir dir_;
  std::unique_ptr<RunContext> ctx_;
};

// ---------------------------------------------------------------------------------------------------------------
// Headings

const std::string kTitle = "     * PILE CAP STIFFNESS ESTIMATION *\n";

TEST_F(StiffnessReports, HeadingOfThePlaneModelInSiUnitsUnderTheTotalLoad) {
  STFHEAD(*ctx_, 0, 2);
  const std::string report =
      "\n\n" + kTitle +
      "     - BASED ON TOTAL APPLIED LOAD  \n"
      "\n"
      "    UNITS, LOAD AND DISP\n"
      "   LOAD          KN             KN           KN- M\n"
      "   DISP          M              M             RAD\n"
      "\n"
      "    UNITS, STIFFNESS\n"
      "    DOF          1              2              3\n"
      "      1        KN/ M          KN/ M          KN/RAD\n"
      "      2        KN/ M          KN/ M          KN/RAD\n"
      "      3          KN             KN         KN- M/RAD\n";
  EXPECT_EQ(written(kResultsFile), report);
  EXPECT_EQ(written(kSummaryFile), report);
  EXPECT_EQ(written(kDetailedResultsFile), kTitle);
  EXPECT_EQ(written(kRuntimeFile), "\n" + kTitle);
}

// Any basis but 0 is a target deflection; any dimension but 2 gives the six degrees of freedom.
TEST_F(StiffnessReports, HeadingOfTheSpaceModelInKipsForATargetDeflection) {
  use(Units::kKips);
  STFHEAD(*ctx_, -1, 3);
  const std::string report =
      "\n\n" + kTitle +
      "     - BASED ON TARGET DEFLECTION   \n"
      "\n"
      "    UNITS, LOAD AND DISP\n"
      "   LOAD         KIP            KIP            KIP          KIP-IN         KIP-IN         KIP-IN\n"
      "   DISP         IN             IN             IN             RAD            RAD            RAD\n"
      "\n"
      "    UNITS, STIFFNESS\n"
      "    DOF          1              2              3              4              5              6\n"
      "      1       KIP/IN         KIP/IN         KIP/IN         KIP/RAD        KIP/RAD        KIP/RAD\n"
      "      2       KIP/IN         KIP/IN         KIP/IN         KIP/RAD        KIP/RAD        KIP/RAD\n"
      "      3       KIP/IN         KIP/IN         KIP/IN         KIP/RAD        KIP/RAD        KIP/RAD\n"
      "      4         KIP            KIP            KIP        KIP-IN/RAD     KIP-IN/RAD     KIP-IN/RAD\n"
      "      5         KIP            KIP            KIP        KIP-IN/RAD     KIP-IN/RAD     KIP-IN/RAD\n"
      "      6         KIP            KIP            KIP        KIP-IN/RAD     KIP-IN/RAD     KIP-IN/RAD\n";
  EXPECT_EQ(written(kResultsFile), report);
  EXPECT_EQ(written(kSummaryFile), report);
}

// A degree of freedom with no cap force: its heading, the note, then per level the two status lines, the unit
// vector on the stiffness-point file and a row marked with the negated level.
TEST_F(StiffnessReports, ADegreeOfFreedomWithoutCapForceIsSkippedWithPlaceholders) {
  connect(kStiffnessPointFile);
  const std::array<double, 6> load = {100.0, 0.0, 50.0, 0.0, 0.0, 0.0};
  int32_t skipped = -7;
  STFDOFH(*ctx_, 2, 3, 3, 6, load, skipped);
  EXPECT_EQ(skipped, 1);
  const std::string report =
      "\n"
      "     DOF   : 2 (FORCE Y)\n"
      "\n"
      "             DOF NOT CONSIDERED SINCE APPLIED FORCE AT CAP IS ZERO\n";
  EXPECT_EQ(written(kResultsFile), report);
  EXPECT_EQ(written(kSummaryFile), report);
  EXPECT_EQ(written(kDetailedResultsFile),
            "     CAP FLEX., 2, FORCE Y\n"
            "        -1            0.00000000 \n"
            "        -2            0.00000000 \n"
            "        -3            0.00000000 \n");
  std::string status;
  for (int j = 1; j <= 3; ++j) {
    status += "      DOF :     2 POINT :     " + std::to_string(j) + "\n" +
              "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n";
  }
  EXPECT_EQ(written(kStatusFile), status);
  const std::string e2 =
      "       0.0000000            1.0000000            0.0000000            0.0000000            0.0000000"
      "            0.0000000    \n";
  EXPECT_EQ(written(kStiffnessPointFile), "         1" + e2 + "         2" + e2 + "         3" + e2);
  EXPECT_EQ(written(kRuntimeFile), "");
}

// Degree of freedom 3 is the moment about Z in the plane model and the force along Z in space; a load of exactly
// the single-precision 1e-12 is analysed, one just below it is skipped.
TEST_F(StiffnessReports, DegreeOfFreedomThreeAndTheZeroLoadThreshold) {
  struct Case {
    int32_t dimension;
    int32_t ndof;
    double load;
    const char* line;
    const char* short_line;
    int32_t skipped;
  };
  const std::array<Case, 4> cases = {{
      {2, 3, -250.0, "     DOF   : 3 (MOMENT Z)\n", "     CAP FLEX., 3, MOMENT Z\n", 0},
      {3, 6, 250.0, "     DOF   : 3 (FORCE Z)\n", "     CAP FLEX., 3, FORCE Z\n", 0},
      {3, 6, static_cast<double>(1e-12f), "     DOF   : 3 (FORCE Z)\n", "     CAP FLEX., 3, FORCE Z\n", 0},
      {2, 3, -9.99e-13, "     DOF   : 3 (MOMENT Z)\n", "     CAP FLEX., 3, MOMENT Z\n", 1},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load);
    fresh();
    connect(kStiffnessPointFile);
    std::array<double, 6> load{};
    load[2] = c.load;
    int32_t skipped = -1;
    STFDOFH(*ctx_, 3, c.dimension, 1, c.ndof, std::span<const double>(load.data(), 6), skipped);
    EXPECT_EQ(skipped, c.skipped);
    const std::string results = written(kResultsFile);
    EXPECT_EQ(results.substr(0, results.find('\n', 1) + 1), std::string("\n") + c.line);
    const std::string detailed = written(kDetailedResultsFile);
    EXPECT_EQ(detailed.substr(0, detailed.find('\n') + 1), c.short_line);
    // An analysed degree of freedom leaves its records to the cap iteration.
    EXPECT_EQ(written(kStatusFile).empty(), c.skipped == 0);
    EXPECT_EQ(written(kStiffnessPointFile).empty(), c.skipped == 0);
  }
}


// ---------------------------------------------------------------------------------------------------------------
// Point tables of one degree of freedom

// Moment about Y at two levels in kips, the second without convergence: the loads divided by 1000 and the
// flexibilities multiplied by 1000 on the report files, internal values on the detailed file.
TEST_F(StiffnessReports, PointTablesOfAMomentWithALevelWithoutConvergence) {
  use(Units::kKips);
  connect(kPushoverPointFile);
  const std::array<double, 6> d = {0.75, -0.5, 0.375, 0.002, 0.0125, -0.005};
  write_level_points(ctx_->files, 5, 1, 6, 2500.0, d);
  write_level_not_converged(ctx_->files, 5, 2, 6);
  int32_t open_flag = 1;
  PNTTAB(*ctx_, 2, 5, 2, 3, 6, open_flag);
  EXPECT_EQ(open_flag, 0);
  EXPECT_FALSE(ctx_->files.is_open(kPushoverPointFile));
  const std::string no_convergence = "         2     NO CONVERGENCE ON PILE CAP\n";
  const std::string flexibility =
      "\n"
      "         N         S15            S25            S35            S45            S55            S65\n"
      "              IN/IN-KIP      IN/IN-KIP      IN/IN-KIP      RAD/IN-KIP     RAD/IN-KIP     RAD/IN-KIP\n"
      "         1        0.30000       -0.20000        0.15000    8.00000E-04    5.00000E-03   -2.00000E-03 \n" +
      no_convergence;
  EXPECT_EQ(written(kResultsFile),
            "\n"
            "         N  MOMENT,KIP-IN\n"
            "               DISP X,IN      DISP Y,IN      DISP Z,IN      ROT X,RAD      ROT Y,RAD      ROT Z,RAD\n"
            "         1        2.50000 \n"
            "                  0.75000       -0.50000        0.37500    2.00000E-03      0.0125000   -5.00000E-03 \n" +
                no_convergence + flexibility);
  EXPECT_EQ(written(kSummaryFile), flexibility);
  EXPECT_EQ(written(kDetailedResultsFile),
            "         1            2500.00000          0.0125000000            0.75000000           -0.50000000"
            "            0.37500000        2.00000000E-03          0.0125000000       -5.00000000E-03     \n"
            "        -2            0.00000000            0.00000000            0.00000000            0.00000000"
            "            0.00000000            0.00000000            0.00000000            0.00000000     \n");
  EXPECT_EQ(written(kRuntimeFile), "");
}

// The plane model puts the load on one line and the displacements under their heads on the next, from column 30.
TEST_F(StiffnessReports, PointTablesOfTheVerticalForceInThePlaneModel) {
  connect(kPushoverPointFile);
  const std::array<double, 3> d = {0.012, 0.003, -0.0004};
  write_level_points(ctx_->files, 1, 1, 3, 150.0, d);
  int32_t open_flag = 1;
  PNTTAB(*ctx_, 2, 1, 1, 2, 3, open_flag);
  EXPECT_EQ(open_flag, 0);
  const std::string flexibility =
      "\n"
      "         N           S11               S21               S31\n"
      "                     M/ KN             M/ KN           RAD/ KN\n"
      "         1          8.00000E-05       2.00000E-05      -2.66667E-06     \n";
  EXPECT_EQ(written(kResultsFile),
            "\n"
            "         N       FORCE, KN     VERT. DISP, M    HOR. DISP Y, M    ROTATION Z,RAD\n"
            "         1              150.000 \n"
            "                                  0.0120000       3.00000E-03      -4.00000E-04     \n" +
                flexibility);
  EXPECT_EQ(written(kSummaryFile), flexibility);
}

// Any form but 2 is a point of another analysis: nothing is read or written and the flag stays as it was.
TEST_F(StiffnessReports, PointTablesActOnlyInAnEstimationByDegreeOfFreedom) {
  connect(kPushoverPointFile);
  for (int32_t form : {0, 1, -2}) {
    int32_t open_flag = 1;
    PNTTAB(*ctx_, form, 1, 2, 3, 6, open_flag);
    EXPECT_EQ(open_flag, 1);
  }
  EXPECT_TRUE(ctx_->files.is_open(kPushoverPointFile));
  EXPECT_EQ(written(kResultsFile), "");
  EXPECT_EQ(written(kDetailedResultsFile), "");
}

// A file that holds fewer records than the levels need, or no file at all: no table, one line on RuntimeFile, the file closed and the flag cleared.
TEST_F(StiffnessReports, AShortOrForeignPointFileGivesOneRuntimeLineAndNoTable) {
  const std::array<double, 3> d = {0.012, 0.003, -0.0004};
  struct Case {
    const char* what;
    int first_level;      // levels written from this one on
    int records_written;  // -1: no file
    int32_t levels;
  };
  const std::array<Case, 4> cases = {{
      {"truncated", 1, 3, 2},       // level 2 lacks its record B
      {"fewer levels", 1, 2, 3},    // one level where three are expected
      {"other levels", 2, 4, 2},    // levels 2 and 3 where 1 and 2 are expected
      {"missing file", 1, -1, 1},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    if (c.records_written >= 0) {
      connect(kPushoverPointFile);
      for (int r = 0; 2 * r < c.records_written; ++r) write_level_points(ctx_->files, 2, c.first_level + r, 3, 150.0, d);
      ctx_->files.close(kPushoverPointFile);
      if (c.records_written % 2 == 1) {
        // Cut the last record B.
        std::string text = read_file(path(kPushoverPointFile));
        text.erase(text.rfind('\n', text.size() - 2) + 1);
        test::write_file(path(kPushoverPointFile), text);
      }
    } else {
      ctx_->names.line[16] = path(kPushoverPointFile) + ".none";
    }
    int32_t open_flag = 1;
    PNTTAB(*ctx_, 2, 2, c.levels, 2, 3, open_flag);
    EXPECT_EQ(open_flag, 0);
    EXPECT_FALSE(ctx_->files.is_open(kPushoverPointFile));
    EXPECT_EQ(written(kResultsFile), "");
    EXPECT_EQ(written(kSummaryFile), "");
    EXPECT_EQ(written(kDetailedResultsFile), "");
    const std::string runtime = written(kRuntimeFile);
    EXPECT_EQ(std::count(runtime.begin(), runtime.end(), '\n'), 1) << runtime;
    EXPECT_EQ(runtime.rfind("     NO POINT TABLES FOR DOF 2: ", 0), 0u) << runtime;
  }
}

}  // namespace
}  // namespace quorl
