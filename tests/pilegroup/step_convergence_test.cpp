// The convergence test of a global iteration: the reason each part passes, the verdict on the iteration, the
// balance and range an accepted step must show, the back-off from a state past a pile's closure, and the first
// iteration's symmetric tangent.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "pilegroup/cap_solver.h"
#include "pilegroup/step_acceptance.h"
#include "pilegroup/step_convergence.h"

namespace quorl {
namespace {
namespace step_convergence_test {

TEST(StepConvergence, EachPartPassesByTheFirstTestThatHolds) {
  // A tolerance of 1e-5, a floor of 1e-12, a late floor of 1e-8 from iteration 41, the maximum test at 1e-3.
  const PartTest with_max{1e-5, 1e-12, 1e-8, 41, true, 1e-3};
  const PartTest plane{1e-5, 1e-10, 0.0, 0, false, 0.0};  // no late floor, no maximum test
  struct Case {
    const char* what;
    const PartTest* test;
    int iteration;
    double err, inc, tot, max;
    PartReason reason;
  };
  const Case cases[] = {
      {"relative", &with_max, 2, 1e-5, 1e-3, 1e2, 1.0, PartReason::kRelative},
      {"increment at the floor", &with_max, 2, 1.0, 1e-12, 1e-12, 1.0, PartReason::kIncrementFloor},
      {"step sum at the floor (a swing back to the start)", &with_max, 2, 2.0, 1e-9, 5e-13, 1.0,
       PartReason::kStepSumFloor},
      {"late floor not before its iteration", &with_max, 40, 1e-2, 1e-9, 1e-7, 1.0, PartReason::kOpen},
      {"late floor from its iteration", &with_max, 41, 1e-2, 1e-9, 1e-7, 1.0, PartReason::kLateFloor},
      {"largest component within the maximum test's limit", &with_max, 2, 1e-2, 1e-4, 1e-2, 1e-3,
       PartReason::kLargestComponent},
      {"no late floor in the plane model", &plane, 60, 1e-2, 1e-9, 1e-7, 0.0, PartReason::kOpen},
      {"the plane model's floor at every iteration", &plane, 2, 1e-2, 1e-10, 1e-7, 0.0, PartReason::kIncrementFloor},
      {"a NaN passes nothing", &with_max, 50, std::numeric_limits<double>::quiet_NaN(),
       std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
       std::numeric_limits<double>::quiet_NaN(), PartReason::kOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(part_reason(*c.test, c.iteration, c.err, c.inc, c.tot, c.max), c.reason);
  }
}

TEST(StepConvergence, AStepEndsOnlyAtABalancedStateOnThePlainTestARelaxedOneOrAStall) {
  using P = PartReason;
  using S = StepReason;
  struct Case {
    const char* what;
    StepTest test;
    StepReason reason;
  };
  const Case cases[] = {
      {"the first iteration never", {1, P::kRelative, P::kRelative, false, false, false, true}, S::kFirstIteration},
      {"both parts plain", {2, P::kRelative, P::kIncrementFloor, false, false, false, true}, S::kConverged},
      {"one part open", {2, P::kRelative, P::kOpen, false, false, false, true}, S::kOpen},
      {"the open part settled by the swing guard", {2, P::kRelative, P::kOpen, false, true, false, true},
       S::kSettled},
      {"the plain test out of balance", {2, P::kRelative, P::kRelative, false, false, false, false}, S::kUnbalanced},
      {"settled out of balance", {5, P::kOpen, P::kOpen, true, true, false, false}, S::kUnbalanced},
      {"stalled and balanced", {9, P::kOpen, P::kOpen, false, false, true, true}, S::kStalled},
      {"stalled out of balance", {9, P::kOpen, P::kOpen, false, false, true, false}, S::kUnbalanced},
      {"nothing passes, balanced or not", {9, P::kOpen, P::kOpen, true, false, false, true}, S::kOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(step_reason(c.test), c.reason);
    EXPECT_EQ(accepted(c.reason), c.reason == S::kConverged || c.reason == S::kSettled || c.reason == S::kStalled);
  }
}

TEST(StepAcceptance, UnbalanceRelativeToTheForcesInPlayAndTheRangeOfTheModels) {
  // Forces (3) judged against the largest force in play, moments against it on the lever or the largest moment.
  const std::vector<double> in_play{1000.0, 10.0, 0.0, 0.0, 0.0, 0.0};
  struct Case {
    const char* what;
    std::array<double, 6> R;
    double lever, unbalance;
  };
  const Case cases[] = {
      {"balanced", {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 2.0, 0.0},
      {"a small force judged against the largest", {0.0, 0.5, 0.0, 0.0, 0.0, 0.0}, 2.0, 5e-4},
      {"a moment against that force on the lever", {0.0, 0.0, 0.0, 0.0, 0.0, 4.0}, 2.0, 2e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(relative_unbalance(c.R, in_play, 3, c.lever), c.unbalance);
  }
  // Nothing in play: any unbalance is too much; none is none.
  const std::vector<double> none(6, 0.0);
  EXPECT_EQ(relative_unbalance(std::array<double, 6>{1e-20, 0, 0, 0, 0, 0}, none, 3, 1.0),
            std::numeric_limits<double>::infinity());
  EXPECT_EQ(relative_unbalance(std::array<double, 6>{}, none, 3, 1.0), 0.0);

  // The forces in play: the largest of the load and the reactions at the state and at the attempt's first state.
  ForcesInPlay<3> f;
  f.add_reaction(std::array<double, 3>{-40.0, 5.0, 0.0});
  f.add_reaction(std::array<double, 3>{60.0, -5.0, 1.0});
  f.attempt_started();
  f.evaluated();
  f.add_reaction(std::array<double, 3>{1.0, 1.0, 3.0});
  f.set_load({50.0, -20.0, 0.0});
  EXPECT_EQ(f.magnitude(), (std::array<double, 3>{100.0, 20.0, 3.0}));

  // Translations within the longest pile (10), rotations within half a radian.
  EXPECT_TRUE(within_range(std::array<double, 3>{10.0, -3.0, 0.5}, 2, 10.0));
  EXPECT_FALSE(within_range(std::array<double, 3>{10.5, 0.0, 0.0}, 2, 10.0));
  EXPECT_FALSE(within_range(std::array<double, 3>{0.0, 0.0, -0.6}, 2, 10.0));
  EXPECT_FALSE(within_range(std::array<double, 3>{std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0}, 2, 10.0));
  // A step ends within a quarter of the longest pile: a state the iteration may pass through is no state to end at.
  EXPECT_TRUE(within_range(std::array<double, 3>{2.5, -2.5, 0.5}, 2, 10.0, kMaxAcceptedTranslationInPileLengths));
  EXPECT_FALSE(within_range(std::array<double, 3>{0.0, 2.6, 0.0}, 2, 10.0, kMaxAcceptedTranslationInPileLengths));
}

TEST(StepConvergence, AStatePastAPilesClosureIsLeftByHalfTheIncrementAtMostSixTimesAnAttempt) {
  using V = std::array<double, 2>;
  BackOff b(kStepControl.back_off);
  V delta{1.0, -0.5}, D{2.0, 0.5}, U{1.0, -0.5};  // from (1, 1)
  // The attempt's first state is not reached by an increment: the attempt fails with the pile's code.
  EXPECT_FALSE(b.apply(1, 1, delta, D, U));
  EXPECT_EQ(b.failure_code(1), 1);
  EXPECT_EQ(b.failure_code(0), 0);
  // Each back-off halves the increment and takes that half back from the state and the step's sum.
  const V states[] = {{1.5, 0.75},       {1.25, 0.875},        {1.125, 0.9375},
                      {1.0625, 0.96875}, {1.03125, 0.984375}, {1.015625, 0.9921875}};
  for (const V& expected : states) {
    ASSERT_TRUE(b.apply(3, 5, delta, D, U));
    EXPECT_EQ(D, expected);
    EXPECT_EQ((V{U[0] - D[0], U[1] - D[1]}), (V{-1.0, -1.0}));
  }
  EXPECT_FALSE(b.apply(9, 1, delta, D, U));
  EXPECT_EQ(D, states[5]);
  // An attempt that backed off and then fails on the iteration limit (code 0) fails as the pile did; one that fails
  // with a code of its own (a singular stiffness, 2) keeps it; a new attempt has backed off nothing.
  EXPECT_EQ(b.failure_code(0), 5);
  EXPECT_EQ(b.failure_code(2), 2);
  b.restart();
  EXPECT_EQ(b.failure_code(0), 0);
  EXPECT_TRUE(b.apply(2, 1, delta, D, U));
}


TEST(StepAcceptance, AStepEndedAtTheStateJudgedMustBalanceTheLoadItReports) {
  using P = PartReason;
  using S = StepReason;
  struct Case {
    const char* what;
    StepTest test;
    bool report_balanced, engaged;
    StepReason reason;
  };
  const Case cases[] = {
      {"plain, whole increments: the forces in play judge", {2, P::kRelative, P::kRelative, false, false, false, true},
       false, false, S::kConverged},
      {"plain under an engaged guard, the state judged balancing its load",
       {4, P::kRelative, P::kRelative, false, false, false, true}, true, true, S::kSettled},
      {"plain under an engaged guard, balanced in play only", {4, P::kRelative, P::kRelative, false, false, false, true},
       false, true, S::kUnbalanced},
      {"stalled, balanced in play only (a soil's push far above the load)",
       {9, P::kOpen, P::kOpen, false, false, true, true}, false, false, S::kUnbalanced},
      {"stalled, out of balance in play but within the report's measure",
       {9, P::kOpen, P::kOpen, false, false, true, false}, true, false, S::kStalled},
      {"plain and stalled, out of balance in play, the state judged balancing its load",
       {9, P::kRelative, P::kRelative, false, false, true, false}, true, false, S::kStalled},
      {"plain out of balance, no guard, no stall", {3, P::kRelative, P::kRelative, false, false, false, false}, true,
       false, S::kUnbalanced},
      {"settled by the swing guard, balancing its load", {5, P::kRelative, P::kOpen, false, true, false, false}, true,
       true, S::kSettled},
      {"settled by the swing guard, balanced in play only", {5, P::kRelative, P::kOpen, false, true, false, true},
       false, true, S::kUnbalanced},
      {"nothing passes", {9, P::kOpen, P::kOpen, false, false, false, true}, true, true, S::kOpen},
      {"the first iteration never", {1, P::kRelative, P::kRelative, false, false, true, true}, true, true,
       S::kFirstIteration},
      {"the first iteration at rest, balanced both ways",
       {1, P::kAtRest, P::kAtRest, false, false, false, true, true}, true, false, S::kAtRest},
      {"the first iteration at rest, its report out of balance",
       {1, P::kAtRest, P::kAtRest, false, false, false, true, true}, false, false, S::kUnbalanced},
      {"a part passing for its components at rest reports the state judged",
       {3, P::kRelative, P::kAtRest, false, false, false, true}, false, false, S::kUnbalanced},
      {"the same, its report balanced", {3, P::kRelative, P::kAtRest, false, false, false, true}, true, false,
       S::kAtRest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(judged_reason(c.test, c.report_balanced, c.engaged), c.reason);
  }
}

TEST(StepAcceptance, AReportIsReadAgainstItsLoadNotTheForcesInPlay) {
  // A group of two piles at y = +-2 pushed by its soil: reactions of 1000 each way, a load of 100 along Y.
  const std::array<double, 6> X{0.0, 100.0, 0.0, 0.0, 0.0, 0.0};
  ForcesInPlay<6> f;
  f.add_row(std::array<double, 6>{0.0, 1000.0, 0.0, 0.0, 0.0, 30.0}, 0.0, -2.0, 0.0);
  f.add_row(std::array<double, 6>{0.0, -900.0, 0.0, 0.0, 0.0, -20.0}, 0.0, 2.0, 0.0);
  f.set_load(X);
  // The piles' own head moments: 30 and -20 less the moments of their head forces about the origin (none: x = 0).
  EXPECT_EQ(f.own_moments, (std::array<double, 6>{0.0, 0.0, 0.0, 0.0, 0.0, 50.0}));
  const std::array<double, 6> R{0.0, 0.09, 0.0, 0.0, 0.0, 0.0};
  EXPECT_DOUBLE_EQ(relative_unbalance(R, f.magnitude(), 3, 2.0), 0.09 / 1900.0);
  EXPECT_DOUBLE_EQ(report_unbalance(R, X, f.own_moments, 3, 2.0), 9e-4);
  struct Case {
    const char* what;
    std::array<double, 6> R;
    double unbalance;
  };
  // Moments against the load's force on the lever (200), or the piles' own moments or the load's when larger.
  const Case cases[] = {
      {"a moment on the lever", {0.0, 0.0, 0.0, 0.1, 0.0, 0.0}, 0.1 / 200.0},
      {"a force against the load's largest", {0.0, 0.0, 0.05, 0.0, 0.0, 0.0}, 5e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(report_unbalance(c.R, X, f.own_moments, 3, 2.0), c.unbalance);
  }
  const std::array<double, 6> own{0.0, 0.0, 0.0, 0.0, 0.0, 400.0};
  EXPECT_DOUBLE_EQ(report_unbalance(std::array<double, 6>{0, 0, 0, 0, 0, 0.2}, X, own, 3, 2.0), 5e-4);
  // In the plane: the row's moment less its forces' about the origin, y its lateral coordinate.
  ForcesInPlay<3> plane;
  plane.add_row(std::array<double, 3>{10.0, 2.0, 7.0}, 1.0, 3.0, 0.0);  // 7 - (1 * 2 - 3 * 10) = 35
  EXPECT_DOUBLE_EQ(plane.own_moments[2], 35.0);
  // A load of nothing: any unbalance is too much, but for the force the piles resolve, where given (a tangent of
  // 1e5 per length and 4e4 per radian over a closure of 1e-6 on the lever of 2: 0.1 and 0.02).
  EXPECT_EQ(report_unbalance(R, std::array<double, 6>{}, own, 3, 2.0), std::numeric_limits<double>::infinity());
  std::array<double, 36> K{};
  for (std::size_t i = 0; i < 6; ++i) K[i + 6 * i] = i < 3 ? -1e5 : -4e4;
  ForcesInPlay<6> nothing;
  nothing.resolve(K, 3, 1e-6, 2.0);
  EXPECT_DOUBLE_EQ(nothing.resolved[1], 0.1);
  EXPECT_DOUBLE_EQ(nothing.resolved[4], 0.02);
  const std::array<double, 6> round_off{0.0, 1e-14, 0.0, 1e-15, 0.0, 0.0};
  EXPECT_DOUBLE_EQ(report_unbalance(round_off, std::array<double, 6>{}, std::array<double, 6>{}, 3, 2.0,
                                    nothing.resolved),
                   1e-13);
  EXPECT_DOUBLE_EQ(relative_unbalance(round_off, nothing.magnitude(), 3, 2.0), 1e-13);
  // A torsion alone: its forces are read against its moment over the lever (1000 / 2), not against no force.
  const std::array<double, 6> torsion{0.0, 0.0, 0.0, 1000.0, 0.0, 0.0};
  EXPECT_DOUBLE_EQ(report_unbalance(std::array<double, 6>{0, 0.25, 0, 0, 0, 0}, torsion, own, 3, 2.0), 5e-4);
  EXPECT_DOUBLE_EQ(report_unbalance(std::array<double, 6>{0, 0, 0, 0.5, 0, 0}, torsion, own, 3, 2.0), 5e-4);
}

TEST(StepConvergence, AComponentIsAtRestWhereThePilesCannotTellItsMovementFromNone) {
  struct Case {
    const char* what;
    double inc, tot;
    bool rotation, at_rest;
  };
  // Closure 1e-6 on a lever of 2.
  const Case cases[] = {
      {"round-off beside a turn", 4e-9, 7e-9, false, true},
      {"a movement the piles resolve", 4e-9, 3e-6, false, false},
      {"an increment the piles resolve", 2e-6, 7e-9, false, false},
      {"a turn at round-off", 1e-7, -4e-7, true, true},
      {"a turn the lever makes resolved", 1e-7, 6e-7, true, false},
      {"exactly nothing", 0.0, 0.0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(at_rest(c.inc, c.tot, c.rotation, 2.0, 1e-6), c.at_rest);
  }
}

TEST(StepAcceptance, UnderAMovingSoilAStepShortOfTheLoadMayStartTheNextWithoutBeingReported) {
  using P = PartReason;
  using S = StepReason;
  const StepTest stalled_in_play{9, P::kOpen, P::kOpen, false, false, true, true};
  const StepTest plain{2, P::kRelative, P::kRelative, false, false, false, true};
  struct Case {
    const char* what;
    StepTest test;
    bool report_balanced, engaged, whole_load, moving_soil;
    IterationVerdict verdict;
    bool load_given = true;
  };
  const Case cases[] = {
      {"a stall balanced in play only, short of the load, the soil moving", stalled_in_play, false, false, false, true,
       {S::kStalled, false}},
      {"the same at the whole load", stalled_in_play, false, false, true, true, {S::kUnbalanced, false}},
      {"the same without a moving soil", stalled_in_play, false, false, false, false, {S::kUnbalanced, false}},
      {"a stall balancing its load", stalled_in_play, true, false, true, true, {S::kStalled, true}},
      {"the plain test, whole increments", plain, false, false, true, false, {S::kConverged, true}},
      {"the plain test under an engaged guard, balanced in play only, short of the load", plain, false, true, false,
       true, {S::kConverged, false}},
      {"the plain test, balanced in play only, short of the load, the soil moving", plain, false, false, false, true,
       {S::kConverged, false}},
      {"the same, its report balanced", plain, true, false, false, true, {S::kConverged, true}},
      {"the plain test at the whole load, balanced in play only, the soil moving", plain, false, false, true, true,
       {S::kUnbalanced, false}},
      {"the same, its report balanced", plain, true, false, true, true, {S::kConverged, true}},
      {"the plain test at the whole load of nothing, the soil moving", plain, false, false, true, true,
       {S::kConverged, true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const IterationVerdict v = iteration_verdict(c.test, c.report_balanced, c.engaged, c.whole_load, c.moving_soil,
                                                 c.load_given);
    EXPECT_EQ(v.reason, c.verdict.reason);
    EXPECT_EQ(v.reportable, c.verdict.reportable);
  }
}

// `rows` (row by row) as an N x N matrix by columns.
template <std::size_t N>
std::array<double, N * N> by_columns(const std::array<double, N * N>& rows) {
  std::array<double, N * N> K{};
  for (std::size_t r = 0; r < N; ++r) {
    for (std::size_t c = 0; c < N; ++c) K[r + N * c] = rows[N * r + c];
  }
  return K;
}

TEST(StepControl, TheFirstTangentIsMadeSymmetricUnlessThatSendsTheIncrementFarBack) {
  struct Case {
    const char* what;
    std::array<double, 9> rows;
    std::array<double, 3> R;
    bool symmetric;
  };
  // A pinned row's lateral movement against an embedded cap's rotation: the symmetric form's determinant is
  // negative, the tangent's own positive; the symmetric increment goes 177 times as far, back against the other.
  const std::array<double, 9> far_apart{8.547834887e6, 0.0,         8.456392885e7, 1.082145452e5, 5.992622199e5,
                                        -2.001316053e8, 8.456392885e7, 0.0,         1.766235118e10};
  const Case cases[] = {
      {"coupling a little apart", {4.0, 1.0, 0.0, 1.2, 3.0, 0.5, 0.0, 0.4, 2.0}, {1.0, 1.0, 0.0}, true},
      {"coupling far apart", far_apart, {7.467112e4, 6.1234e3, 6.020750625e5}, false},
      // A symmetric form of another orientation whose increment turns back, but goes not even twice as far.
      {"turned back, not far", {1.0, 3.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}, {1.0, 0.0, 0.0}, true},
      {"a singular tangent", {1.0, 2.0, 0.0, 1.0, 2.0, 0.0, 0.0, 0.0, 1.0}, {1.0, 0.0, 0.0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::array<double, 9> K = by_columns<3>(c.rows);
    std::array<double, 9> T = K;
    EXPECT_EQ((symmetrize_first_tangent<3, 2>(T, c.R, kStepControl.first_tangent.reach)), c.symmetric);
    std::array<double, 9> S = K;
    symmetrize<3>(S);
    EXPECT_EQ(T, c.symmetric ? S : K);
  }
}

}  // namespace step_convergence_test
}  // namespace
}  // namespace quorl
