// The target-deflection search: the factor rule over the trials so far, the target data of a case, and the
// sequence of factors of the points of a case.
#include "pilegroup/target_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace quorl {
namespace {
namespace target_search_test {

using Pair = std::pair<double, double>;  // (deflection, factor)

TargetControl with_history(const std::vector<Pair>& pairs, double target, double factor = 0.0) {
  TargetControl tc;
  tc.target = target;
  tc.factor = factor;
  for (const Pair& p : pairs) {
    ++tc.history_count;
    tc.history_deflection(tc.history_count) = p.first;
    tc.history_factor(tc.history_count) = p.second;
  }
  return tc;
}

std::vector<Pair> history_of(const TargetControl& tc) {
  std::vector<Pair> h;
  for (int k = 1; k <= tc.history_count; ++k) h.emplace_back(tc.history_deflection(k), tc.history_factor(k));
  return h;
}

TEST(TARGFAC, InterpolatesExtrapolatesAndSortsTheNewestPair) {
  const struct {
    const char* what;
    std::vector<Pair> pairs;  // the newest last
    double target;
    double factor;
    std::vector<Pair> sorted;
  } cases[] = {
      {"between two trials", {{0.2, 0.0}, {0.6, 1.0}}, 0.5, 0.75, {{0.2, 0.0}, {0.6, 1.0}}},
      {"below every deflection: the two smallest factors",
       {{0.2, 0.0}, {0.6, 1.0}, {1.0, 2.0}}, 0.1, -0.25, {{0.2, 0.0}, {0.6, 1.0}, {1.0, 2.0}}},
      {"above every deflection: the two largest factors",
       {{0.2, 0.0}, {0.6, 1.0}, {1.0, 2.0}}, 1.4, 3.0, {{0.2, 0.0}, {0.6, 1.0}, {1.0, 2.0}}},
      {"the newest factor is the smallest: it moves to the front",
       {{0.2, 0.5}, {0.6, 1.0}, {0.1, 0.25}}, 0.4, 0.75, {{0.1, 0.25}, {0.2, 0.5}, {0.6, 1.0}}},
      {"the newest factor falls in the middle",
       {{0.2, 0.0}, {1.0, 2.0}, {0.6, 1.0}}, 0.8, 1.5, {{0.2, 0.0}, {0.6, 1.0}, {1.0, 2.0}}},
      {"a target on a trial's deflection", {{0.2, 0.0}, {0.6, 1.0}, {1.0, 2.0}}, 0.6, 1.0,
       {{0.2, 0.0}, {0.6, 1.0}, {1.0, 2.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TargetControl tc = with_history(c.pairs, c.target);
    TARGFAC(tc);
    EXPECT_DOUBLE_EQ(tc.factor, c.factor);
    EXPECT_EQ(history_of(tc), c.sorted);

    // A negative target under the load reversed: the same search mirrored, the same factor.
    const auto mirrored = [](std::vector<Pair> pairs) {
      for (Pair& p : pairs) p.first = -p.first;
      return pairs;
    };
    TargetControl mirror = with_history(mirrored(c.pairs), -c.target);
    TARGFAC(mirror);
    EXPECT_DOUBLE_EQ(mirror.factor, c.factor) << "mirrored";
    EXPECT_EQ(history_of(mirror), mirrored(c.sorted)) << "mirrored";
  }
}

TEST(TARGFAC, EqualBracketingDeflectionsKeepThePreviousFactor) {
  TargetControl tc = with_history({{0.3, 0.0}, {0.3, 1.0}}, 0.5, /*factor=*/1.0);
  TARGFAC(tc);
  EXPECT_EQ(tc.factor, 1.0);
  EXPECT_TRUE(std::isfinite(tc.factor));
}

TEST(TARGFAC, AnEmptyHistoryGivesFactorZero) {
  TargetControl tc = with_history({}, 0.5, /*factor=*/0.7);
  TARGFAC(tc);
  EXPECT_EQ(tc.factor, 0.0);
}

// Stiffness values of a target case with two levels (n = 2) and the twelve target values after them.
CaseControl target_case(double mode, double dof, double trials, double component_only) {
  CaseControl cc;
  const double values[] = {1.0, 2.0, mode, dof, 0.1, 0.5, 0.3, 0.01, 0.02, 0.03, 5.0, trials, 1.0, component_only};
  cc.analysis_kind = 11;
  cc.stiffness_count = 14;
  for (int k = 1; k <= 14; ++k) cc.stiffness(k) = values[k - 1];
  return cc;
}

TEST(TargetData, DecodesTheValuesAfterTheLevels) {
  const struct {
    const char* what;
    CaseControl cc;
    int dimension;
    int dof, trials, component_only;
    double tolerance, target_at_level_2;
  } cases[] = {
      {"search of Y", target_case(1.0, 2.9, 7.0, 1.0), 3, 2, 7, 1, 5.0, 1.0},
      {"more trials than the history holds", target_case(1.0, 2.0, 50.0, 0.0), 3, 2, 19, 0, 5.0, 1.0},
      {"no trials: one runs", target_case(1.0, 2.0, 0.0, 0.0), 3, 2, 1, 0, 5.0, 1.0},
      {"each level once: tolerance 1, one trial, whole load", target_case(0.0, 5.0, 7.0, 1.0), 3, 5, 1, 0, 1.0,
       0.04},
      // The plane model's degree of freedom 3 is the rotation about Z, whether given as 3 or as 6: its target
      // is the rotation's (0.03), not the displacement along Z (0.3).
      {"rotation Z of the plane model, given as 6", target_case(1.0, 6.0, 3.0, 1.0), 2, 3, 3, 1, 5.0, 0.06},
      {"rotation Z of the plane model, given as 3", target_case(1.0, 3.0, 3.0, 1.0), 2, 3, 3, 1, 5.0, 0.06},
      {"displacement Z of the spatial model", target_case(1.0, 3.0, 3.0, 1.0), 3, 3, 3, 1, 5.0, 0.6},
      {"rotation X in the plane model: none", target_case(1.0, 4.0, 3.0, 1.0), 2, 0, 3, 0, 5.0, 0.0},
      {"past rotation Z: none", target_case(1.0, 7.0, 3.0, 1.0), 3, 0, 3, 0, 5.0, 0.0},
      {"no degree of freedom", target_case(1.0, 0.0, 3.0, 1.0), 3, 0, 3, 0, 5.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TargetData t = target_data(c.cc, c.dimension);
    EXPECT_EQ(t.levels, 2);
    EXPECT_EQ(t.dof, c.dof);
    EXPECT_EQ(t.trials, c.trials);
    EXPECT_EQ(t.component_only, c.component_only);
    EXPECT_EQ(t.tolerance, c.tolerance);
    EXPECT_EQ(t.geometric, 1);
    TargetControl tc;
    begin_target_point(tc, t, 2, c.cc.stiffness(2));
    EXPECT_EQ(tc.target_flag, 1);
    EXPECT_DOUBLE_EQ(tc.target, c.target_at_level_2);
  }
  EXPECT_EQ(target_offset(14), 2);
  EXPECT_EQ(target_offset(12), 12);
}

// One trial: the iteration leaves the deflection of the factor and the search state.
void run_trial(TargetControl& tc, double deflection, int state = 2) {
  tc.computed = deflection;
  tc.search_state = state;
  if (tc.search_state > 0) record_target_trial(tc);
}

// A whole search over a stand-in response of the cap (the deflection of a factor) as the driver runs it: the
// factors 0, 1, then the rule's, until a trial is within the tolerance (5 %) or 10 trials have run. A response of
// NaN is a trial whose piles fail, which ends the search. Returns the trials run to reach the target, or 0.
int trials_to_reach(double target, const std::function<double(double)>& response) {
  TargetData t;
  t.search_mode = 1;
  t.dof = 2;
  t.target_entry = 2;
  t.targets(2) = target;
  t.tolerance = 5.0;
  TargetControl tc;
  begin_target_case(tc);
  begin_target_point(tc, t, 1, 1.0);
  for (int trial = 1; trial <= 10; ++trial) {
    const double d = response(next_target_factor(tc));
    if (std::isnan(d)) return 0;
    if (std::fabs((d - target) / target) <= 0.05) return trial;
    run_trial(tc, d);
  }
  return 0;
}

TEST(TARGFAC, ReachesTargetsOnEitherSlopeAndReplacesAFarEnd) {
  const struct {
    const char* what;
    double target;
    std::function<double(double)> response;
  } cases[] = {
      {"a stiffening response", 0.9, [](double x) { return 1.0 - std::exp(-x); }},
      // A target against the load's sense: the movement shrinks as the factor grows, and the factor sought is
      // negative. Every trial past 0 toward it stays short of the target, beyond both earlier trials.
      {"against the load: a softening response", 0.8, [](double x) { return -0.1 * std::tanh(x) - 0.2 * x * x * x; }},
      // A soil movement moves the cap at the factor 0; the load's softening response past the target makes the
      // first bracket's far end so far that the interpolation keeps it trial after trial.
      {"a far end of the bracket", 0.1,
       [](double x) { return 0.98 + 0.07 * x - 0.0002 * (std::exp(-0.7 * x) - 1.0); }},
      {"a movement that grows much faster than the factor", 30.0, [](double x) { return std::sinh(3.0 * x); }},
      // Piles that soften toward their capacity and fail past the factor 1.7 (a settlement of 10 mm sought where
      // the load settles 5.26 mm, and 19 mm at 1.5 times the load): the secant through the trials at 0 and 1 asks
      // for 1.9.
      {"a softening response that fails short of the secant's factor", 0.01,
       [](double x) { return std::fabs(x) < 1.7 ? 0.00358 * x / (1.0 - 0.319 * x * x) : NAN; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_GT(trials_to_reach(c.target, c.response), 0);
    // Its mirror, the load reversed: the factor sought changes its sign, and the search reaches it as well.
    EXPECT_GT(trials_to_reach(c.target, [&c](double x) { return c.response(-x); }), 0) << "mirrored";
  }
}

TEST(TargetSearch, FactorsOfThePointsOfACase) {
  const TargetData t = target_data(target_case(1.0, 2.0, 5.0, 0.0), 3);
  TargetControl tc;
  begin_target_case(tc);

  // Point 1 (level 1, target 0.5): zero load first, then the whole load, then the rule.
  begin_target_point(tc, t, 1, 1.0);
  EXPECT_EQ(next_target_factor(tc), 0.0);
  run_trial(tc, 0.2);
  EXPECT_EQ(next_target_factor(tc), 1.0);
  run_trial(tc, 0.6);
  EXPECT_DOUBLE_EQ(next_target_factor(tc), 0.75);
  run_trial(tc, 0.5, 0);  // converged: nothing more recorded
  EXPECT_EQ(tc.history_count, 2);

  // Point 2 starts from the zero-load pair of point 1 and runs the whole load first.
  begin_target_point(tc, t, 2, 2.0);
  EXPECT_EQ(history_of(tc), (std::vector<Pair>{{0.2, 0.0}}));
  EXPECT_EQ(next_target_factor(tc), 1.0);
  run_trial(tc, 1.2);
  EXPECT_DOUBLE_EQ(next_target_factor(tc), 0.8);  // 0 + (1.0 - 0.2) / (1.2 - 0.2)

  // The next case keeps nothing of this one: a first trial that fails leaves its later points without a pair.
  begin_target_case(tc);
  begin_target_point(tc, t, 1, 1.0);
  EXPECT_EQ(next_target_factor(tc), 0.0);
  run_trial(tc, 0.0, -1);
  begin_target_point(tc, t, 2, 2.0);
  EXPECT_EQ(tc.history_count, 0);
  EXPECT_EQ(next_target_factor(tc), 0.0);
}

}  // namespace target_search_test
}  // namespace
}  // namespace quorl
