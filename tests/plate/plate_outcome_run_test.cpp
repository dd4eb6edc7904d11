// How the plate analysis of a flexible-cap load ends, through a whole run: its status line (and the line in words
// under it), its run log lines and its lines on the results and summary files (the warning above the pile tables
// of a load carried in part, or the outcome in their place), for a plate carried to its end, an overloaded plate whose march stops at the
// minimum increment, a march that makes no step and a plate analysis that fails; the run goes on with its next
// load each time.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/flexible_cap_inputs.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace plate_outcome_run_test {

using test::RunFolder;

using test::example_with_plate;

// The cap as the plate of the pipe group under a vertical load P at its centre; `time` is the time record.
std::string plate_input(double P, const std::string& time) {
  std::ostringstream load;
  load << P;
  return test::pipe_group_plate("CAP OF THE PIPE GROUP AS A PLATE", time, load.str());
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The lines of the run log from the first one of the plate analysis of a load to the end of that load's lines.
std::vector<std::string> plate_log_lines(const std::string& runtime) {
  std::vector<std::string> out;
  for (const std::string& line : lines_of(runtime))
    if (line.rfind(" PLATE ANALYSIS", 0) == 0 || line.rfind("     LOAD FACTOR REACHED", 0) == 0 ||
        line.rfind("     NO STEP OF THE PLATE", 0) == 0)
      out.push_back(line);
  return out;
}

// The status lines of the two load cases, headings (and the title line) left out.
std::vector<std::string> outcome_lines(const std::string& status) {
  std::vector<std::string> out;
  std::vector<std::string> all = lines_of(status);
  if (all.size() >= 2) all.erase(all.begin(), all.begin() + 2);
  for (const std::string& line : all)
    if (line.rfind("LOAD CASE", 0) != 0 && line != "      ANALYSIS DUE TO TOTAL LOAD" &&
        line.find("RESULTS") == std::string::npos && line.find("ENVELOPE") == std::string::npos &&
        line != "    1 CALCULATED AND PRINTED")
      out.push_back(line);
  return out;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The load's lines under the heading of the pile tables (after the warnings of the pile analyses of its plate
// steps), on the results and the summary files, once in each of the two load cases.
void expect_lines_under_heading(const RunFolder& run, const std::string& lines) {
  const std::string heading = "     * TABLE I *   COMPUTATION ON INDIVIDUAL PILE\n";
  for (int file : {RunFolder::kResults, RunFolder::kSummary}) {
    const std::string text = run.read(file);
    EXPECT_EQ(count(text, lines), 2u) << file << '\n' << text;
    for (std::size_t at = text.find(heading); at != std::string::npos; at = text.find(heading, at + 1)) {
      const std::size_t next = text.find("LOAD CASE :", at);
      EXPECT_EQ(count(text.substr(at, next == std::string::npos ? next : next - at), lines), 1u) << file;
    }
  }
}

std::string fixed(const char* layout, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, layout, v);
  return buf;
}

// An overloaded plate: the piles carry about 3.5e6 lb in all. The march of 1e7 lb from TINI 0 to TEND 2 in steps
// of 0.5 carries its first step (load factor 0.5, a quarter of the load) and fails at the second (5e6 lb); the
// halved step, 0.25, is below DTMIN 0.5. With 1e8 lb not even the first step converges.
TEST(PlateOutcome, OverloadedPlateStopsAtTheMinimumIncrement) {
  const double tini = 0.0, tend = 2.0, reached = 0.5;
  const double percent = 100.0 * (reached - tini) / (tend - tini);
  const std::string time = "0.5 0.0 2.0 0.5 20 0.0001";
  const std::string stopped = " PLATE ANALYSIS STOPPED: REQUIRED INCREMENT LESS THAN MINIMUM SPECIFIED";
  struct Case {
    const char* name;
    double P;
    std::vector<std::string> status, log;
    std::string results;  // under the heading of the pile tables
  };
  const Case cases[] = {
      {"first step carried", -1.0e7,
       {"    2 SOLUTION AT " + fixed("%8.2f", percent) + " % OF THE TOTAL LOAD",
        "      PLATE ANALYSIS STOPPED AT LOAD FACTOR" + fixed("%10.4f", reached) + ": INCREMENT BELOW MINIMUM"},
       {stopped,
        "     LOAD FACTOR REACHED" + fixed("%10.4f", reached) + " AT STEP    1 (" + fixed("%6.2f", percent) +
            " % OF THE PLATE LOADS)"},
       "\n     ** WARNING **    QUORL COULD NOT GET SOLUTION FOR 100% OF THE LOAD\n"
       "                      RESULTS ARE FOR    25.00% OF THE TOTAL LOAD\n\n"},
      {"no step carried", -1.0e8,
       {"    3 NO CONVERGENCE ON PILE CAP", "      PLATE ANALYSIS STOPPED: INCREMENT BELOW MINIMUM, NO STEP CONVERGED"},
       {stopped, "     NO STEP OF THE PLATE ANALYSIS CONVERGED"},
       "    ** SOLUTION NOT ACHIEVED \n    ** NO CONVERGENCE ON PILE CAP\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder run;
    run.write(RunFolder::kInput, example_with_plate());
    test::write_file(run.path() / "run.pin", plate_input(c.P, time));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    // The plate's own log: the step that stopped the march, and the message.
    const std::string plate_log = test::read_file(run.path() / "run.plg");
    EXPECT_NE(plate_log.find("error, REQUIRED INCREMENT LESS THAN MINIMUM SPECIFIED"), std::string::npos);
    std::vector<std::string> status, log;
    for (int load = 0; load < 2; ++load) {  // the run goes on with the second load case
      status.insert(status.end(), c.status.begin(), c.status.end());
      log.insert(log.end(), c.log.begin(), c.log.end());
    }
    EXPECT_EQ(outcome_lines(run.read(RunFolder::kStatus)), status) << run.read(RunFolder::kStatus);
    EXPECT_EQ(plate_log_lines(run.read(RunFolder::kRuntime)), log) << run.read(RunFolder::kRuntime);
    expect_lines_under_heading(run, c.results);
  }
}

TEST(PlateOutcome, CarriedToTheEndMadeNoStepOrFailed) {
  struct Case {
    const char* name;
    std::string pin;  // empty: no plate input
    std::vector<std::string> status;  // per load case
    std::vector<std::string> log;     // per load case
    std::string results;              // under the heading of the pile tables; empty: the tables follow
  };
  const Case cases[] = {
      {"carried to its end", plate_input(-1800000.0, "0.5 0.0 1.0 0.1 20 0.0001"), {"    1 ANALYSIS COMPLETED"}, {},
       ""},
      {"no step: TINI + DT above TEND", plate_input(-1800000.0, "1.5 0.0 1.0 0.1 20 0.0001"),
       {"     9 ANALYSIS NOT PERFORMED", "      PLATE ANALYSIS MADE NO STEP: TINI + DT ABOVE TEND"},
       {" PLATE ANALYSIS MADE NO STEP: THE FIRST LOAD FACTOR    1.5000 IS ABOVE TEND    1.0000"},
       "    ** SOLUTION NOT ACHIEVED \n    ** 9 ANALYSIS NOT PERFORMED, SOLUTION AT     0.00 % OF THE TOTAL LOAD\n"},
      {"no plate input", "",
       {"  903 PLATE ANALYSIS FAILED AT     0.00 % OF THE TOTAL LOAD"},
       {" PLATE ANALYSIS FAILED, CODE 903: the plate file \"run.pin\" cannot be opened: No such file or directory",
        "     NO STEP OF THE PLATE ANALYSIS CONVERGED"},
       "    ** SOLUTION NOT ACHIEVED \n    ** 903 PLATE ANALYSIS FAILED, SOLUTION AT     0.00 % OF THE TOTAL LOAD\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder run;
    run.write(RunFolder::kInput, example_with_plate());
    if (!c.pin.empty()) test::write_file(run.path() / "run.pin", c.pin);
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    std::vector<std::string> status, log;
    for (int load = 0; load < 2; ++load) {
      status.insert(status.end(), c.status.begin(), c.status.end());
      log.insert(log.end(), c.log.begin(), c.log.end());
    }
    EXPECT_EQ(outcome_lines(run.read(RunFolder::kStatus)), status) << run.read(RunFolder::kStatus);
    EXPECT_EQ(plate_log_lines(run.read(RunFolder::kRuntime)), log) << run.read(RunFolder::kRuntime);
    EXPECT_NE(run.read(RunFolder::kRuntime).find("ANALYSIS COMPLETED"), std::string::npos);  // the run's status
    if (c.results.empty()) {
      for (int file : {RunFolder::kResults, RunFolder::kSummary}) {
        EXPECT_EQ(count(run.read(file), "SOLUTION NOT ACHIEVED"), 0u) << file;
        EXPECT_EQ(count(run.read(file), "COULD NOT GET SOLUTION"), 0u) << file;
      }
    } else {
      expect_lines_under_heading(run, c.results);
    }
  }
}

}  // namespace plate_outcome_run_test
}  // namespace
}  // namespace quorl
