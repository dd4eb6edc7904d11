// The echo of a whole input with generated curves: TABLE H and, in three dimensions only, TABLE I, between the
// soil profile and the moment-curvature sets, with the rows switched to their generated curves.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "frame/channels.h"
#include "frame/workarrays.h"
#include "input/cnvinp.h"
#include "input/readin.h"
#include "input/validate.h"
#include "run/inpecho.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace inpecho_curves_test {

using test::read_file;
using test::write_file;

// Two driven piles in sand, each defining its own generated curves.
const char* const kTwoPiles =
    "TWO PILES\nGENERATED CURVES\nRUN OPTIONS\n1 3 0 0 0 0 0 1 0 0 0 0 0 0 0 1 0 1 0 1 0 0 0 0\n"
    "PILE CAP\n100.0 100.0 5.0 0.0 0.0 0\nLOAD CASES\n0 0 1 5 0\nLOAD COMBINATIONS\n0 0 1 5 0\n"
    "DISTRIBUTED LOAD SETS\n0\nSOIL MOVEMENT SETS\n0\nPILE ROWS\n2\n"
    "2 2 1 0 0 0 0 0 1 1\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
    "2 2 1 0 0 0 0 0 2 2\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 5.0 0.0 0.0 0.0 0.0 2.0\n"
    "PILE TYPES\n1\n1 1\n40 60.0 1\n0.0 60.0 1\nCROSS SECTIONS\n1\n1 1 1 0\n'PIPE 18 X 0.5'\n"
    "18.0 17.0 0 0 0 0 0 0\n11.2E6 27.49 1053.2 1053.2 0.0 2.36E10 7.66E6 4.0E5 29.0E6 0.0 56.55 0 7.66E6 4.0E5 0\n"
    "0 0 0.5 1 0 0\nNONE\nSOIL LAYERS\n1\n0 4\n0.0 100.0\n2 9\n115 0 32 90 0 0 0 0 0\n115 0 36 90 0 0 0 0 0\n"
    "ROWS WITH GENERATED LOAD-SETTLEMENT CURVES\n2\n1\n2\n"
    "ROWS WITH GENERATED TORQUE-ROTATION CURVES\n2\n1\n2\n"
    "USER MOMENT-CURVATURE SETS\n0\nSECTION CURVES\n0\nCHARACTERISTIC POINTS\n0\n";

// Each test makes one run() and then checks both what is left in ctx_ and the files on disk. The
// context stays null until run() builds it, so nothing may be read before that call.
class EchoCurves : public ::testing::Test {
 protected:
  Status run(const std::string& text) {
    ctx_ = std::make_unique<RunContext>();
    // Units 5 to 28 all get a name inside the temporary directory, so f5.txt written below is the
    // file that unit 5 names.
    for (int n = 5; n <= 28; ++n) ctx_->names.line[n] = (dir_ / ("f" + std::to_string(n) + ".txt")).string();
    Status status = 0;
    ALLOCA(*ctx_, status);
    write_file(dir_ / "f5.txt", text);
    FileLayer& f = ctx_->files;
    f.open(kInputDataFile, ctx_->names.InputDataFile(), {OpenStatus::kOld});
    // These channels take names of their own, c followed by the channel number. The t-z curve file
    // is deliberately not among them: if it exists after a run, the code under test opened it.
    for (int channel : {kRuntimeFile, kResultsFile, kDetailedResultsFile, kSummaryFile, kPlotFile,
                        kTransferCurveFile, kAxialDistributionFile})
      f.open(channel, (dir_ / ("c" + std::to_string(channel))).string());
    f.open(kEchoFile, ctx_->names.EchoFile());
    READIN(*ctx_, status);
    if (status == 0) CNVINP(*ctx_, status);
    // Runs even when READIN has failed and CNVINP was skipped. The check after it does not stop
    // the run either, it only reports the status with its detail text.
    validate_input(*ctx_, status);
    EXPECT_EQ(status, 0) << ctx_->status_detail;
    // Reopening with kReplace drops whatever the reading steps echoed, so echo() returns the
    // output of INPECHO alone.
    f.close(kEchoFile);
    f.open(kEchoFile, ctx_->names.EchoFile(), {OpenStatus::kReplace});
    INPECHO(*ctx_, status);
    // The tests read the files by path, so everything must be closed and written out first.
    f.close_all();
    return status;
  }
  std::string echo() { return read_file(ctx_->names.EchoFile()); }

  test::TempDir dir_;
  // Declared after dir_ and therefore destroyed before it, so the context is gone when the
  // directory goes.
  std::unique_ptr<RunContext> ctx_;
};

TEST_F(EchoCurves, ThreeDimensionalRunGeneratesBothTables) {
  ASSERT_EQ(run(kTwoPiles), 0);
  const std::string e = echo();
  const std::size_t soil = e.find("* TABLE F *");
  const std::size_t h = e.find("* TABLE H *   AXIAL LOAD VS DISPLACEMENT");
  const std::size_t i = e.find("* TABLE I *   TORS. MOM. VS ANGLE ROT.");
  // A missing title gives npos, the largest size_t, which would satisfy the order checks below as
  // the right-hand side; hence these assertions come first.
  ASSERT_NE(soil, std::string::npos);
  ASSERT_NE(h, std::string::npos);
  ASSERT_NE(i, std::string::npos);
  EXPECT_LT(soil, h);
  EXPECT_LT(h, i);
  EXPECT_NE(e.find("AXIAL LOAD-DISPLACEMENT CURVES GENERATED INTERNALLY"), std::string::npos);
  EXPECT_NE(e.find("TORQUE-ROTATION CURVES GENERATED INTERNALLY"), std::string::npos);
  const PileRow& r = ctx_->arrays.row;
  for (int j = 1; j <= 2; ++j) {
    // A generated curve is stored under its negated number: row 2 uses curve 2 and holds -2.
    EXPECT_EQ(r.axial_curve(j), -j);
    EXPECT_EQ(r.torque_curve(j), -j);
    // Nine points on either side of the origin, and the origin itself, make 19.
    EXPECT_EQ(ctx_->arrays.axial_curves.points(j), 19);
    EXPECT_EQ(ctx_->arrays.torque_curves.points(j), 19);
  }
  // The second row's head stands 2 ft above the ground: less pile in the soil, a softer curve.
  EXPECT_LT(ctx_->arrays.axial_curves.load(2, 19), ctx_->arrays.axial_curves.load(1, 19));
  const std::string tz = read_file(ctx_->names.TzCurveFile());
  // Three integers of width 12 and two line ends: 3 * 12 + 2 = 38 characters.
  EXPECT_EQ(tz.substr(0, 38), "\n           1           1           1\n");
  EXPECT_NE(tz.find("\n           2           2           1\n"), std::string::npos);
}

TEST_F(EchoCurves, TwoDimensionalRunHasNoTorqueTable) {
  ASSERT_EQ(run(test::kMinimalInput), 0);
  const std::string e = echo();
  EXPECT_NE(e.find("* TABLE H *"), std::string::npos);
  EXPECT_EQ(e.find("* TABLE I *"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(ctx_->names.TzCurveFile()));
}

}  // namespace inpecho_curves_test
}  // namespace
}  // namespace quorl
