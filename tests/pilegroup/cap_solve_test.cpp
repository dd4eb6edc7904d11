// The cap solver on stand-in models of a few lines each, without a run context: a cap of two translations and one
// rotation whose every component has a spring law of its own. Each case says how the load must end, and whatever it
// reports carried must balance its share of the load.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/numeric.h"
#include "pilegroup/cap_solver.h"

namespace quorl {
namespace {
namespace cap_solve_test {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<double, 9>;

// The resisting force of one component at its displacement x (against the movement: a stiff spring gives -k x);
// `tolerance` is the piles' closure the solver asks for.
using Law = std::function<double(double x, double tolerance)>;

// What the solver told: the ends of its steps and the warnings it raised.
struct Recording final : CapObserver {
  std::vector<StepEnd> ends;
  std::vector<StepReason> reasons;
  std::vector<FailurePath> paths;
  int iterations = 0;
  int attempts = 0;
  int singular = 0;
  int cuts = 0;
  void load_started() override {}
  void step_started(int, double, double) override { ++attempts; }
  bool iteration_started(int, double, int) override { return true; }
  void iteration_done(int, const IterationNorms&) override { ++iterations; }
  void increment_cut(int, double) override { ++cuts; }
  void singular_tangent() override { ++singular; }
  void step_ended(int, double, int, const StepOutcome& outcome) override {
    ends.push_back(outcome.end);
    reasons.push_back(outcome.carried.reason);
    paths.push_back(outcome.path);
  }
  void load_ended(int, double, int) override {}
  bool tracing() const override { return false; }
  void trace_iteration(int) override {}
  void trace_record(const Layout&, std::span<const FmtArg>) override {}
};

// Three springs, one per component, under the load `load`: the forces add up as a cap's would, the tangent by
// central differences.
class StandIn {
 public:
  static constexpr std::size_t kDofs = 3;
  static constexpr std::size_t kTranslations = 2;
  static constexpr bool kFailureSpendsIterations = false;

  // `scatter`: the first component's force of every evaluation errs by this force per length of the closure
  // tolerance, one way and the other by turns, as the forces of piles closed to a tolerance scatter from one
  // evaluation to the next (the tangent is the law's own).
  StandIn(std::array<Law, 3> laws, Vec3 load, const StallPrecision& precision, double first, double scatter = 0.0)
      : laws_(std::move(laws)), load_(load), precision_(precision), first_(first), scatter_(scatter) {}

  CapLoadControl control() const {
    CapLoadControl c;
    c.limit = 100;
    c.tol_cap = 1e-5;
    c.first = first_;
    c.minimum = 0.01;
    c.reach = 1.0;
    c.longest = 1e6;
    c.soil_moves = soil_moves;
    c.ends_drop = pair.has_value();  // the pair's curves carry nothing past their ends
    return c;
  }
  void load_started() {}
  void soil_at(double, const LoadStepper&) {}
  void load_ended(double) {}
  int32_t pile_code() const { return record_.findings.code; }
  void set_pile_code(int32_t code) { record_.findings.code = code; }
  int32_t code() const { return record_.findings.code; }
  const EvaluationRecord& record() const { return record_; }
  void report(const EvaluationRecord& kept) { record_ = kept; }
  bool halted() const { return false; }
  bool at_point() const { return false; }
  const Vec3& total_load() const { return load_; }
  void add_rows(ForcesInPlay<3>& forces) const { forces.add_reaction(F_); }
  PartTest translation_test() const { return {1e-5, 1e-12, 0.0, 0, false, 0.0}; }
  PartTest rotation_test() const { return {1e-5, 1e-12, 0.0, 0, false, 0.0}; }
  static double translation_step() { return 1e-7; }
  double rotation_step() const { return rotation_difference; }
  void start_step() {}
  void begin_iteration(int) { record_.findings = {}; }
  void before_forces(const Vec3&, int) {}
  void evaluate(const Vec3& D, Vec3& F, Evaluated) {
    F_ = F = scattered(D);
    int32_t& failing = record_.findings.counts.bearing;
    failing = far_failing > 0 && std::abs(D[1]) > far_from ? far_failing : 0;
    if (other_branch_taken_) failing += branch_failing;
    if (pair) {
      for (const double x : pair->heads(D)) failing += std::abs(x) > pair->end_of(x) ? 1 : 0;
    }
  }
  void load_applied(double, const Vec3&) {}
  void residual(Vec3&, const Vec3& X, Vec3& F, ForcesInPlay<3>&, Vec3& R, Evaluated) {
    for (std::size_t i = 0; i < 3; ++i) R[i] = -(X[i] + F[i]);
  }
  void tangent(Vec3& D, const Vec3&, const Vec3&, int, Mat3& K) {
    for (std::size_t c = 0; c < 3; ++c) {
      const double h = c < 2 ? translation_step() : rotation_step();
      Vec3 up = D, down = D;
      up[c] += h;
      down[c] -= h;
      const Vec3 Fu = force(up), Fd = force(down);
      for (std::size_t r = 0; r < 3; ++r) K[r + 3 * c] = (Fu[r] - Fd[r]) / (2.0 * h);
    }
  }
  void tangent_assembled(int, const Mat3&) {}
  bool solve(Mat3& K, const Vec3& R, const Vec3&, const Vec3&, int, Vec3& delta) {
    return solve_by_inverse<3>(K, R, delta);
  }
  void scale_increment(double) {}
  void undo_increment() {}
  void increment_applied(const Vec3&, const Vec3&, const Vec3&, const Vec3&, const Vec3&, const Vec3&) {}
  static void norms(const Vec3& v, double& d, double& r) {
    d = std::hypot(v[0], v[1]);
    r = std::abs(v[2]);
  }
  static void maxima(const Vec3& v, double& d, double& r) {
    d = std::max(std::abs(v[0]), std::abs(v[1]));
    r = std::abs(v[2]);
  }
  void keep_carried(double) {}
  void keep_reported(double) {}
  bool balances_at(const Vec3& V, const Vec3& X, const ForcesInPlay<3>& in_play, Vec3* unbalance = nullptr) {
    const Vec3 F = scattered(V);
    Vec3 R;
    for (std::size_t i = 0; i < 3; ++i) R[i] = -(X[i] + F[i]);
    if (unbalance) *unbalance = R;
    ForcesInPlay<3> at_v = in_play;
    at_v.evaluated();
    at_v.add_reaction(F);
    return balances_both_ways(R, X, at_v, 2, 1.0, 1.0);
  }
  void options_refused(const char* field) { refused.push_back(field); }
  void step_accepted() {}
  void attempt_failed(bool) {}
  int32_t failing() const { return record_.findings.failing(); }
  int32_t axial_failing() const { return record_.findings.axial_failing(); }
  void set_path_aside() {
    ++set_aside;
    other_branch_taken_ = true;
    if (other_branch) std::swap(laws_, *other_branch);
  }
  void report_path_set_aside() {
    ++reported_aside;
    other_branch_taken_ = false;
    if (other_branch) std::swap(laws_, *other_branch);
  }

  int set_aside = 0, reported_aside = 0;  // paths set aside, and reported
  std::vector<std::string> refused;        // the fields of the step controls refused
  // The laws a load meets once it starts over, as piles closed finer may find another branch of falling curves
  // (none: the same laws); the laws of each path stay with its reported state.
  std::optional<std::array<Law, 3>> other_branch;
  bool soil_moves = false;  // the rules of a load under a soil movement apply
  // The moment a lateral movement puts on the cap (against it, per length), whatever the rotation: an embedded cap
  // whose push acts below the cap origin. Its tangent is not symmetric.
  double coupling = 0.0;
  // The vertical force a turn either way takes off the cap, per radian: a symmetric row whose turn presses one side
  // and lifts the other, which a clay's curves do not resist alike.
  double lift = 0.0;
  double rotation_difference = 1e-9;  // the tangent's difference step of the rotation
  // Piles an evaluation finds failing axially where the cap's second translation lies beyond `far_from` (none: 0),
  // and at every evaluation of a path started over (none: 0).
  int32_t far_failing = 0;
  double far_from = 0.0;
  int32_t branch_failing = 0;
  // Two piles at arms +-arm from the origin along the cap's first translation, each of axial stiffness k up to the
  // end of its curve at a movement of `end` either way and carrying nothing past it (a curve without its
  // extension): they add to the first translation's force and to the moment; a pile past its end fails axially.
  struct AxialPair {
    double k = 0.0, end = 0.0, arm = 0.0;
    double bearing = 0.0;  // the end of a head moving down (x below 0), where above 0; else `end` both ways
    std::array<double, 2> heads(const Vec3& D) const { return {D[0] + arm * D[2], D[0] - arm * D[2]}; }
    double end_of(double x) const { return x < 0.0 && bearing > 0.0 ? bearing : end; }
    double force(double x) const { return std::abs(x) <= end_of(x) ? -k * x : 0.0; }
  };
  std::optional<AxialPair> pair;

  // The largest component of the unbalanced force at D under the fraction t of the load, relative to the load.
  double unbalance(const Vec3& D, double t) const {
    const Vec3 F = force(D);
    double worst = 0.0, scale = 0.0;
    for (std::size_t i = 0; i < 3; ++i) scale = std::max(scale, std::abs(load_[i]));
    for (std::size_t i = 0; i < 3; ++i) worst = std::max(worst, std::abs(t * load_[i] + F[i]) / scale);
    return worst;
  }

 private:
  Vec3 force(const Vec3& D) const {
    const double tol = precision_.pile_tolerance();
    Vec3 F{laws_[0](D[0], tol) + lift * std::abs(D[2]), laws_[1](D[1], tol), laws_[2](D[2], tol) - coupling * D[1]};
    if (pair) {
      const std::array<double, 2> x = pair->heads(D);
      const double f1 = pair->force(x[0]), f2 = pair->force(x[1]);
      F[0] += f1 + f2;
      F[2] += pair->arm * (f1 - f2);
    }
    return F;
  }

  Vec3 scattered(const Vec3& D) {
    Vec3 F = force(D);
    F[0] += (++evaluations_ % 2 == 0 ? 1.0 : -1.0) * scatter_ * precision_.pile_tolerance();
    return F;
  }

  std::array<Law, 3> laws_;
  Vec3 load_;
  const StallPrecision& precision_;
  double first_;
  double scatter_;
  int evaluations_ = 0;
  Vec3 F_{};
  EvaluationRecord record_;  // of the state evaluated last: its code, and its failing piles as bearing ones
  bool other_branch_taken_ = false;  // the load started over
};

Law spring(double k) {
  return [k](double x, double) { return -k * x; };
}
// A spring that softens towards the limit fu (a hyperbola through the stiffness k at rest).
Law softening(double k, double fu) {
  return [k, fu](double x, double) { return -k * x / (1.0 + std::abs(k * x) / fu); };
}
// No resistance at all: a mechanism.
Law free_component() {
  return [](double, double) { return 0.0; };
}
// A root law about the balance at a, against which Newton's increment from x lands on 2a - x: full steps from rest
// cycle between 0 and 2a for ever.
Law root(double c, double a) {
  return [c, a](double x, double) { return -c * std::copysign(std::sqrt(std::abs(x - a)), x - a); };
}

// A spring of stiffness k that yields at the force k a and resists no further: a load beyond k a runs the cap off.
Law yielding(double k, double a) {
  return [k, a](double x, double) { return -k * std::clamp(x, -a, a); };
}

// A sawtooth of stiffness k and width w, a tooth centred at rest: the force rises at k across each tooth and turns
// at its end, so it never exceeds k w / 2. Under a load beyond that, Newton's increment on the tooth's own (regular)
// tangent carries the cap to the same place on a later tooth, by the same increment every time, and the unbalanced
// force stays.
Law sawtooth(double k, double w) {
  return [k, w](double x, double) { return -k * (x - w * std::round(x / w)); };
}

// A law of three stretches whose force, read on each, points Newton's increment to the next: from below 1.5 s to 2 s,
// from below 2.5 s to 3 s, from above it to 0; from rest the iteration goes round 0, 2 s and 3 s for ever, never
// turning back often enough for the swing halving to engage.
Law round_three(double k, double s) {
  return [k, s](double x, double) { return -k * (x - (x < 1.5 * s ? 2.0 * s : x < 2.5 * s ? 3.0 * s : 0.0)); };
}

// A law whose Newton increments go round n states, each farther on than the one before: from the terrace about
// j^2 s (j below n - 1) to (j + 1)^2 s, from the last back to 0; a period longer than a short window of states.
Law round_many(double k, double s, int n) {
  return [k, s, n](double x, double) {
    const long j = std::lround(std::sqrt(std::max(x, 0.0) / s));
    const double next = j < n - 1 ? static_cast<double>((j + 1) * (j + 1)) * s : 0.0;
    return -k * (x - next);
  };
}

// A cube-root law about the balance at a (piles that follow their moving soil on a clay's curves): Newton's increment
// from x lands on a - 2 (x - a), twice as far on the other side.
Law cube_root(double c, double a) {
  return [c, a](double x, double) { return -c * std::cbrt(x - a); };
}

// A spring with a plateau: stiff up to a, flat from a to b, stiff again past b. Within the plateau the tangent is
// singular; the balance of a load beyond k a lies past b.
Law plateau(double k, double a, double b) {
  return [k, a, b](double x, double) {
    const double y = std::abs(x);
    const double f = y <= a ? k * y : y <= b ? k * a : k * (a + y - b);
    return -std::copysign(f, x);
  };
}

// A spring that resists up to the force k a, falls to half of it by b and rises again past b at its first stiffness
// (curves that soften past a limit of the group's resistance, then the embedded cap or deeper soil taking over).
Law snap_through(double k, double a, double b) {
  return [k, a, b](double x, double) {
    const double y = std::abs(x);
    const double f = y <= a ? k * y : y <= b ? k * a * (1.0 - 0.5 * (y - a) / (b - a)) : k * (0.5 * a + y - b);
    return -std::copysign(f, x);
  };
}

// The same spring rising again past b as a parabola, k a (0.5 + ((y - b) / a)^2): Newton's increments from a state
// past b take several iterations to its balance.
Law snap_through_curved(double k, double a, double b) {
  return [k, a, b](double x, double) {
    const double y = std::abs(x), t = (y - b) / a;
    const double f = y <= a ? k * y : y <= b ? k * a * (1.0 - 0.5 * (y - a) / (b - a)) : k * a * (0.5 + t * t);
    return -std::copysign(f, x);
  };
}

// A spring that yields at the force k a onto terraces: flat across each width w (a singular tangent), each higher
// than the one before, towards 1.5 k a, the n-th by 0.5 k a (1 - q^n). A load of 2 k a runs the cap off on the last
// tangent that was not singular, by increments that change less and less with every terrace.
Law terraced(double k, double a, double w, double q) {
  return [k, a, w, q](double x, double) {
    const double y = std::abs(x);
    const double f = y <= a ? k * y : k * a * (1.5 - 0.5 * std::pow(q, std::floor((y - a) / w)));
    return -std::copysign(f, x);
  };
}

// A stiff spring whose force errs within `noise` (a component at rest whose forces carry round-off), by an error
// that the state alone decides, as the piles' does: the iteration leaves it drifting by about noise / k from one
// state to the next.
Law drifting(double k, double noise) {
  return [k, noise](double x, double) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
    return -k * x + noise * (static_cast<double>((bits >> 32) % 7) - 3.0);
  };
}

// A component at rest on the steep start of a clay's curves (a cube-root law about zero) whose force errs within
// `noise` as drifting's does: Newton's increments about zero land twice as far on the other side, and the noise
// keeps them off it.
Law steep_at_rest(double c, double noise) {
  return [c, d = drifting(0.0, noise)](double x, double tol) { return -c * std::cbrt(x) + d(x, tol); };
}

// A component at rest on the steep start of a clay's curves beside a stiff part (a cube-root law about zero plus a
// spring k), whose force errs within `noise` as drifting's does: about zero Newton's increments land twice as far on
// the other side, until the spring holds them.
Law steep_beside_stiff(double k, double c, double noise) {
  return [k, c, d = drifting(0.0, noise)](double x, double tol) { return -k * x - c * std::cbrt(x) + d(x, tol); };
}

struct Case {
  const char* what;
  std::array<Law, 3> laws;
  Vec3 load;
  double first;
  int end_flag;      // 1 carried whole, -1 ended after a failed attempt
  double carried;    // the fraction carried, or -1 for any part in (0, 1)
  StepEnd last_end;  // how the last step ended (past its limit the softening spring runs off with the cap)
  double scatter = 0.0;  // StandIn's scatter
};

TEST(CapSolve, StandInModels) {
  const Case cases[] = {
      {"linear springs", {spring(1e4), spring(2e4), spring(1e6)}, {-100.0, -50.0, -10.0}, 1.0, 1, 1.0,
       StepEnd::kAccepted},
      {"linear springs in quarters", {spring(1e4), spring(2e4), spring(1e6)}, {-100.0, -50.0, -10.0}, 0.25, 1, 1.0,
       StepEnd::kAccepted},
      {"softening within its limit", {softening(1e4, 200.0), spring(1e4), spring(1e6)}, {-150.0, 0.0, 0.0}, 0.25, 1,
       1.0, StepEnd::kAccepted},
      {"softening past its limit ends in part", {softening(1e4, 200.0), spring(1e4), spring(1e6)},
       {-300.0, 0.0, 0.0}, 0.25, -1, -1.0, StepEnd::kOutOfRange},
      {"a mechanism the load excites", {spring(1e4), spring(1e4), free_component()}, {-100.0, 0.0, -5.0}, 1.0, -1,
       0.0, StepEnd::kMechanism},
      {"a mechanism the load leaves alone", {spring(1e4), spring(1e4), free_component()}, {-100.0, -20.0, 0.0}, 1.0,
       1, 1.0, StepEnd::kAccepted},
      {"forces scattered by the closure", {spring(1e4), spring(1e4), spring(1e6)}, {-0.5, 0.0, 0.0}, 0.25, 1, 1.0,
       StepEnd::kAccepted, 1e3},

      {"a plateau crossed on the last tangent", {plateau(1e4, 1e-2, 2e-2), spring(1e4), spring(1e6)},
       {-140.0, 0.0, 0.0}, 1.0, 1, 1.0, StepEnd::kAccepted},
      {"a root law that cycles under full steps", {spring(1e4), root(1e3, 1e-3), spring(1e6)}, {-100.0, 0.0, 0.0},
       1.0, 1, 1.0, StepEnd::kAccepted},
      // A moment alone on a cap whose translations sit at the start of cube-root curves (a centre pile in soft clay
      // under a torsion): the scatter of the closure moves them off zero, and Newton's increments on a curve that
      // steep never bring them back closer than the closure resolves.
      {"a moment alone, translations on cube-root curves at rest", {cube_root(1e3, 0.0), cube_root(1e3, 0.0),
       spring(1e4)}, {0.0, 0.0, -10.0}, 1.0, 1, 1.0, StepEnd::kAccepted, 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StallPrecision precision(1e-5);
    StandIn model(c.laws, c.load, precision, c.first, c.scatter);
    Recording observer;
    CapLoadSummary<3> summary;
    ASSERT_TRUE(run_cap_load(model, observer, precision, summary, kStepControl));
    EXPECT_EQ(summary.end_flag, c.end_flag);
    if (c.carried >= 0.0) {
      EXPECT_DOUBLE_EQ(summary.converged, c.carried);
    } else {
      EXPECT_GT(summary.converged, 0.0);
      EXPECT_LT(summary.converged, 1.0);
    }
    ASSERT_FALSE(observer.ends.empty());
    EXPECT_EQ(observer.ends.size(), static_cast<std::size_t>(observer.attempts));  // every attempt told how it ended
    EXPECT_EQ(observer.ends.back(), c.last_end);
    EXPECT_EQ(summary.last_step.end, c.last_end);
    // Whatever is reported carried balances its share of the load, as the report reads it.
    if (summary.converged > 0.0) {
      EXPECT_LE(model.unbalance(summary.displacement, summary.converged), 8e-4);
    }
  }
}

// Loads that leave components at rest: a load of nothing whose forces carry round-off, and a vertical load beside a
// rotation that symmetry holds at zero on the steep start of its curve. Each is carried whole, the components at
// rest at exactly zero and the load of nothing at the first iteration of each step.
TEST(CapSolve, ComponentsAtRestAreCarriedAtRest) {
  struct Row {
    const char* what;
    std::array<Law, 3> laws;
    Vec3 load;
    double first;
    int most_iterations;
  };
  const Row rows[] = {
      {"a load of nothing, its forces at round-off",
       {drifting(1e4, 1e-13), drifting(1e4, 1e-13), drifting(1e6, 1e-13)}, {0.0, 0.0, 0.0}, 0.25, 4},
      {"a vertical load, the rotation at rest on a steep start",
       {spring(1e4), drifting(1e4, 1e-9), steep_at_rest(1e3, 1e-6)}, {-100.0, 0.0, 0.0}, 0.1, 40},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    StallPrecision precision(1e-5);
    StandIn model(r.laws, r.load, precision, r.first);
    Recording observer;
    CapLoadSummary<3> summary;
    ASSERT_TRUE(run_cap_load(model, observer, precision, summary, kStepControl));
    EXPECT_EQ(summary.end_flag, 1);
    EXPECT_DOUBLE_EQ(summary.converged, 1.0);
    EXPECT_LE(observer.iterations, r.most_iterations);
    EXPECT_EQ(summary.displacement[2], 0.0);
    if (r.load[0] == 0.0) {
      EXPECT_EQ(summary.displacement, (Vec3{0.0, 0.0, 0.0}));
      EXPECT_EQ(observer.reasons, std::vector<StepReason>(4, StepReason::kAtRest));
    } else {
      EXPECT_NEAR(summary.displacement[0], -0.01, 1e-7);
      EXPECT_LE(model.unbalance(summary.displacement, 1.0), 8e-4);
    }
  }
}

// A vertical load on a symmetric row whose turn, at rest, sits on the steep start of a clay's curves, the tangent's
// difference step far below the turns the iteration reaches, and a turn either way lifts the cap: Newton's increments
// swing the turn across zero by more and more, the vertical force swings with it, and the iteration goes round. The
// second increment running that swings it across lands on zero, and the load is carried; without that rule it ends in
// part.
TEST(CapSolve, ASwingAcrossZeroOfAComponentWithoutLoadLandsOnZero) {
  for (const int crossings : {2, 1000000}) {
    SCOPED_TRACE(crossings);
    StepControlOptions options = kStepControl;
    options.zero_swing.crossings = crossings;
    StallPrecision precision(1e-7);
    StandIn model({spring(1e4), drifting(1e4, 1e-9), steep_beside_stiff(1e3, 10.0, 1e-9)}, {-100.0, 0.0, 0.0},
                  precision, 0.1);
    model.lift = 1e7;
    model.rotation_difference = 1e-13;
    Recording observer;
    CapLoadSummary<3> summary;
    ASSERT_TRUE(run_cap_load(model, observer, precision, summary, options));
    if (crossings == 2) {
      EXPECT_EQ(summary.end_flag, 1);
      EXPECT_DOUBLE_EQ(summary.converged, 1.0);
      EXPECT_LE(observer.iterations, 80);
      EXPECT_LE(std::abs(summary.displacement[2]), 1e-7);
      EXPECT_LE(model.unbalance(summary.displacement, 1.0), 8e-4);
    } else {
      EXPECT_EQ(summary.end_flag, -1);
      EXPECT_LT(summary.converged, 1.0);
    }
  }
}

TEST(CapSolve, LinearSpringsTakeOneIncrementAStep) {
  StallPrecision precision(1e-5);
  StandIn model({spring(1e4), spring(2e4), spring(1e6)}, {-100.0, -50.0, -10.0}, precision, 0.5);
  Recording observer;
  CapLoadSummary<3> summary;
  ASSERT_TRUE(run_cap_load(model, observer, precision, summary, kStepControl));
  // Each step: the exact increment, then the iteration that finds it converged; the cap moves with the load.
  EXPECT_EQ(observer.iterations, 4);
  EXPECT_EQ(observer.reasons, (std::vector<StepReason>{StepReason::kConverged, StepReason::kConverged}));
  EXPECT_NEAR(summary.displacement[0], -0.01, 1e-12);
  EXPECT_NEAR(summary.displacement[1], -0.0025, 1e-12);
  EXPECT_NEAR(summary.displacement[2], -1e-5, 1e-15);
}

TEST(CapSolve, AMechanismWarnsOfItsSingularTangentAtEveryAttempt) {
  StallPrecision precision(1e-5);
  StandIn model({spring(1e4), spring(1e4), free_component()}, {-100.0, 0.0, -5.0}, precision, 1.0);
  Recording observer;
  CapLoadSummary<3> summary;
  ASSERT_TRUE(run_cap_load(model, observer, precision, summary, kStepControl));
  EXPECT_EQ(model.code(), 2);
  // Halved from 1 down to the minimum of 0.01: 1, 1/2, ..., 1/64, then 1/128 lies below it.
  EXPECT_EQ(observer.singular, 7);
  EXPECT_TRUE(summary.abandoned);
}

// A rotation nothing resists, though a lateral movement turns the cap's moment: the tangent has a zero column and a
// row that is not, and its symmetric form resists the rotation through the coupling. A load along the lateral
// movement excites the mechanism (no state balances both its force and the moment that movement makes) and ends
// every attempt at its first iteration as a singular stiffness; a vertical load leaves it alone and is carried.
TEST(CapSolve, AMechanismIsJudgedOnTheTangentAsThePilesGiveIt) {
  for (const bool lateral : {true, false}) {
    SCOPED_TRACE(lateral ? "a lateral load" : "a vertical load");
    StallPrecision precision(1e-5);
    StandIn model({spring(1e4), spring(1e4), free_component()}, {lateral ? 0.0 : -100.0, lateral ? -20.0 : 0.0, 0.0},
                  precision, 1.0);
    model.coupling = 1e3;
    Recording observer;
    CapLoadSummary<3> summary;
    ASSERT_TRUE(run_cap_load(model, observer, precision, summary, kStepControl));
    if (lateral) {
      EXPECT_EQ(summary.end_flag, -1);
      EXPECT_EQ(summary.converged, 0.0);
      EXPECT_EQ(model.code(), 2);
      EXPECT_EQ(observer.iterations, 0);  // no attempt takes an increment
      EXPECT_EQ(observer.singular, observer.attempts);
      for (const StepEnd e : observer.ends) EXPECT_EQ(e, StepEnd::kMechanism);
    } else {
      EXPECT_EQ(summary.end_flag, 1);
      EXPECT_DOUBLE_EQ(summary.converged, 1.0);
      EXPECT_LE(model.unbalance(summary.displacement, 1.0), 8e-4);
    }
  }
}

// A moment alone on two piles whose axial curves end (nothing carried past them) beside a bending stiffness, which
// carries 210 on the curves. About twice that turns the cap until both piles are past their ends: the bending alone then
// balances the moment and nothing holds the cap along the piles, whose movement that way is whatever the iterations
// left. Such a state is not carried, at a first step of 1 or of 0.1: the load ends in part at most at the curves'
// moment, as balanced. Within the curves, the moment is carried whole.
TEST(CapSolve, AStateWhosePilesArePastTheirCurvesInADirectionIsNotCarried) {
  for (const double moment : {-430.0, -150.0}) {
    for (const double first : {1.0, 0.1}) {
      SCOPED_TRACE(std::to_string(moment) + " at a first step of " + std::to_string(first));
      StallPrecision precision(1e-5);
      StandIn model({free_component(), spring(1e4), spring(1e3)}, {0.0, 0.0, moment}, precision, first);
      model.pair = StandIn::AxialPair{1e4, 1e-2, 1.0};
      Recording observer;
      CapLoadSummary<3> summary;
      ASSERT_TRUE(run_cap_load(model, observer, precision, summary, kStepControl));
      if (moment == -150.0) {
        EXPECT_EQ(summary.end_flag, 1);
        EXPECT_DOUBLE_EQ(summary.converged, 1.0);
      } else {
        EXPECT_EQ(summary.end_flag, -1);
        EXPECT_GT(summary.converged, 0.0);
        EXPECT_LE(summary.converged * -moment, 210.0 * (1.0 + 1e-9));
        EXPECT_NE(std::find(observer.ends.begin(), observer.ends.end(), StepEnd::kPastCurves), observer.ends.end());
      }
      EXPECT_LE(model.unbalance(summary.displacement, summary.converged), 8e-4);
      // The state reported has each pile on its curve.
      for (const double x : model.pair->heads(summary.displacement)) EXPECT_LE(std::abs(x), 1e-2);
    }
  }
}

// A moment on two piles whose axial curves end at 0.01 lifted and 0.03 pressed (nothing carried past either) beside a
// vertical spring and a bending that yields or softens: past the lifted pile's failure the group balances on several
// branches (the pressed pile holding the cap, or past its end too), and which one the steps reach depends on the
// first step: without the other first steps, a first step of 1 carries the load of 550 whole where 0.1 ends at about
// half of it, and of 850, 1 ends at 56 % where 0.1 ends at 24 %. With them, every first step of the ladder ends alike:
// the path that carried most, balanced.
TEST(CapSolve, APileThatFailsPastItsCurveEndsTheLoadAlikeAtEveryFirstStep) {
  const struct {
    const char* what;
    Law bending;
    double moment;
    double carried;  // at every first step with the other first steps (1: whole)
  } rows[] = {{"a bending that yields", yielding(1e3, 0.4), -550.0, 1.0},
              {"a bending that softens", softening(1e3, 400.0), -850.0, 0.5625}};
  for (const auto& row : rows) {
    for (const bool ladder : {true, false}) {
      SCOPED_TRACE(std::string(row.what) + (ladder ? "" : ", without the other first steps"));
      std::vector<double> carried;
      for (const double first : {1.0, 0.5, 0.25, 0.1, 0.05}) {
        StallPrecision precision(1e-5);
        StandIn model({spring(1e3), spring(1e4), row.bending}, {0.0, 0.0, row.moment}, precision, first);
        model.pair = StandIn::AxialPair{1e4, 1e-2, 1.0, 3e-2};
        Recording observer;
        StepControlOptions options;
        options.other_first.on = ladder;
        CapLoadSummary<3> summary;
        ASSERT_TRUE(CapSolve<StandIn>(model, observer, precision, options).run(summary));
        carried.push_back(summary.end_flag == 1 ? 1.0 : summary.converged);
        EXPECT_LE(model.unbalance(summary.displacement, carried.back()), 8e-4) << "first step " << first;
        const bool started_over = std::find(observer.paths.begin(), observer.paths.end(),
                                            FailurePath::kOtherFirstStep) != observer.paths.end();
        EXPECT_TRUE(ladder || !started_over);
      }
      if (ladder) {
        for (const double c : carried) EXPECT_DOUBLE_EQ(c, row.carried);
      } else {
        EXPECT_GT(*std::max_element(carried.begin(), carried.end()) - *std::min_element(carried.begin(), carried.end()),
                  0.25);
      }
    }
  }
}

// The root law's cycle is ended by the swing halving alone: with a swing that never counts (more turns than the
// iteration limit allows), every attempt runs out of iterations and the load is not carried.
TEST(CapSolve, TheSwingHalvingEndsTheCycleOfFullNewtonSteps) {
  for (const int turns : {3, 1000}) {
    SCOPED_TRACE(turns);
    StallPrecision precision(1e-5);
    StandIn model({spring(1e4), root(1e3, 1e-3), spring(1e6)}, {-100.0, 0.0, 0.0}, precision, 1.0);
    Recording observer;
    StepControlOptions options;
    options.swing.turns = turns;
    CapLoadSummary<3> summary;
    ASSERT_TRUE(CapSolve<StandIn>(model, observer, precision, options).run(summary));
    EXPECT_EQ(summary.end_flag, turns == 3 ? 1 : -1);
    EXPECT_DOUBLE_EQ(summary.converged, turns == 3 ? 1.0 : 0.0);

  }
}

// A runaway and a cycle end each failed attempt within a few iterations; with the rule out of reach (a count of
// repeats above the iteration limit) each runs to the iteration limit, the yielding spring's cap moving on by the
// same increment, the three-stretch law going round its states: many times the iterations for the same outcome.
TEST(CapSolve, ARunawayAndACycleEndTheirAttemptsEarly) {
  struct Row {
    const char* what;
    Law law;
    bool cycle;        // the law on the second component under no load, else on the first under 150
    double carried;    // the yielding spring carries up to its yield, 100 of 150, as the sawtooth up to a tooth's
    StepEnd end;       // how each failed attempt ends
    int most_iterations;
    void (*off)(StepControlOptions&);  // the rules the row shows, out
    Law rotation = spring(1e6);
  };
  const auto cycle_off = [](StepControlOptions& o) { o.cycle.repeats = 1000; };
  const Row rows[] = {
      // Past its yield the tangent is singular: the last one stands in and moves the cap on by the same increment.
      {"a yielding spring", yielding(1e4, 1e-2), false, 0.65625, StepEnd::kFlatCurves, 40,
       [](StepControlOptions& o) { o.runaway.repeats = o.runaway.stand_in = 1000; }},
      // Every tangent regular: the runaway's repeated increments alone end the attempt.
      {"a sawtooth", sawtooth(1e4, 2e-2), false, 0.65625, StepEnd::kRunaway, 40,
       [](StepControlOptions& o) { o.runaway.repeats = 1000; }},
      {"a law round three states", round_three(1e4, 1e-3), true, 0.0, StepEnd::kCycle, 7 * 12, cycle_off},
      // The states come round to the closure while the rotation drifts by 1e-10 from one to the next.
      {"a law round three states, the rotation at round-off", round_three(1e4, 1e-3), true, 0.0, StepEnd::kCycle,
       7 * 12, cycle_off, drifting(1e6, 1e-4)},
      // Twelve states, more than a window of eight holds.
      {"a law round twelve states", round_many(1e4, 1e-3, 12), true, 0.0, StepEnd::kCycle, 7 * 20,
       [](StepControlOptions& o) { o.cycle.window = 8; }},
  };
  for (const Row& r : rows) {
    for (const bool rule : {true, false}) {
      SCOPED_TRACE(std::string(r.what) + (rule ? "" : " without its rule"));
      StallPrecision precision(1e-5);
      StandIn model({r.cycle ? spring(1e4) : r.law, r.cycle ? r.law : spring(1e4), r.rotation},
                    {r.cycle ? -100.0 : -150.0, 0.0, 0.0}, precision, 1.0);
      StepControlOptions options;
      if (!rule) r.off(options);
      Recording observer;
      CapLoadSummary<3> summary;
      ASSERT_TRUE(CapSolve<StandIn>(model, observer, precision, options).run(summary));
      EXPECT_EQ(summary.end_flag, -1);
      EXPECT_DOUBLE_EQ(summary.converged, r.carried);
      const StepEnd end = rule ? r.end : StepEnd::kLimit;
      int failed = 0;
      for (const StepEnd e : observer.ends) {
        if (e == StepEnd::kAccepted) continue;
        EXPECT_EQ(e, end);
        ++failed;
      }
      EXPECT_GE(failed, 6);
      if (rule) {
        EXPECT_LE(observer.iterations, r.most_iterations);
      } else {
        EXPECT_GT(observer.iterations, failed * 90);
      }
    }
  }
}

// A cube-root law (piles that follow their moving soil on a clay's curves) sends Newton's whole increment twice as
// far past the balance as it started. The line search takes such increments back on the loads its scope names (by
// default those under a soil movement) and the load is carried whole and balanced; a load outside its scope is
// solved without a cut.
TEST(CapSolve, TheLineSearchActsOnTheLoadsItsScopeNames) {
  struct Row {
    LineSearchScope scope;
    bool moving;
    bool cuts;
  };
  const Row rows[] = {{LineSearchScope::kMovingSoil, true, true},  {LineSearchScope::kMovingSoil, false, false},
                      {LineSearchScope::kEveryLoad, false, true},  {LineSearchScope::kNone, true, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.scope) * 10 + r.moving);
    StallPrecision precision(1e-5);
    StandIn model({spring(1e8), cube_root(1e5, 1e-3), spring(1e6)}, {-1e6, 0.0, 0.0}, precision, 1.0);
    model.soil_moves = r.moving;
    StepControlOptions options = kStepControl;
    options.line_search.scope = r.scope;
    Recording observer;
    CapLoadSummary<3> summary;
    ASSERT_TRUE(run_cap_load(model, observer, precision, summary, options));
    EXPECT_EQ(summary.end_flag, 1);
    EXPECT_DOUBLE_EQ(summary.converged, 1.0);
    EXPECT_LE(model.unbalance(summary.displacement, 1.0), 8e-4);
    EXPECT_EQ(observer.cuts > 0, r.cuts);
  }
}

// Under a soil movement a load about to be abandoned starts over once with its piles closed finer, its path so far
// set aside: the path that tells more of the load is reported, its state balances the load on its own laws, and the
// ending its report reads (the piles failing at its last evaluation) is its own, not the other path's.
TEST(CapSolve, ALoadThatStartsOverReportsThePathThatCarriedMore) {
  struct Row {
    const char* what;
    bool moving;
    double first_limit, other_limit;  // the softening spring's limit on the first path, and once started over
    double load;
    int end_flag;
    int set_aside, reported_aside;
  };
  const Row rows[] = {
      {"the first path carries more", true, 200.0, 120.0, -300.0, -1, 1, 1},
      {"the path started over carries the whole", true, 120.0, 200.0, -150.0, 1, 1, 0},
      {"the soil at rest: abandoned where it ends", false, 200.0, 120.0, -300.0, -1, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    StallPrecision precision(1e-5);
    StandIn model({softening(1e4, r.first_limit), spring(1e4), spring(1e6)}, {r.load, 0.0, 0.0}, precision, 0.25);
    model.soil_moves = r.moving;
    model.other_branch = std::array<Law, 3>{softening(1e4, r.other_limit), spring(1e4), spring(1e6)};
    model.branch_failing = 2;  // the path started over finds piles failing axially at each of its evaluations
    Recording observer;
    CapLoadSummary<3> summary;
    ASSERT_TRUE(run_cap_load(model, observer, precision, summary, kStepControl));
    EXPECT_EQ(summary.end_flag, r.end_flag);
    // Every attempt reaches the observer, the finer retries too, with the rule that ended it: the finer paths are
    // taken where the spring past its limit runs the cap out of range. Under the moving soil the failures take the
    // finer paths before the load starts over; with the soil at rest only halving and abandoning.
    EXPECT_EQ(observer.ends.size(), static_cast<std::size_t>(observer.attempts));
    for (std::size_t k = 0; k < observer.ends.size(); ++k) {
      if (observer.paths[k] == FailurePath::kRetryFiner || observer.paths[k] == FailurePath::kGoOnFiner) {
        EXPECT_EQ(observer.ends[k], StepEnd::kOutOfRange);
      }
    }
    const auto took = [&](FailurePath p) {
      return std::find(observer.paths.begin(), observer.paths.end(), p) != observer.paths.end();
    };
    EXPECT_EQ(took(FailurePath::kRetryFiner), r.moving);
    EXPECT_EQ(took(FailurePath::kGoOnFiner), r.moving);
    EXPECT_EQ(took(FailurePath::kStartOverFiner), r.set_aside == 1);
    EXPECT_EQ(took(FailurePath::kAbandon), r.end_flag == -1);
    EXPECT_TRUE(took(FailurePath::kHalve));
    EXPECT_EQ(model.set_aside, r.set_aside);
    EXPECT_EQ(model.reported_aside, r.reported_aside);
    // The ending the report reads is the reported path's: none of the later path's failing piles where the path set
    // aside is reported.
    EXPECT_EQ(model.failing(), r.set_aside == 1 && r.reported_aside == 0 ? 2 : 0);
    EXPECT_EQ(summary.abandoned, r.end_flag == -1);
    // The part carried lies where the limit of the reported path's spring holds it, and balances there.
    const double limit = r.reported_aside == 1 || r.set_aside == 0 ? r.first_limit : r.other_limit;
    EXPECT_LE(summary.converged * std::abs(r.load), limit);
    if (r.end_flag == -1) {
      EXPECT_GT(summary.converged * std::abs(r.load), 0.8 * limit);
    }
    EXPECT_LE(model.unbalance(summary.displacement, summary.converged), 8e-4);
  }
}

// Each field that keeps its rule from acting or ending is refused by its own name, the first one checked before
// the rest; the defaults pass. A scope outside the line search's enumerators is refused like any other value.
TEST(CapSolve, StepControlOptionsRefuseEachFieldByItsName) {
  EXPECT_EQ(kStepControl.refused(), nullptr);
  struct Invalid {
    const char* field;
    void (*set)(StepControlOptions&);
  };
  const Invalid cases[] = {
      {"swing.turns", [](StepControlOptions& o) { o.swing.turns = 0; }},
      {"swing.not_shrunk", [](StepControlOptions& o) { o.swing.not_shrunk = 0.0; }},
      {"swing.share_factor", [](StepControlOptions& o) { o.swing.share_factor = 1.0; }},
      {"stall.increments", [](StepControlOptions& o) { o.stall.increments = 0; }},
      {"stall.closing_in", [](StepControlOptions& o) { o.stall.closing_in = 1.0; }},
      {"zero_swing.crossings", [](StepControlOptions& o) { o.zero_swing.crossings = 0; }},
      {"soil_overshoot.back", [](StepControlOptions& o) { o.soil_overshoot.back = 1.0; }},
      {"back_off.max_back_offs", [](StepControlOptions& o) { o.back_off.max_back_offs = -1; }},
      {"back_off.back", [](StepControlOptions& o) { o.back_off.back = 0.0; }},
      {"first_tangent.reach", [](StepControlOptions& o) { o.first_tangent.reach = 1.0; }},
      {"line_search.max_cuts", [](StepControlOptions& o) { o.line_search.max_cuts = -1; }},
      {"line_search.decrease", [](StepControlOptions& o) { o.line_search.decrease = 1.0; }},
      {"line_search.scope", [](StepControlOptions& o) { o.line_search.scope = static_cast<LineSearchScope>(3); }},
      {"line_search.scope", [](StepControlOptions& o) { o.line_search.scope = static_cast<LineSearchScope>(-1); }},
      {"runaway.repeats", [](StepControlOptions& o) { o.runaway.repeats = 0; }},
      {"runaway.same", [](StepControlOptions& o) { o.runaway.same = 0.0; }},
      {"runaway.holds", [](StepControlOptions& o) { o.runaway.holds = 1.0; }},
      {"runaway.stand_in", [](StepControlOptions& o) { o.runaway.stand_in = 0; }},
      {"cycle.repeats", [](StepControlOptions& o) { o.cycle.repeats = 0; }},
      {"cycle.same", [](StepControlOptions& o) { o.cycle.same = 0.0; }},
      {"cycle.closure", [](StepControlOptions& o) { o.cycle.closure = 1.0; }},
      {"cycle.window", [](StepControlOptions& o) { o.cycle.window = 1; }},
      {"cycle.window", [](StepControlOptions& o) { o.cycle.window = kCycleStates + 1; }},
      {"mechanism.null_ratio", [](StepControlOptions& o) { o.mechanism.null_ratio = 1.0; }},
      {"held.ratio", [](StepControlOptions& o) { o.held.ratio = 0.0; }},
      {"far_start.growth", [](StepControlOptions& o) { o.far_start.growth = 1.0; }},
      {"far_start.iterations", [](StepControlOptions& o) { o.far_start.iterations = 0; }},
      {"finer.factor", [](StepControlOptions& o) { o.finer.factor = 0.0; }},
      {"other_first.ladder", [](StepControlOptions& o) { o.other_first.ladder[4] = 0.0; }},
      {"other_first.ladder", [](StepControlOptions& o) { o.other_first.ladder[0] = 1.5; }},
  };
  for (const Invalid& c : cases) {
    SCOPED_TRACE(c.field);
    StepControlOptions o;
    c.set(o);
    ASSERT_NE(o.refused(), nullptr);
    EXPECT_STREQ(o.refused(), c.field);
  }
  // Two fields refused: the one checked first is named.
  StepControlOptions two;
  two.finer.factor = 1.0;
  two.swing.turns = 0;
  EXPECT_STREQ(two.refused(), "swing.turns");

  // The solver refuses them in every build: it tells the model the field, solves nothing and stops the run.
  StepControlOptions o;
  o.line_search.scope = static_cast<LineSearchScope>(3);
  StallPrecision precision(1e-5);
  StandIn model({spring(1e4), spring(1e4), spring(1e6)}, {-100.0, 0.0, 0.0}, precision, 1.0);
  Recording observer;
  CapLoadSummary<3> summary;
  EXPECT_FALSE(CapSolve<StandIn>(model, observer, precision, o).run(summary));
  EXPECT_EQ(model.refused, std::vector<std::string>{"line_search.scope"});
  EXPECT_EQ(observer.attempts, 0);
}

// A load past a limit of the group's resistance, balanced only where its resistance rises again far beyond: Newton's
// increments from the near side do not reach it, and the load would end in part; before it does, the search along
// the horizontal load finds where the unbalanced force turns, and the step carried from there carries the load
// whole, balanced on the far rise.
TEST(CapSolve, AFarStartFindsTheBalancePastALimitOfTheResistance) {
  for (const bool rule : {true, false}) {
    SCOPED_TRACE(rule ? "with the far start" : "without it");
    StallPrecision precision(1e-5);
    StandIn model({spring(1e4), snap_through(1e4, 1e-2, 0.2), spring(1e6)}, {0.0, -120.0, 0.0}, precision, 0.25);
    StepControlOptions options;
    if (!rule) options.far_start.growth = 1e300;  // the first distance only, which lies short of the far rise
    Recording observer;
    CapLoadSummary<3> summary;
    ASSERT_TRUE(CapSolve<StandIn>(model, observer, precision, options).run(summary));
    const bool far = std::find(observer.paths.begin(), observer.paths.end(), FailurePath::kFarStart) !=
                     observer.paths.end();
    EXPECT_EQ(far, rule);
    EXPECT_EQ(observer.ends.size(), static_cast<std::size_t>(observer.attempts));
    if (rule) {
      EXPECT_EQ(summary.end_flag, 1);
      EXPECT_DOUBLE_EQ(summary.converged, 1.0);
      EXPECT_NEAR(summary.displacement[1], -0.207, 1e-6);  // 50 + 1e4 (0.207 - 0.2) = 120
    } else {
      EXPECT_EQ(summary.end_flag, -1);
      EXPECT_LT(summary.converged * 120.0, 100.0);  // within the limit of the near side
    }
    EXPECT_LE(model.unbalance(summary.displacement, summary.converged), 8e-4);
  }
}

// A far start whose attempt fails leaves the load as the attempt before it left it: the ending its report reads
// (the pile code and the piles failing at the last evaluation) is the near attempt's, not that of the far states
// the search and the far attempt evaluated, whose piles fail axially.
TEST(CapSolve, AFailedFarStartLeavesTheEndingOfTheAttemptBeforeIt) {
  StallPrecision precision(1e-5);
  StandIn model({spring(1e4), snap_through_curved(1e4, 1e-2, 0.2), spring(1e6)}, {0.0, -120.0, 0.0}, precision,
                0.25);
  model.far_failing = 3;
  model.far_from = 0.15;
  StepControlOptions options;
  options.far_start.iterations = 1;  // the far attempt ends after its second iteration
  Recording observer;
  CapLoadSummary<3> summary;
  ASSERT_TRUE(CapSolve<StandIn>(model, observer, precision, options).run(summary));
  ASSERT_NE(std::find(observer.paths.begin(), observer.paths.end(), FailurePath::kFarStart), observer.paths.end());
  EXPECT_EQ(summary.end_flag, -1);
  EXPECT_LT(summary.converged * 120.0, 100.0);
  EXPECT_EQ(model.failing(), 0);
  EXPECT_EQ(model.code(), 0);
}

// A cap on terraces beyond its yield: the tangent is singular on each and the last one that was not stands in, its
// increments changing by a little less with each terrace, so they settle onto one only slowly. The unbalanced force
// does not fall: the stand-in's rule ends each such attempt within a few iterations, where without it each runs on
// until its increments have settled, for the same part carried.
TEST(CapSolve, AStandInTangentThatMovesTheCapOnEndsItsAttempt) {
  int iterations[2] = {0, 0};
  double carried[2] = {0.0, 0.0};
  for (const bool rule : {true, false}) {
    SCOPED_TRACE(rule ? "with the stand-in's rule" : "without it");
    StallPrecision precision(1e-5);
    StandIn model({terraced(1e4, 1e-2, 1e-3, 0.995), spring(1e4), spring(1e6)}, {-200.0, 0.0, 0.0}, precision, 1.0);
    StepControlOptions options;
    if (!rule) options.runaway.stand_in = 1000;
    Recording observer;
    CapLoadSummary<3> summary;
    ASSERT_TRUE(CapSolve<StandIn>(model, observer, precision, options).run(summary));
    EXPECT_EQ(summary.end_flag, -1);
    iterations[rule ? 0 : 1] = observer.iterations;
    carried[rule ? 0 : 1] = summary.converged;
    // The stand-in's rule names its end; without it the repeated increments end the attempts.
    for (const StepEnd e : observer.ends) {
      if (e != StepEnd::kAccepted) {
        EXPECT_EQ(e, rule ? StepEnd::kFlatCurves : StepEnd::kRunaway);
      }
    }
    EXPECT_LE(model.unbalance(summary.displacement, summary.converged), 8e-4);
  }
  EXPECT_DOUBLE_EQ(carried[0], carried[1]);
  EXPECT_LT(3 * iterations[0], iterations[1]);
}

}  // namespace cap_solve_test
}  // namespace
}  // namespace quorl

