// The step control of the cap iterations: each rule that damps or takes back Newton's increments within an attempt
// at a load step, named, with its constants, in one record. The tolerances of the convergence test and of the balance
// an accepted step must show are not damping rules: they stay with the tests (step_convergence.h,
// step_acceptance.h).
#pragma once

#include <algorithm>
#include <array>

namespace quorl {

// The swing halving: an increment that turns back against the one before it without having shrunk to half of it,
// `turns` times running, halves the share of each increment applied from then on.
struct SwingHalving {
  int turns = 3;
  double not_shrunk = 0.25;  // squared lengths: half the length of the one before, or more, has not shrunk
  double share_factor = 0.5;
};

// The stall: Newton's increments have not fallen a tenth below their least for `increments` running.
struct StallRule {
  int increments = 6;
  double closing_in = 0.81;  // squared lengths: a tenth below the least
};

// The swing across zero: a component of the cap's displacement that the load has no share of (a symmetric row's turn
// under a vertical load) and that Newton's increments carry across zero `crossings` increments running, each landing
// farther from zero than the piles resolve, swings about a rest it cannot reach: on the steep start of a clay's
// curves Newton's increment from a state lands about twice as far on the other side. The last of them lands on zero,
// once an attempt. Not under a soil movement, which drives every component.
struct ZeroSwingRule {
  int crossings = 2;
};

// The soil overshoot: under a soil movement, a second increment of an attempt that turns back farther than the first
// went goes back this share of the first instead.
struct SoilOvershootRule {
  double back = 0.5;
};

// The back-off: a state past a pile's closure goes back this share of the increment that reached it, at most
// `max_back_offs` times an attempt.
struct BackOffRule {
  int max_back_offs = 6;
  double back = 0.5;
};

// The line search: a state an increment reached whose unbalanced force, measured as the step's balance measures it
// (on the scale of the state the increment left), is out of balance and has not fallen by `decrease` times the share
// of the increment taken goes back half the way, at most `max_cuts` times an increment; the state of the last cut is
// then kept. It acts on the loads `scope` names: those under a soil movement (where piles follow their moving soil on
// a clay's cube-root curves and Newton's whole increment overshoots the balance), every load, or none.
enum class LineSearchScope { kMovingSoil, kEveryLoad, kNone };
struct LineSearchRule {
  int max_cuts = 5;
  double decrease = 1e-4;
  LineSearchScope scope = LineSearchScope::kMovingSoil;
};

// The first tangent: the first iteration's tangent is made symmetric unless Newton's increment on its symmetric form
// moves the cap's translations against the increment on the tangent itself and more than `reach` times as far.
struct FirstTangentRule {
  double reach = 10.0;
};

// The runaway: Newton's increment is the one before to within `same` of its length, and the unbalanced force it
// answers has not fallen below `holds` of the one before (rotations weighed by the lever against the translations,
// moments over it against the forces), `repeats` iterations running: the cap moves on by the same increment along a
// direction its piles no longer resist, and no later iteration of the attempt comes back from it. The attempt fails
// there.
// The same ends an attempt whose tangent was singular and stood in for by the attempt's last one that was not (every
// pile on a flat part of its curves), where the unbalanced force the stand-in answered has not fallen below `holds` of
// the one before, `stand_in` iterations running: the stand-in moves the cap on along directions nothing resists any
// more, by increments that settle onto a constant one only slowly.
struct RunawayRule {
  int repeats = 2;
  double same = 1e-3;
  double holds = 0.9;
  int stand_in = 2;
};

// The far start: a load about to end short of the whole may have a balanced state farther along its horizontal line
// than Newton's increments reach from the last carried one (a group whose softening curves pass a limit of its
// resistance and rise again under the embedded cap or the deeper soil: its balance lies many times farther than the
// steps reached). Before such a load ends, the unbalanced force of the whole load is evaluated at distances from the last
// carried state along the horizontal load, each `growth` times the one before, from Newton's first horizontal increment
// of the failed attempt up to the range an accepted state may lie in; where its component along that line changes
// sign beyond that first distance, the rest of the load is tried in one step from there, within `iterations` (or the
// case's limit, where that is less): from a state that close to the balance Newton's increments converge within a
// dozen or not at all. Once a load; where that attempt fails, the load goes on as it would have.
struct FarStartRule {
  double growth = 1.5;
  int iterations = 20;
};

// The cycle: the state an iteration evaluates is one the attempt evaluated within its last `window` iterations
// (every component within `same` of the state's size), or comes back to one of them other than the one just before
// within the closure (every component within `closure` times the cap's tolerance of the farthest those states lie
// from the step's start), having moved farther than that from the one before; rotations weighed by the lever of the
// moments' balance; `repeats` iterations running: the iteration goes round the same states, or stands still out of
// balance, and would to its limit. The attempt fails there. Past a kink of the piles' curves Newton's increments go
// round a dozen states or more (up to some thirty) before coming back to the first: the window holds them, at most
// kCycleStates.
inline constexpr int kCycleStates = 32;
struct CycleRule {
  int repeats = 6;
  double same = 1e-12;
  double closure = 0.1;
  int window = kCycleStates;
};

// The mechanism: a tangent whose least singular value, its rotations weighed by the lever of the moments' balance, is
// no more than `null_ratio` of its largest has directions the group does not resist. An unbalanced force with a
// component along them that the balance test would see (a turn about a line of pinned piles that the load excites)
// fails the attempt at once as a singular tangent, unless an earlier tangent of the attempt resisted them; one
// without such a component is solved in the directions the group resists.
struct MechanismRule {
  double null_ratio = 1e-14;
};

// The held state: a state whose piles have passed the ends of their axial or torsional curves is carried only where
// its tangent resists every direction of the cap that the load's first tangent (its piles on their curves) resists
// with more than `ratio` of that first tangent's largest stiffness (rotations weighed by the lever of the moments'
// balance). Where the piles past their curves leave a direction to nothing (every pile under a moment alone pulled
// out or pressed past the end of its curve, where a curve without its extension drops the force to nothing), the
// cap's position along it is whatever the iterations left: the attempt fails as past its curves.
struct HeldRule {
  double ratio = 1e-10;
};

// The balance between two states: where an attempt's iteration has stalled or swings, out of balance, between two
// states it evaluated one after the other that move no pile head apart farther than the piles' closure and whose
// unbalanced forces point opposite ways, the balance lies between them: the segment joining them is halved towards
// it, at most `probes` evaluations an attempt, and the step is carried at the first state on it that balances.
struct BracketRule {
  int probes = 8;
};

// The other first steps: past a pile's failure where its curve drops the force to nothing past its end (the
// curve-extension option off), a load can balance on several branches (the far row pulled out and the others
// holding, or every row pressed past), and which one the steps reach depends on where each step starts and how long
// it is: the same load is carried whole at one first step and in part at another. So a load about to end short of the
// whole, one of whose states had a pile past the end of such a curve, starts over from nothing at each first step of
// `ladder` (at least its minimum step, other than its own) in turn, each path as it would run as a load of its own,
// until one carries it whole; the path that tells most is reported. At every first step of the ladder the load then
// ends alike. Off (`on` false), the load ends with its own first step's path.
struct OtherFirstSteps {
  std::array<double, 5> ladder{1.0, 0.5, 0.25, 0.1, 0.05};
  bool on = true;
};

// The finer closure: the piles of an attempt that stalled, or of the finer paths of a load under a moving soil, close
// to this share of the case's pile tolerance.
struct FinerClosure {
  double factor = 0.01;
};

struct StepControlOptions {
  SwingHalving swing;
  StallRule stall;
  ZeroSwingRule zero_swing;
  SoilOvershootRule soil_overshoot;
  BackOffRule back_off;
  FirstTangentRule first_tangent;
  LineSearchRule line_search;
  RunawayRule runaway;
  CycleRule cycle;
  MechanismRule mechanism;
  HeldRule held;
  OtherFirstSteps other_first;
  FarStartRule far_start;
  BracketRule bracket;
  FinerClosure finer;

  // The first field, as the code names it, that keeps its rule from acting or ending, or nullptr when every rule
  // can act and end: counts of at least one, shares and ratios strictly between 0 and 1 (a share of 1 would never
  // shrink an increment, one of 0 would stop the iteration where it stands), a reach and a growth above 1, a scope
  // the line search knows.
  constexpr const char* refused() const {
    const auto share = [](double x) { return x > 0.0 && x < 1.0; };
    const auto step = [](double x) { return x > 0.0 && x <= 1.0; };
    const auto known = [](LineSearchScope s) {
      return s == LineSearchScope::kMovingSoil || s == LineSearchScope::kEveryLoad || s == LineSearchScope::kNone;
    };
    const struct {
      bool holds;
      const char* field;
    } checks[] = {
        {swing.turns >= 1, "swing.turns"},
        {share(swing.not_shrunk), "swing.not_shrunk"},
        {share(swing.share_factor), "swing.share_factor"},
        {stall.increments >= 1, "stall.increments"},
        {share(stall.closing_in), "stall.closing_in"},
        {zero_swing.crossings >= 1, "zero_swing.crossings"},
        {share(soil_overshoot.back), "soil_overshoot.back"},
        {back_off.max_back_offs >= 0, "back_off.max_back_offs"},
        {share(back_off.back), "back_off.back"},
        {first_tangent.reach > 1.0, "first_tangent.reach"},
        {line_search.max_cuts >= 0, "line_search.max_cuts"},
        {share(line_search.decrease), "line_search.decrease"},
        {known(line_search.scope), "line_search.scope"},
        {runaway.repeats >= 1, "runaway.repeats"},
        {share(runaway.same), "runaway.same"},
        {share(runaway.holds), "runaway.holds"},
        {runaway.stand_in >= 1, "runaway.stand_in"},
        {cycle.repeats >= 1, "cycle.repeats"},
        {share(cycle.same), "cycle.same"},
        {share(cycle.closure), "cycle.closure"},
        {cycle.window >= 2 && cycle.window <= kCycleStates, "cycle.window"},
        {share(mechanism.null_ratio), "mechanism.null_ratio"},
        {share(held.ratio), "held.ratio"},
        {far_start.growth > 1.0, "far_start.growth"},
        {far_start.iterations >= 1, "far_start.iterations"},
        {bracket.probes >= 0, "bracket.probes"},
        {share(finer.factor), "finer.factor"},
        {std::all_of(other_first.ladder.begin(), other_first.ladder.end(), step), "other_first.ladder"},
    };
    for (const auto& c : checks) {
      if (!c.holds) return c.field;
    }
    return nullptr;
  }
};

// The rules as every run of the engine applies them: the work records of the cap iterations start with them and hand
// them to each load's solver, which refuses options that are not valid (the run then ends with an internal failure,
// the field refused named); a test may vary them in its work record.
inline constexpr StepControlOptions kStepControl{};
static_assert(kStepControl.refused() == nullptr);

}  // namespace quorl
