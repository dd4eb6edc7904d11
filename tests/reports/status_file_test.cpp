// The status file: every line of the log of the analysed loads, in the order a run with cases, points,
// combinations and envelopes writes them.
#include "reports/status_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/channels.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace status_file_test {

using test::read_file;
using test::TempDir;

// Calls the writers one after another on a single channel and compares the whole file once at the
// end, so the order of the calls is part of what is checked: moving, adding or dropping a call
// needs the same change in the expected text.
TEST(StatusFile, EveryLineOfARun) {
  TempDir dir;
  auto owned = std::make_unique<RunContext>();  // too large for the stack
  RunContext& ctx = *owned;
  const char* title[] = {"BRID", "GE P", "IER ", "FOUN", "DATI", "ON  "};
  // Every word is blanked first, so the words after the six title words print as blanks: 22
  // characters of title and 58 blanks make the 80-column line expected below.
  for (auto& word : ctx.title.line1) word = "    ";
  for (int k = 0; k < 6; ++k) ctx.title.line1[static_cast<std::size_t>(k)] = title[k];
  ASSERT_EQ(ctx.files.open(kStatusFile, (dir / "status.txt").string()), 0);

  status_computation_results(ctx);
  status_series(ctx, false);
  status_case(ctx, false, 1);
  // Writes two lines, the second already carrying code 9, so no outcome call follows for case 1.
  status_not_analysed(ctx);
  status_case(ctx, false, 2);
  status_target_point(ctx, 1, 2, 1.5);
  status_target_trial(ctx, 3, 0.755);
  // This outcome and the next print the same words, so only the codes, 10 and 1, tell them apart
  // in the log.
  status_outcome(ctx, LoadOutcome::kTargetNotReached);
  status_outcome(ctx, LoadOutcome::kCompleted);
  status_total_load(ctx);
  // The third argument is a fraction of the total load, printed as a percentage: 0.4375 gives
  // 43.75 %.
  status_outcome(ctx, LoadOutcome::kPartial, 0.4375);
  status_case(ctx, false, 3);
  status_dof_level(ctx, 1, 1);
  status_outcome(ctx, LoadOutcome::kNoCapConvergence);
  status_dof_skipped(ctx);
  status_dof_level(ctx, 2, 2);
  status_outcome(ctx, LoadOutcome::kNoPileConvergence);
  status_pushover_step(ctx, 2, 4, -0.25);
  status_outcome(ctx, LoadOutcome::kSingularStiffness);
  // Extent 1 gives the minimum envelope and 2 the maximum; the extent is also the number after
  // ENV. The argument before it selects load cases (1) or combinations (2).
  for (int extent = 1; extent <= 2; ++extent) {
    status_envelope(ctx, 1, extent);
    status_envelope_done(ctx);
  }
  status_series(ctx, true);
  status_case(ctx, true, 12);
  for (int extent = 1; extent <= 2; ++extent) {
    status_envelope(ctx, 2, extent);
    status_envelope_done(ctx);
  }
  ctx.files.close(kStatusFile);

  // The std::string of blanks makes each + a string concatenation; neighbouring literals are
  // joined before it.
  const std::string expected =
      "COMPUTATION RESULTS\n"
      "BRIDGE PIER FOUNDATION" + std::string(58, ' ') + "\n"
      "LOAD CASES RESULTS \n"
      "LOAD CASE :     1\n"
      "       ANALYSIS TO NOT RUN   \n"
      "     9 ANALYSIS NOT PERFORMED\n"
      "LOAD CASE :     2\n"
      "      STIFFNESS ESTIMATION, POINT :    1/   2 FACTOR :      1.50000\n"
      "      STIFFNESS ESTIMATION, ITER :     3 FACTOR :      0.75500\n"
      "    10 ANALYSIS COMPLETED\n"
      "    1 ANALYSIS COMPLETED\n"
      "      ANALYSIS DUE TO TOTAL LOAD\n"
      "    2 SOLUTION AT    43.75 % OF THE TOTAL LOAD\n"
      "LOAD CASE :     3\n"
      "      DOF :     1 POINT :     1\n"
      "    3 NO CONVERGENCE ON PILE CAP\n"
      "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n"
      "      DOF :     2 POINT :     2\n"
      "    6 NO CONVERGENCE ON PILES   \n"
      "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    2/   4 FACTOR :     -0.25000\n"
      "    7 SINGULAR STIFFNESS MATRIX \n"
      "LOAD CASE ENV : 1\n"
      "      MINIMUM ENVELOPE\n"
      "    1 CALCULATED AND PRINTED\n"
      "LOAD CASE ENV : 2\n"
      "      MAXIMUM ENVELOPE\n"
      "    1 CALCULATED AND PRINTED\n"
      "LOAD COMBINATIONS RESULTS \n"
      "LOAD COMB. :    12\n"
      "LOAD COMB. ENV : 1\n"
      "      MINIMUM ENVELOPE\n"
      "    1 CALCULATED AND PRINTED\n"
      "LOAD COMB. ENV : 2\n"
      "      MAXIMUM ENVELOPE\n"
      "    1 CALCULATED AND PRINTED\n";
  EXPECT_EQ(read_file(dir / "status.txt"), expected);
}

}  // namespace status_file_test
}  // namespace
}  // namespace quorl
