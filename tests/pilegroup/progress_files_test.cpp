// The progress file and the stop flag: the lines of the cases and of the cap iterations in every form, the file
// rewritten at each write, a file that cannot be written passed over, and the stop flag read right after the
// iteration's line; and the one processor count of a run.
#include "pilegroup/progress_files.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace progress_files_test {

using test::read_file;
using test::TempDir;
using test::write_file;

// Each number is right-aligned in three columns, so 2 of 5 prints as "  2/  5" while 100 of 100
// fills the field. The first argument picks the case or combination wording, the last one STARTED
// or FINISHED. Three line feeds end the text, so it takes three lines, as many as an iteration's
// text.
TEST(ProgressText, CasesAndCombinationsStartAndFinish) {
  EXPECT_EQ(series_progress_text(false, 2, 5, false), "- ANALYSIS FOR LOAD CASE   2/  5 STARTED\n\n\n");
  EXPECT_EQ(series_progress_text(false, 100, 100, true), "- ANALYSIS FOR LOAD CASE 100/100 FINISHED\n\n\n");
  EXPECT_EQ(series_progress_text(true, 1, 2, false), "- ANALYSIS FOR LOAD COMB.   1/  2 STARTED\n\n\n");
  EXPECT_EQ(series_progress_text(true, 1, 2, true), "- ANALYSIS FOR LOAD COMB.   1/  2 FINISHED\n\n\n");
}

// Run state shared by the file tests: case 2 of 5, with two combinations. googletest builds a new
// fixture for each test, so changes to the context don't carry over.
class Progress : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();  // too large for the stack
    // Slots 13 and 18 hold the paths of the progress file and the stop flag. Neither file is
    // created here; a test that needs a flag writes it itself.
    ctx_->names.line[13] = (dir_ / "progress.txt").string();
    ctx_->names.line[18] = (dir_ / "stop.txt").string();
    ctx_->options.load_cases = 5;
    ctx_->options.load_combinations = 2;
    ctx_->state.current_case = 2;
    // These two values give the "( 3/16 proc.)" of the iteration lines.
    ctx_->timers.case_thread_max = 3;
    ctx_->timers.processors_available = 16;
  }
  std::string progress() const { return read_file(dir_ / "progress.txt"); }

  TempDir dir_;
  // Declared after dir_ and so destroyed before it.
  std::unique_ptr<RunContext> ctx_;
};

// The heading names the case; the second line depends on the point. A single point, or the last of
// the seven, prints STEP alone. Otherwise DOF gives point and loop, POINT with the target flag
// gives the same pair, and POINT in a pushover gives the step out of points - 1, so 5 points print
// "2/  4".
TEST_F(Progress, TheStepLineFollowsThePointOfTheCase) {
  const std::string kCase = "- ANALYSIS FOR LOAD CASE   2/  5 ( 3/16 proc.)\n";
  // No dot follows COMB here, unlike the started and finished lines.
  const std::string kComb = "- ANALYSIS FOR LOAD COMB   1/  2 ( 3/16 proc.)\n";
  using E = ProgressEvent;
  // TCUR has four decimals without a prefix and for DOF in the plane model, but three for DOF in
  // three dimensions and for POINT. The tcur values are exact binary fractions, so rounding can't
  // blur the expected digits.
  const struct {
    const char* what;
    int points, point, loop, target_flag, pushover_step, dimension, combination;
    E event;
    int step;
    double tcur;
    int iteration;
    std::string text;
  } cases[] = {
      {"one point", 1, 1, 1, 0, 0, 3, 0, E::kIteration, 3, 0.75, 12,
       kCase + " STEP:    3 TCUR:    0.7500 ITERATION:   12\n"},
      {"one point, step done", 1, 1, 1, 0, 0, 3, 0, E::kStepCompleted, 3, 0.5, 12,
       kCase + " STEP:    3 TCUR:    0.5000 COMPLETED\n"},
      {"one point, load done", 1, 1, 1, 0, 0, 3, 0, E::kLoadCompleted, 3, 0.5, 12, kCase + " STEP:    3 COMPLETED\n"},
      {"the total load after the degrees of freedom", 7, 7, 1, 0, 0, 3, 0, E::kIteration, 1, 1.0, 2,
       kCase + " STEP:    1 TCUR:    1.0000 ITERATION:    2\n"},
      {"level 2 of degree of freedom 3", 7, 3, 2, 0, 0, 3, 0, E::kIteration, 1, 0.75, 4,
       kCase + " DOF:  3/  2 STEP:    1 TCUR:    0.750 ITERATION:    4\n"},
      {"level 2 of degree of freedom 3, step done", 7, 3, 2, 0, 0, 3, 0, E::kStepCompleted, 1, 0.5, 4,
       kCase + " DOF:  3/  2 STEP:    1 TCUR:    0.500 COMPLETED\n"},
      {"level 2 of degree of freedom 3, load done", 7, 3, 2, 0, 0, 3, 0, E::kLoadCompleted, 1, 0.5, 4,
       kCase + " DOF:  3/  2 STEP:    1 COMPLETED\n"},
      {"a degree of freedom of the plane model", 4, 3, 2, 0, 0, 2, 0, E::kIteration, 1, 0.75, 4,
       kCase + " DOF:  3/  2 STEP:    1 TCUR:    0.7500 ITERATION:    4\n"},
      {"trial 4 of a target point", 3, 1, 4, 1, 0, 3, 0, E::kIteration, 2, 1.0, 1,
       kCase + " POINT:  1/  4 STEP:    2 TCUR:    1.000 ITERATION:    1\n"},
      {"the plane model's target point", 3, 2, 1, 1, 0, 2, 0, E::kIteration, 2, 0.125, 9,
       kCase + " POINT:  2/  1 STEP:    2 TCUR:    0.125 ITERATION:    9\n"},
      {"pushover step 2 of 4, step done", 5, 2, 1, 0, 1, 3, 0, E::kStepCompleted, 2, 0.25, 1,
       kCase + " POINT:  2/  4 STEP:    2 TCUR:    0.250 COMPLETED\n"},
      {"pushover step 2 of 4, load done", 5, 2, 1, 0, 1, 3, 0, E::kLoadCompleted, 2, 0.25, 1,
       kCase + " POINT:  2/  4 STEP:    2 COMPLETED\n"},
      {"a combination", 1, 1, 1, 0, 0, 3, 1, E::kIteration, 10, 0.0625, 100,
       kComb + " STEP:   10 TCUR:    0.0625 ITERATION:  100\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows share one context, so each row sets every field that the table varies; a value left
    // from the row before would change the text.
    CaseControl& cc = ctx_->case_control;
    cc.points = c.points;
    cc.current_point = c.point;
    cc.current_loop = c.loop;
    cc.pushover_step = c.pushover_step;
    // Zero means a load case. With 1 the heading turns to combination 1 of 2, although
    // current_case is still 2.
    cc.current_combination = c.combination;
    ctx_->target.target_flag = c.target_flag;
    ctx_->options.dimension = c.dimension;
    EXPECT_EQ(iteration_progress_text(*ctx_, c.event, c.step, c.tcur, c.iteration), c.text + "\n");
  }
}

// The second text would expose appending. The third is shorter than the second, so it would also
// expose an overwrite that left the old tail in place.
TEST_F(Progress, EachWriteReplacesTheFile) {
  write_series_progress(*ctx_, false, 2, 5, false);
  EXPECT_EQ(progress(), "- ANALYSIS FOR LOAD CASE   2/  5 STARTED\n\n\n");
  // The 1.0 and the 3 don't show in the expected text, because a completed load prints its step
  // only.
  write_iteration_progress(*ctx_, ProgressEvent::kLoadCompleted, 4, 1.0, 3);
  EXPECT_EQ(progress(), "- ANALYSIS FOR LOAD CASE   2/  5 ( 3/16 proc.)\n STEP:    4 COMPLETED\n\n");
  write_series_progress(*ctx_, false, 2, 5, true);
  EXPECT_EQ(progress(), "- ANALYSIS FOR LOAD CASE   2/  5 FINISHED\n\n\n");
}

TEST_F(Progress, TheStopFlagIsReadRightAfterTheIterationLine) {
  const struct {
    const char* what;
    const char* flag;  // nullptr: no file
    bool stop;
  } cases[] = {
      {"1 asks for a stop", "1\n", true},
      {"the first value counts", " 1, 7\n", true},
      {"2 is ignored", "2\n", false},
      {"text is ignored", "stop\n", false},
      {"an empty file goes on", "", false},
      {"no file goes on", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing both files keeps an earlier row's flag or progress line from deciding this row.
    // Removing a file that doesn't exist is no error.
    std::filesystem::remove(dir_ / "stop.txt");
    if (c.flag != nullptr) write_file(dir_ / "stop.txt", c.flag);
    std::filesystem::remove(dir_ / "progress.txt");
    Status status = status::kOk;
    EXPECT_EQ(iteration_checkpoint(*ctx_, 1, 0.5, 7, status), c.stop);
    // The return value and the status must agree: a stop sets kStoppedByUser, anything else leaves
    // kOk untouched.
    EXPECT_EQ(status, c.stop ? status::kStoppedByUser : status::kOk);
    // The line is expected even when the flag asks for a stop.
    EXPECT_NE(progress().find(" ITERATION:    7\n"), std::string::npos);
    // Both channels must be closed again, since the next round removes and rewrites these files.
    EXPECT_FALSE(ctx_->files.is_open(kStopFlagFile));
    EXPECT_FALSE(ctx_->files.is_open(kProgressFile));
  }
}

TEST_F(Progress, AProgressFileThatCannotBeWrittenIsPassedOver) {
  ctx_->names.line[13] = (dir_ / "missing-folder" / "progress.txt").string();
  // A flag of 0 asks for no stop, so any change of the status below would have to come from the
  // failed write.
  write_file(dir_ / "stop.txt", "0\n");
  Status status = status::kOk;
  write_series_progress(*ctx_, false, 2, 5, false);
  EXPECT_FALSE(iteration_checkpoint(*ctx_, 1, 0.5, 7, status));
  EXPECT_EQ(status, status::kOk);
  // The missing folder isn't created to make the write succeed.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing-folder"));
}

// The processor count of the progress lines, the timing lines and the thread rule is the threading run-time's
// default maximum of threads as the caller left it (OMP_NUM_THREADS, the CPUs the process may use, or a host's
// own setting), read once at the start of the run; the run leaves that default as it found it.
TEST(ProcessorCount, TheRunReadsTheCallersDefaultMaximumOfThreads) {
  // The count after the slash is the caller's maximum, right-aligned in two columns; the one
  // before it is 1 in these runs.
  const struct {
    int threads;
    const char* line;
  } cases[] = {{3, "     Number Processors :  1/ 3\n"},
               {1, "     Number Processors :  1/ 1\n"},
               {12, "     Number Processors :  1/12\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.threads);
    // Set before run.call(), which reads the default at its start, and still in force at the last
    // check of the round.
    test::CallerThreads caller(c.threads);
    test::RunFolder run;
    ASSERT_EQ(run.call(), 0);
    EXPECT_EQ(test::processor_lines(run.read(test::RunFolder::kRuntime)), c.line);
    EXPECT_EQ(omp_get_max_threads(), c.threads);
  }
}

}  // namespace progress_files_test
}  // namespace
}  // namespace quorl
