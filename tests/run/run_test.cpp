// The entry point and the run sequence, seen from a caller: files, status codes and the final report.
#include <gtest/gtest.h>
#include <omp.h>

#include <filesystem>
#include <string>

#include "quorl.h"
#include "run/runanl.h"
#include "support/run_fixture.h"

namespace quorl {
namespace {
namespace run_test {

namespace fs = std::filesystem;
using test::RunFolder;
using test::TempDir;

// True when `text` is exactly the time line of a short run and the processor line of a run on one thread.
bool is_timing(const std::string& text) {
  const std::string time = "     Execution Time    :";
  const std::string procs = "     Number Processors :  1/";
  std::size_t nl = text.find('\n');
  if (nl == std::string::npos || text.compare(0, time.size(), time) != 0) return false;
  std::string rest = text.substr(nl + 1);
  return rest.size() == procs.size() + 3 && rest.compare(0, procs.size(), procs) == 0 && rest.back() == '\n';
}

// The runtime file of a run that read nothing: the five-blank line, the message lines and the two timing lines.
void expect_runtime_tail(const std::string& runtime, const std::string& message_lines) {
  const std::string head = "     \n" + message_lines;
  ASSERT_GE(runtime.size(), head.size()) << runtime;
  const std::size_t at = runtime.rfind(head);
  ASSERT_NE(at, std::string::npos) << runtime;
  EXPECT_TRUE(is_timing(runtime.substr(at + head.size()))) << runtime;
}

TEST(EntryPoint, InterfaceMismatchReturnsAtOnceAndTouchesNoFile) {
  TempDir dir;
  test::ScopedCwd cwd(dir.path());
  EXPECT_EQ(IQUORL(QUORL_INTERFACE_FIRST + 1, QUORL_INTERFACE_SECOND + 1), 2);
  EXPECT_EQ(IQUORL(QUORL_INTERFACE_FIRST + 1, QUORL_INTERFACE_SECOND), 2);
  EXPECT_EQ(IQUORL(QUORL_INTERFACE_FIRST, QUORL_INTERFACE_SECOND + 1), 1);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(EntryPoint, AllocationFailureReturnsItsCodeWithoutAFile) {
  RunFolder run;
  test::ScopedCwd cwd(run.path());
  auto ctx = std::make_unique<RunContext>();
  ctx->fail_allocation_at = 30;
  EXPECT_EQ(RUNANL(*ctx), status::kWorkArrays);
  EXPECT_FALSE(fs::exists(run.file(RunFolder::kRuntime)));
  EXPECT_FALSE(ctx->arrays.row.head_x.allocated());
}

TEST(EntryPoint, CompletedRunEndsTheLogAndCreatesEveryRunFile) {
  RunFolder run;
  ASSERT_EQ(run.call(), 0);
  expect_runtime_tail(run.read(RunFolder::kRuntime), "     ANALYSIS COMPLETED\n");
  EXPECT_EQ(run.read(RunFolder::kProgress), " - ANALYSIS STARTED\n\n");
  for (int line : {6, 7, 8, 9, 11, 12, 14, 22, 23, 25, 26, 27}) {
    EXPECT_TRUE(fs::exists(run.file(line))) << "line " << line;
  }
  // An absent stop-flag file is left behind empty; files only later steps open are not created.
  EXPECT_TRUE(fs::exists(run.file(RunFolder::kStopFlag)));
  EXPECT_EQ(run.read(RunFolder::kStopFlag), "");
  EXPECT_FALSE(fs::exists(run.file(15)));
  EXPECT_EQ(run.read(RunFolder::kInput), test::kMinimalInput);
}

TEST(EntryPoint, StopFlagBeforeTheCallStopsTheRunInOrder) {
  RunFolder run;
  run.write(RunFolder::kStopFlag, "1\n");
  run.write(RunFolder::kInput, "this is no input data file at all\n");
  ASSERT_EQ(run.call(), 4);
  const std::string stop = "     *** ANALYSIS STOPPED BY USER ***\n";
  expect_runtime_tail(run.read(RunFolder::kRuntime), " " + stop);
  EXPECT_EQ(run.read(RunFolder::kProgress), " - ANALYSIS STARTED\n\n");
  EXPECT_EQ(run.read(RunFolder::kResults), "      \n " + stop);
  const std::string summary = run.read(RunFolder::kSummary);
  EXPECT_EQ(summary.substr(0, 8 + stop.size()), "      \n " + stop);
  EXPECT_EQ(run.read(RunFolder::kStatus), "");
}

TEST(EntryPoint, NegativeCountsReadNothing) {
  for (const char* section : {"DISTRIBUTED LOAD SETS", "SOIL MOVEMENT SETS", "PILE ROWS", "PILE TYPES",
                              "CROSS SECTIONS", "SOIL LAYERS", "ROWS WITH GENERATED LOAD-SETTLEMENT CURVES",
                              "USER MOMENT-CURVATURE SETS"}) {
    std::string input = test::kMinimalInput;
    const std::string heading = std::string(section) + "\n0";
    const std::size_t at = input.find(heading);
    ASSERT_NE(at, std::string::npos) << section;
    input.replace(at, heading.size(), std::string(section) + "\n-1");
    RunFolder run;
    run.write(RunFolder::kInput, input);
    EXPECT_EQ(run.call(), 0) << section << "\n" << run.read(RunFolder::kRuntime);
  }
}

TEST(EntryPoint, StopFlagOtherThanOneLetsTheRunGoOn) {
  for (const char* flag : {"", "2\n", "abc\n", "0\n", " 2 1\n"}) {
    RunFolder run;
    run.write(RunFolder::kStopFlag, flag);
    EXPECT_EQ(run.call(), 0) << "flag file holding '" << flag << "'";
  }
}

TEST(EntryPoint, SummaryCopiesOnlyThisRunsCaseSummary) {
  RunFolder run;
  run.write(RunFolder::kCaseSummary, "STALE SUMMARY OF AN EARLIER RUN\n");
  ASSERT_EQ(run.call(), 0);
  const std::string heading = "\n\n\n\n                 *****     SUMMARY FOR LOAD CASES AND COMBINATIONS      *****\n";
  const std::string summary = run.read(RunFolder::kSummary);
  ASSERT_GE(summary.size(), heading.size());
  EXPECT_EQ(summary.substr(summary.size() - heading.size()), heading);  // after the run header
  EXPECT_EQ(summary.find("STALE"), std::string::npos);
  EXPECT_EQ(run.read(RunFolder::kCaseSummary), "");
}

TEST(EntryPoint, NameLinesAreCutAt256AndTrailingBlanksAndCarriageReturnsDropped) {
  RunFolder run;
  run.name(RunFolder::kTrace) = "trace.txt" + std::string(300, ' ');
  run.name(22) = "trace.txt    ";
  fs::create_directory(run.path() / "sub");
  run.name(25) = "sub/" + std::string(248, 'd') + ".txt" + std::string(20, 'x');  // 276 characters: cut to 256
  run.write_names("\r\n");
  ASSERT_EQ(run.call(), 0);
  EXPECT_TRUE(fs::exists(run.path() / "trace.txt"));
  EXPECT_TRUE(fs::exists(run.path() / "sub" / (std::string(248, 'd') + ".txt")));
  EXPECT_FALSE(fs::exists(run.path() / "trace.txt\r"));
}

TEST(EntryPoint, FileListFaultsEndWithTheirOwnCodeAndNoCrash) {
  {
    TempDir dir;  // no "Names.dat" at all: nothing is created
    test::ScopedCwd cwd(dir.path());
    EXPECT_EQ(IQUORL(QUORL_INTERFACE_FIRST, QUORL_INTERFACE_SECOND), 41);
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
  {
    RunFolder run;  // short list
    test::write_file(run.path() / "Names.dat", "1\n2\n3\n4\nrun.in\n");
    EXPECT_EQ(run.call(), 41);
  }
  {
    RunFolder run;
    run.name(14) = "   ";
    run.write_names();
    EXPECT_EQ(run.call(), 42);
  }
  {
    RunFolder run;
    run.name(22) = "./" + run.name(RunFolder::kResults);
    run.write_names();
    EXPECT_EQ(run.call(), 43);
  }
}

TEST(EntryPoint, MissingInputIsReportedAndNeverCreated) {
  RunFolder run;
  run.name(RunFolder::kInput) = "mistyped.in";
  run.write_names();
  ASSERT_EQ(run.call(), 45);
  EXPECT_FALSE(fs::exists(run.file(RunFolder::kInput)));
  expect_runtime_tail(run.read(RunFolder::kRuntime),
                      "     * ERROR IN ANALYSIS *\n     THE INPUT DATA FILE DOES NOT EXIST\n     mistyped.in: No such file or directory\n");
}

TEST(EntryPoint, RunFileThatCannotBeOpenedIsReported) {
  RunFolder run;
  run.name(22) = "no-such-folder/trace.txt";
  run.write_names();
  ASSERT_EQ(run.call(), 44);
  expect_runtime_tail(run.read(RunFolder::kRuntime),
                      "     * ERROR IN ANALYSIS *\n     A RUN FILE CANNOT BE OPENED\n"
                      "     no-such-folder/trace.txt: No such file or directory\n");
}

// A run file that cannot be written whole ends the run with a code of its own, never with "ANALYSIS COMPLETED":
// /dev/full takes the open and refuses every write, as a full disk does. The run log names the file, or, when
// the run log itself cannot be written, the console does.
TEST(EntryPoint, AFileThatCannotBeWrittenEndsTheRunWithItsOwnCode) {
  for (int line : {RunFolder::kEcho, RunFolder::kSummary}) {
    SCOPED_TRACE(line);
    RunFolder run;
    run.name(line) = "/dev/full";
    run.write_names();
    ASSERT_EQ(run.call(), 47);
    expect_runtime_tail(run.read(RunFolder::kRuntime),
                        "     * ERROR IN ANALYSIS *\n     A RUN FILE COULD NOT BE WRITTEN\n"
                        "     /dev/full: No space left on device\n");
  }
  {
    RunFolder run;
    run.name(RunFolder::kRuntime) = "/dev/full";
    run.write_names();
    testing::internal::CaptureStderr();
    const int status = run.call();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "A RUN FILE COULD NOT BE WRITTEN: /dev/full: No space left on device\n");
    EXPECT_EQ(status, 47);
  }
  {
    RunFolder run;  // a run that ends for another reason keeps its code
    run.name(RunFolder::kSummary) = "/dev/full";
    run.write_names();
    run.write(RunFolder::kStopFlag, "1\n");
    EXPECT_EQ(run.call(), 4);
  }
}

// Files the engine only reads run with no write permission and keep their bytes.
TEST(EntryPoint, ReadOnlyInputsRun) {
  RunFolder run;
  run.write(RunFolder::kMomentCurvature, "");
  const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  for (const fs::path& f : {run.file(RunFolder::kInput), run.file(RunFolder::kMomentCurvature),
                            run.path() / "Names.dat"}) {
    fs::permissions(f, read_only);
  }
  const std::string names = test::read_file(run.path() / "Names.dat");
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  EXPECT_EQ(run.read(RunFolder::kInput), test::kMinimalInput);
  EXPECT_EQ(run.read(RunFolder::kMomentCurvature), "");
  EXPECT_EQ(test::read_file(run.path() / "Names.dat"), names);
}

TEST(EntryPoint, TwoCallsInOneProcessWriteTheSameFiles) {
  RunFolder run;
  ASSERT_EQ(run.call(), 0);
  std::array<std::string, 29> first;
  for (int n = 6; n <= 28; ++n) first[n] = test::without_timing(run.read(n));
  ASSERT_EQ(run.call(), 0);
  for (int n = 6; n <= 28; ++n) EXPECT_EQ(test::without_timing(run.read(n)), first[n]) << "line " << n;
}

// A run log or report without what changes from run to run: the header's date and time, the elapsed times.
std::string without_times(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size() - 1;
    const std::string line = text.substr(at, nl + 1 - at);
    const bool time = line.find("Execution Time") != std::string::npos ||
                      line.find(" processing :") != std::string::npos ||
                      (line.find("Date:") != std::string::npos && line.find("Time:") != std::string::npos);
    if (!time) out += line;
    at = nl + 1;
  }
  return out;
}

// A group run twice in one process: the thread counts of the first call do not become the second call's default,
// so both print the same processor lines (the rule's two threads of the caller's four) and write the same files.
TEST(EntryPoint, TwoGroupRunsInOneProcessUseTheSameThreadsAndWriteTheSameFiles) {
  test::CallerThreads caller(4);
  RunFolder run;
  run.write(RunFolder::kInput, test::read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / "pipe-group-sand.in"));
  std::array<std::string, 29> first;
  for (int call = 0; call < 2; ++call) {
    SCOPED_TRACE(call);
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    EXPECT_EQ(omp_get_max_threads(), 4);
    // Two load cases and the run.
    EXPECT_EQ(test::processor_lines(run.read(RunFolder::kRuntime)),
              test::repeated("     Number Processors :  2/ 4\n", 3));
    for (int n = 6; n <= 28; ++n) {
      if (n == RunFolder::kMomentCurvature) continue;
      const std::string text = without_times(run.read(n));
      if (call == 0) {
        first[n] = text;
      } else {
        EXPECT_TRUE(text == first[n]) << "line " << n;
      }
    }
  }
  EXPECT_NE(first[RunFolder::kResults].find("COMPUTATION"), std::string::npos);
}

}  // namespace run_test
}  // namespace
}  // namespace quorl
