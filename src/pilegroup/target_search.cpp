#include "pilegroup/target_search.h"

#include <algorithm>
#include <cmath>

#include "frame/check.h"

namespace quorl {

namespace {

// Entry k of the stiffness values; entries past the count read as 0.
double value(const CaseControl& cc, int k) {
  if (k < 1 || k > cc.stiffness_count || k > kMaxStiffnessData) return 0.0;
  return cc.stiffness(k);
}

}  // namespace

TargetData target_data(const CaseControl& cc, int dimension) {
  QUORL_ASSERT(cc.stiffness_count > 12);
  TargetData t;
  const TargetPlace place = target_place(cc.stiffness_count, dimension, [&cc](int k) { return value(cc, k); });
  const int n = place.levels;
  t.levels = n;
  t.search_mode = place.search_mode;
  const int d = place.dof;
  t.dof = d;
  for (int k = 1; k <= 6; ++k) t.targets(k) = value(cc, n + 2 + k);
  t.target_entry = place.entry;
  if (t.search_mode == 1) {
    t.tolerance = value(cc, n + 9);
    // The history holds the saved pair and at most 19 trials.
    t.trials = std::clamp(target_whole(value(cc, n + 10)), 1, TargetControl::kHistory - 1);
  }
  t.geometric = value(cc, n + 11) > 0.0 ? 1 : 0;
  t.component_only = (t.search_mode == 0 || d == 0) ? 0 : target_whole(value(cc, n + 12));
  return t;
}

void begin_target_case(TargetControl& tc) {
  tc.target_flag = 0;
  tc.history_count = 0;
  tc.first_pair_held = 0;
}

void begin_target_point(TargetControl& tc, const TargetData& data, int point, double level_factor) {
  tc.target_flag = 1;
  tc.dof = data.dof;
  tc.target = data.dof >= 1 ? data.targets(data.target_entry) * level_factor : 0.0;
  tc.tolerance = data.tolerance;
  tc.search_mode = data.search_mode;
  tc.component_only = data.component_only;
  tc.search_state = 0;
  tc.computed = 0.0;
  tc.missed = 0;
  tc.carried_part = 0;
  tc.failed_outcome = 0;
  tc.failed_fraction = 0.0;
  tc.history_count = 0;
  if (point > 1 && tc.first_pair_held == 1) {
    tc.history_count = 1;
    tc.history_deflection(1) = tc.first_deflection;
    tc.history_factor(1) = tc.first_factor;
  }
}

double next_target_factor(TargetControl& tc) {
  if (tc.history_count == 1) {
    tc.factor = 1.0;
  } else {
    TARGFAC(tc);
  }
  return tc.factor;
}

void record_target_trial(TargetControl& tc) {
  if (tc.history_count == 0 && tc.first_pair_held == 0) {
    tc.first_pair_held = 1;
    tc.first_deflection = tc.computed;
    tc.first_factor = tc.factor;
  }
  QUORL_ASSERT(tc.history_count < TargetControl::kHistory);
  if (tc.history_count >= TargetControl::kHistory) return;
  ++tc.history_count;
  tc.history_deflection(tc.history_count) = tc.computed;
  tc.history_factor(tc.history_count) = tc.factor;
}

void TARGFAC(TargetControl& tc) {
  const int n = tc.history_count;
  QUORL_ASSERT(n >= 0 && n <= TargetControl::kHistory && n != 1);
  if (n <= 0) {
    tc.factor = 0.0;
    return;
  }
  if (n < 2 || n > TargetControl::kHistory) return;
  auto& d = tc.history_deflection;
  auto& f = tc.history_factor;

  // The newest pair goes before the first pair of a larger factor.
  for (int k = 1; k <= n - 1; ++k) {
    if (f(k) > f(n)) {
      const double dn = d(n), fn = f(n);
      for (int m = n; m > k; --m) {
        d(m) = d(m - 1);
        f(m) = f(m - 1);
      }
      d(k) = dn;
      f(k) = fn;
      break;
    }
  }

  // The trials are read on their own slope: the movement may grow or shrink with the factor (a target against
  // the load's sense needs a negative factor), so the target is bracketed where the movement passes it between
  // two neighbouring factors, whatever its sense. The trial nearest the target (by its movement) leads.
  const double t = tc.target;
  const auto miss = [&d, t](int k) { return d(k) - t; };
  int best = 1;
  int second = 0;
  for (int k = 2; k <= n; ++k) {
    if (std::fabs(miss(k)) < std::fabs(miss(best))) {
      second = best;
      best = k;
    } else if (second == 0 || std::fabs(miss(k)) < std::fabs(miss(second))) {
      second = k;
    }
  }
  const auto passes = [&miss](int k) {
    return (miss(k) < 0.0 && miss(k + 1) > 0.0) || (miss(k) > 0.0 && miss(k + 1) < 0.0);
  };
  // Of several brackets (a movement that turns back), the one with the end nearest the target, then the one whose
  // other end is nearer.
  int lo = 0;
  double lo_near = 0.0, lo_far = 0.0;
  for (int k = 1; k < n; ++k) {
    if (!passes(k)) continue;
    const double a = std::fabs(miss(k)), b = std::fabs(miss(k + 1));
    const double near_end = std::min(a, b), far_end = std::max(a, b);
    if (lo == 0 || near_end < lo_near || (near_end == lo_near && far_end < lo_far)) {
      lo = k;
      lo_near = near_end;
      lo_far = far_end;
    }
  }

  // The secant through the two trials nearest the target; it extrapolates where no two trials bracket it.
  const bool flat = d(best) == d(second);
  const double secant = flat ? tc.factor : f(best) + (t - d(best)) * (f(second) - f(best)) / (d(second) - d(best));
  if (lo == 0) {
    // Two trials that moved the cap alike say nothing about the slope: the factor stays. Past the trials the
    // first two steps beyond the factors 0 and 1 go at most half the trials' span beyond the outermost one: a
    // response that softens ahead of the trials carries the secant's factor past the piles' capacity, and a
    // trial whose piles fail ends the search though the target lay short of it. Two trials out there give the
    // secant the slope of the load's own range; a far target is then reached in one step.
    const double reach = 0.5 * (f(n) - f(1));
    int out_there = 0;
    for (int k = 1; k <= n; ++k) out_there += (secant > f(n) ? f(k) > 1.0 : f(k) < 0.0) ? 1 : 0;
    tc.factor = out_there < 2 ? std::clamp(secant, f(1) - reach, f(n) + reach) : secant;
    return;
  }
  // Within a bracket the secant is taken only between the bracket's end nearer the target and the bracket's middle,
  // else the bracket is halved: a far end that the secant would keep for trial after trial (a movement that grows
  // much faster than the factor) is replaced within a few trials.
  const int hi = lo + 1;
  const double near = std::fabs(miss(lo)) <= std::fabs(miss(hi)) ? f(lo) : f(hi);
  const double middle = 0.5 * (f(lo) + f(hi));
  const bool inside = !flat && secant != near && std::min(near, middle) <= secant && secant <= std::max(near, middle);
  tc.factor = inside ? secant : middle;
}

}  // namespace quorl
