// The cap equilibrium iteration of the two-dimensional model: the load a rigid cap shares among pinned vertical
// piles, a load given through a point of definition, the embedded cap's passive resistance, the same bits on one
// and eight threads, the load steps, a load that cannot be carried and a stop requested between iterations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "frame/status.h"
#include "pilegroup/capitr2d.h"
#include "pilegroup/row_group_fixture.h"

namespace quorl {
namespace {
namespace capitr2d_test {

class CapIteration2D : public test::RowGroupFixture {
 protected:
  void SetUp() override {
    RowGroupFixture::SetUp();
    RunContext& c = *ctx_;
    c.case_control.threads = 2;
    c.names.line[21] = (dir_ / "axw.txt").string();
    c.names.line[13] = (dir_ / "progress.txt").string();
    c.names.line[18] = (dir_ / "stop.txt").string();
    ASSERT_EQ(c.files.open(kResultsFile, (dir_ / "results.txt").string()), 0);
    ASSERT_EQ(c.files.open(kRuntimeFile, (dir_ / "runtime.txt").string()), 0);
    CaseControl& cc = c.case_control;
    cc.first_increment = 1.0;
    cc.min_increment = 0.1;
    cc.tol_cap = 1e-6;
    cc.max_cap_iterations = 50;
  }

  void group(const std::vector<test::Row2D>& list, RowResponseFn response = row_response_2d) {
    rows(list);
    work2d_.group = work_.get();
    work2d_.response = response;
  }

  Status run(const CapVector3& load, CapIteration2DOutcome& out, const CapLoadPoint2D& point = {}) {
    Status status = 0;
    int32_t saved = -1;
    CAPITR2D(*ctx_, work2d_, 0, ctx_->case_control.tol_pile, saved, status, load, point, out);
    EXPECT_EQ(saved, 0);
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

  CapIteration2DWork work2d_;
};

TEST_F(CapIteration2D, RigidCapSharesVerticalLoadAndMomentAmongPinnedRows) {
  // Rows of 2, 1 and 1 piles whose first moment about the origin is zero.
  const std::vector<test::Row2D> list{{-60.0, 2.0}, {0.0, 1.0}, {120.0, 1.0}};
  group(list);
  const double V = 4.0e4, M = -9.0e5;
  double N = 0.0, nyy = 0.0;
  for (const test::Row2D& r : list) {
    N += r.count;
    nyy += r.count * r.y * r.y;
  }
  CapIteration2DOutcome out;
  ASSERT_EQ(run({V, 0.0, M}, out), 0);
  EXPECT_EQ(out.end_flag, 1);
  EXPECT_EQ(out.converged, 1.0);
  const CapVector3& D = out.displacement;
  for (const test::Row2D& r : list) {
    const double axial = test::kRowKa * (D[0] - r.y * D[2]);  // of one pile
    EXPECT_NEAR(axial, V / N - M * r.y / nyy, 1e-6 * V) << r.y;
  }
  EXPECT_LT(std::abs(D[1]), 1e-6 * std::abs(D[0]));
  // Equilibrium: the rows resist the load at the converged displacement.
  CapVector3 F;
  Status status = 0;
  FVEC2D(*ctx_, request(), *work_, F, D, status);
  EXPECT_NEAR(F[0], V, 1e-6 * V);
  EXPECT_NEAR(F[2], M, 1e-6 * std::abs(M));
}

// A load given at its point of definition: at the origin with every load given, it is the load at the origin;
// away from it, prescribing the point's displacement where the plain load took it gives the same cap.
TEST_F(CapIteration2D, PointOfDefinitionGivesTheSameCap) {
  group({{-50.0, 2.0}, {50.0, 1.0, 0.0, 0.2, 2}}, test::linear_rows);
  const CapVector3 load{3.0e3, 1.2e3, -4.0e4};
  CapIteration2DOutcome plain;
  ASSERT_EQ(run(load, plain), 0);
  const CapVector3& D = plain.displacement;
  ASSERT_GT(std::abs(D[1]), 1e-4);

  ctx_->state.current_case = 1;
  ctx_->cases.cases(1).specified_switch = 1;
  CapLoadPoint2D at_origin;
  at_origin.loads = load;
  at_origin.flags = {1, 1, 1};
  CapIteration2DOutcome out;
  ASSERT_EQ(run(load, out, at_origin), 0);
  EXPECT_TRUE(out.at_point);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(out.displacement[i], D[i], 1e-9 * std::abs(D[i])) << i + 1;
  for (std::size_t i = 3; i < 6; ++i) EXPECT_EQ(out.total6[i], 0.0);  // given loads take no reaction

  const double xp = 4.0, yp = -30.0;
  CapLoadPoint2D away;
  away.coordinates = {xp, yp};
  away.flags = {0, 0, 0};
  away.displacements = {D[0] - yp * D[2], D[1] + xp * D[2], D[2]};
  ASSERT_EQ(run({0.0, 0.0, 0.0}, out, away), 0);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(out.displacement[i], D[i], 1e-9 * std::abs(D[i])) << i + 1;

  // The same case in a combination ignores its point.
  Status status = 0;
  int32_t saved = 0;
  CAPITR2D(*ctx_, work2d_, 1, ctx_->case_control.tol_pile, saved, status, {0.0, 0.0, 0.0}, away, out);
  EXPECT_FALSE(out.at_point);
  EXPECT_EQ(out.displacement, (CapVector3{0.0, 0.0, 0.0}));
}

// The embedded cap pushes against the soil with G = (t + K) w / 2 at the position zb - w (t w + (K - t) w / 3)
// / (2 G); the rows (linear stand-ins) carry the rest, and the moment of the pressure M0 about the origin.
TEST_F(CapIteration2D, EmbeddedCapTakesItsPassiveResistance) {
  struct Case {
    const char* what;
    double embedment, G, M0, position;
  };
  // Cap thickness 20 in, mean soil reaction 100 lb/in at its level, heads at the origin's level (zb = 0).
  const Case cases[] = {
      {"deeper than the cap: trapezoid", 30.0, 4000.0 / 3.0, 100000.0 / 9.0, -25.0 / 3.0},
      {"within the cap: triangle", 10.0, 500.0, 5000.0 / 3.0, -10.0 / 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    group({{-40.0, 2.0}, {40.0, 2.0}}, test::linear_rows);
    PileCap& cap = ctx_->cap;
    cap.cap_option = 1;
    cap.lateral_springs = 0;
    cap.thickness = 20.0;
    for (int r = 1; r <= 2; ++r) {
      ctx_->arrays.layer_nodes.ground_below_head(r) = -c.embedment;
      ctx_->arrays.layer_nodes.cap_resistance(r) = 100.0;
    }
    const CapVector3 load{1.0e4, 5.0e3, 2.0e5};
    CapIteration2DOutcome out;
    ASSERT_EQ(run(load, out), 0);
    EXPECT_EQ(out.end_flag, 1);
    EXPECT_NEAR(out.cap.force, c.G, 1e-9 * c.G);
    EXPECT_NEAR(out.cap.position, c.position, 1e-9);
    // The rows take the load less the cap's push, with the pressure's moment added.
    const double kv = 4.0 * test::kStandIn[0], kh = 4.0 * test::kStandIn[1];
    const double kr = 4.0 * test::kStandIn[2] + 4.0 * test::kStandIn[0] * 40.0 * 40.0;
    const CapVector3 want{load[0] / kv, (load[1] - c.G) / kh, (load[2] + c.M0) / kr};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(out.displacement[i], want[i], 1e-9 * std::abs(want[i])) << i;
    EXPECT_EQ(ctx_->py.cap_deflection, std::abs(out.displacement[1]));
  }
}

TEST_F(CapIteration2D, SameBitsOnOneAndEightThreads) {
  std::vector<test::Row2D> list;
  for (int i = 0; i < 9; ++i) list.push_back({-80.0 + 20.0 * i, 1.0 + i % 2, 0.0, 0.05 * (i % 3 - 1), 1 + i % 2});
  group(list);
  const CapVector3 load{6.0e4, 8.0e3, 3.0e5};
  std::vector<CapIteration2DOutcome> runs;
  std::vector<std::string> logs;
  std::size_t seen = 0;
  for (int threads : {1, 8}) {
    ctx_->case_control.threads = threads;
    CapIteration2DOutcome out;
    ASSERT_EQ(run(load, out), 0);
    EXPECT_EQ(ctx_->timers.run_thread_max, threads);  // the nine rows really ran on eight threads
    const std::string all = file(kRuntimeFile, "runtime.txt");
    logs.push_back(all.substr(seen));
    seen = all.size();
    runs.push_back(out);
  }
  EXPECT_EQ(runs[0].end_flag, 1);
  EXPECT_TRUE(test::same_bits(runs[1].displacement, runs[0].displacement));
  EXPECT_TRUE(test::same_bits(runs[1].force, runs[0].force));
  EXPECT_TRUE(test::same_bits(runs[1].stiffness, runs[0].stiffness));
  EXPECT_EQ(runs[1].iterations, runs[0].iterations);
  EXPECT_EQ(logs[1], logs[0]);
}

TEST_F(CapIteration2D, LoadStepsEndAtTheFullLoad) {
  struct Case {
    double first;
    std::vector<double> fractions;
    int end_flag;
  };
  const Case cases[] = {{1.0, {1.0}, 1}, {0.3, {0.3, 0.6, 0.9, 1.0}, 1}, {1.5, {}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    std::filesystem::remove(dir_ / "runtime.txt");
    ASSERT_EQ(ctx_->files.open(kRuntimeFile, (dir_ / "runtime.txt").string()), 0);
    group({{0.0}}, test::linear_rows);
    ctx_->case_control.first_increment = c.first;
    CapIteration2DOutcome out;
    ASSERT_EQ(run({0.0, 0.0, 0.0}, out), 0);
    EXPECT_EQ(step_fractions(), c.fractions);
    EXPECT_EQ(out.end_flag, c.end_flag);
    EXPECT_EQ(out.steps, static_cast<int>(c.fractions.size()));
    // A zero load is carried at the first iteration of every step: it moves nothing the piles resolve.
    EXPECT_EQ(out.iterations, c.fractions.empty() ? 0 : 1);
  }
  // The load runs with the p-y criteria out of their report modes; the analysis-type word is handed back.
  ctx_->case_control.first_increment = 1.0;
  ctx_->options.curve_report_option = 2;
  ctx_->case_control.curve_at_depth = 1;
  ctx_->py.cap_member = 1;
  CapIteration2DOutcome out;
  Status status = 0;
  int32_t saved = 0;
  CAPITR2D(*ctx_, work2d_, 0, ctx_->case_control.tol_pile, saved, status, {0.0, 0.0, 0.0}, {}, out);
  EXPECT_EQ(saved, 2);
  EXPECT_EQ(ctx_->options.curve_report_option, 0);
  EXPECT_EQ(ctx_->case_control.curve_at_depth, 0);
  EXPECT_EQ(ctx_->py.cap_member, 0);
}

// The trace of the first iteration: one row of linear stand-ins at the origin, 40 lb along the horizontal.
TEST_F(CapIteration2D, TraceFileHoldsTheStiffnessAndTheVectorsOfEachIteration) {
  group({{0.0}}, test::linear_rows);
  ASSERT_EQ(ctx_->files.open(kTraceFile, (dir_ / "trace.txt").string()), 0);
  CapIteration2DOutcome out;
  ASSERT_EQ(run({0.0, 40.0, 0.0}, out), 0);
  ASSERT_EQ(out.iterations, 2);
  const std::string z = "  0.0000000000E+00";
  const std::string first =
      "SS  1  0.1000000000E+06" + z + z + "\n"
      "SS  2" + z + "  0.2000000000E+05" + z + "\n"
      "SS  3" + z + z + "  0.5000000000E+07\n"
      "DDV  " + z + "  0.2000000000E-02" + z + "\n"
      "DFV  " + z + "  0.4000000000E+02" + z + "\n"
      "UDV  " + z + "  0.2000000000E-02" + z + "\n"
      "DV   " + z + "  0.2000000000E-02" + z + "\n"
      "FV   " + z + "  0.4000000000E+02" + z + "\n"
      "RV   " + z + z + z + "\n";
  const std::string trace = file(kTraceFile, "trace.txt");
  // Each iteration opens with an empty record and its number.
  const std::size_t from = trace.find("SS  1");
  ASSERT_NE(from, std::string::npos);
  EXPECT_EQ(trace.substr(0, from).find_first_not_of(" \n1"), std::string::npos);
  EXPECT_EQ(trace.substr(from, first.size()), first);
  EXPECT_NE(trace.find("\nSS  1", from + 1), std::string::npos);  // the second iteration
}

// The stand-in's rows give no closure of their lateral analysis once a head moves past the capacity in the
// second spare word (ten-thousandths of an inch); a row whose third spare word is set asks for a stop once its
// head moves past the difference step.
void limited_rows(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out, PileResponseWork& work,
                  int32_t row, CapVector3& R, const CapVector3& u, const Matrix3& Tt, Status& status) {
  test::linear_rows(ctx, request, out, work, row, R, u, Tt, status);
  const PileRow& rows = ctx.arrays.row;
  const double capacity = 1e-4 * rows.spare[1](row);
  if (capacity > 0.0 && std::abs(u[1]) > capacity) out.axial.warning = 1;
  if (rows.spare[2](row) != 0 && std::abs(u[1]) > 2e-5) std::ofstream(ctx.names.StopFlagFile()) << "1\n";
}

TEST_F(CapIteration2D, LoadThatCannotBeCarriedIsAbandonedWithItsWarning) {
  const std::string no_closure = "\n\n     ** WARNING **  NO CLOSURE ON LATERAL PILE ANALYSIS    \n";
  const std::string singular = "     ** WARNING **  DETERMINANT OF STIFFNESS MATRIX IS ZERO\n";
  struct Case {
    const char* what;
    double count, capacity, first_step, min_step;
    std::vector<double> fractions;
    double converged;
    int32_t code;
    std::string results;
  };
  // 40 lb on 2e4 lb/in moves the head 2e-3 in: a capacity of 6e-4 in carries 0.3 of the load.
  const Case cases[] = {
      {"no closure past 0.3", 1.0, 6.0, 1.0, 0.2, {1.0, 0.5, 0.25, 0.5}, 0.25, 1, no_closure},
      {"nothing resists", 0.0, 0.0, 1.0, 0.5, {1.0, 0.5}, 0.0, 2, singular + singular},
      // Past 0.95: the step from 0.9 cut short to end at 1.0 fails; the retry goes half the way from 0.9 to 1.0
      // with the step 0.05 (a few bits short of it as the fractions add up), and fails too.
      {"no closure past 0.95", 1.0, 19.0, 0.45, 0.05, {0.45, 0.9, 1.0, 0.95}, 0.9, 1, no_closure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"runtime.txt", "results.txt"}) std::filesystem::remove(dir_ / name);
    ASSERT_EQ(ctx_->files.open(kRuntimeFile, (dir_ / "runtime.txt").string()), 0);
    ASSERT_EQ(ctx_->files.open(kResultsFile, (dir_ / "results.txt").string()), 0);
    group({{0.0, c.count}}, limited_rows);
    ctx_->arrays.row.spare[1](1) = static_cast<int32_t>(c.capacity);
    ctx_->case_control.first_increment = c.first_step;
    ctx_->case_control.min_increment = c.min_step;
    CapIteration2DOutcome out;
    ASSERT_EQ(run({0.0, 40.0, 0.0}, out), 0);
    EXPECT_EQ(step_fractions(), c.fractions);
    EXPECT_EQ(out.end_flag, -1);
    EXPECT_EQ(out.converged, c.converged);
    EXPECT_EQ(out.tcur, static_cast<double>(1.1f));
    EXPECT_EQ(out.findings.code, c.code);
    EXPECT_EQ(file(kResultsFile, "results.txt"), c.results);
  }
}

// The pile tolerance a load is handed (a stiffness level's or a target point's closure), other than the case's.
constexpr double kHandedTolerance = 1e-4;  // in

// The linear rows, each evaluation asked to close to the tolerance handed to the load.
void handed_tolerance_rows(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out,
                           PileResponseWork& work, int32_t row, CapVector3& R, const CapVector3& u, const Matrix3& Tt,
                           Status& status) {
  EXPECT_EQ(request.pile_tolerance, kHandedTolerance);
  test::linear_rows(ctx, request, out, work, row, R, u, Tt, status);
}

// The rows of a load close to the tolerance the load is handed, and its outcome reports that closure; the case's
// record keeps its own.
TEST_F(CapIteration2D, TheRowsCloseToTheToleranceTheLoadIsHanded) {
  group({{0.0, 1.0}}, handed_tolerance_rows);
  const double case_tolerance = ctx_->case_control.tol_pile;
  ASSERT_NE(case_tolerance, kHandedTolerance);
  CapIteration2DOutcome out;
  Status status = 0;
  int32_t saved = -1;
  CAPITR2D(*ctx_, work2d_, 0, kHandedTolerance, saved, status, {0.0, 40.0, 0.0}, {}, out);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(out.converged, 1.0);
  EXPECT_EQ(out.pile_tolerance, kHandedTolerance);
  EXPECT_EQ(ctx_->case_control.tol_pile, case_tolerance);
}

TEST_F(CapIteration2D, StopFlagEndsTheLoadBetweenIterations) {
  group({{0.0}}, limited_rows);
  ctx_->arrays.row.spare[2](1) = 1;
  work2d_.results = [](RunContext& ctx, CapIteration2DWork&, Status&, const CapIteration2DOutcome&) {
    ctx.state.first_load = 99;
  };
  ctx_->case_control.first_increment = 0.5;
  CapIteration2DOutcome out;
  EXPECT_EQ(run({0.0, 40.0, 0.0}, out), status::kStoppedByUser);
  // Iteration 2 of step 1 moved the head and converged; step 2 stopped at its first iteration.
  const std::string runtime = file(kRuntimeFile, "runtime.txt");
  const std::size_t step2 = runtime.find("STEP     2");
  ASSERT_NE(step2, std::string::npos);
  EXPECT_NE(runtime.find("ITERATION    2"), std::string::npos);
  EXPECT_EQ(runtime.find("ITERATION", step2), std::string::npos);
  EXPECT_NE(ctx_->state.first_load, 99);  // no results for a stopped load
}

}  // namespace capitr2d_test
}  // namespace
}  // namespace quorl
