// The load stepping of the cap iterations: steps of the first length, the last cut short to end at the full load,
// a failed step retried at half its length down to the minimum, the restart of a load under the rows' soil
// movement, a load about to be abandoned that goes on from its last part, and how far the load went.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pilegroup/load_stepper.h"

namespace quorl {
namespace {
namespace load_stepper_test {

TEST(LoadStepper, VerdictsOfARunOfAttempts) {
  // Each attempt starts a step; 'A' converges, 'F' fails.
  struct Case {
    const char* what;
    double first, minimum;
    bool rows_move;
    std::string attempts;
    std::vector<StepVerdict> verdicts;
    double tcur, dtcur, converged;  // after the last attempt
    int steps;
    bool running;
    LoadVerdict load;
  };
  using V = StepVerdict;
  const Case cases[] = {
      {"steps that add up to the whole", 0.25, 0.01, false, "AAAA", {V::kNext, V::kNext, V::kNext, V::kDone},
       1.25, 0.25, 1.0, 4, false, LoadVerdict::kCarried},
      {"the last step cut short to end at the whole", 0.4, 0.01, false, "AAA", {V::kNext, V::kPinned, V::kDone},
       1.4, 0.4, 1.0, 3, false, LoadVerdict::kCarried},
      // A retry of a step cut short goes half the way left, and counts as the same step.
      {"a step cut short fails", 0.4, 0.01, false, "AAF", {V::kNext, V::kPinned, V::kRetry}, 0.9, 0.1, 0.8, 2,
       true, LoadVerdict::kCarried},
      {"halved from the last converged fraction", 0.5, 0.1, false, "AFA", {V::kNext, V::kRetry, V::kNext}, 1.0,
       0.25, 0.75, 2, true, LoadVerdict::kCarried},
      {"half the step below the minimum, after a part", 0.5, 0.3, false, "AF", {V::kNext, V::kAbandoned},
       kAbandonedFraction, 0.25, 0.5, 2, false, LoadVerdict::kCarried},
      {"the first step never converges", 0.5, 0.2, false, "FF", {V::kRetry, V::kAbandoned}, kAbandonedFraction,
       0.125, 0.0, 1, false, LoadVerdict::kNotCarried},
      // The half of a step cut short is tested against the minimum within the round-off of the fractions' sums.
      {"the half of a step cut short at the minimum", 0.9, 0.05, false, "AF", {V::kPinned, V::kRetry}, 0.95, 0.05,
       0.9, 1, true, LoadVerdict::kCarried},
      // Under the rows' whole soil movement a failure after a converged step starts the load over, once.
      {"a restart under the rows' soil movement", 0.5, 0.1, true, "AFAF",
       {V::kNext, V::kRestart, V::kNext, V::kRetry}, 0.75, 0.25, 0.5, 3, true, LoadVerdict::kCarried},
      {"a failed first step under the soil movement is halved", 0.5, 0.1, true, "FF", {V::kRetry, V::kRetry}, 0.125,
       0.125, 0.0, 0, true, LoadVerdict::kNotCarried},
      {"a first step beyond the whole", 1.5, 0.1, false, "", {}, 1.5, 1.5, 0.0, 0, false, LoadVerdict::kNoStep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadStepper s(c.first, c.minimum, 1e-14, c.rows_move);
    std::vector<StepVerdict> verdicts;
    for (char a : c.attempts) {
      ASSERT_TRUE(s.running());
      s.begin_step();
      // A failure that would abandon the load is foreseen, and only such a one.
      const bool foreseen = s.abandons_on_failure();
      verdicts.push_back(a == 'A' ? s.accept() : s.fail());
      if (a == 'F') {
        EXPECT_EQ(foreseen, verdicts.back() == V::kAbandoned) << verdicts.size();
      }
    }
    EXPECT_EQ(verdicts, c.verdicts);
    EXPECT_DOUBLE_EQ(s.fraction(), c.tcur);
    EXPECT_DOUBLE_EQ(s.step_length(), c.dtcur);
    EXPECT_DOUBLE_EQ(s.converged(), c.converged);
    EXPECT_EQ(s.steps(), c.steps);
    EXPECT_EQ(s.running(), c.running);
    EXPECT_EQ(s.verdict(), c.load);
  }
}

TEST(LoadStepper, ALoadAboutToBeAbandonedGoesOnFromItsLastPartAtTheFirstStep) {
  struct Case {
    const char* what;
    double first, minimum;
    std::string attempts;  // before the last, failed attempt, which is resumed instead
    double tcur, dtcur, converged;
    int steps;
  };
  const Case cases[] = {
      {"after a part", 0.25, 0.2, "AA", 0.75, 0.25, 0.5, 2},
      {"cut short to end at the whole", 0.4, 0.3, "AA", 1.0, 0.4, 0.8, 2},
      {"before any part", 0.5, 0.3, "", 0.5, 0.5, 0.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadStepper s(c.first, c.minimum, 1e-14, false);
    for (char a : c.attempts) {
      s.begin_step();
      if (a == 'A') s.accept();
    }
    s.begin_step();
    ASSERT_TRUE(s.abandons_on_failure());
    s.resume();
    EXPECT_TRUE(s.running());
    EXPECT_DOUBLE_EQ(s.fraction(), c.tcur);
    EXPECT_DOUBLE_EQ(s.step_length(), c.dtcur);
    EXPECT_DOUBLE_EQ(s.converged(), c.converged);
    EXPECT_EQ(s.steps(), c.steps);
    EXPECT_EQ(s.end_flag(), -1);
  }
}

TEST(LoadStepper, AStepWithinTheRoundOffFails) {
  LoadStepper s(1e-15, 1e-16, 1e-14, false);
  EXPECT_TRUE(s.below_round_off());
  EXPECT_FALSE(LoadStepper(1e-6, 1e-6, 1e-14, false).below_round_off());
}

}  // namespace load_stepper_test
}  // namespace
}  // namespace quorl
