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
namespace pushover_report_test {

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

// `text` right-aligned in `width` columns.
std::string right(const std::string& text, std::size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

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

// Step 2 at a factor of 1.25 in the three-dimensional model, in kips: the loads divided by 1000 on the report
// files under their heads, as given on the detailed file.
TEST_F(PushoverReport, StepInThreeDimensions) {
  const std::array<double, 6> load = {1000.0, -2000.0, 0.0, 12000.0, -24000.0, 6000.0};
  const std::array<double, 6> displacement = {0.5, -0.25, 0.125, 0.5, -0.5, 0.25};
  PUSHWR(*ctx_, 3, 2, 1.25, load, displacement);
  const std::string report =
      "\n       N:    2  FACTOR :    1.2500\n"
      "\n      * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
      "               FX,KIP         FY,KIP         FZ,KIP       MX,KIP-IN      MY,KIP-IN      MZ,KIP-IN\n"
      "       " + right("1.00000", 15) + right("-2.00000", 15) + right("0.00000", 15) + right("12.0000", 15) +
      right("-24.0000", 15) + right("6.00000", 15) + " \n" +
      "\n      * DISPLACEMENT OF PILE CAP AT ORIGIN *\n"
      "               UX,IN          UY,IN          UZ,IN          RX,RAD         RY,RAD         RZ,RAD\n"
      "       " + right("0.50000", 15) + right("-0.25000", 15) + right("0.12500", 15) + right("0.50000", 15) +
      right("-0.50000", 15) + right("0.25000", 15) + " \n";
  EXPECT_EQ(written(kResultsFile), report);
  EXPECT_EQ(written(kSummaryFile), report);
  const std::string gap(5, ' ');
  EXPECT_EQ(written(kDetailedResultsFile),
            "        1   N:    2  FACTOR :    1.2500\n"
            "      * COMPUTATION ON PILE CAP *\n"
            "      * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
            "       " + right("1000.00000", 18) + gap + right("-2000.00000", 18) + gap + right("0.00000000", 18) + gap +
                right("12000.0000", 18) + gap + right("-24000.0000", 18) + gap + right("6000.00000", 18) + gap +
                " \n" +
            "      * DISPLACEMENT OF PILE CAP AT ORIGIN *\n"
            "       " + right("0.50000000", 18) + gap + right("-0.25000000", 18) + gap + right("0.12500000", 18) +
                gap + right("0.50000000", 18) + gap + right("-0.50000000", 18) + gap + right("0.25000000", 18) + gap +
                " \n");
}

// The heads of the two-dimensional model: three columns, the moment in force times length, the rotation in
// radians.
TEST_F(PushoverReport, StepHeadsInTwoDimensions) {
  const std::array<double, 3> load = {2000.0, 500.0, -6000.0};
  const std::array<double, 3> displacement = {0.125, 0.5, -0.25};
  PUSHWR(*ctx_, 2, 1, 1.0, load, displacement);
  EXPECT_EQ(written(kResultsFile),
            "\n       N:    1  FACTOR :    1.0000\n"
            "\n      * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
            "               FX,KIP         FY,KIP     MZ,KIP-IN\n"
            "       " + right("2.00000", 15) + right("0.50000", 15) + right("-6.00000", 15) + " \n" +
            "\n      * DISPLACEMENT OF PILE CAP AT ORIGIN *\n"
            "               UX,IN          UY,IN          RZ,RAD\n"
            "       " + right("0.12500", 15) + right("0.50000", 15) + right("-0.25000", 15) + " \n");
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

}  // namespace pushover_report_test
}  // namespace
}  // namespace quorl
