// The case driver over whole inputs: the shipped examples of both models run to the end, the loads of a
// combination summed from its cases, a case not to be analysed, a stop asked for during a case, the analyses
// this build does not run yet, and the two-dimensional reports on one thread and on eight.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "frame/status.h"
#include "lateral/presp.h"
#include "pilegroup/casedrv.h"
#include "run/inpecho.h"
#include "support/echo_fixture.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace casedrv_run_test {

namespace fs = std::filesystem;
using test::RunFolder;

std::string sand_example() { return test::read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / "pipe-group-sand.in"); }

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

const std::string kTitle = padded("PIPE GROUP IN SAND - 3 X 3 STEEL PIPE PILES, 18 IN X 0.5 IN, 60 FT LONG", 80);

// The six loads printed under the equivalent load at the origin in the detailed results, one set per analysed load.
std::vector<std::vector<double>> origin_loads(const std::string& detailed) {
  std::vector<std::vector<double>> loads;
  const std::string head = "     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n";
  for (std::size_t at = detailed.find(head); at != std::string::npos; at = detailed.find(head, at + 1)) {
    std::istringstream row(detailed.substr(at + head.size(), detailed.find('\n', at + head.size()) - at - head.size()));
    std::vector<double> v;
    for (double x; row >> x;) v.push_back(x);
    loads.push_back(v);
  }
  return loads;
}

TEST(CaseDriverRun, ShippedExampleRunsEveryCaseWithItsHeadingsAndStatusLines) {
  RunFolder run;
  run.write(RunFolder::kInput, sand_example());
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);

  // The example asks for the envelopes of its cases: their lines close the status file.
  EXPECT_EQ(run.read(RunFolder::kStatus),
            "COMPUTATION RESULTS\n" + kTitle + "\n" +
                "LOAD CASES RESULTS \n"
                "LOAD CASE :     1\n"
                "      ANALYSIS DUE TO TOTAL LOAD\n"
                "    1 ANALYSIS COMPLETED\n"
                "LOAD CASE :     2\n"
                "      ANALYSIS DUE TO TOTAL LOAD\n"
                "    1 ANALYSIS COMPLETED\n"
                "LOAD CASE ENV : 1\n"
                "      MINIMUM ENVELOPE\n"
                "    1 CALCULATED AND PRINTED\n"
                "LOAD CASE ENV : 2\n"
                "      MAXIMUM ENVELOPE\n"
                "    1 CALCULATED AND PRINTED\n");
  EXPECT_EQ(run.read(RunFolder::kProgress), "- ANALYSIS FOR LOAD CASE   2/  2 FINISHED\n\n\n");

  const std::string results = run.read(RunFolder::kResults);
  const std::string headings[] = {
      "\n\n\n\n                 *****     COMPUTATION RESULTS     *****\n\n\n\n     " + kTitle + "\n",
      "\n\n\n\n                 *****     LOAD CASES RESULTS      *****\n",
      "\n\n\n     LOAD CASE :     1\n     CASE NAME : " + padded("DEAD PLUS LIVE LOAD", 80) +
          "\n     LOAD TYPE : " + padded("Dead, DL", 32) + "\n",
      "\n\n\n     LOAD CASE :     2\n     CASE NAME : " +
          padded("DEAD PLUS WIND ON THE SKEW, LOADS AT THE BEARING SEAT", 80) + "\n     LOAD TYPE : " +
          padded("Wind, WN", 32) + "\n",
  };
  std::size_t from = 0;
  for (const std::string& h : headings) {
    const std::size_t at = results.find(h, from);
    ASSERT_NE(at, std::string::npos) << h;
    from = at + h.size();
  }
  const std::string log = run.read(RunFolder::kRuntime);
  for (const char* line : {"\n\n\n     COMPUTATION IS PROCEEDING......\n",
                           "\n     ANALYSIS FOR LOAD CASE   1/  2 FINISHED\n\n     Execution Time",
                           "\n     ANALYSIS FOR LOAD CASE   2/  2 FINISHED\n\n     Execution Time"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  const std::string detailed = run.read(RunFolder::kDetailed);
  EXPECT_NE(detailed.find("\n** COMPUTATION RESULTS **\n" + kTitle + "\nLOAD CASES RESULTS \nLOAD CASE :     1\n"),
            std::string::npos);
  // The vertical load of the first case is carried whole.
  const auto loads = origin_loads(detailed);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_DOUBLE_EQ(loads[0][0], 1800000.0);
}

// The combination's load is the sum of its cases' loads at their factors.
TEST(CaseDriverRun, CombinationCarriesTheFactoredSumOfItsCases) {
  std::string input = replaced(sand_example(), "LOAD COMBINATIONS\n0 0 1 5 0\n",
                               "LOAD COMBINATIONS\n1 0 1 5 0\n"
                               "1 1 0 1 0 100 100\n"
                               "1.0E-5 1.0E-5 0.5 0.05\n"
                               "DEAD PLUS LIVE AND 0.6 WIND\n"
                               "1.0 1.0 2\n"
                               "1 5 0 0.0 0.0 0 0 0\n"
                               "0\n"
                               "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"
                               "2\n"
                               "1 1.0\n"
                               "2 0.6\n");
  RunFolder run;
  run.write(RunFolder::kInput, input);
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  const auto loads = origin_loads(run.read(RunFolder::kDetailed));
  ASSERT_EQ(loads.size(), 3u);
  ASSERT_EQ(loads[2].size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const double sum = loads[0][i] + 0.6 * loads[1][i];
    EXPECT_NEAR(loads[2][i], sum, 1e-7 * std::max(1.0, std::abs(sum))) << i + 1;
  }
  const std::string status = run.read(RunFolder::kStatus);
  EXPECT_NE(status.find("LOAD COMBINATIONS RESULTS \nLOAD COMB. :     1\n      ANALYSIS DUE TO TOTAL LOAD\n"
                        "    1 ANALYSIS COMPLETED\n"),
            std::string::npos)
      << status;
  const std::string results = run.read(RunFolder::kResults);
  EXPECT_NE(results.find("\n\n\n\n                 *****     LOAD COMBINATIONS RESULTS      *****\n\n\n\n"
                         "     LOAD COMB. :     1\n     COMB. NAME : " +
                         padded("DEAD PLUS LIVE AND 0.6 WIND", 80) + "\n"),
            std::string::npos);
  EXPECT_NE(run.read(RunFolder::kRuntime).find("     ANALYSIS FOR LOAD COMB.   1/  1 FINISHED\n"), std::string::npos);
}

TEST(CaseDriverRun, CaseNotToBeAnalysedGetsItsHeadingNoteAndStatusLinesOnly) {
  // Item 8 of the first case's print-control record.
  const std::string input = replaced(sand_example(), "1 5 1.0 0 0.0 0.0 0 0 0 0 0\n", "1 5 1.0 0 0.0 0.0 0 1 0 0 0\n");
  RunFolder run;
  run.write(RunFolder::kInput, input);
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  EXPECT_EQ(run.read(RunFolder::kStatus),
            "COMPUTATION RESULTS\n" + kTitle + "\n" +
                "LOAD CASES RESULTS \n"
                "LOAD CASE :     1\n"
                "       ANALYSIS TO NOT RUN   \n"
                "     9 ANALYSIS NOT PERFORMED\n"
                "LOAD CASE :     2\n"
                "      ANALYSIS DUE TO TOTAL LOAD\n"
                "    1 ANALYSIS COMPLETED\n"
                "LOAD CASE ENV : 1\n"
                "      MINIMUM ENVELOPE\n"
                "    1 CALCULATED AND PRINTED\n"
                "LOAD CASE ENV : 2\n"
                "      MAXIMUM ENVELOPE\n"
                "    1 CALCULATED AND PRINTED\n");
  const std::string log = run.read(RunFolder::kRuntime);
  EXPECT_NE(log.find("     CASE NAME : " + padded("DEAD PLUS LIVE LOAD", 80) +
                     "\n     NOTE: LOAD CASE WILL NOT BE ANALYZED\n\n\n\n     LOAD CASE :     2\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("ANALYSIS FOR LOAD CASE   1/  2 FINISHED"), std::string::npos);
  EXPECT_EQ(origin_loads(run.read(RunFolder::kDetailed)).size(), 1u);
}

// The real pile response, which asks for a stop while the second load case runs.
void stop_in_second_case(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out,
                         PileResponseWork& work, int32_t row, std::array<double, 6>& R, const std::array<double, 6>& d,
                         Status& status) {
  PRESP(ctx, request, out, work, row, R, d, status);
  if (ctx.state.current_case == 2 && row == 1) std::ofstream(ctx.names.StopFlagFile()) << "1\n";
}

TEST(CaseDriverRun, StopAskedForDuringTheSecondOfThreeCasesEndsTheRunThere) {
  // A third case: the second one once more.
  std::string input = sand_example();
  const std::size_t second = input.find("2 2 0 0 100 100 100\n");
  const std::size_t end = input.find("LOAD COMBINATIONS\n");
  ASSERT_NE(second, std::string::npos);
  input.insert(end, input.substr(second, end - second));
  input = replaced(input, "LOAD CASES\n2 1 1 5 0\n", "LOAD CASES\n3 1 1 5 0\n");

  test::Echo echo;
  ASSERT_EQ(echo.load(input), 0);
  RunContext& ctx = echo.ctx();
  ASSERT_EQ(ctx.options.load_cases, 3);
  for (int channel : {kStatusFile, kCaseSummaryFile}) {
    ASSERT_EQ(ctx.files.open(channel, (fs::path(ctx.names.EchoFile()).parent_path() /
                                       ("channel" + std::to_string(channel)))
                                          .string()),
              0);
  }
  Status status = 0;
  INPECHO(ctx, status);
  ASSERT_EQ(status, 0);
  CASEDRV(ctx, 0, status, stop_in_second_case);
  EXPECT_EQ(status, status::kStoppedByUser);
  EXPECT_FALSE(ctx.files.is_open(kCapStiffnessFile));
  ctx.files.flush(kResultsFile);
  ctx.files.flush(kRuntimeFile);
  const std::string results = test::read_file(ctx.files.name(kResultsFile));
  EXPECT_NE(results.find("LOAD CASE :     2\n"), std::string::npos);
  EXPECT_EQ(results.find("LOAD CASE :     3\n"), std::string::npos);
  const std::string log = test::read_file(ctx.files.name(kRuntimeFile));
  EXPECT_NE(log.find("ANALYSIS FOR LOAD CASE   1/  3 FINISHED"), std::string::npos);
  EXPECT_EQ(log.find("ANALYSIS FOR LOAD CASE   2/  3 FINISHED"), std::string::npos);
  // The stop came between two iterations: the second case has no status line.
  ctx.files.flush(kStatusFile);
  const std::string lines = test::read_file(ctx.files.name(kStatusFile));
  EXPECT_EQ(lines.substr(lines.find("LOAD CASE :     2\n")), "LOAD CASE :     2\n      ANALYSIS DUE TO TOTAL LOAD\n");
}

// The shipped two-dimensional example: both cases and the combination run to the end with their status lines,
// and the combination's envelopes close the status file.
TEST(CaseDriverRun, TwoDimensionalExampleRunsToTheEnd) {
  RunFolder run;
  run.write(RunFolder::kInput, test::read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / "pile-row-clay.in"));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  const std::string title =
      padded("BORED PILE ROW IN SOFT CLAY OVER STIFF CLAY - 4 ROWS OF 2 PILES, 600 MM, 24 M", 80);
  EXPECT_EQ(run.read(RunFolder::kStatus),
            "COMPUTATION RESULTS\n" + title + "\n" +
                "LOAD CASES RESULTS \n"
                "LOAD CASE :     1\n"
                "      ANALYSIS DUE TO TOTAL LOAD\n"
                "    1 ANALYSIS COMPLETED\n"
                "LOAD CASE :     2\n"
                "      ANALYSIS DUE TO TOTAL LOAD\n"
                "    1 ANALYSIS COMPLETED\n"
                "LOAD COMBINATIONS RESULTS \n"
                "LOAD COMB. :     1\n"
                "      ANALYSIS DUE TO TOTAL LOAD\n"
                "    1 ANALYSIS COMPLETED\n"
                "LOAD COMB. ENV : 1\n"
                "      MINIMUM ENVELOPE\n"
                "    1 CALCULATED AND PRINTED\n"
                "LOAD COMB. ENV : 2\n"
                "      MAXIMUM ENVELOPE\n"
                "    1 CALCULATED AND PRINTED\n");
  const std::string results = run.read(RunFolder::kResults);
  std::size_t from = 0;
  const char* table_l = "\n     * TABLE L *   COMPUTATION ON PILE CAP\n";
  for (const char* h : {"\n\n\n     LOAD CASE :     1\n", table_l, "\n\n\n     LOAD CASE :     2\n", table_l,
                        "\n\n\n     LOAD COMB. :     1\n", table_l, "\n     LOAD COMB. ENV : 1\n", table_l,
                        "\n     LOAD COMB. ENV : 2\n", table_l}) {
    const std::size_t at = results.find(h, from);
    ASSERT_NE(at, std::string::npos) << h;
    from = at + std::string(h).size();
  }
  // The permanent load is carried whole: 2400 kN down, nothing across.
  const std::string carried =
      "             VERT. LOAD,  KN    HORI. LOAD,  KN    MOMENT, KN- M\n"
      "                     2400.00           0.00000           0.00000 \n";
  EXPECT_NE(results.find(carried), std::string::npos);
  const std::string log = run.read(RunFolder::kRuntime);
  EXPECT_NE(log.find("\n     ANALYSIS FOR LOAD COMB.   1/  1 FINISHED\n\n     Execution Time"), std::string::npos);
}

// The thread setting of every case and the combination (third item of their step-control record) changes no
// byte of the reports of the two-dimensional example. The caller's default of eight threads makes the run log's
// processor lines show that the four rows really ran on four threads, whatever the machine.
TEST(CaseDriverRun, TwoDimensionalReportsAreTheSameOnOneThreadAndOnEight) {
  const std::string example = test::read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / "pile-row-clay.in");
  test::CallerThreads caller(8);
  std::vector<std::string> reports[2];
  std::string processors[2];
  for (int run = 0; run < 2; ++run) {
    std::string input = example;
    int records = 0;
    for (const char* record : {"\n1 1 0 1 0 100 100\n", "\n2 2 0 1 0 100 100\n"}) {
      const std::string from(record);
      std::string to = from;
      to[5] = run == 0 ? '1' : '8';
      for (std::size_t at = input.find(from); at != std::string::npos; at = input.find(from, at + 1)) {
        input.replace(at, from.size(), to);
        ++records;
      }
    }
    ASSERT_EQ(records, 3);
    RunFolder folder;
    folder.write(RunFolder::kInput, input);
    ASSERT_EQ(folder.call(), 0) << folder.read(RunFolder::kRuntime);
    processors[run] = test::processor_lines(folder.read(RunFolder::kRuntime));
    for (int file : {RunFolder::kResults, RunFolder::kSummary, RunFolder::kCaseSummary, RunFolder::kDetailed,
                     RunFolder::kStatus}) {
      // From the computation results on: the run header above names the folder and the time.
      const std::string text = folder.read(file);
      const std::size_t from = text.find("COMPUTATION RESULTS");
      reports[run].push_back(text.substr(from == std::string::npos ? 0 : from));
    }
  }
  for (std::size_t f = 0; f < reports[0].size(); ++f) {
    EXPECT_GT(reports[0][f].size(), 100u) << f;
    EXPECT_TRUE(reports[0][f] == reports[1][f]) << f;
  }
  // Three loads and the run: four processor lines each.
  EXPECT_EQ(processors[0], test::repeated("     Number Processors :  1/ 8\n", 4));
  EXPECT_EQ(processors[1], test::repeated("     Number Processors :  4/ 8\n", 4));
}

}  // namespace casedrv_run_test
}  // namespace
}  // namespace quorl
