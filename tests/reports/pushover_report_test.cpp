// The pushover report's title with its notation and units table, and the compact step writer: every file
// compared whole against blocks written from the layouts, in kips so that the loads of the report files and of
// the detailed file differ.
#include "reports/pushover_report.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/channels.h"
#include "input/labels.h"
#include "support/test_support.h"

namespace quorl {
namespace {

using test::read_file;
using test::TempDir;

constexpr std::array<int, 4> kChannels = {kResultsFile, kSummaryFile, kDetailedResultsFile, kRuntimeFile};

class PushoverReport : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    RunContext& c = *ctx_;
    c.options.unit_system = 1;
    c.options.force_unit_flag = 1;
    UNITS(c.labels, 1, 1);
    for (int ch : kChannels) ASSERT_EQ(c.files.open(ch, path(ch)), 0);
  }
  std::string path(int channel) const { return (dir_ / ("ch" + std::to_string(channel) + ".txt")).string(); }
  std::string written(int channel) {
    ctx_->files.close(channel);
    return read_file(path(channel));
  }

  TempDir dir_;
  std::unique_ptr<RunContext> ctx_;
};

const std::string kTitle = "     * INCREMENTAL/PUSHOVER ANALYSIS *\n";
// The title, the notation and the units heading, as ResultsFile and SummaryFile get them.
const std::string kNotation =
    "\n\n" + kTitle +
    "\n"
    "    NOTATION   LOAD: EQUIVALENT CONCENTRATED LOAD AT ORIGIN   DISP: DISPLACEMENT OF PILE CAP AT ORIGIN\n"
    "\n"
    "    UNITS, LOAD AND DISP\n";

TEST_F(PushoverReport, TitleNotationAndUnitsInThreeDimensions) {
  PUSHSM(*ctx_, 3);
  const std::string units =
      "    DOF          1              2              3              4              5              6\n"
      "   LOAD         KIP            KIP            KIP          KIP-IN         KIP-IN         KIP-IN\n"
      "   DISP         IN             IN             IN             RAD            RAD            RAD\n";
  // Each file gets the notation, then the units heading, then the table.
  EXPECT_EQ(written(kResultsFile), kNotation + units);
  EXPECT_EQ(written(kSummaryFile), kNotation + units);
  EXPECT_EQ(written(kDetailedResultsFile), kTitle);
  EXPECT_EQ(written(kRuntimeFile), "\n" + kTitle);
}

TEST_F(PushoverReport, UnitsInTwoDimensions) {
  PUSHSM(*ctx_, 2);
  const std::string expected =
      kNotation +
      "    DOF          1              2              3\n"
      "   LOAD         KIP            KIP          KIP-IN\n"
      "   DISP         IN             IN             RAD\n";
  EXPECT_EQ(written(kResultsFile), expected);
}

// Step 3 at a factor of 0.5 in the two-dimensional model: 12000 lb prints 12 kips on the report files and 12000
// on the detailed file; displacements print alike everywhere. Values beyond the third are not read.
TEST_F(PushoverReport, CompactStepInTwoDimensions) {
  const std::array<double, 6> load = {12000.0, -500.0, 24000.0, 99.0, 99.0, 99.0};
  const std::array<double, 6> displacement = {0.25, -0.125, 0.5, 99.0, 99.0, 99.0};
  PUSHW2(*ctx_, 2, 3, 0.5, load, displacement);
  const std::string lines =
      "   LOAD        12.0000       -0.50000        24.0000 \n"
      "   DISP        0.25000       -0.12500        0.50000 \n";
  EXPECT_EQ(written(kResultsFile), lines);
  EXPECT_EQ(written(kSummaryFile), "\n       N:    3  FACTOR :    0.5000\n" + lines);
  EXPECT_EQ(written(kDetailedResultsFile),
            "        1   N:    3  FACTOR :    0.5000\n"
            "      * COMPUTATION ON PILE CAP *\n"
            "      * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
            "               12000.0000            -500.000000             24000.0000      \n"
            "      * DISPLACEMENT OF PILE CAP AT ORIGIN *\n"
            "               0.25000000            -0.12500000             0.50000000      \n");
  EXPECT_EQ(written(kRuntimeFile), "");
}

}  // namespace
}  // namespace quorl
