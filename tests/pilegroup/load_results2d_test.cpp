// What the two-dimensional cap iteration writes when a load's steps end, from an outcome set by hand on a model
// without pile rows: the cap tables of a load carried to 45 per cent on every file, and which status line and
// report each way a load can end gives.
#include "pilegroup/load_results2d.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "frame/channels.h"
#include "frame/workarrays.h"
#include "input/labels.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace load_results2d_test {

using test::read_file;
using test::TempDir;

constexpr std::array<int, 6> kFiles{kResultsFile, kSummaryFile, kCaseSummaryFile, kDetailedResultsFile, kStatusFile,
                                    kRuntimeFile};

class PlaneLoadResults : public ::testing::Test {
 protected:
  void SetUp() override { start(dir_.path()); }

  void start(const std::filesystem::path& folder) {
    folder_ = folder;
    ctx_ = std::make_unique<RunContext>();
    RunContext& c = *ctx_;
    c.options.dimension = 2;
    c.options.pile_rows = 0;
    c.options.unit_system = 1;
    c.options.force_unit_flag = 1;
    Status s = 0;
    ALLOCA(c, s);
    ASSERT_EQ(s, 0);
    UNITS(c.labels, 1, 1);
    COLLAB(c.labels, 2);
    c.timers.processors_available = 2;
    c.case_control.threads = 1;
    c.case_control.print_option = 1;
    c.state.first_load = 1;
    c.state.current_case = 1;
    c.names.line[17] = (folder / "scratch.txt").string();
    ASSERT_TRUE(group_.allocate(c));
    work_.group = &group_;
    for (int ch : kFiles) ASSERT_EQ(c.files.open(ch, path(ch)), 0);
    // 100 kips down, 20 kips across, -500 kip-in; the cap displacement of the last converged step.
    out_ = CapIteration2DOutcome{};
    out_.load = {100000.0, 20000.0, -500000.0};
    out_.displacement = {0.125, 0.02, -1e-3};
    out_.iterations = 4;
  }
  std::string path(int channel) const { return (folder_ / ("ch" + std::to_string(channel) + ".txt")).string(); }
  std::string written(int channel) {
    ctx_->files.close(channel);
    return read_file(path(channel));
  }
  // The outcome's results, its outcome as the solver gives it.
  void run() {
    Status status = 0;
    out_.outcome = path_outcome(out_.end_flag, out_.converged, out_.findings.code, out_.findings.failing(), 1e-14);
    load_results_2d(*ctx_, work_, status, out_);
    EXPECT_EQ(status, 0);
  }

  TempDir dir_;
  std::filesystem::path folder_;
  std::unique_ptr<RunContext> ctx_;
  GroupKernelWork group_;
  CapIteration2DWork work_;
  CapIteration2DOutcome out_;
};

TEST_F(PlaneLoadResults, ALoadCarriedToFortyFivePerCent) {
  out_.steps = 3;
  out_.end_flag = -1;
  out_.converged = 0.45;
  run();

  const std::string cap_tables =
      "\n\n\n     * TABLE L *   COMPUTATION ON PILE CAP\n"
      "\n\n     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
      "\n             VERT. LOAD,KIPS    HORI. LOAD,KIPS    MOMENT,KIP-IN\n"
      "                     45.0000           9.00000          -225.000 \n"
      "\n\n     * DISPLACEMENT OF GROUPED PILE FOUNDATION AT ORIGIN *\n"
      "\n                VERTICAL,IN      HORIZONTAL,IN     ROTATION,RAD\n"
      "                     0.12500         0.0200000      -1.00000E-03 \n";
  const std::string partial =
      "\n     ** WARNING **    QUORL COULD NOT GET SOLUTION FOR 100% OF THE LOAD\n"
      "                      RESULTS ARE FOR    45.00% OF THE TOTAL LOAD\n"
      "\n";
  const std::string table_m = "\n\n\n     * TABLE M *   COMPUTATION ON INDIVIDUAL PILE\n";
  EXPECT_EQ(written(kResultsFile),
            cap_tables + "\n\n          NUMBER OF ITERATIONS =   4\n" + partial + table_m);
  const std::string summary = written(kSummaryFile);
  EXPECT_EQ(summary.substr(0, cap_tables.size() + partial.size() + table_m.size()),
            cap_tables + partial + table_m);
  const std::string case_summary =
      "\n     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
      "           LOAD X,KIP     LOAD Y,KIP    MOM Z,KIP-IN\n"
      "               45.0000        9.00000       -225.000 \n"
      "\n     * DISPLACEMENT OF GROUPED PILE FOUNDATION AT ORIGIN *\n"
      "            DISP X,IN      DISP Y,IN      ROT Z,RAD\n"
      "               0.12500      0.0200000   -1.00000E-03 \n";
  EXPECT_EQ(written(kCaseSummaryFile).substr(0, case_summary.size()), case_summary);
  const std::string detailed =
      "     * TABLE L *   COMPUTATION ON PILE CAP\n"
      "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
      "        45000.0000             9000.00000            -225000.000      \n"
      "* DISPLACEMENT OF PILE CAP AT ORIGIN *\n"
      "        0.12500000           0.0200000000        -1.00000000E-03      \n"
      "* TABLE M *   COMPUTATION ON INDIVIDUAL PILE\n";
  EXPECT_EQ(written(kDetailedResultsFile).substr(0, detailed.size()), detailed);
  EXPECT_EQ(written(kStatusFile), "    2 SOLUTION AT    45.00 % OF THE TOTAL LOAD\n");
  EXPECT_NE(written(kRuntimeFile).find("\n          NUMBER OF GLOBAL ITERATIONS =    4\n\n"), std::string::npos);
  // The carried load and its displacement are the envelopes' first values; the next load is not the first.
  EXPECT_DOUBLE_EQ(ctx_->cap_envelope.min_load(3), -225000.0);
  EXPECT_DOUBLE_EQ(ctx_->cap_envelope.max_displacement(2), 0.02);
  EXPECT_EQ(ctx_->state.first_load, 2);
}

// How a load ended decides its status line and whether the cap and pile report follows.
TEST_F(PlaneLoadResults, EachWayALoadEndsHasItsStatusLine) {
  struct Case {
    int steps, end_flag;
    double converged;
    int32_t code;
    const char* status;
    const char* results_start;
  };
  const Case cases[] = {
      {2, 1, 1.0, 0, "    1 ANALYSIS COMPLETED\n", "\n\n\n     * TABLE L *"},
      {1, -1, 0.0, 0, "    3 NO CONVERGENCE ON PILE CAP\n",
       "    ** SOLUTION NOT ACHIEVED \n    ** NO CONVERGENCE ON PILE CAP\n"},
      {3, -1, 0.45, 1, "    6 NO CONVERGENCE ON PILES   \n",
       "    ** SOLUTION NOT ACHIEVED \n    ** 6 NO CONVERGENCE ON PILES, SOLUTION AT    45.00 % OF THE TOTAL LOAD\n"},
      {3, -1, 0.45, 2, "    7 SINGULAR STIFFNESS MATRIX \n",
       "    ** SOLUTION NOT ACHIEVED \n    ** 7 SINGULAR STIFFNESS MATRIX, SOLUTION AT    45.00 % OF THE TOTAL LOAD\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const std::filesystem::path folder = dir_.path() / ("case" + std::to_string(++n));
    std::filesystem::create_directory(folder);
    start(folder);
    out_.steps = c.steps;
    out_.end_flag = c.end_flag;
    out_.converged = c.converged;
    out_.findings.code = c.code;
    run();
    EXPECT_EQ(written(kStatusFile), c.status);
    const std::string results = written(kResultsFile);
    EXPECT_EQ(results.substr(0, std::string(c.results_start).size()), c.results_start);
    if (c.code != 0) {
      EXPECT_EQ(results, c.results_start);
      EXPECT_EQ(written(kSummaryFile), c.results_start);
    }
    EXPECT_EQ(results.find("RESULTS ARE FOR"), std::string::npos);
  }
}

// A pushover step whose piles lost closure after 85.9 % of it: its step line, then its outcome with the part
// carried, on the summary and results files; no tables.
TEST_F(PlaneLoadResults, APushoverStepNotCarriedHasItsLine) {
  CaseControl& cc = ctx_->case_control;
  cc.pushover_step = 1;
  cc.pushover_count = 8;
  cc.current_point = 7;
  cc.pushover_factors(7) = 1.75;
  out_.steps = 6;
  out_.end_flag = -1;
  out_.converged = 0.859;
  out_.findings.code = 1;
  run();
  const std::string lines =
      "\n       N:    7  FACTOR :    1.7500\n"
      "    ** SOLUTION NOT ACHIEVED \n"
      "    ** 6 NO CONVERGENCE ON PILES, SOLUTION AT    85.90 % OF THE TOTAL LOAD\n";
  EXPECT_EQ(written(kResultsFile), lines);
  EXPECT_EQ(written(kSummaryFile), lines);
  EXPECT_EQ(written(kStatusFile), "    6 NO CONVERGENCE ON PILES   \n");
}

// A pile that may fail in bearing: the long warning and the pile analysis's three lines (each 256 characters) on
// ResultsFile, the first line of the warning and the same three lines on RuntimeFile; the code then sends a
// load that also lost its rows' closure through the ordinary report with its percentage.
TEST_F(PlaneLoadResults, ABearingWarningComesBeforeTheCapReport) {
  ctx_->names.line[21] = (dir_.path() / "axial.txt").string();
  test::write_file(ctx_->names.line[21], "PILE ROW 1\nTIP DISPLACEMENT 2.5\nLIMIT 2.0\n");
  out_.findings.counts.bearing = 1;
  out_.findings.code = 1;
  out_.steps = 3;
  out_.end_flag = -1;
  out_.converged = 0.45;
  run();

  const auto padded = [](std::string line) {
    line.resize(256, ' ');
    return line + "\n";
  };
  const std::string copied = padded("PILE ROW 1") + padded("TIP DISPLACEMENT 2.5") + padded("LIMIT 2.0");
  const std::string warning =
      "\n     ** WARNING **  SOME PILES, MAY FAIL IN BEARING!\n"
      "                    AXIAL DISPLACEMENT ESTIMATED IS LARGER THAN\n"
      "                    MAXIMUM DISPLACEMENT DEFINED IN LOAD-SETTLEMENT CURVE\n" +
      copied + "\n\n\n     * TABLE L *";
  EXPECT_EQ(written(kResultsFile).substr(0, warning.size()), warning);
  const std::string runtime = "\n     ** WARNING **  SOME PILES, MAY FAIL IN BEARING!\n" + copied;
  EXPECT_EQ(written(kRuntimeFile).substr(0, runtime.size()), runtime);
  EXPECT_EQ(written(kStatusFile), "    2 SOLUTION AT    45.00 % OF THE TOTAL LOAD\n");
}

}  // namespace load_results2d_test
}  // namespace
}  // namespace quorl
