#include "pilegroup/step_acceptance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorl {

namespace {

// The largest component of R against its scale: the first `forces` against fs, the rest against ms. A component that
// is exactly zero is balanced whatever its scale; any other against a scale of nothing is not.
double worst_component(std::span<const double> R, std::size_t forces, double fs, double ms) {
  double worst = 0.0;
  for (std::size_t i = 0; i < R.size(); ++i) {
    const double r = std::abs(R[i]);
    if (r == 0.0) continue;
    const double scale = i < forces ? fs : ms;
    worst = std::max(worst, scale > 0.0 ? r / scale : std::numeric_limits<double>::infinity());
  }
  return worst;
}

}  // namespace

double relative_unbalance(std::span<const double> R, std::span<const double> magnitude, std::size_t forces,
                          double lever) {
  double fs = 0.0, ms = 0.0;
  for (std::size_t i = 0; i < magnitude.size(); ++i) {
    double& scale = i < forces ? fs : ms;
    scale = std::max(scale, magnitude[i]);
  }
  return worst_component(R, forces, fs, std::max(ms, fs * lever));
}

double report_unbalance(std::span<const double> R, std::span<const double> X, std::span<const double> own_moments,
                        std::size_t forces, double lever, std::span<const double> resolved) {
  double fs = 0.0, ms = 0.0, load_moment = 0.0;
  for (std::size_t i = 0; i < X.size(); ++i) {
    const double least = i < resolved.size() ? resolved[i] : 0.0;
    if (i < forces) {
      fs = std::max({fs, std::abs(X[i]), least});
    } else {
      load_moment = std::max(load_moment, std::abs(X[i]));
      ms = std::max({ms, load_moment, i < own_moments.size() ? own_moments[i] : 0.0, least});
    }
  }
  // A load of moments alone (a torsion) is read against its moment over the lever, not against no force: its
  // forces balance where the pile-top forces add up to nothing within that share of the moment's pair of forces.
  fs = std::max(fs, load_moment / lever);
  return worst_component(R, forces, fs, std::max(ms, fs * lever));
}

double report_lever(const RunContext& ctx) {
  const PileRow& pr = ctx.arrays.row;
  const bool plane = ctx.options.dimension != 3;
  double lever = ctx.options.unit_system == 2 ? 1.0 : 39.37;
  for (int32_t r = 1; r <= ctx.options.pile_rows; ++r) {
    lever = std::max({lever, std::abs(pr.head_x(r)), std::abs(plane ? pr.head_lateral(r) : pr.head_y(r)),
                      plane ? 0.0 : std::abs(pr.head_z(r))});
  }
  return lever;
}

StepReason judged_reason(const StepTest& t, bool report_balanced, bool engaged) {
  const StepReason plain = step_reason(t);
  if (plain == StepReason::kFirstIteration || plain == StepReason::kOpen) return plain;
  // At rest at the first iteration the step reports the state judged.
  if (plain == StepReason::kAtRest) return report_balanced ? plain : StepReason::kUnbalanced;
  if (plain == StepReason::kConverged && !engaged) return plain;
  const bool plain_d = t.translations != PartReason::kOpen, plain_r = t.rotations != PartReason::kOpen;
  // A guard's relaxed test holds only where a part passes by it. Both parts passing the plain test settle the step
  // only under an engaged guard, which applies a share of Newton's increment: the state that share leads to is
  // no nearer the balance than the one judged, which the step then reports.
  const bool settled = (t.translations_settled || t.rotations_settled || engaged) &&
                       (plain_d || t.translations_settled) && (plain_r || t.rotations_settled);
  if (!settled && !t.stalled) return plain;
  if (!report_balanced) return StepReason::kUnbalanced;
  return settled ? StepReason::kSettled : StepReason::kStalled;
}

IterationVerdict iteration_verdict(const StepTest& t, bool report_balanced, bool engaged, bool whole_load,
                                   bool moving_soil, bool load_given) {
  const StepReason judged = judged_reason(t, report_balanced, engaged);
  if (!moving_soil) return {judged, accepted(judged)};
  // A moving soil's push on the piles can be many times the load: the whole load balanced against the forces in play
  // may still read out of balance against the load printed, so it ends only where its report balances too (a load
  // of nothing has no scale to read its report against: the forces in play are its only measure).
  if (whole_load) {
    if (judged == StepReason::kConverged && !report_balanced && load_given) return {StepReason::kUnbalanced, false};
    return {judged, accepted(judged)};
  }
  // The plain test judges the balance against the forces in play, which a moving soil makes many times the load:
  // short of the whole load such a step is reported only where its report balances too.
  if (accepted(judged)) return {judged, report_balanced};
  const StepReason in_play = step_reason(t);
  return {accepted(in_play) ? in_play : judged, false};
}

double head_reach(const RunContext& ctx) {
  const PileRow& pr = ctx.arrays.row;
  const bool plane = ctx.options.dimension != 3;
  double reach = 0.0;
  for (int32_t r = 1; r <= ctx.options.pile_rows; ++r) {
    const double z = plane ? 0.0 : pr.head_z(r);
    reach = std::max(reach, std::sqrt(pr.head_x(r) * pr.head_x(r) + pr.head_y(r) * pr.head_y(r) + z * z));
  }
  return reach;
}

double balance_lever(const RunContext& ctx) {
  const double metre = ctx.options.unit_system == 2 ? 1.0 : 39.37;
  return std::max(head_reach(ctx), metre);
}

double longest_pile(const RunContext& ctx) {
  double longest = 0.0;
  for (int32_t r = 1; r <= ctx.options.pile_rows; ++r) {
    const int32_t t = ctx.arrays.row.pile_property(r);
    if (t >= 1 && t <= ctx.sections.type_count) longest = std::max(longest, ctx.sections.type(t).length);
  }
  return longest;
}

bool within_range(std::span<const double> D, std::size_t translations, double longest, double lengths) {
  for (std::size_t i = 0; i < D.size(); ++i) {
    const double bound = i < translations ? lengths * longest : kMaxCapRotation;
    // A group without a pile length (a stand-in in tests) has no translation bound.
    if (i < translations && !(longest > 0.0)) continue;
    if (!(std::abs(D[i]) <= bound)) return false;
  }
  return true;
}

}  // namespace quorl
