// The group force vector and tangent stiffness of the three-dimensional cap, their difference steps and their
// thread rule.
//
// Mechanics: vertical piles with their heads at X = 0 on a uniform elastic subgrade with linear axial curves of
// stiffness ka. A cap displacement (u, theta) moves the head at r = (0, y, z) by u + theta x r; a pinned head
// takes no moment and no torque. So a vertical cap move loads the piles axially only (K(1,1) = -n ka), a rotation
// about Y moves each head vertically by theta z (K(5,5) = -ka sum z^2), one about Z by -theta y (K(6,6) =
// -ka sum y^2), and one about X moves the heads laterally by theta (-z, y) (K(4,4) = -kl sum (y^2 + z^2), kl the
// pinned head's lateral stiffness k / (2 beta) of the long pile). K carries the sign of the reactions on the cap.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "lateral/group_kernels.h"
#include "loadtransfer/curve_echo.h"
#include "lateral/subgrade_fixture.h"

namespace quorl {
namespace {
namespace group_kernels_test {

constexpr double kKa = 2.0e5;       // lb/in, axial
constexpr double kTorsion = 3.0e7;  // lb in/rad
const double kLateral = test::kSubgradeK / (2.0 * test::kSubgradeBeta);  // lb/in, a pinned head

double at(const Matrix6& K, int r, int c) { return K[static_cast<std::size_t>((r - 1) + 6 * (c - 1))]; }

template <class A>
bool same_bits(const A& a, const A& b) {
  return std::memcmp(a.data(), b.data(), sizeof(typename A::value_type) * a.size()) == 0;
}

struct Pile {
  double y, z;
  int connection = 1;  // 1 pinned, 2 fixed
  double count = 1.0;
};

class GroupKernels : public test::SubgradeFixture {
 protected:
  void SetUp() override {
    SubgradeFixture::SetUp();
    RunContext& c = *ctx_;
    c.constants.pi = std::numbers::pi;
    c.timers.processors_available = 8;
    ASSERT_EQ(c.files.open(kAxialWarningFile, (dir_ / "axw.txt").string()), 0);
    records_ = true;
    subgrade_type(12.0);
    axial_range(10.0);
  }

  // Linear axial and torsional curves, `range` in and 0.1 rad each way.
  void axial_range(double range) {
    UserCurves& a = ctx_->transfer_curves.user_axial;
    UserCurves& r = ctx_->transfer_curves.user_torque;
    a.points(1) = r.points(1) = 3;
    for (int j = 1; j <= 3; ++j) {
      a.movement(1, j) = range * (j - 2);
      a.force(1, j) = kKa * a.movement(1, j);
      r.movement(1, j) = 0.1 * (j - 2);
      r.force(1, j) = kTorsion * r.movement(1, j);
    }
  }

  void group(const std::vector<Pile>& piles) {
    ctx_->options.pile_rows = 0;
    for (std::size_t i = 0; i < piles.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      row(r, 1, 0.0, -0.01);  // the head just below the ground surface
      PileRow& w = ctx_->arrays.row;
      w.head_x(r) = 0.0;
      w.head_y(r) = piles[i].y;
      w.head_z(r) = piles[i].z;
      w.angle1(r) = w.angle3(r) = 0.0;
      w.angle2(r) = std::numbers::pi / 2.0;  // vertical
      w.pile_count(r) = piles[i].count;
      w.axial_load_factor(r) = 1.0;
      w.axial_curve(r) = w.torque_curve(r) = 1;
      w.connection_z(r) = w.connection_y(r) = piles[i].connection;
      ctx_->arrays.reduction.p_y(r) = ctx_->arrays.reduction.y_y(r) = 1.0;
    }
    work_ = std::make_unique<GroupKernelWork>();
    ASSERT_TRUE(work_->allocate(*ctx_));
  }

  std::unique_ptr<GroupKernelWork> work_;
};

// What a group evaluation leaves behind, compared bit for bit between thread counts.
struct Outcome {
  CapVector F;
  Matrix6 K;
  Status fstatus, kstatus;
  int32_t warning, bearing, pull_out, torsion;
  std::string warnings;
};

TEST_F(GroupKernels, ForceAndStiffnessAreTheSameBitsOnOneTwoAndEightThreads) {
  // Nine rows, fixed and pinned heads, one row of two piles; the cap's tilt pushes some heads past the axial
  // curve, whose warnings each row writes into its buffer.
  group({{-60.0, -60.0, 2}, {0.0, -60.0, 1}, {60.0, -60.0, 2, 2.0}, {-60.0, 0.0, 1}, {0.0, 0.0, 2},
         {60.0, 0.0, 1}, {-60.0, 60.0, 2}, {0.0, 60.0, 1}, {60.0, 60.0, 2}});
  axial_range(0.05);
  const CapVector U{0.02, 0.3, -0.2, 0.001, 0.0005, 0.0008};
  const CapVector dU{0.01, 0.0, 0.0, 0.0, 0.0, 0.0};
  std::vector<Outcome> runs;
  std::size_t seen = 0;
  for (int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    ctx_->case_control.threads = threads;
    work_->findings = {};
    Outcome o{};
    FVEC(*ctx_, request(), *work_, o.F, U, o.fstatus);
    STIFF(*ctx_, request(), *work_, o.K, U, dU, 3, 0, o.kstatus);
    const PileFindings found = work_->take_findings();
    o.warning = found.code;
    o.bearing = found.counts.bearing;
    o.pull_out = found.counts.pull_out;
    o.torsion = found.counts.torsion;
    const std::string all = file(kAxialWarningFile, "axw.txt");
    o.warnings = all.substr(seen);
    seen = all.size();
    EXPECT_EQ(ctx_->timers.case_thread_max, threads);
    runs.push_back(o);
  }
  const Outcome& one = runs[0];
  EXPECT_EQ(one.fstatus, 0);
  EXPECT_EQ(one.kstatus, 0);
  EXPECT_GT(one.bearing + one.pull_out, 0);  // the curve's end was passed: the log order is exercised
  EXPECT_FALSE(one.warnings.empty());
  for (const Outcome& o : runs) {
    EXPECT_TRUE(same_bits(o.F, one.F));
    EXPECT_TRUE(same_bits(o.K, one.K));
    EXPECT_EQ(o.fstatus, one.fstatus);
    EXPECT_EQ(o.kstatus, one.kstatus);
    EXPECT_EQ(o.warning, one.warning);
    EXPECT_EQ(o.bearing, one.bearing);
    EXPECT_EQ(o.pull_out, one.pull_out);
    EXPECT_EQ(o.torsion, one.torsion);
    EXPECT_EQ(o.warnings, one.warnings);
  }
}

TEST_F(GroupKernels, RigidCapOnPinnedVerticalPilesHasTheAxialAndLateralTerms) {
  const std::vector<Pile> piles{{30.0, 40.0}, {-50.0, 10.0}, {20.0, -70.0}, {-10.0, -25.0}};
  group(piles);
  double yy = 0.0, zz = 0.0;
  for (const Pile& p : piles) {
    yy += p.y * p.y;
    zz += p.z * p.z;
  }
  const double n = static_cast<double>(piles.size());
  Matrix6 K;
  Status status = 9;
  // Base steps (the fixed-step flag) at the unloaded cap: the differences stay far above rounding.
  STIFF(*ctx_, request(), *work_, K, CapVector{}, CapVector{}, 1, 1, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(at(K, 1, 1), -n * kKa, 1e-9 * n * kKa);
  EXPECT_NEAR(at(K, 5, 5), -kKa * zz, 1e-9 * kKa * zz);
  EXPECT_NEAR(at(K, 6, 6), -kKa * yy, 1e-9 * kKa * yy);
  test::expect_closed_form(at(K, 2, 2), -n * kLateral, n * kLateral, "K22");
  test::expect_closed_form(at(K, 3, 3), -n * kLateral, n * kLateral, "K33");
  test::expect_closed_form(at(K, 4, 4), -kLateral * (yy + zz), kLateral * (yy + zz), "K44");

  // The force vector of a small vertical move and tilt is K times it.
  const CapVector U{1e-4, 0.0, 0.0, 0.0, 2e-6, -3e-6};
  CapVector F;
  FVEC(*ctx_, request(), *work_, F, U, status);
  EXPECT_EQ(status, 0);
  for (int r : {1, 5, 6}) {
    double KU = 0.0;
    for (int c = 1; c <= 6; ++c) KU += at(K, r, c) * U[static_cast<std::size_t>(c - 1)];
    EXPECT_NEAR(F[static_cast<std::size_t>(r - 1)], KU, 1e-6 * std::abs(KU) + 1e-9) << r;
  }
}

// At the unloaded cap: once a pile is bent, its axial force (which follows the vertical moves) enters its
// bending, so the shears depend on the vertical moves and the moments do not, and K is no longer symmetric.
// Fixed heads couple the lateral moves with the tilts (K(2,6), K(3,5)).
TEST_F(GroupKernels, SymmetricGroupHasSymmetricStiffness) {
  group({{-40.0, -40.0, 2}, {40.0, -40.0, 2}, {-40.0, 40.0, 2}, {40.0, 40.0, 2}});
  Matrix6 K;
  Status status = 0;
  STIFF(*ctx_, request(), *work_, K, CapVector{}, CapVector{}, 1, 1, status);
  ASSERT_EQ(status, 0);
  double scale = 0.0;
  for (double k : K) scale = std::max(scale, std::abs(k));
  EXPECT_GT(std::abs(at(K, 2, 6)), 1e-4 * scale);  // the head moments of the lateral moves are there
  EXPECT_GT(std::abs(at(K, 3, 5)), 1e-4 * scale);
  for (int r = 1; r <= 6; ++r) {
    for (int c = r + 1; c <= 6; ++c) EXPECT_NEAR(at(K, r, c), at(K, c, r), 1e-9 * scale) << r << "," << c;
  }
}

// The pile response with the springs forgotten before every solve: each of the twelve responses of a row's
// stiffness prepares them afresh.
void fresh_response(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out, PileResponseWork& work,
                    int32_t row, std::array<double, 6>& R, const std::array<double, 6>& d, Status& status) {
  work.lateral.py.release();
  PRESP(ctx, request, out, work, row, R, d, status);
}

// The twelve responses of a row's stiffness share the springs the first one prepares: the same bits as springs
// prepared for each response, on a soil that yields near the heads, and a multiplier changed between two
// evaluations is taken by the next one.
TEST_F(GroupKernels, SharedSpringsGiveTheSameBitsAndFollowAChangedMultiplier) {
  subgrade_soil(40.0);
  group({{0.0, -60.0, 1}, {60.0, 0.0, 2}, {0.0, 60.0, 1, 2.0}});
  auto fresh = std::make_unique<GroupKernelWork>();
  ASSERT_TRUE(fresh->allocate(*ctx_));
  fresh->response = fresh_response;
  ctx_->case_control.threads = 2;
  const CapVector U{0.01, 0.6, -0.4, 0.0005, 0.0002, 0.0004};
  const CapVector dU{0.01, 0.0, 0.0, 0.0, 0.0, 0.0};
  Matrix6 before{};
  for (double pm : {1.0, 0.6}) {
    SCOPED_TRACE(pm);
    for (int r = 1; r <= 3; ++r) ctx_->arrays.reduction.p_y(r) = pm;
    Matrix6 K, Kf;
    CapVector F, Ff;
    Status s = 0, sf = 0, t = 0, tf = 0;
    STIFF(*ctx_, request(), *work_, K, U, dU, 3, 0, s);
    FVEC(*ctx_, request(), *work_, F, U, t);
    STIFF(*ctx_, request(), *fresh, Kf, U, dU, 3, 0, sf);
    FVEC(*ctx_, request(), *fresh, Ff, U, tf);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(sf, 0);
    EXPECT_EQ(tf, 0);
    EXPECT_TRUE(same_bits(K, Kf));
    EXPECT_TRUE(same_bits(F, Ff));
    EXPECT_FALSE(same_bits(K, before));
    before = K;
  }
}

// The pile response with the axial preparation forgotten before every response: each of the twelve responses of a
// row's stiffness prepares its node curves and solves its pile afresh.
void fresh_axial_response(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out,
                          PileResponseWork& work, int32_t row, std::array<double, 6>& R, const std::array<double, 6>& d,
                          Status& status) {
  work.axial.release();
  PRESP(ctx, request, out, work, row, R, d, status);
}

// The axial load varying along the piles, on generated load-settlement curves: the responses of a row's stiffness
// keep its node curves and its last axial solution, and the rows go to whichever thread is free. The force and
// the stiffness are the same bits on one, two and eight threads and as with every response prepared and solved
// afresh, for vertical and battered piles.
TEST_F(GroupKernels, HeldAxialSolutionsGiveTheSameBitsOnAnyThreadsAsFreshOnes) {
  SoilCurves& soil = ctx_->soil_curves;
  for (int p = 1; p <= 2; ++p) {
    soil.side(p) = 2.0;
    soil.tip(p) = 50.0;
  }
  PileTypeSections& t = ctx_->sections.type(1);
  t.perimeter.top(1) = t.perimeter.bottom(1) = std::numbers::pi * test::kSubgradeB;
  t.E.top(1) = t.E.bottom(1) = 4.0e6;
  t.area.top(1) = t.area.bottom(1) = 450.0;
  group({{-60.0, -60.0, 2}, {0.0, -60.0, 1}, {60.0, -60.0, 2, 2.0}, {-60.0, 0.0, 1}, {0.0, 0.0, 2},
         {60.0, 60.0, 2}});
  PileRow& rows = ctx_->arrays.row;
  rows.angle2(6) = std::numbers::pi / 2.0 - 0.2;  // battered: every move of its head moves it axially
  for (int r = 1; r <= 6; ++r) {
    rows.axial_curve(r) = 0;
    rows.gen_axial_curve(r) = 1;
  }
  ctx_->options.generated_axial_rows = 1;
  ctx_->arrays.row_input.gen_axial_rows(1) = 1;
  Status s = 0;
  echo_axial_curves(*ctx_, s);
  ASSERT_EQ(s, 0);
  ctx_->case_control.axial_variation = 1;
  auto fresh = std::make_unique<GroupKernelWork>();
  ASSERT_TRUE(fresh->allocate(*ctx_));
  fresh->response = fresh_axial_response;
  const CapVector U{0.05, 0.3, -0.2, 0.0005, 0.0002, 0.0004};
  const CapVector dU{0.01, 0.0, 0.0, 0.0, 0.0, 0.0};
  Matrix6 Kf;
  CapVector Ff;
  Status sf = 0, tf = 0;
  ctx_->case_control.threads = 1;
  STIFF(*ctx_, request(), *fresh, Kf, U, dU, 3, 0, sf);
  FVEC(*ctx_, request(), *fresh, Ff, U, tf);
  ASSERT_EQ(sf, 0);
  ASSERT_EQ(tf, 0);
  EXPECT_NE(Kf[0], 0.0);
  for (int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    ctx_->case_control.threads = threads;
    Matrix6 K;
    CapVector F;
    Status ks = 0, fs = 0;
    STIFF(*ctx_, request(), *work_, K, U, dU, 3, 0, ks);
    FVEC(*ctx_, request(), *work_, F, U, fs);
    EXPECT_EQ(ks, 0);
    EXPECT_EQ(fs, 0);
    EXPECT_TRUE(same_bits(K, Kf));
    EXPECT_TRUE(same_bits(F, Ff));
  }
}

// A stand-in for the pile response: linear springs along the six head components, k_j times the row's pile
// count; a row whose first spare word is non-zero fails with that status, in every evaluation or, when its
// second spare word is e > 0, only in its e-th evaluation of the loop. Each evaluation counts itself and logs
// the moved component of an unmoved head.
void linear_response(const RunContext& ctx, const ForceRequest&, PileResponseWrites& out, PileResponseWork&,
                     int32_t row, std::array<double, 6>& R, const std::array<double, 6>& d, Status& status) {
  static const std::array<double, 6> k{1.0e5, 2.0e4, 3.0e4, 5.0e6, 7.0e6, 9.0e6};
  const PileRow& rows = ctx.arrays.row;
  const int e = ++out.axial.counts.pull_out;
  for (std::size_t j = 0; j < 6; ++j) {
    if (d[j] != 0.0) out.axial.log.put(kAxialWarningFile, (d[j] > 0.0 ? " +" : " -") + std::to_string(j + 1));
  }
  status = 0;
  R.fill(0.0);
  const int fail = rows.spare[0](row), only = rows.spare[1](row);
  if (fail != 0 && (only == 0 || only == e)) {
    status = fail;
    return;
  }
  for (std::size_t j = 0; j < 6; ++j) R[j] = -rows.pile_count(row) * k[j] * d[j];
}

class GroupKernelsLinear : public GroupKernels {
 protected:
  void linear_group(int n) {
    std::vector<Pile> piles;
    for (int i = 1; i <= n; ++i) piles.push_back({10.0 * i, -5.0 * i * i, 2, 1.0 + i});
    group(piles);
    work_->response = linear_response;
  }
  void fail(int r, Status s, int only = 0) {
    ctx_->arrays.row.spare[0](r) = s;
    ctx_->arrays.row.spare[1](r) = only;
  }
};

TEST_F(GroupKernelsLinear, PstiffMovesEachComponentUpThenEachDown) {
  group({{0.0, 0.0}, {0.0, 0.0}});
  work_->response = linear_response;
  ctx_->case_control.threads = 2;
  Matrix6 K;
  Status status = 0;
  STIFF(*ctx_, request(), *work_, K, CapVector{}, CapVector{}, 1, 0, status);
  const std::string order = " +1 +2 +3 +4 +5 +6 -1 -2 -3 -4 -5 -6";
  EXPECT_EQ(file(kAxialWarningFile, "axw.txt"), order + order);
  EXPECT_EQ(work_->findings.counts.pull_out, 24);
}

TEST_F(GroupKernelsLinear, AFailingRowAddsNothingAndKeepsItsStatus) {
  linear_group(5);
  const CapVector U{0.01, 0.02, -0.03, 0.001, 0.002, -0.003};
  for (int threads : {1, 8}) {
    SCOPED_TRACE(threads);
    ctx_->case_control.threads = threads;
    // The reference: row 3 present with no piles.
    fail(3, 0);
    ctx_->arrays.row.pile_count(3) = 0.0;
    CapVector F0;
    Matrix6 K0;
    Status status = 0;
    FVEC(*ctx_, request(), *work_, F0, U, status);
    STIFF(*ctx_, request(), *work_, K0, U, CapVector{}, 1, 1, status);
    ASSERT_EQ(status, 0);
    ctx_->arrays.row.pile_count(3) = 4.0;

    // Row 3 fails while rows 4 and 5 succeed after it.
    fail(3, 7);
    CapVector F;
    FVEC(*ctx_, request(), *work_, F, U, status);
    EXPECT_EQ(status, 7);
    EXPECT_EQ(F, F0);

    // Rows 2 and 4 fail: the lower row's status.
    fail(2, 3);
    fail(4, 7);
    FVEC(*ctx_, request(), *work_, F, U, status);
    EXPECT_EQ(status, 3);
    fail(2, 0);
    fail(4, 0);

    // Only row 3's third evaluation (component 3 moved up) fails: the row adds nothing, not (0 - R-) / 2h.
    fail(3, 5, 3);
    Matrix6 K;
    STIFF(*ctx_, request(), *work_, K, U, CapVector{}, 1, 1, status);
    EXPECT_EQ(status, 5);
    for (std::size_t j = 0; j < 36; ++j) EXPECT_DOUBLE_EQ(K[j], K0[j]) << j;
    fail(3, 0);
  }
}

TEST_F(GroupKernels, NoPileRowsGiveZerosAndLeaveTheStatusAndTheMaximaAlone) {
  group({});
  ctx_->timers.case_thread_max = ctx_->timers.run_thread_max = 1;
  CapVector F;
  F.fill(7.0);
  Matrix6 K;
  K.fill(7.0);
  Status status = 4;
  FVEC(*ctx_, request(), *work_, F, CapVector{1.0, 1.0, 1.0, 1.0, 1.0, 1.0}, status);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(F, CapVector{});
  STIFF(*ctx_, request(), *work_, K, CapVector{1.0, 1.0, 1.0, 1.0, 1.0, 1.0}, CapVector{}, 1, 0, status);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(K, Matrix6{});
  EXPECT_EQ(ctx_->timers.case_thread_max, 1);
  EXPECT_EQ(ctx_->timers.run_thread_max, 1);
}

// The force vector's time always goes to the parallel-processing time; the stiffness's goes there in the
// iterations and to the print-processing time in a report pass. A loop over three rows with eight processors
// raises the thread maxima to three only.
TEST_F(GroupKernelsLinear, TimesAndThreadMaximaOfTheLoops) {
  linear_group(3);
  RunTimers& tm = ctx_->timers;
  CapVector F;
  Matrix6 K;
  Status status = 0;
  FVEC(*ctx_, request(ForceEvaluation::kReport), *work_, F, CapVector{}, status);
  EXPECT_GT(tm.parallel_time, 0.0);
  EXPECT_EQ(tm.print_time, 0.0);
  const double parallel = tm.parallel_time;
  STIFF(*ctx_, request(ForceEvaluation::kReport), *work_, K, CapVector{}, CapVector{}, 1, 0, status);
  EXPECT_GT(tm.print_time, 0.0);
  EXPECT_EQ(tm.parallel_time, parallel);
  STIFF(*ctx_, request(), *work_, K, CapVector{}, CapVector{}, 1, 0, status);
  EXPECT_GT(tm.parallel_time, parallel);
  EXPECT_EQ(tm.case_thread_max, 3);
  EXPECT_EQ(tm.run_thread_max, 3);
}

TEST(FDSTEP, StepsForTheFlagTheIterationAndThePreviousIncrement) {
  struct Case {
    const char* what;
    int unit_system, fixed_step, iteration;
    CapVector dU;
    double h_t, h_r;
  };
  const CapVector large{1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
  const Case cases[] = {
      {"fixed, English", 1, 1, 1, {}, 1.0000000116860974e-7, 9.999999864239723e-12},
      {"fixed, SI, later", 2, 1, 7, {}, 2.539999998986295e-9, 9.999999864239723e-12},
      {"first iteration", 1, 0, 1, large, 9.999999864239723e-12, 9.999999864239723e-12},
      {"second iteration, SI", 2, 0, 2, large, 2.539999934820498e-13, 9.999999864239723e-12},
      {"third, no increment", 1, 0, 3, {}, 9.999999864239723e-12, 9.999999640722308e-14},
      {"third, large increment", 1, 0, 3, large, 1.0000000116860974e-7, 9.999999864239723e-12},
      // Lengths 5e-10 rad (below 100 h_r0) and exactly 100 h_r0 (not below); translations 1e-5 in likewise.
      {"rotation below", 1, 0, 4, {0.0, 0.0, 0.0, 3e-10, 0.0, 4e-10}, 9.999999864239723e-12, 9.999999640722308e-14},
      {"at 100 base steps", 1, 0, 4, {1.0000000116860974e-5, 0.0, 0.0, 0.0, 9.999999864239723e-10, 0.0},
       1.0000000116860974e-7, 9.999999864239723e-12},
      {"SI at 100 base steps", 2, 0, 3, {0.0, 2.539999998986295e-7, 0.0, 0.0, 0.0, 0.0}, 2.539999998986295e-9,
       9.999999640722308e-14},
  };
  for (const Case& c : cases) {
    double h_t = base_translation_step(c.unit_system), h_r = kRotationStep;
    FDSTEP(c.dU, h_t, h_r, c.fixed_step, c.iteration);
    EXPECT_EQ(h_t, c.h_t) << c.what;
    EXPECT_EQ(h_r, c.h_r) << c.what;
  }
}

}  // namespace group_kernels_test
}  // namespace
}  // namespace quorl
