// The guard of the cap iterations against a swing: whole increments while Newton's increments shrink, half of
// them once three increments running turn back without having shrunk to half, and the added test by the movement
// at the pile heads only after that; the piles' tolerance of a stalled attempt; and how the path of a load set aside
// as it starts over with its piles closed finer is weighed against the later path, and the ending a load's end writes.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pilegroup/cap_iteration_common.h"
#include "pilegroup/cap_solver.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace cycle_guard_test {

using Increments = std::vector<std::array<double, 3>>;

// The shares a guard gives a run of increments (two translations, one rotation; heads 10 units away).
std::vector<double> shares(const Increments& run, bool moving_soil = false) {
  CycleGuard guard(2, 10.0, moving_soil, kStepControl);
  std::vector<double> s;
  for (const auto& d : run) s.push_back(guard.share(d));
  return s;
}

TEST(CycleGuard, HalvesTheShareOnlyWhenTheIncrementsSwing) {
  struct Case {
    const char* what;
    Increments run;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {"converging with alternating signs", {{1.0, 0.5, 0.01}, {-0.3, -0.1, -0.003}, {0.05, 0.02, 0.0004},
                                             {-0.001, 0.0, -1e-5}},
       {1.0, 1.0, 1.0, 1.0}},
      {"converging in one direction", {{1.0, 0.0, 0.0}, {0.9, 0.0, 0.0}, {0.8, 0.0, 0.0}}, {1.0, 1.0, 1.0}},
      // A swing of the rotation alone (the translations converged): it counts by the movement at the heads.
      {"a swing of the rotation",
       {{1e-3, 0.0, 0.0}, {1e-9, 0.0, 2e-8}, {0.0, 0.0, -2e-8}, {0.0, 0.0, 2e-8}, {0.0, 0.0, -2e-8}},
       {1.0, 1.0, 1.0, 1.0, 0.5}},
      // After a halving the next one waits for three fresh turns.
      {"a swing that goes on", {{1.0, 1.0, 0.1}, {-1.0, -1.0, -0.1}, {1.0, 1.0, 0.1}, {-1.0, -1.0, -0.1},
                                {1.0, 1.0, 0.1}, {-1.0, -1.0, -0.1}, {1.0, 1.0, 0.1}},
       {1.0, 1.0, 1.0, 0.5, 0.5, 0.5, 0.25}},
      {"one turn back, then converging", {{1.0, 0.0, 0.0}, {-0.9, 0.0, 0.0}, {-0.3, 0.0, 0.0}, {0.2, 0.0, 0.0}},
       {1.0, 1.0, 1.0, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shares(c.run), c.expected);
  }
}

// Under a soil movement Newton's first increment may overshoot where the response turns (the soil met on the flat
// part of the pile curves): a second increment that turns back farther than the first went goes back half the
// first instead. Later increments, and any without a soil movement, are left to the swing's rule.
TEST(CycleGuard, UnderASoilMovementAnOvershootingFirstIncrementIsHalved) {
  const Increments overshoot{{1.4, 0.0, 0.0}, {-2.8, 0.0, 0.0}, {0.1, 0.0, 0.0}};
  EXPECT_EQ(shares(overshoot, true), (std::vector<double>{1.0, 0.25, 1.0}));
  EXPECT_EQ(shares(overshoot, false), (std::vector<double>{1.0, 1.0, 1.0}));
  // Turned back, but not beyond the first state: Newton's own.
  EXPECT_EQ(shares({{1.4, 0.0, 0.0}, {-1.0, 0.0, 0.0}}, true), (std::vector<double>{1.0, 1.0}));
  // A third increment turning back farther than the second: not the first's overshoot.
  EXPECT_EQ(shares({{1.0, 0.0, 0.0}, {0.5, 0.0, 0.0}, {-2.0, 0.0, 0.0}}, true), (std::vector<double>{1.0, 1.0, 1.0}));
}

TEST(CycleGuard, AddedTestOnlyOnceEngagedAndByTheMovementAtTheHeads) {
  CycleGuard guard(2, 10.0, false, kStepControl);
  IterationNorms n;
  n.inc_d = 1e-7;
  n.inc_r = 1e-8;  // 1e-7 at the heads
  // Not engaged: the plain test alone decides.
  EXPECT_FALSE(guard.displacement_settled(n, 1.0, 1e-6));
  EXPECT_FALSE(guard.rotation_settled(n, 1.0, 1e-6));
  for (const std::array<double, 3>& d : {std::array<double, 3>{1.0, 0.0, 0.0}, {-1.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {-1.0, 0.0, 0.0}})
    guard.share(d);
  ASSERT_TRUE(guard.engaged());
  EXPECT_TRUE(guard.displacement_settled(n, 1.0, 1e-6));
  EXPECT_TRUE(guard.rotation_settled(n, 1.0, 1e-6));
  EXPECT_FALSE(guard.displacement_settled(n, 0.05, 1e-6));
  EXPECT_FALSE(guard.rotation_settled(n, 0.05, 1e-6));
  // Heads at the origin: a rotation has no movement to be judged by.
  CycleGuard centred(2, 0.0, false, kStepControl);
  for (const std::array<double, 3>& d : {std::array<double, 3>{1.0, 0.0, 0.0}, {-1.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {-1.0, 0.0, 0.0}})
    centred.share(d);
  EXPECT_FALSE(centred.rotation_settled(n, 1.0, 1e-6));
  // A new attempt starts whole.
  guard.restart();
  EXPECT_FALSE(guard.engaged());
  EXPECT_EQ(guard.share(std::array<double, 3>{1.0, 0.0, 0.0}), 1.0);
}

// A swing about a zero rotation and lateral movement (a symmetric group) ends on a state those parts of which the
// swing cannot tell from zero: they are zeroed, as long as that moves the state within the tolerance of its
// displacement (rotations by the movement at the heads). What the swing resolves, and any state of a guard that
// never engaged, stays.
TEST(CycleGuard, AConvergedStateLosesWhatTheSwingCannotTellFromZero) {
  CycleGuard guard(2, 10.0, false, kStepControl);
  using State = std::array<double, 3>;
  const auto zeroed = [&guard](State s) {
    guard.zero_unresolved(s, 1e-6, 0.0, 0.0);
    return s;
  };
  EXPECT_EQ(zeroed({1.0, 5e-8, 1e-9}), (State{1.0, 5e-8, 1e-9}));  // not engaged
  for (const State& d : {State{1e-3, 0.0, 0.0}, {1e-9, 1e-7, 2e-8}, {0.0, -1e-7, -2e-8}, {0.0, 1e-7, 2e-8},
                         {0.0, -1e-7, -2e-8}})
    guard.share(d);
  ASSERT_TRUE(guard.engaged());
  struct Case {
    State state, expected;
  };
  const Case cases[] = {
      {{1.0, 5e-8, -1e-9}, {1.0, 0.0, 0.0}},
      {{1.0, 2e-7, 1e-9}, {1.0, 2e-7, 0.0}},        // the lateral movement lies beyond the swing
      {{0.01, 5e-8, 1e-9}, {0.01, 5e-8, 0.0}},      // zeroing the lateral movement would exceed the tolerance
      {{0.001, 5e-8, 1e-9}, {0.001, 5e-8, 1e-9}},  // and so would zeroing the rotation (1e-8 at the heads)
  };
  for (const Case& c : cases) EXPECT_EQ(zeroed(c.state), c.expected);
}

TEST(CycleGuard, AComponentIsZeroedOnlyWhereTheStateItLeavesBalances) {
  CycleGuard guard(2, 10.0, false, kStepControl);
  using State = std::array<double, 3>;
  for (const State& d : {State{1e-3, 0.0, 0.0}, {1e-9, 1e-7, 2e-8}, {0.0, -1e-7, -2e-8}, {0.0, 1e-7, 2e-8},
                         {0.0, -1e-7, -2e-8}})
    guard.share(d);
  ASSERT_TRUE(guard.engaged());
  // Within the difference steps (1e-6, 1e-7) the lateral movement and the rotation go; within the tolerance only
  // the rotation does.
  const State judged{0.01, 5e-8, 1e-9}, within_steps{0.01, 0.0, 0.0}, within_tolerance{0.01, 5e-8, 0.0};
  struct Case {
    const char* what;
    bool steps_balance, tolerance_balances;
    State expected;
    int evaluations;
  };
  const Case cases[] = {
      {"the state within the steps balances", true, false, within_steps, 1},
      {"only the state within the tolerance balances", false, true, within_tolerance, 2},
      {"neither balances: the state judged is kept", false, false, judged, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    State s = judged;
    int evaluations = 0;
    zero_balanced(guard, s, 1e-6, 1e-6, 1e-7, [&](const State& v) {
      ++evaluations;
      return v == within_steps ? c.steps_balance : v == within_tolerance && c.tolerance_balances;
    });
    EXPECT_EQ(s, c.expected);
    EXPECT_EQ(evaluations, c.evaluations);
  }
  // Nothing to zero: no evaluation.
  State far{1.0, 1e-3, 1e-3};
  zero_balanced(guard, far, 1e-6, 1e-6, 1e-7, [](const State&) {
    ADD_FAILURE();
    return false;
  });
  EXPECT_EQ(far, (State{1.0, 1e-3, 1e-3}));
}

TEST(CycleGuard, AStalledAttemptClosesItsPilesFinerAndTheReportAtItsLastCarriedStepsTolerance) {
  const auto ctx = std::make_unique<RunContext>();
  ctx->case_control.tol_pile = 1e-6;
  StallPrecision precision(*ctx, ctx->case_control.tol_pile);
  precision.watch(false, kStepControl.finer.factor);
  EXPECT_EQ(precision.pile_tolerance(), 1e-6);
  precision.carried();
  precision.report();
  EXPECT_EQ(precision.pile_tolerance(), 1e-6);  // a load carried without a stall reports as the case asks
  precision.watch(true, kStepControl.finer.factor);
  EXPECT_DOUBLE_EQ(precision.pile_tolerance(), 1e-8);
  precision.carried();
  precision.restart();  // the next attempt starts at the case's tolerance
  EXPECT_EQ(precision.pile_tolerance(), 1e-6);
  precision.watch(true, kStepControl.finer.factor);
  precision.restart();  // and fails
  precision.report();
  EXPECT_DOUBLE_EQ(precision.pile_tolerance(), 1e-8);
  EXPECT_EQ(ctx->case_control.tol_pile, 1e-6);  // the case's own tolerance is never changed
}

// The one value a load's status line reads: the pile code of the state reported, unless piles failing axially or in
// torsion there turn it to 3, then whether a step was carried, then the part carried against the round-off.
TEST(PathOutcome, OneValueFromTheStateReported) {
  using O = LoadOutcome;
  struct Row {
    int end_flag;
    double converged;
    int32_t code, failing;
    O outcome;
  };
  const Row rows[] = {
      {-1, 0.5, 1, 0, O::kNoPileConvergence},  {-1, 0.5, 2, 0, O::kSingularStiffness},
      {-1, 0.0, 1, 0, O::kNoPileConvergence},  {-1, 0.5, 1, 3, O::kPartial},
      {-1, 0.0, 2, 1, O::kNoCapConvergence},   {-1, 0.0, 0, 0, O::kNoCapConvergence},
      {-1, 0.75, 4, 0, O::kPartial},           {1, 1.0, 0, 0, O::kCompleted},
      {1, 1.0 - 1e-15, 0, 2, O::kCompleted},   {-1, 1.0 - 1e-13, 5, 0, O::kPartial},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(path_outcome(r.end_flag, r.converged, r.code, r.failing, 1e-14), r.outcome)
        << r.end_flag << " " << r.converged << " " << r.code << " " << r.failing;
  }
}

// A load that started over with its piles closed finer reports its later path only where that tells more of it.
TEST(RunStanding, ThePathThatTellsMoreOfTheLoadIsReported) {
  struct Run {
    int end_flag;
    double converged;
    int32_t code;
    int32_t failing = 0;  // piles failing axially or in torsion
  };
  struct Row {
    const char* what;
    Run first, second;
    bool second_reported;
  };
  const Row rows[] = {
      {"a part against the whole", {-1, 0.75, 3}, {1, 1.0, 0}, true},
      {"the whole against a part", {-1, 0.75, 3}, {-1, 0.5, 3}, false},
      {"a larger part without its tables", {-1, 0.5, 3}, {-1, 0.75, 1}, false},
      {"a smaller part with its tables", {-1, 0.75, 1}, {-1, 0.5, 3}, true},
      {"a larger part, both with tables", {-1, 0.5, 3}, {-1, 0.75, 5}, true},
      {"the same part, the first without tables", {-1, 0.75, 1}, {-1, 0.75, 3}, true},
      {"the same part, both with tables", {-1, 0.75, 3}, {-1, 0.75, 5}, false},
      {"the same part, neither with tables", {-1, 0.75, 2}, {-1, 0.75, 1}, false},
      {"no closure, but piles failing axially: tables", {-1, 0.75, 1, 2}, {-1, 0.5, 3}, false},
      {"a smaller part against one without closure", {-1, 0.75, 1}, {-1, 0.5, 1, 1}, true},
      {"nothing carried against a part", {-1, 0.0, 0}, {-1, 0.0625, 3}, true},
      {"nothing carried either way", {-1, 0.0, 2}, {-1, 0.0, 0}, false},
  };
  for (const Row& r : rows) {
    const auto standing = [](const Run& run) {
      return run_standing(run.end_flag, run.converged,
                          path_outcome(run.end_flag, run.converged, run.code, run.failing, 1e-14));
    };
    const RunStanding first = standing(r.first), second = standing(r.second);
    EXPECT_EQ(tells_more(second, first), r.second_reported) << r.what;
    EXPECT_FALSE(tells_more(first, first)) << r.what;
  }
}

// The record of a state the solver kept (a path set aside, the attempt before a far start) put in force again, and
// what the load's end writes of the record in force: its code, its counts of failing piles and the axial warning file as
// that state's last recorded evaluation left it, byte for byte, whatever the evaluations after it wrote; where no
// evaluation of the load wrote the file, what the loads before left in it; no file where none recorded its failures.
TEST(EvaluationRecord, TheLoadsEndWritesTheRecordInForceAndNoOther) {
  const std::string kA =
      "  AXIAL DISPLACEMENT   1  0.1234E+01\n\n  LOAD  -0.5E+03\n  AXIAL DISPLACEMENT   2  0.2E+01\n\n  LOAD 1\n";
  const std::string kB = "  TORSIONAL ROTATION\n";
  const std::string kBefore = "  LEFT BY THE LOAD BEFORE\n";
  struct Evaluation {
    const char* text;  // null: the evaluation writes no unit
    PileFindings found;
  };
  const PileFindings kFirst{3, {1, 1, 0}}, kSecond{1, {0, 0, 2}}, kNone{};
  struct Row {
    const char* what;
    bool file_before;              // the loads before left kBefore in the file
    std::vector<Evaluation> kept;  // the evaluations up to the state whose ending is kept
    std::vector<Evaluation> later; // the evaluations after it
    bool resumed;                  // the kept record is put in force again before the load's end
    PileFindings findings;         // what the record in force holds at the end
    std::optional<std::string> file;  // the file at the end (none: no file)
  };
  const Row rows[] = {
      {"the kept ending taken up again", false, {{kA.c_str(), kFirst}}, {{kB.c_str(), kSecond}}, true, kFirst, kA},
      {"the later ending left in force", false, {{kA.c_str(), kFirst}}, {{kB.c_str(), kSecond}}, false, kSecond, kB},
      {"a later evaluation that writes nothing", false, {{kA.c_str(), kFirst}}, {{nullptr, kNone}}, false, kNone, kA},
      {"no evaluation of the load wrote before the state kept", true, {{nullptr, kNone}}, {{kB.c_str(), kSecond}},
       true, kNone, kBefore},
      {"no evaluation recorded", false, {}, {}, false, kNone, std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    test::TempDir dir;
    const auto ctx = std::make_unique<RunContext>();
    const std::filesystem::path file = dir / "axial-warnings.tmp";
    ctx->names.line[21] = file.string();
    if (r.file_before) test::write_file(file, kBefore);
    Status status = status::kOk;
    // Each evaluation a new iteration's, its piles' findings those the group's loops leave.
    struct Model : CapModelContext {
      using CapModelContext::CapModelContext;
      GroupKernelWork group;
      void evaluate(const Evaluation& e) {
        new_record(group);
        recorded(group, [&] {
          if (e.text != nullptr) ctx_.files.put(kAxialWarningFile, e.text);
          group.findings = e.found;
        });
      }
    } model(*ctx, status);
    for (const Evaluation& e : r.kept) model.evaluate(e);
    const EvaluationRecord kept = model.record();
    for (const Evaluation& e : r.later) model.evaluate(e);
    // Nothing reaches the file before the load's end.
    EXPECT_EQ(std::filesystem::exists(file), r.file_before);
    if (r.resumed) model.report(kept);
    model.write_ending();
    const PileFindings now = model.record().findings;
    EXPECT_EQ(now.code, r.findings.code);
    EXPECT_EQ(now.counts.bearing, r.findings.counts.bearing);
    EXPECT_EQ(now.counts.pull_out, r.findings.counts.pull_out);
    EXPECT_EQ(now.counts.torsion, r.findings.counts.torsion);
    EXPECT_EQ(model.failing(), r.findings.failing());
    ASSERT_EQ(std::filesystem::exists(file), r.file.has_value());
    if (r.file) {
      EXPECT_EQ(test::read_file(file), *r.file);
    }
  }
}

}  // namespace cycle_guard_test
}  // namespace
}  // namespace quorl
