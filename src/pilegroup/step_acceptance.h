// What a converged load step must also show before the cap iteration accepts it, in both models: the piles (and the
// embedded cap) balance the step's load at the state the step ends from, and that state lies within the range of cap
// movements the pile models describe.
//
// Balance is judged on the unbalanced force at the last evaluated state (the state the accepted increment starts
// from), relative to the forces in play (below). Moments are judged against the largest force on a lever of the
// farthest pile head (at least a metre), or the moments in play when larger, so that a single pile's head moment near
// zero is not judged against nothing.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "frame/run_context.h"
#include "pilegroup/step_control.h"
#include "pilegroup/step_convergence.h"

namespace quorl {

// The unbalanced force of an accepted step, relative to the forces in play: half the accuracy the reports of a
// carried load are read with (the pile-top forces add up to the printed load within a thousandth of its largest
// force), so that the state reported, Newton's increment past the one judged, reads as balanced; a step that meets
// the relative displacement test of a cap tolerance of 1e-5 leaves a residual two orders below it.
inline constexpr double kBalanceTolerance = 5e-4;

// The unbalance a reported state may show as its report is read (report_unbalance): a thousandth of the load, less
// a fifth for the digits the pile-top forces and the head coordinates are printed with. A step ended by a relaxed
// test (a swing, a stall) reports the very state judged, so the report's own measure is the test there: under a
// soil movement the forces in play can be many times the load, and a state within kBalanceTolerance of them may be
// a percent out against the load printed; without one, a stall about a kink of the pile response closes in no
// further than a few ten-thousandths and is as good as any state its iteration reaches.
inline constexpr double kReportBalanceTolerance = 8e-4;

// The largest cap rotation (rad) a state may have and stay within the small-rotation geometry of the pile models (tan
// 0.5 = 0.546: the carried displacements are a tenth off beyond it), and the largest translation, in lengths of the
// longest pile (a cap moved farther than its piles are long has left every curve they have).
inline constexpr double kMaxCapRotation = 0.5;
inline constexpr double kMaxCapTranslationInPileLengths = 1.0;

// The largest translation of a state a step may end at, in lengths of the longest pile. A pile's head moved a
// quarter of its length past its toe has a mean slope of a quarter, and a slope near its head of twice that or more
// (its deflection lies mostly in its upper part), past the small slopes of its bending analysis and past where any of
// its curves still changes: there a group finds a balance of the soil's ultimate resistance on both sides of its
// piles (a collapse that still adds up), from which no next step carries a larger load. An iteration may pass
// through such states on its way (kMaxCapTranslationInPileLengths bounds those).
inline constexpr double kMaxAcceptedTranslationInPileLengths = 0.25;

// A state reached by an iteration's increment at which a pile's lateral analysis does not close, or runs off the end
// of its p-y curves, lies beyond where Newton's step should have gone (an increment from a tangent that has nearly
// flattened, near a pile's capacity): the iteration goes back half that increment and evaluates again, at most
// the rule's count of times in an attempt (six as the engine runs: the increment then down to 1/64 of its length),
// before the attempt fails and the load step is halved. The attempt's first state failing fails the attempt at once.

// The back-offs of one attempt at a load step (BackOffRule), and the pile warning code of the last: an attempt
// that backed off a pile's failure and still fails, fails as that pile did.
class BackOff {
 public:
  explicit BackOff(BackOffRule rule) : rule_(rule) {}
  // A new attempt.
  void restart() { count_ = 0, code_ = 0; }
  // The pile warning code `code` (1 no closure, 5 p-y curves too short) at `iteration` of the attempt: true when the
  // iteration goes back half the increment `delta` it applied last (the state D and the step's sum U with it) and
  // evaluates again; false when the attempt fails (its first state, or the back-offs spent).
  template <std::size_t N>
  bool apply(int iteration, int32_t code, std::array<double, N>& delta, std::array<double, N>& D,
             std::array<double, N>& U) {
    if (iteration < 2 || count_ >= rule_.max_back_offs) return false;
    ++count_;
    code_ = code;
    for (std::size_t i = 0; i < N; ++i) {
      delta[i] *= rule_.back;
      D[i] -= delta[i];
      U[i] -= delta[i];
    }
    return true;
  }
  // The pile warning code a failed attempt ends with, `current` being the code it failed with.
  int32_t failure_code(int32_t current) const { return count_ > 0 && current == 0 ? code_ : current; }

 private:
  BackOffRule rule_;
  int count_ = 0;
  int32_t code_ = 0;
};

// Per component, the magnitudes of the forces in play: the largest of the applied load's and the reactions' at the
// state and at the first state of the attempt (every pile row's and the embedded cap's magnitudes added up). That
// first state is the balanced one of the last step carried, whose reactions are about the load, or the cap at rest
// under a soil movement, whose reactions are the soil's push on the piles: under a soil movement the piles push and
// pull on the cap with forces far above a small load, and a group that follows its moving soil feels almost nothing
// at the end, the round-off of which is no measure of its balance.
template <std::size_t N>
struct ForcesInPlay {
  std::array<double, N> reactions{}, load{}, start{};
  // A new evaluation: the reactions are added up anew.
  void evaluated() { reactions.fill(0.0), own_moments.fill(0.0); }
  void add_reaction(std::span<const double> v) {
    for (std::size_t i = 0; i < N && i < v.size(); ++i) reactions[i] += std::abs(v[i]);
  }
  // A pile row's reactions v at the cap origin, its head at (x, y, z): also the magnitudes of the piles' own head
  // moments, the row's moments less those of its head forces about the origin (one moment, about the plane's
  // normal, in the two-dimensional model: y is then the head's lateral coordinate).
  void add_row(std::span<const double> v, double x, double y, double z) {
    add_reaction(v);
    if constexpr (N == 3) {
      own_moments[2] += std::abs(v[2] - (x * v[1] - y * v[0]));
    } else {
      own_moments[3] += std::abs(v[3] - (y * v[2] - z * v[1]));
      own_moments[4] += std::abs(v[4] - (z * v[0] - x * v[2]));
      own_moments[5] += std::abs(v[5] - (x * v[1] - y * v[0]));
    }
  }
  std::array<double, N> own_moments{};
  void set_load(const std::array<double, N>& X) {
    for (std::size_t i = 0; i < N; ++i) load[i] = std::abs(X[i]);
  }
  // The reactions added up so far are those of the attempt's first state.
  void attempt_started() { start = reactions; }
  // The force each component's tangent stiffness K (N x N by columns, its first `translations` entries
  // translations) puts on the cap over the piles' closure `closure` (a length; a rotation's, that length over
  // `lever`): the least force the piles resolve, and so the least scale of their balance. A load of nothing has
  // forces in play of round-off only, whose ratios to each other measure nothing; against this scale its balance is
  // judged in the problem's own units. (A load of something, however small, is read against itself.)
  void resolve(std::span<const double> K, std::size_t translations, double closure, double lever) {
    for (std::size_t i = 0; i < N; ++i) {
      const double k = std::abs(K[i + N * i]);
      resolved[i] = i < translations ? k * closure : k * closure / lever;
    }
  }
  std::array<double, N> resolved{};
  std::array<double, N> magnitude() const {
    std::array<double, N> m{};
    for (std::size_t i = 0; i < N; ++i) m[i] = std::max({reactions[i], load[i], start[i], resolved[i]});
    return m;
  }
};

// The largest component of the unbalanced force R relative to the forces in play: its first `forces` entries are
// forces, judged against the largest force magnitude, the rest moments, judged against that force on `lever` or the
// largest moment magnitude. A component that is exactly zero is balanced whatever its scale.
double relative_unbalance(std::span<const double> R, std::span<const double> magnitude, std::size_t forces,
                          double lever);

// The largest component of the unbalanced force R of a state as the report of its load X is read: forces against
// the load's largest force, moments against the largest of that force on `lever` (report_lever), the load's
// largest moment and the largest sum of the piles' own head moments `own_moments` (ForcesInPlay::own_moments). The
// reactions of the soil's push on the piles are not in the scale: the report adds the pile-top forces up to the
// load printed. The first `forces` entries of R and X are forces, the rest moments.
// `resolved`, where given, is the least scale of each component (ForcesInPlay::resolved), below which the piles do
// not resolve a force: a load of nothing is read against it.
double report_unbalance(std::span<const double> R, std::span<const double> X, std::span<const double> own_moments,
                        std::size_t forces, double lever, std::span<const double> resolved = {});

// Whether the unbalanced force R of a state under the load X balances by both measures: kBalanceTolerance of the
// forces in play (`lever` as relative_unbalance's) and kReportBalanceTolerance as the report is read (`report_scale`
// as report_unbalance's lever). The first `forces` entries are forces, the rest moments.
template <std::size_t N>
bool balances_both_ways(const std::array<double, N>& R, const std::array<double, N>& X, const ForcesInPlay<N>& in_play,
                        std::size_t forces, double lever, double report_scale) {
  return relative_unbalance(R, in_play.magnitude(), forces, lever) <= kBalanceTolerance &&
         report_unbalance(R, X, in_play.own_moments, forces, report_scale, in_play.resolved) <= kReportBalanceTolerance;
}

// The lever of a report's moments: the largest head coordinate of the group (in any direction, as the coordinates
// are printed), at least a metre (39.37 in).
double report_lever(const RunContext& ctx);

// The verdict on a global iteration: the plain test at the state Newton's whole increment leads to, balanced as
// `t.balanced` says (kBalanceTolerance of the forces in play); a relaxed test (a settled swing, a stall), or the
// plain test under an `engaged` guard (a share of the increment applied), at the state judged, which the step then
// reports, balanced as `report_balanced` says (kReportBalanceTolerance of the load printed, and within range).
StepReason judged_reason(const StepTest& t, bool report_balanced, bool engaged);

// The verdict on a global iteration of a load step, and whether the state the step ends at may be reported. The
// step that reaches the whole load ends only as judged_reason says, and is reported. Under a `moving_soil`, whose
// push on the piles can be many times the load, the step that reaches the whole load ends only where its report
// balances the load too (`report_balanced`, where `load_given`: a load of nothing has no scale for it); a step short of it serves first as the start of the next: it also
// ends where the forces in play balance (step_reason), and it is reported only where its report balances the load
// (`report_balanced`, whatever test ended it); a load that fails later reports the last step that may be.
struct IterationVerdict {
  StepReason reason = StepReason::kOpen;
  bool reportable = false;
};
IterationVerdict iteration_verdict(const StepTest& t, bool report_balanced, bool engaged, bool whole_load,
                                   bool moving_soil, bool load_given);

// The last step of a load that may be reported: the fraction of the load carried and the cap's displacement.
template <std::size_t N>
struct ReportedStep {
  double fraction = 0.0;
  std::array<double, N> state{};
  void keep(double f, const std::array<double, N>& D) { fraction = f, state = D; }
};

// The largest distance of a pile head from the cap origin, in the run's length unit.
double head_reach(const RunContext& ctx);

// The lever of the moments' scale: the farthest pile head from the cap origin, at least a metre (39.37 in).
double balance_lever(const RunContext& ctx);

// The longest pile of the group, in the run's length unit.
double longest_pile(const RunContext& ctx);

// Whether the cap displacement D (its first `translations` entries translations, the rest rotations) lies within the
// range of the pile models: translations within `lengths` of the longest pile's length, rotations within
// kMaxCapRotation.
bool within_range(std::span<const double> D, std::size_t translations, double longest,
                  double lengths = kMaxCapTranslationInPileLengths);

}  // namespace quorl
