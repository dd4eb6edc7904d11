/*
 * Pins the exact text written at the end of a run: elapsed-time lines, the final report for a
 * status code, the case summary copied into the summary file and the timing lines. A test fills a
 * RunContext, opens the channels it needs in a temporary directory, calls ENDMSG or ELTIME and
 * compares the file read back with a literal text. The context is the only link between these
 * steps, so channels, timers and status detail must be set before the call, and the file must be
 * written out before it is read.
 */
#include "frame/endmsg.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/test_support.h"

namespace quorl {
namespace {
namespace endmsg_test {

using test::read_file;
using test::TempDir;

// The largest unit that is not zero picks the form: 59.5 stays in seconds, 60.0 moves on to
// minutes. Hours are not turned into days: 90061.5 = 25 * 3600 + 61.5 gives 25 hr, 1 min, 1 sec
// and 500 ms. The fractions used are exact in binary, so no case hangs on how a millisecond is
// rounded.
TEST(TimeLine, FourFormsByElapsedTime) {
  const struct {
    double t;
    const char* line;
  } cases[] = {
      {0.25, "     Execution Time    :  250 ms"},
      {0.0, "     Execution Time    :    0 ms"},
      {1.0, "     Execution Time    :    1 sec    0 ms"},
      {59.5, "     Execution Time    :   59 sec  500 ms"},
      {60.0, "     Execution Time    :    1 min    0 sec    0 ms"},
      {754.125, "     Execution Time    :   12 min   34 sec  125 ms"},
      {3600.0, "     Execution Time    :       1 hr    0 min    0 sec    0 ms"},
      {90061.5, "     Execution Time    :      25 hr    1 min    1 sec  500 ms"},
  };
  for (const auto& c : cases) EXPECT_EQ(time_line(c.t), c.line) << c.t;
}

// The runtime file that the final report writes for a status code, without the timing lines.
std::string report_for(Status code, const std::string& detail = "") {
  TempDir dir;
  auto owned = std::make_unique<RunContext>();  // too large for the stack
  RunContext& ctx = *owned;
  ctx.timers.processors_available = 8;
  ctx.status_detail = detail;
  // EXPECT and not ASSERT: a failed ASSERT returns without a value, which compiles only in a void
  // function.
  EXPECT_EQ(ctx.files.open(kRuntimeFile, (dir / "runtime.txt").string()), 0);
  ENDMSG(ctx, code);
  // ENDMSG has to close the file itself, as text still in the channel's buffer would be missing
  // from the read below.
  EXPECT_FALSE(ctx.files.is_open(kRuntimeFile));
  std::string text = read_file(dir / "runtime.txt");
  // Only the 8 processors are set in the timers, so these two lines come out the same for each
  // code and can be cut off the end.
  const std::string timing = "     Execution Time    :    0 ms\n     Number Processors :  1/ 8\n";
  EXPECT_EQ(text.substr(text.size() - timing.size()), timing) << text;
  return text.substr(0, text.size() - timing.size());
}

// In the fallback rows the number stands right-aligned in a field of 12 after five blanks, so 7
// ends in column 17 and -3 does too. Codes 1, 2 and 12 say UNKNOWN CODE as well, but in a fixed
// text with the number at the left.
TEST(FinalReport, EveryStatusCodeGivesItsLines) {
  const std::string err = "     * ERROR IN ANALYSIS *\n";
  const std::string below = "     PILE LENGTH EXTENDS BELOW THE BOTTOM\n";
  const std::string beyond = "     CURRENT DEPTH IS BEYOND THE EXTENT\n";
  const struct {
    Status code;
    std::string lines;
  } cases[] = {
      {0, "     ANALYSIS COMPLETED\n"},
      {1, err + "     1, UNKNOWN CODE\n"},
      {2, err + "     2, UNKNOWN CODE\n"},
      {3, err + below + "     OF THE DEEPEST LAYER, NODE\n"},
      {4, "      *** ANALYSIS STOPPED BY USER ***\n"},
      {12, err + "     12, UNKNOWN CODE\n"},
      {13, err + below + "     OF THE DEEPEST LAYER, NODE2D\n"},
      {14, err + "     DETERMINANT OF STIFFNESS MATRIX IS ZERO\n"},
      {21, err + "     WEAK ROCK, THE COHESIVE STRENGTH IS ZERO\n"},
      {22, err + beyond + "     OF INPUT CURVE FOR UNIT WEIGHT\n"},
      {23, err + beyond + "     OF INPUT CURVE FOR COHESION\n"},
      {24, err + beyond + "     OF INPUT CURVE FOR FRICTION ANGLE\n"},
      {25, err + beyond + "     OF INPUT CURVE FOR SIDE FRICTION\n"},
      {26, err + beyond + "     OF INPUT CURVE FOR SIDE RESISTANCE\n"},
      {27, err + beyond + "     OF INPUT CURVE FOR FRICTION ANGLE\n"},
      {28, err + "     SILT, THE FRICTION ANGLE IS ZERO\n"},
      {29, err + "     SILT, SLOPE ANGLE GREATER THAN FRICTION ANGLE\n"},
      {30, err + "     SAND, THE FRICTION ANGLE IS ZERO\n"},
      {31, err + "     SAND, SLOPE ANGLE GREATER THAN FRICTION ANGLE\n"},
      {32, err + "      LS CURVE, E50 VALUE IS ZERO\n"},
      {33, err + "       LS CURVE, COHESION VALUE IS ZERO\n"},
      {34, err + "      TORQUE CURVE, E50 VALUE IS ZERO\n"},
      {35, err + "      TORQUE CURVE, COHESION VALUE IS ZERO\n"},
      {36, err + "      CONVERGENCE ERROR, \n      WHILE COMPUTING AXIAL FORCES ALONG PILE\n"},
      // Codes without lines of their own: one list-directed record of the text, the code and the text.
      {7, err + "                7 , UNKNOWN CODE\n"},
      {37, err + "               37 , UNKNOWN CODE\n"},
      {-3, err + "               -3 , UNKNOWN CODE\n"},
  };
  // The report opens with a line of five blanks whatever the code, success included.
  for (const auto& c : cases) EXPECT_EQ(report_for(c.code), "     \n" + c.lines) << "status " << c.code;
}

TEST(FinalReport, DetailFollowsTheMessage) {
  EXPECT_EQ(report_for(45, "run.in: No such file or directory"),
            "     \n     * ERROR IN ANALYSIS *\n     THE INPUT DATA FILE DOES NOT EXIST\n"
            "     run.in: No such file or directory\n");
}

TEST(FinalReport, CaseSummaryLinesAreCutTrimmedAndEndedWithABlank) {
  TempDir dir;
  auto owned = std::make_unique<RunContext>();  // too large for the stack
  RunContext& ctx = *owned;
  ctx.names.line[26] = (dir / "cases.tmp").string();
  ASSERT_EQ(ctx.files.open(kSummaryFile, (dir / "summary.txt").string()), 0);
  ASSERT_EQ(ctx.files.open(kCaseSummaryFile, ctx.names.line[26], {OpenStatus::kReplace}), 0);
  // The copy keeps 120 characters and adds one blank: the 118 letters a, then "bc" out of the
  // eleven that follow. A line that is empty or all blanks is trimmed to a single blank, so with
  // the added one it comes out as two.
  const std::string long_line = std::string(118, 'a') + "bcdefghijkl";  // 129 characters
  ctx.files.write_line(kCaseSummaryFile, "  CASE 1   ");
  ctx.files.write_line(kCaseSummaryFile, "");
  ctx.files.write_line(kCaseSummaryFile, "    ");
  ctx.files.write_line(kCaseSummaryFile, long_line);
  // No runtime file is open here, and the summary must be copied all the same. The file is read
  // right afterwards, so ENDMSG must also have written its text out.
  ENDMSG(ctx, 0);
  const std::string heading = "\n\n\n\n                 *****     SUMMARY FOR LOAD CASES AND COMBINATIONS      *****\n";
  EXPECT_EQ(read_file(dir / "summary.txt"),
            heading + "  CASE 1 \n  \n  \n" + std::string(118, 'a') + "bc \n");
}

TEST(FinalReport, CaseTimingLines) {
  TempDir dir;
  auto owned = std::make_unique<RunContext>();  // too large for the stack
  RunContext& ctx = *owned;
  ctx.timers = {};
  ctx.timers.case_time = 2.5;
  ctx.timers.parallel_time = 1.25;
  ctx.timers.print_time = 0.5;
  ctx.timers.processors_available = 4;
  ctx.timers.case_thread_max = 3;
  ctx.timers.run_thread_max = 2;
  ctx.timers.run_clock = 61.0;
  ASSERT_EQ(ctx.files.open(kRuntimeFile, (dir / "runtime.txt").string()), 0);
  // The case record counts threads from case_thread_max (3/ 4), the later ones from run_thread_max
  // (2/ 4); the 61.0 of run_clock shows as 1 min 1 sec.
  ELTIME(ctx, 0);
  ELTIME(ctx, 1);
  ELTIME(ctx, 2);
  ctx.files.close_all();
  // Serial time is what the case time leaves after the parallel and the print time: 2.5 - 1.25 -
  // 0.5 = 0.75.
  EXPECT_DOUBLE_EQ(ctx.timers.serial_time, 0.75);
  EXPECT_EQ(read_file(dir / "runtime.txt"),
            "     Execution Time    :    2 sec  500 ms\n"
            "     Number Processors :  3/ 4\n"
            "     Serial processing :     0.750 sec\n"
            "     Paral. processing :     1.250 sec\n"
            "     Print. processing :     0.500 sec\n"
            "     Execution Time    :    1 min    1 sec    0 ms\n"
            "     Number Processors :  2/ 4\n"
            "     Execution Time    :    2 sec  500 ms\n"
            "     Number Processors :  2/ 4\n");
}

}  // namespace endmsg_test
}  // namespace
}  // namespace quorl
