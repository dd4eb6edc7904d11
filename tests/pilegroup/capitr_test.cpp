// The cap equilibrium iteration of one load: the load shared among the piles as a rigid cap shares it, the
// symmetry of a symmetric group, the equilibrium of every converged load, the load stepping with halving down to
// the minimum step, a singular stiffness and a stop requested between iterations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "frame/status.h"
#include "lateral/subgrade_fixture.h"
#include "pilegroup/cap_observer.h"
#include "pilegroup/cap_passive.h"
#include "pilegroup/capitr.h"

namespace quorl {
namespace {
namespace capitr_test {

constexpr double kKa = 2.0e5;  // lb/in, axial

struct Pile {
  double y, z;
};

// A stand-in for the pile response: linear springs k_j times the row's pile count along the six head
// components. A row whose first spare word is non-zero reports no closure of its lateral analysis once a head
// translation exceeds that many ten-thousandths of an inch; a row whose second spare word is non-zero asks for a
// stop once its head has moved by more than the difference steps; one whose third spare word is non-zero also
// fails in bearing past its capacity, with the three lines of its record in the axial warning file.
void spring_response(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out, PileResponseWork&,
                     int32_t row, std::array<double, 6>& R, const std::array<double, 6>& d, Status& status) {
  static const std::array<double, 6> k{1.0e5, 2.0e4, 3.0e4, 5.0e6, 7.0e6, 9.0e6};
  const PileRow& rows = ctx.arrays.row;
  status = 0;
  const double limit = 1e-4 * rows.spare[0](row);
  for (std::size_t j = 0; j < 6; ++j) R[j] = -rows.pile_count(row) * k[j] * d[j];
  for (std::size_t j = 0; j < 3; ++j) {
    if (limit <= 0.0 || std::abs(d[j]) <= limit) continue;
    out.axial.warning = 1;
    if (rows.spare[2](row) != 0 && request.records_failures && j == 1) {
      ++out.axial.counts.bearing;
      out.axial.log.put(kAxialWarningFile, "PILE 1\nBEYOND\nTHE CURVE\n");
    }
  }
  if (rows.spare[1](row) != 0 && std::abs(d[1]) > 1e-5) std::ofstream(ctx.names.StopFlagFile()) << "1\n";
}

// The springs stand-in under a soil movement of the rows that the piles carry only whole: once the movement grows
// with the load fraction, every response finds the p-y curves shorter than the pile.
void whole_movement_response(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out,
                             PileResponseWork& w, int32_t row, std::array<double, 6>& R, const std::array<double, 6>& d,
                             Status& status) {
  spring_response(ctx, request, out, w, row, R, d, status);
  if (ctx.arrays.row_load.movement_scale < 1.0) out.axial.warning = 5;
}

// A stand-in whose reaction in component J, -c ((d - a)^3 + a^3), stiffens nowhere at d = a: under the load
// c a^3 = 40 lb (lb-in) the Newton iteration creeps towards a (by about a third of what is left each time), so
// its increments shrink steadily without ever vanishing. a is 1e-3 in along Y and 1e-7 rad about X (ten thousand
// times the fixed difference steps, which keeps the differences of the reaction well above its rounding). The
// other components are linear springs.
template <std::size_t J>
void creeping_response(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out, PileResponseWork& w,
                       int32_t row, std::array<double, 6>& R, const std::array<double, 6>& d, Status& status) {
  spring_response(ctx, request, out, w, row, R, d, status);
  constexpr double a = J == 3 ? 1e-7 : 1e-3, c = 40.0 / (a * a * a);
  const double e = d[J] - a;
  R[J] = -ctx.arrays.row.pile_count(row) * c * (e * e * e + a * a * a);
}

// The springs stand-in whose lateral spring along Y yields at 20 lb (1e-3 in): a load beyond it runs the cap off.
void yielding_response(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out, PileResponseWork& w,
                       int32_t row, std::array<double, 6>& R, const std::array<double, 6>& d, Status& status) {
  spring_response(ctx, request, out, w, row, R, d, status);
  R[1] = -ctx.arrays.row.pile_count(row) * 2.0e4 * std::clamp(d[1], -1e-3, 1e-3);
}

// The springs stand-in that also records, as the p-y stage does, the ground 36 in below the heads and a soil
// reaction at the cap's level of kCapReaction per inch of the head's lateral move.
constexpr double kCapReaction = 1000.0;  // lb/in^2
void embedded_response(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out, PileResponseWork& w,
                       int32_t row, std::array<double, 6>& R, const std::array<double, 6>& d, Status& status) {
  spring_response(ctx, request, out, w, row, R, d, status);
  out.nodes.ranges.ground_below_head(row) = -36.0;
  out.nodes.ranges.cap_resistance(row) = kCapReaction * std::hypot(d[1], d[2]);
}

class CapIteration : public test::SubgradeFixture {
 protected:
  void SetUp() override {
    SubgradeFixture::SetUp();
    RunContext& c = *ctx_;
    c.constants.pi = std::numbers::pi;
    c.constants.tol3 = 1e-14;
    c.timers.processors_available = 4;
    c.case_control.threads = 2;
    c.state.current_case = 1;  // the load case whose column flags the pile reports read
    c.names.line[21] = (dir_ / "axw.txt").string();
    c.names.line[13] = (dir_ / "progress.txt").string();
    c.names.line[18] = (dir_ / "stop.txt").string();
    ASSERT_EQ(c.files.open(kResultsFile, (dir_ / "results.txt").string()), 0);
    ASSERT_EQ(c.files.open(kRuntimeFile, (dir_ / "runtime.txt").string()), 0);
    ASSERT_EQ(c.files.open(kStatusFile, (dir_ / "status.txt").string()), 0);
    CaseControl& cc = c.case_control;
    cc.first_increment = 1.0;
    cc.min_increment = 0.1;
    cc.tol_cap = 1e-6;
    cc.max_cap_iterations = 50;
    subgrade_type(12.0);
    UserCurves& a = c.transfer_curves.user_axial;
    UserCurves& r = c.transfer_curves.user_torque;
    a.points(1) = r.points(1) = 3;
    for (int j = 1; j <= 3; ++j) {
      a.movement(1, j) = 10.0 * (j - 2);
      a.force(1, j) = kKa * a.movement(1, j);
      r.movement(1, j) = 0.1 * (j - 2);
      r.force(1, j) = 3.0e7 * r.movement(1, j);
    }
  }

  // Vertical piles with pinned heads at X = 0.
  void group(const std::vector<Pile>& piles, PileResponseFn response = PRESP) {
    ctx_->options.pile_rows = 0;
    for (std::size_t i = 0; i < piles.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      row(r, 1, 0.0, -0.01);
      PileRow& w = ctx_->arrays.row;
      w.head_x(r) = 0.0;
      w.head_y(r) = piles[i].y;
      w.head_z(r) = piles[i].z;
      w.angle1(r) = w.angle3(r) = 0.0;
      w.angle2(r) = std::numbers::pi / 2.0;
      w.pile_count(r) = 1.0;
      w.axial_load_factor(r) = 1.0;
      w.axial_curve(r) = w.torque_curve(r) = 1;
      w.connection_z(r) = w.connection_y(r) = 1;
      ctx_->arrays.reduction.p_y(r) = ctx_->arrays.reduction.y_y(r) = 1.0;
    }
    group_ = std::make_unique<GroupKernelWork>();
    ASSERT_TRUE(group_->allocate(*ctx_));
    group_->response = response;
    work_.group = group_.get();
  }

  Status run(CapVector load, CapIterationOutcome& out) {
    Status status = 0;
    CAPITR(*ctx_, work_, 0, ctx_->case_control.tol_pile, status, load, out);
    return status;
  }

  // The load fractions of the steps, as the runtime lines show them.
  std::vector<double> step_fractions() {
    const std::string text = file(kRuntimeFile, "runtime.txt");
    static const std::regex kStep(R"(STEP +\d+, TCUR +([0-9.]+))");
    std::vector<double> f;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kStep); it != std::sregex_iterator(); ++it) {
      f.push_back(std::stod((*it)[1]));
    }
    return f;
  }

  // |P + F| at the cap displacement, against the load's size.
  void expect_equilibrium(const CapVector& load, const CapVector& D, double scale) {
    CapVector F{};
    Status status = 0;
    FVEC(*ctx_, request(), *group_, F, D, status);
    ASSERT_EQ(status, 0);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(load[i] + F[i], 0.0, 1e-6 * scale) << i + 1;
  }

  void english_labels() {
    UnitLabels& u = ctx_->labels;
    u.force_output = " LBS";
    u.force_output_short = "LBS";
    u.length_internal_short = u.length_output_short = "IN";
    u.radians = "RAD";
    u.dash = "-";
    u.star_mark = "*";
    u.blank_mark = " ";
  }

  // The results file without the cap table of a reported load.
  std::string results_around_cap_table() {
    std::string text = file(kResultsFile, "results.txt");
    const std::size_t from = text.find("\n\n\n     * TABLE L *");
    const std::string last = "NUMBER OF GLOBAL ITERATIONS = ";
    const std::size_t to = text.find(last);
    if (from != std::string::npos && to != std::string::npos) text.erase(from, to + last.size() + 5 - from);
    return text;
  }

  // A load case given at a point (its case marked so): the point is pushed 1e-3 in along Y and is free of load
  // otherwise.
  CapLoadPoint pushed_point() {
    ctx_->state.current_case = 1;
    ctx_->cases.cases(1).specified_switch = 1;
    CapLoadPoint point;
    point.codes = {1, 0, 1, 1, 1, 1};
    point.displacements = {0.0, 1e-3, 0.0, 0.0, 0.0, 0.0};
    return point;
  }

  Status run_at(CapLoadPoint& point, CapVector& load, CapIterationOutcome& out) {
    Status status = 0;
    CAPITR(*ctx_, work_, 0, ctx_->case_control.tol_pile, status, load, out, &point);
    return status;
  }

  std::vector<std::string> trace_lines() {
    std::istringstream in(file(kTraceFile, "trace.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::unique_ptr<GroupKernelWork> group_;
  CapIterationWork work_;
};

TEST_F(CapIteration, RigidCapSharesVerticalLoadAndMomentsAmongPinnedPiles) {
  const std::vector<Pile> piles{{-60.0, -40.0}, {60.0, -40.0}, {-60.0, 40.0}, {60.0, 40.0}, {0.0, 0.0}};
  group(piles);
  const double V = 4.0e4, My = 6.0e5, Mz = -9.0e5;
  double yy = 0.0, zz = 0.0;
  for (const Pile& p : piles) {
    yy += p.y * p.y;
    zz += p.z * p.z;
  }
  const CapVector load{V, 0.0, 0.0, 0.0, My, Mz};
  CapIterationOutcome out;
  ASSERT_EQ(run(load, out), 0);
  EXPECT_EQ(out.end_flag, 1);
  EXPECT_EQ(out.converged, 1.0);
  expect_equilibrium(load, out.displacement, V);
  // The rows of that evaluation: the vertical reaction of row i at the cap is minus the pile's axial force.
  const double n = static_cast<double>(piles.size());
  for (std::size_t i = 0; i < piles.size(); ++i) {
    const double N = V / n + My * piles[i].z / zz - Mz * piles[i].y / yy;
    EXPECT_NEAR(-group_->row(static_cast<int>(i) + 1)[0], N, 1e-6 * V) << i + 1;
  }
}

TEST_F(CapIteration, SymmetricGroupUnderLateralLoadDoesNotTwist) {
  group({{-50.0, -50.0}, {50.0, -50.0}, {-50.0, 50.0}, {50.0, 50.0}});
  ctx_->case_control.first_increment = 0.5;
  // A curve report before the load left its flag raised, and the cap's generator its own: the load clears both.
  ctx_->case_control.curve_at_depth = 1;
  ctx_->py.cap_member = 1;
  const CapVector load{2.0e4, 3.0e3, 1.5e3, 0.0, 0.0, 0.0};
  CapIterationOutcome out;
  ASSERT_EQ(run(load, out), 0);
  EXPECT_EQ(out.end_flag, 1);
  EXPECT_EQ(out.steps, 2);
  ASSERT_GT(std::abs(out.displacement[1]), 1e-4);
  EXPECT_LT(std::abs(out.displacement[3]), 1e-9 * std::abs(out.displacement[1]) / 50.0);
  expect_equilibrium(load, out.displacement, 2.0e4);
  EXPECT_EQ(ctx_->case_control.curve_at_depth, 0);
  EXPECT_EQ(ctx_->py.cap_member, 0);
}

// Stepping sequences and the outcome of the load. One pile at the origin carries 2e4 lb/in laterally; the
// lateral load of 40 lb moves it 2e-3 in, and a capacity of c ten-thousandths of an inch fails every step beyond
// the fraction c / 20 with no closure of the lateral analysis.
TEST_F(CapIteration, LoadStepsHalveDownToTheMinimumStep) {
  const std::string no_closure = "\n\n     ** WARNING **  NO CLOSURE ON LATERAL PILE ANALYSIS    \n";
  const std::string no_convergence =
      "\n\n     ** WARNING **  PILE CAP DISPL DOES NOT CONVERGE AFTER,    0  ITERATIONS\n";
  const auto partial = [](const char* percent) {
    return std::string("\n     ** WARNING **    QUORL COULD NOT GET SOLUTION FOR 100% OF THE LOAD\n") +
           "                      RESULTS ARE FOR " + percent + "% OF THE TOTAL LOAD\n\n";
  };
  // A load ended by a pile analysis without closure: its outcome and the part carried where its tables would be.
  const auto not_carried = [](const char* percent) {
    return std::string("    ** SOLUTION NOT ACHIEVED \n    ** 6 NO CONVERGENCE ON PILES, SOLUTION AT ") + percent +
           " % OF THE TOTAL LOAD\n";
  };
  const std::string pad(256 - 6, ' ');
  const std::string bearing =
      "\n     ** WARNING **  SOME PILES MAY FAIL IN BEARING!\n"
      "                    AXIAL DISPLACEMENT ESTIMATED IS LARGER THAN\n"
      "                    MAXIMUM DISPLACEMENT DEFINED IN AXIAL LOAD-DISPLACEMENT CURVE\n"
      "PILE 1" + pad + "\nBEYOND" + pad + "\nTHE CURVE" + pad.substr(3) + "\n";
  const std::string completed = "    1 ANALYSIS COMPLETED\n";
  const std::string no_piles = "    6 NO CONVERGENCE ON PILES   \n";
  struct Case {
    const char* what;
    double first, minimum;
    int capacity;  // ten-thousandths of an inch, 0 none
    int limit;     // cap iterations
    bool bearing;
    std::vector<double> fractions;
    int end_flag, steps;
    double converged;
    std::string results, status;
    bool rows_move = false;  // the row's soil moves, and the piles carry it only whole
  };
  const std::vector<Case> cases{
      {"one step at the full load", 1.0, 0.1, 0, 50, false, {1.0}, 1, 1, 1.0, "", completed},
      {"a first step above 1 runs none and reports no load", 1.5, 0.1, 0, 50, false, {}, 0, 0, 0.0,
       partial("    0.00"), "    2 SOLUTION AT     0.00 % OF THE TOTAL LOAD\n"},
      {"the last step ends at the full load", 0.3, 0.1, 0, 50, false, {0.3, 0.6, 0.9, 1.0}, 1, 4, 1.0, "",
       completed},
      {"retried at half the step, then abandoned", 0.3, 0.1, 8, 50, false, {0.3, 0.6, 0.45}, -1, 2, 0.3,
       no_closure + not_carried("   30.00"), no_piles},
      {"a retried step that converges keeps the half step", 0.3, 0.1, 10, 50, false, {0.3, 0.6, 0.45, 0.6}, -1,
       3, 0.45, no_closure + not_carried("   45.00"), no_piles},
      {"abandoned at the first failure", 0.3, 0.2, 8, 50, false, {0.3, 0.6}, -1, 2, 0.3, no_closure + not_carried("   30.00"),
       no_piles},
      // The step from 0.9 cut short to end at the full load fails; the retry goes half the way from 0.9 to 1.0,
      // and that half step of 0.05 (a few bits short of it as the fractions add up) is not below the minimum.
      {"a step cut short to end at the full load retried half the way to it", 0.45, 0.05, 19, 50, false,
       {0.45, 0.9, 1.0, 0.95}, -1, 3, 0.9, no_closure + not_carried("   90.00"), no_piles},
      // A pile past the end of its axial curve: about to end short, the load starts over at the first steps 1, 0.5,
      // 0.25 and 0.1 (0.05 lies below the minimum step), and reports the first path that carried most, 1's. The
      // path of 0.5, once its first step failed, and that of 0.25, once its step from 0.25 failed, reach a start
      // of 1's path (the same fractions, step, failures and state) and end there: they would go on as it did.
      {"a bearing failure reports the part carried", 0.3, 0.1, 8, 50, true,
       {0.3, 0.6, 0.45, 1.0, 0.5, 0.25, 0.5, 0.375, 0.5, 0.5, 0.25, 0.25, 0.5, 0.375, 0.1, 0.2, 0.3, 0.4},
       -1, 5, 0.375, no_closure + bearing + partial("   37.50"), "    2 SOLUTION AT    37.50 % OF THE TOTAL LOAD\n"},
      // Before the load ends, the rest of it is tried once from a state farther along it, where the unbalanced force
      // turns (the spring's balance): that attempt too fails at its limit, and the load ends as it would have.
      {"no step within the iteration limit", 1.0, 0.5, 0, 0, false, {1.0, 0.5, 1.0}, -1, 1, 0.0,
       no_convergence + "    ** SOLUTION NOT ACHIEVED \n    ** NO CONVERGENCE ON PILE CAP\n",
       "    3 NO CONVERGENCE ON PILE CAP\n"},
      // The second step fails under the whole movement; it is tried once more with the piles closed finer, fails
      // again, and the load starts over with the movement growing. Its first step never converges again, so no step
      // of the load is carried, whatever the steps counted. Before the load is abandoned, its last attempt is tried
      // once more with the piles closed finer, then the load goes on finer from its last carried state with the
      // first step. About to be abandoned, it starts over once more with its piles closed finer throughout, its path
      // so far set aside; that path carries nothing either, and tells no more than the one set aside, which is the
      // one reported (its steps counted).
      {"started over under a growing soil movement, no step carried", 0.5, 0.1, 15, 50, false,
       {0.5, 1.0, 1.0, 0.5, 0.25, 0.125, 0.125, 0.5, 0.25, 0.125, 0.5, 0.25, 0.125}, -1, 3, 0.0,
       "\n\n     ** WARNING **  P-Y CURVES DO NOT EXTEND LENGTH OF PILE(S)\n"
       "    ** SOLUTION NOT ACHIEVED \n    ** NO CONVERGENCE ON PILE CAP\n",
       "    3 NO CONVERGENCE ON PILE CAP\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"results.txt", "runtime.txt", "status.txt"}) std::filesystem::remove(dir_ / name);
    SetUp();
    group({{0.0, 0.0}}, c.rows_move ? whole_movement_response : spring_response);
    if (c.rows_move) ctx_->arrays.row_load.movement_points(1) = 1;
    ctx_->arrays.row.spare[0](1) = c.capacity;
    ctx_->arrays.row.spare[2](1) = c.bearing ? 1 : 0;
    ctx_->case_control.first_increment = c.first;
    ctx_->case_control.min_increment = c.minimum;
    ctx_->case_control.max_cap_iterations = c.limit;
    const CapVector P{0.0, 40.0, 0.0, 0.0, 0.0, 0.0};
    CapVector load = P;
    CapIterationOutcome out;
    Status status = 0;
    CAPITR(*ctx_, work_, 0, ctx_->case_control.tol_pile, status, load, out);
    ASSERT_EQ(status, 0);
    const std::vector<double> fractions = step_fractions();
    ASSERT_EQ(fractions.size(), c.fractions.size());
    for (std::size_t i = 0; i < fractions.size(); ++i) EXPECT_NEAR(fractions[i], c.fractions[i], 1e-9) << i;
    EXPECT_EQ(out.end_flag, c.end_flag);
    EXPECT_EQ(out.steps, c.steps);
    EXPECT_NEAR(out.converged, c.converged, 1e-12);
    // The displacement kept is that of the last converged fraction; a reported load is that fraction's load.
    EXPECT_NEAR(out.displacement[1], c.converged * 2e-3, 1e-12);
    if (c.status[4] == '1' || c.status[4] == '2') {
      EXPECT_NEAR(load[1], c.converged * P[1], 1e-12);
      EXPECT_EQ(ctx_->state.first_load, 1);
    } else {
      EXPECT_EQ(ctx_->state.first_load, 0);
    }
    EXPECT_EQ(results_around_cap_table(), c.results);
    EXPECT_EQ(file(kStatusFile, "status.txt"), c.status);
  }
}

// A load of nothing moves nothing the piles resolve: each step is carried at its first iteration, at rest.
TEST_F(CapIteration, ZeroLoadIsCarriedAtTheFirstIteration) {
  group({{0.0, 0.0}}, spring_response);
  CapIterationOutcome out;
  ASSERT_EQ(run(CapVector{}, out), 0);
  EXPECT_EQ(out.end_flag, 1);
  EXPECT_EQ(out.iterations, 1);
  EXPECT_EQ(out.displacement, CapVector{});
  EXPECT_EQ(file(kStatusFile, "status.txt"), "    1 ANALYSIS COMPLETED\n");
}

// The pile tolerance a load is handed (a stiffness level's or a target point's closure), other than the case's.
constexpr double kHandedTolerance = 1e-4;  // in

// The springs stand-in, each evaluation asked to close to the tolerance handed to the load.
void handed_tolerance_response(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out,
                               PileResponseWork& w, int32_t row, std::array<double, 6>& R,
                               const std::array<double, 6>& d, Status& status) {
  EXPECT_EQ(request.pile_tolerance, kHandedTolerance);
  spring_response(ctx, request, out, w, row, R, d, status);
}

// The piles of a load, those of its report too, close to the tolerance the load is handed; the case's record keeps
// its own.
TEST_F(CapIteration, ThePilesCloseToTheToleranceTheLoadIsHanded) {
  group({{0.0, 0.0}}, handed_tolerance_response);
  const double case_tolerance = ctx_->case_control.tol_pile;
  ASSERT_NE(case_tolerance, kHandedTolerance);
  CapVector load{0.0, 40.0, 0.0, 0.0, 0.0, 0.0};
  CapIterationOutcome out;
  Status status = 0;
  CAPITR(*ctx_, work_, 0, kHandedTolerance, status, load, out);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(out.converged, 1.0);
  EXPECT_EQ(out.pile_tolerance, kHandedTolerance);
  EXPECT_EQ(ctx_->case_control.tol_pile, case_tolerance);
}

// A step control the solver refuses ends the run as an internal failure whose detail names the field refused.
TEST_F(CapIteration, AStepControlRefusedEndsTheRunNamingTheField) {
  group({{0.0, 0.0}}, spring_response);
  work_.step_control.line_search.scope = static_cast<LineSearchScope>(3);
  CapIterationOutcome out;
  EXPECT_EQ(run({0.0, 40.0, 0.0, 0.0, 0.0, 0.0}, out), status::kInternal);
  EXPECT_EQ(ctx_->status_detail, "THE STEP CONTROL OF THE CAP ITERATION IS NOT VALID: line_search.scope");
  EXPECT_EQ(out.steps, 0);
}

TEST_F(CapIteration, ReportedLoadWritesTheCapTable) {
  group({{0.0, 0.0}}, spring_response);
  english_labels();
  CapIterationOutcome out;
  ASSERT_EQ(run(CapVector{}, out), 0);
  const std::string zeros = "     " + std::string(12, ' ') + "0.00000" + std::string(12, ' ') + "0.00000" +
                            std::string(12, ' ') + "0.00000 \n";
  EXPECT_EQ(file(kResultsFile, "results.txt"),
            "\n\n\n     * TABLE L *   COMPUTATION ON PILE CAP\n"
            "\n\n     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
            "\n\n           VERT. LOAD, LBS    HOR. LOAD Y, LBS   HOR. LOAD Z, LBS\n" +
                zeros +
                "\n          MOMENT X ,LBS-IN    MOMENT Y,LBS-IN    MOMENT Z,LBS-IN\n" + zeros +
                "\n\n     * DISPLACEMENT OF GROUPED PILE FOUNDATION AT ORIGIN *\n"
                "\n\n            VERTICAL ,IN      HORIZONTAL Y,IN     HORIZONTAL Z,IN\n" +
                zeros + "\n          ANGLE ROT. X,RAD    ANGLE ROT. Y,RAD    ANGLE ROT. Z,RAD\n" + zeros +
                "\n\n          NUMBER OF GLOBAL ITERATIONS =    1\n");
  EXPECT_EQ(ctx_->state.first_load, 1);
}

TEST_F(CapIteration, ReportedLoadListsTheCombinedMultipliers) {
  group({{0.0, -30.0}, {0.0, 30.0}}, spring_response);
  ctx_->options.reduction_factor_option = 4;  // the stored pairs, weighed by the defined movement: along Z only
  ctx_->options.movement_direction1 = 0.0;
  ctx_->options.movement_direction2 = 1.0;
  ReductionFactors& rf = ctx_->arrays.reduction;
  const double pz[] = {0.8, 0.6}, yz[] = {1.25, 2.0};
  for (int r = 1; r <= 2; ++r) {
    rf.p_use(r) = rf.y_use(r) = 1.0;
    rf.p_z(r) = pz[r - 1];
    rf.y_z(r) = yz[r - 1];
  }
  CapIterationOutcome out;
  ASSERT_EQ(run(CapVector{}, out), 0);
  const std::string results = file(kResultsFile, "results.txt");
  EXPECT_EQ(results.substr(0, results.find("\n\n\n     * TABLE L *")),
            "\n       REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS, COMBINED Y AND Z DIRECTIONS\n"
            "       USING A PREDEFINED MOVEMENT\n"  // the trailing blanks of the layout are not written
            "            GROUP NO     P-FACTOR     Y-FACTOR        \n\n"
            "                1           0.8000       1.2500 \n"
            "                2           0.6000       2.0000 \n");
}

TEST_F(CapIteration, TraceFileHoldsEveryIteration) {
  group({{0.0, 0.0}}, spring_response);
  ASSERT_EQ(ctx_->files.open(kTraceFile, (dir_ / "trace.txt").string()), 0);
  CapIterationOutcome out;
  ASSERT_EQ(run(CapVector{0.0, 40.0, 0.0, 0.0, 0.0, 0.0}, out), 0);
  ASSERT_EQ(out.iterations, 2);
  // Per iteration: an empty record, the iteration number, the six rows of the tangent, the six vectors.
  const std::vector<std::string> lines = trace_lines();
  const std::vector<std::string> heads{"SS  1", "SS  2", "SS  3", "SS  4", "SS  5", "SS  6", "DDV  ",
                                       "DFV  ", "UDV  ", "DV   ", "FV   ", "RV   "};
  ASSERT_EQ(lines.size(), 2 * (2 + heads.size()));
  for (std::size_t it = 0; it < 2; ++it) {
    const std::size_t base = it * (2 + heads.size());
    EXPECT_EQ(lines[base].find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(std::stoi(lines[base + 1]), static_cast<int>(it) + 1);
    for (std::size_t i = 0; i < heads.size(); ++i) EXPECT_EQ(lines[base + 2 + i].substr(0, 5), heads[i]);
  }
  // The load moves the head 2e-3 in along Y: the displacement line of the last iteration says so.
  EXPECT_NE(file(kTraceFile, "trace.txt").find("DV    0.00000E+00  0.20000E-02"), std::string::npos);
}

// A load case given at a point: the point is pushed 1e-3 in along Y and is free of load otherwise, so the cap
// follows it and the pile's reaction is what holds it there.
TEST_F(CapIteration, PrescribedPointDisplacementIsReached) {
  group({{0.0, 0.0}}, spring_response);
  ctx_->case_control.first_increment = 0.5;
  CapLoadPoint point = pushed_point();
  CapVector load{};
  CapIterationOutcome out;
  ASSERT_EQ(run_at(point, load, out), 0);
  EXPECT_EQ(out.end_flag, 1);
  EXPECT_EQ(out.steps, 2);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(out.displacement[i], point.displacements[i], 1e-12) << i + 1;
  EXPECT_NEAR(point.displacements[1], 1e-3, 1e-15);
  EXPECT_NEAR(point.force[1], -2.0e4 * 1e-3, 1e-9);
  EXPECT_NEAR(load[1], 2.0e4 * 1e-3, 1e-9);  // reported as the load at the origin that holds the cap there
  EXPECT_EQ(file(kResultsFile, "results.txt").find("POINT OF DEFINITION"), std::string::npos);  // the origin

  // Away from the origin the point gets its block, the prescribed displacement marked.
  for (const char* name : {"results.txt", "runtime.txt", "status.txt"}) std::filesystem::remove(dir_ / name);
  SetUp();
  group({{0.0, 0.0}}, spring_response);
  english_labels();
  point = pushed_point();
  point.coordinates = {0.0, 0.0, 10.0};
  load = CapVector{};
  ASSERT_EQ(run_at(point, load, out), 0);
  const std::string results = file(kResultsFile, "results.txt");
  EXPECT_NE(results.find("\n\n     * POINT OF DEFINITION DISPLACEMENT/LOADS *\n"), std::string::npos);
  EXPECT_NE(results.find("\n           VERT. LOAD, LBS*   HOR. LOAD Y, LBS   HOR. LOAD Z, LBS*\n"), std::string::npos)
      << results;
  EXPECT_NE(results.find("\n            VERTICAL ,IN      HORIZONTAL Y,IN*    HORIZONTAL Z,IN \n"), std::string::npos);

  // The same case run as part of a combination ignores the point: nothing moves the cap.
  SetUp();
  group({{0.0, 0.0}}, spring_response);
  point = pushed_point();
  load = CapVector{};
  Status status = 0;
  CAPITR(*ctx_, work_, 1, ctx_->case_control.tol_pile, status, load, out, &point);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(out.displacement, CapVector{});
}

// The trace of a point system: after the tangent the twelve rows of the bordered system, and twelve-entry
// vectors. The point at the origin is pushed 1e-3 in along Y against the pile's 2e4 lb/in in two steps of
// 5e-4 in: the first iteration of a step moves the cap there with 10 lb on the constraint (the tangent is that
// of the reactions, -2e4) beside the pile's unbalanced reaction, the second finds the reaction unbalanced and
// nothing left to move. The step sums start afresh with each step; the last six entries of the running values
// add the latest constraint force to those kept from the converged steps.
TEST_F(CapIteration, PointSystemTraceHoldsTheBorderedSystemAndTwelveEntryVectors) {
  group({{0.0, 0.0}}, spring_response);
  ASSERT_EQ(ctx_->files.open(kTraceFile, (dir_ / "trace.txt").string()), 0);
  ctx_->case_control.first_increment = 0.5;
  CapLoadPoint point = pushed_point();
  CapVector load{};
  CapIterationOutcome out;
  ASSERT_EQ(run_at(point, load, out), 0);
  ASSERT_EQ(out.steps, 2);
  ASSERT_EQ(out.iterations, 2);  // in each step
  const std::vector<std::string> lines = trace_lines();
  std::vector<std::string> heads{"SS  1", "SS  2", "SS  3", "SS  4", "SS  5", "SS  6"};
  for (int r = 1; r <= 12; ++r) heads.push_back((r < 10 ? "SE  " : "SE ") + std::to_string(r));
  for (const char* v : {"DDUV ", "DFUV ", "UDUV ", "DUV  ", "FFUV ", "RUV  "}) heads.emplace_back(v);
  const std::size_t block = 2 + heads.size();
  ASSERT_EQ(lines.size(), 4 * block);
  // The values of line i of the it-th iteration of the load (E13.5 fields after the five-character head).
  const auto values = [&](std::size_t it, std::size_t i) {
    const std::string& line = lines[(it - 1) * block + 2 + i];
    std::vector<double> v;
    for (std::size_t at = 5; at + 13 <= line.size(); at += 13) v.push_back(std::stod(line.substr(at, 13)));
    return v;
  };
  for (std::size_t it = 1; it <= 4; ++it) {
    for (std::size_t i = 0; i < heads.size(); ++i) {
      EXPECT_EQ(lines[(it - 1) * block + 2 + i].substr(0, 5), heads[i]);
      EXPECT_EQ(values(it, i).size(), i < 6 ? 6U : 12U) << heads[i];
    }
  }
  const auto expect = [&](std::size_t it, const char* head, const std::vector<double>& want) {
    SCOPED_TRACE(std::string(head) + " of iteration " + std::to_string(it));
    const std::size_t i = static_cast<std::size_t>(std::find(heads.begin(), heads.end(), head) - heads.begin());
    const std::vector<double> v = values(it, i);
    ASSERT_EQ(v.size(), want.size());
    for (std::size_t j = 0; j < v.size(); ++j) EXPECT_NEAR(v[j], want[j], 1e-9 + 1e-5 * std::abs(want[j])) << j + 1;
  };
  // The constraint row of the prescribed Y displacement reads the cap's Y translation.
  expect(1, "SE  8", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  expect(1, "SE  7", {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0});
  expect(1, "DDUV ", {0, 5e-4, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0});
  expect(1, "DUV  ", {0, 5e-4, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0});  // the first six are the displacement
  expect(1, "DFUV ", {0, 0, 0, 0, 0, 0, 0, 5e-4, 0, 0, 0, 0});
  expect(2, "DFUV ", {0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});     // the unbalanced force, no point residual
  expect(2, "RUV  ", {0, -10, 0, 0, 0, 0, 0, 5e-4, 0, 0, 0, 0});  // the pile's reaction, the prescribed value
  expect(2, "FFUV ", {0, -0.0, 0, 0, 0, 0, 0, -5e-4, 0, 0, 0, 0});
  expect(2, "UDUV ", {0, 5e-4, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0});  // the step sum, then the latest constraint force
  expect(2, "DUV  ", {0, 5e-4, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0});
  // The second step: its first iteration meets the reaction of 10 lb and the 5e-4 in still to go.
  expect(3, "DFUV ", {0, 10, 0, 0, 0, 0, 0, 5e-4, 0, 0, 0, 0});
  expect(3, "UDUV ", {0, 5e-4, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0});
  expect(3, "DUV  ", {0, 1e-3, 0, 0, 0, 0, 0, 30, 0, 0, 0, 0});
  expect(4, "RUV  ", {0, -20, 0, 0, 0, 0, 0, 1e-3, 0, 0, 0, 0});
  expect(4, "UDUV ", {0, 5e-4, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0});
  expect(4, "DUV  ", {0, 1e-3, 0, 0, 0, 0, 0, 30, 0, 0, 0, 0});
}

// The creeping stand-in with fixed difference steps (a soil-movement profile, here without movement): the
// increments fall below 1e-8 in at iteration 27 and stay above 1e-10 in, far from the 1e-12 floor, while the
// relative test of 1e-12 never passes.
TEST_F(CapIteration, LateAndAlternativeConvergenceRules) {
  struct Case {
    const char* what;
    int alternative;        // switch
    double deflection_tol;  // alternative tolerances
    double rotation_tol;
    int iterations;  // 0: the first whose largest increment is within the alternative tolerance; -1: later
  };
  const Case cases[] = {
      {"the 1e-8 floor from iteration 41 only", 0, 1e-6, 1e-6, 41},
      {"largest increment within the alternative tolerance", 1, 1e-6, 1e-6, 0},
      {"the rotations' floor holds below any rotation tolerance", 1, 1e-6, -1.0, 0},
      // An increment within the tolerance passes only where the piles balance the load: never at the first
      // iteration, nor at one whose state is out of balance.
      {"the first iteration, nor one out of balance, is never accepted", 1, 1.0, 1.0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_ / "runtime.txt");
    SetUp();
    group({{0.0, 0.0}}, creeping_response<1>);
    ctx_->soil_movement.points = 1;
    CaseControl& cc = ctx_->case_control;
    cc.tol_cap = 1e-12;
    cc.max_cap_iterations = 100;
    cc.max_test = c.alternative;
    cc.alt_tol_deflection = c.deflection_tol;
    cc.alt_tol_rotation = c.rotation_tol;
    const CapVector load{0.0, 40.0, 0.0, 0.0, 0.0, 0.0};
    CapIterationOutcome out;
    ASSERT_EQ(run(load, out), 0);
    EXPECT_EQ(out.end_flag, 1);
    // The reaction is flat at 1e-3 in: balanced within a thousandth of the load, the state is within 1e-4 in.
    EXPECT_NEAR(out.displacement[1], 1e-3, c.iterations < 0 ? 1e-4 : 1e-5);
    // Per iteration the increment and, with the switch, the largest increments.
    const std::string runtime = file(kRuntimeFile, "runtime.txt");
    static const std::regex kInc(R"(, IncDsp +(\S+),)");
    static const std::regex kMax(R"(\n {19}- MaxDsp +(\S+), MaxRot +(\S+)\n)");
    std::vector<double> inc, max;
    for (auto it = std::sregex_iterator(runtime.begin(), runtime.end(), kInc); it != std::sregex_iterator(); ++it) {
      inc.push_back(std::stod((*it)[1]));
    }
    for (auto it = std::sregex_iterator(runtime.begin(), runtime.end(), kMax); it != std::sregex_iterator(); ++it) {
      max.push_back(std::stod((*it)[1]));
      EXPECT_EQ(std::stod((*it)[2]), 0.0);
    }
    ASSERT_EQ(inc.size(), static_cast<std::size_t>(out.iterations));
    ASSERT_EQ(max.size(), c.alternative == 1 ? inc.size() : 0U);
    if (c.iterations > 0) {
      ASSERT_EQ(out.iterations, c.iterations);
    }
    if (c.iterations < 0) {
      EXPECT_GT(out.iterations, 2);
    }
    if (c.iterations == 41) {
      EXPECT_LE(inc[39], 1e-8);  // long since small enough, but not yet
      EXPECT_GT(inc[40], 1e-11);
    }
    if (c.iterations == 0) {
      // Only y moves: the largest increment is the increment's norm.
      const auto first = std::find_if(inc.begin() + 1, inc.end(), [&](double v) { return v <= c.deflection_tol; });
      ASSERT_NE(first, inc.end());
      EXPECT_EQ(out.iterations, first - inc.begin() + 1);
      EXPECT_LT(out.iterations, 27);
      EXPECT_EQ(max, inc);
    }
  }
}

// The direction term of the multipliers joins the tangent from the 11th iteration on: the creeping stand-in
// takes 41 iterations, and its multipliers do not depend on the direction, so the term doubles the tangent (the
// vertical spring of 1e5 lb/in reads 2e5). Under a pure torsion it leaves the tangent again after the 20th. The
// iteration still ends in equilibrium.
TEST_F(CapIteration, DirectionTermJoinsTheTangentFromTheEleventhIteration) {
  struct Case {
    const char* what;
    int option;
    PileResponseFn response;
    CapVector load;
    std::size_t from, to;  // iterations whose tangent holds the term
  };
  const Case cases[] = {
      {"no reduction factors", 0, creeping_response<1>, {0.0, 40.0, 0.0, 0.0, 0.0, 0.0}, 0, 0},
      {"a lateral load", 4, creeping_response<1>, {0.0, 40.0, 0.0, 0.0, 0.0, 0.0}, 11, 100},
      {"a pure torsion", 4, creeping_response<3>, {0.0, 0.0, 0.0, 40.0, 0.0, 0.0}, 11, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"runtime.txt", "trace.txt"}) std::filesystem::remove(dir_ / name);
    SetUp();
    group({{0.0, 0.0}}, c.response);
    ASSERT_EQ(ctx_->files.open(kTraceFile, (dir_ / "trace.txt").string()), 0);
    ctx_->soil_movement.points = 1;
    ctx_->options.reduction_factor_option = c.option;
    ReductionFactors& rf = ctx_->arrays.reduction;
    rf.p_use(1) = rf.y_use(1) = rf.p_z(1) = rf.y_z(1) = 1.0;
    ctx_->case_control.tol_cap = 1e-12;
    ctx_->case_control.max_cap_iterations = 100;
    CapIterationOutcome out;
    ASSERT_EQ(run(c.load, out), 0);
    EXPECT_EQ(out.end_flag, 1);
    ctx_->files.close(kTraceFile);
    std::vector<double> k11;
    for (const std::string& line : trace_lines()) {
      if (line.starts_with("SS  1")) k11.push_back(std::stod(line.substr(5, 13)));
    }
    ASSERT_EQ(k11.size(), static_cast<std::size_t>(out.iterations));
    ASSERT_GT(k11.size(), 21U);
    for (std::size_t i = 1; i <= k11.size(); ++i) {
      const double want = i >= c.from && i <= c.to ? -2.0e5 : -1.0e5;
      EXPECT_NEAR(k11[i - 1], want, 1e-4 * std::abs(want)) << "iteration " << i;
    }
    expect_equilibrium(c.load, out.displacement, 40.0);
  }
}

// An embedded cap resists with the piles inside the iteration, and the converged load is in equilibrium with
// both. Passive resistance: one pile at the origin and a cap 48 in thick with the ground 36 in below the heads;
// the reaction b = 1000 rho grows linearly with depth over the 36 in, so the cap carries H = 18 b = 1.8e4 lb/in
// of lateral move beside the pile's 2e4. Lateral springs: the cap 40 in thick, its top 12 in below the origin,
// in the uniform elastic layer.
TEST_F(CapIteration, EmbeddedCapResistsInsideTheIteration) {
  for (int springs : {0, 1}) {
    SCOPED_TRACE(springs);
    SetUp();
    group({{0.0, 0.0}}, embedded_response);
    PileCap& cap = ctx_->cap;
    cap.cap_option = 1;
    cap.lateral_springs = springs;
    cap.width = 60.0;
    cap.thickness = 48.0;
    CapSpringWork member;
    if (springs == 1) {
      // The cap's member after the pile row: pseudo-row and pseudo-type 2, four increments.
      cap.thickness = 40.0;
      cap.spring_increments = 4;
      PileTypeSections& t = ctx_->sections.type(2);
      t.sections = 1;
      t.increments = 4;
      t.length = t.bottom(1) = cap.thickness;
      t.top(1) = 0.0;
      t.top(2) = 1.2 * cap.thickness;
      t.diameter.top(1) = t.diameter.bottom(1) = cap.width;
      ctx_->py.increment(2) = cap.thickness / 4.0;
      PileRow& w = ctx_->arrays.row;
      w.head_x(2) = w.head_level(2) = 12.0;
      w.ground(2) = ctx_->soil_curves.top(1) - 12.0;
      w.pile_count(2) = 1.0;
      w.angle2(2) = std::numbers::pi / 2.0;
      ctx_->arrays.reduction.p_y(2) = ctx_->arrays.reduction.y_y(2) = 1.0;
      work_.springs = &member;
    }
    const CapVector load{0.0, 40.0, 0.0, 0.0, 0.0, 0.0};
    CapIterationOutcome out;
    ASSERT_EQ(run(load, out), 0);
    ASSERT_EQ(out.end_flag, 1);
    const CapVector& D = out.displacement;
    CapVector Fp{}, Fc{};
    Status status = 0;
    FVEC(*ctx_, request(), *group_, Fp, D, status);
    if (springs == 0) {
      CapMeans means;
      CAPPAS(*ctx_, request(), *group_, Fc, D, 0.0, status, means);
      EXPECT_NEAR(D[1], 40.0 / (2.0e4 + 18.0 * kCapReaction), 1e-9);
    } else {
      CAPFOR(*ctx_, member, Fc, D, status);
    }
    ASSERT_EQ(status, 0);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(load[i] + Fp[i] + Fc[i], 0.0, 1e-6 * 40.0) << i + 1;
    EXPECT_LT(Fc[1], -0.01 * 40.0);  // the cap's share of the lateral load
    EXPECT_NEAR(out.cap_force_y, std::abs(Fc[1]), 1e-6 * 40.0);
    EXPECT_EQ(ctx_->py.cap_member, 0);
    work_.springs = nullptr;
  }
}

TEST_F(CapIteration, SingularStiffnessHalvesAndAbandonsWithoutTheConvergenceWarning) {
  group({{0.0, 0.0}}, spring_response);
  ctx_->arrays.row.pile_count(1) = 0.0;  // nothing resists
  ctx_->case_control.min_increment = 0.5;
  ctx_->target.target_flag = 1;
  ctx_->target.search_state = 2;
  CapIterationOutcome out;
  ASSERT_EQ(run(CapVector{10.0, 0.0, 0.0, 0.0, 0.0, 0.0}, out), 0);
  EXPECT_EQ(ctx_->target.search_state, -1);  // a load not carried fails the search
  EXPECT_EQ(out.end_flag, -1);
  EXPECT_EQ(out.converged, 0.0);
  EXPECT_EQ(out.findings.code, 2);
  const std::string line = "     ** WARNING **  DETERMINANT OF STIFFNESS MATRIX IS ZERO\n";
  EXPECT_EQ(file(kResultsFile, "results.txt"), line + line);  // at the full load and at half of it
  EXPECT_EQ(step_fractions(), (std::vector<double>{1.0, 0.5}));
  EXPECT_EQ(file(kStatusFile, "status.txt"), "    7 SINGULAR STIFFNESS MATRIX \n");
  EXPECT_EQ(ctx_->state.first_load, 0);  // no report
}

// Every attempt that is not carried ends with one line of the run log naming the rule that ended it and the path
// its failure takes; the warning of the iteration limit follows a load only where its last attempt reached that
// limit.
TEST_F(CapIteration, EveryFailedAttemptSaysHowItEndedAndTheLimitWarningOnlyFollowsTheLimit) {
  const std::string limit_warning = "\n\n     ** WARNING **  PILE CAP DISPL DOES NOT CONVERGE AFTER,";
  struct Row {
    const char* what;
    PileResponseFn response;
    CapVector load;
    int limit;
    std::vector<std::string> ended;  // the run log's lines of the failed attempts, in order
    bool warned;                     // the limit warning, in the run log and the results
  };
  const std::string halved = "; NEXT: STEP HALVED", ended = "; NEXT: LOAD ENDED";
  const Row rows[] = {
      {"nothing resists the load", spring_response, {10.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 50,
       {"     ATTEMPT ENDED: MECHANISM" + halved, "     ATTEMPT ENDED: MECHANISM" + ended}, false},
      {"no iteration allowed", spring_response, {0.0, 40.0, 0.0, 0.0, 0.0, 0.0}, 0,
       {"     ATTEMPT ENDED: ITERATION LIMIT" + halved,
        "     ATTEMPT ENDED: ITERATION LIMIT; NEXT: STEP FROM A FAR START",
        "     ATTEMPT ENDED: ITERATION LIMIT" + ended},
       true},
      {"a load beyond the yield of the lateral spring", yielding_response, {0.0, 30.0, 0.0, 0.0, 0.0, 0.0}, 50, {},
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::size_t runtime_from = file(kRuntimeFile, "runtime.txt").size();
    const std::size_t results_from = file(kResultsFile, "results.txt").size();
    group({{0.0, 0.0}}, r.response);
    if (r.load[0] != 0.0) ctx_->arrays.row.pile_count(1) = 0.0;
    ctx_->case_control.min_increment = 0.5;
    ctx_->case_control.max_cap_iterations = r.limit;
    CapIterationOutcome out;
    ASSERT_EQ(run(r.load, out), 0);
    EXPECT_EQ(out.end_flag, -1);
    const std::string runtime = file(kRuntimeFile, "runtime.txt").substr(runtime_from);
    std::vector<std::string> lines;
    std::istringstream in(runtime);
    for (std::string line; std::getline(in, line);) {
      if (line.find("ATTEMPT ENDED") != std::string::npos) lines.push_back(line);
    }
    if (!r.ended.empty()) {
      EXPECT_EQ(lines, r.ended);
    } else {
      // Every step tried but the one carried at half the load ended early, none at the limit.
      std::size_t steps = 0;
      for (std::size_t at = runtime.find("     STEP "); at != std::string::npos; at = runtime.find("     STEP ", at + 1))
        ++steps;
      EXPECT_EQ(lines.size() + 1, steps);
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back().substr(lines.back().size() - ended.size()), ended);
      for (const std::string& line : lines) EXPECT_EQ(line.find("ITERATION LIMIT"), std::string::npos) << line;
    }
    if (r.load[0] != 0.0) {
      // The mechanism is found at the first iteration of each attempt, before its increment: the run log shows it.
      const std::string shown = "     ITERATION    1\n\n\n     ** WARNING **  DETERMINANT OF STIFFNESS MATRIX IS ZERO\n"
                                "     ATTEMPT ENDED: MECHANISM";
      EXPECT_NE(runtime.find(shown), std::string::npos) << runtime;
    }
    EXPECT_EQ(runtime.find(limit_warning) != std::string::npos, r.warned);
    EXPECT_EQ(file(kResultsFile, "results.txt").substr(results_from).find(limit_warning) != std::string::npos,
              r.warned);
  }
}

// The run log names the rule that ended every attempt, and the test that carried every step but one whose parts
// each changed within the cap tolerance; an attempt ended before its iteration took an increment shows that
// iteration's number alone.
TEST_F(CapIteration, TheRunLogNamesHowEveryStepEnded) {
  struct Row {
    StepEnd how;
    CarriedBy carried;
    FailurePath path;
    const char* line;  // the run log's line ("" for none)
  };
  using P = PartReason;
  using S = StepReason;
  const Row rows[] = {
      {StepEnd::kAccepted, {S::kConverged, P::kRelative, P::kRelative}, FailurePath::kNone, ""},
      {StepEnd::kAccepted, {S::kConverged, P::kRelative, P::kStepSumFloor}, FailurePath::kNone,
       "     STEP CARRIED: ROTATIONS BELOW THE FLOOR"},
      {StepEnd::kAccepted, {S::kConverged, P::kIncrementFloor, P::kLateFloor}, FailurePath::kNone,
       "     STEP CARRIED: TRANSLATIONS BELOW THE FLOOR, ROTATIONS BELOW THE LATE FLOOR"},
      {StepEnd::kAccepted, {S::kConverged, P::kLargestComponent, P::kRelative}, FailurePath::kNone,
       "     STEP CARRIED: TRANSLATIONS BY THE LARGEST CHANGE"},
      {StepEnd::kAccepted, {S::kAtRest, P::kAtRest, P::kRelative}, FailurePath::kNone,
       "     STEP CARRIED: TRANSLATIONS AT REST"},
      {StepEnd::kAccepted, {S::kAtRest, P::kAtRest, P::kAtRest, true, false}, FailurePath::kNone,
       "     STEP CARRIED: TRANSLATIONS WITH SOME AT REST, ROTATIONS AT REST"},
      {StepEnd::kAccepted, {S::kAtRest, P::kStepSumFloor, P::kAtRest, false, true}, FailurePath::kNone,
       "     STEP CARRIED: TRANSLATIONS BELOW THE FLOOR, ROTATIONS WITH SOME AT REST"},
      {StepEnd::kAccepted, {S::kAtRest, P::kAtRest, P::kAtRest}, FailurePath::kNone,
       "     STEP CARRIED: TRANSLATIONS AT REST, ROTATIONS AT REST"},
      {StepEnd::kAccepted, {S::kAtRest, P::kRelative, P::kRelative}, FailurePath::kNone,
       "     STEP CARRIED: EVERY COMPONENT AT REST"},
      {StepEnd::kAccepted, {S::kSettled, P::kRelative, P::kOpen}, FailurePath::kNone,
       "     STEP CARRIED: SETTLED WHILE TURNING BACK"},
      {StepEnd::kAccepted, {S::kStalled}, FailurePath::kNone, "     STEP CARRIED: STOPPED GAINING"},
      {StepEnd::kNoClosure, {}, FailurePath::kHalve, "     ATTEMPT ENDED: NO CLOSURE ON PILES; NEXT: STEP HALVED"},
      {StepEnd::kSingular, {}, FailurePath::kAbandon, "     ATTEMPT ENDED: SINGULAR STIFFNESS; NEXT: LOAD ENDED"},
      {StepEnd::kMechanism, {}, FailurePath::kHalve, "     ATTEMPT ENDED: MECHANISM; NEXT: STEP HALVED"},
      {StepEnd::kRunaway, {}, FailurePath::kFarStart, "     ATTEMPT ENDED: RUNAWAY; NEXT: STEP FROM A FAR START"},
      {StepEnd::kFlatCurves, {}, FailurePath::kHalve, "     ATTEMPT ENDED: FLAT CURVES; NEXT: STEP HALVED"},
      {StepEnd::kCycle, {}, FailurePath::kRetryFiner,
       "     ATTEMPT ENDED: CYCLE; NEXT: STEP RETRIED, PILES CLOSED FINER"},
      {StepEnd::kOutOfRange, {}, FailurePath::kGoOnFiner,
       "     ATTEMPT ENDED: CAP OUT OF RANGE; NEXT: LOAD GOES ON, PILES CLOSED FINER"},
      {StepEnd::kLimit, {}, FailurePath::kRestart, "     ATTEMPT ENDED: ITERATION LIMIT; NEXT: LOAD RESTARTED"},
      {StepEnd::kRoundOff, {}, FailurePath::kStartOverFiner,
       "     ATTEMPT ENDED: STEP WITHIN ROUND-OFF; NEXT: LOAD STARTED OVER, PILES CLOSED FINER"},
      {StepEnd::kPastCurves, {}, FailurePath::kHalve, "     ATTEMPT ENDED: PILES PAST THEIR CURVES; NEXT: STEP HALVED"},
  };
  Status status = 0;
  CapRunObserver observer(*ctx_, status, false);
  for (const Row& r : rows) {
    const std::size_t from = file(kRuntimeFile, "runtime.txt").size();
    observer.step_ended(1, 0.5, 3, {r.how, r.carried, r.path});
    const std::string line = file(kRuntimeFile, "runtime.txt").substr(from);
    EXPECT_EQ(line, r.line[0] != '\0' ? std::string(r.line) + "\n" : std::string()) << r.line;
  }
  const std::size_t from = file(kRuntimeFile, "runtime.txt").size();
  observer.iteration_without_increment(7);
  EXPECT_EQ(file(kRuntimeFile, "runtime.txt").substr(from), "     ITERATION    7\n");
}

TEST_F(CapIteration, StopFlagEndsTheLoadBetweenIterations) {
  group({{0.0, 0.0}}, spring_response);
  ctx_->arrays.row.spare[1](1) = 1;  // the first moved head asks for a stop
  ctx_->case_control.first_increment = 0.5;
  CapIterationOutcome out;
  EXPECT_EQ(run(CapVector{0.0, 40.0, 0.0, 0.0, 0.0, 0.0}, out), status::kStoppedByUser);
  // Iteration 2 of step 1 moved the head and converged; step 2 stopped at its first iteration.
  const std::string runtime = file(kRuntimeFile, "runtime.txt");
  EXPECT_NE(runtime.find("STEP     2"), std::string::npos);
  EXPECT_EQ(runtime.find("ITERATION    1", runtime.find("STEP     2")), std::string::npos);
  EXPECT_EQ(file(kStatusFile, "status.txt"), "");  // no status line for a stopped load
}

}  // namespace capitr_test
}  // namespace
}  // namespace quorl
