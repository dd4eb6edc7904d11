// The reports of the stiffness estimations: the headings, the point tables of one degree of freedom read back
// from the pushover-point file and the cap stiffness matrix read back from the stiffness-point file. Expected
// blocks are written from the layouts (gfortran gave the lines of the format-driven records).
#include "reports/stiffness_reports.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quorl
