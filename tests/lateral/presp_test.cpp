// The response of one pile to a displacement of its top: a vertical pile with linear axial and torsional curves
// on a uniform elastic subgrade returns the reactions of the long pile's closed form; a pinned head carries no
// torque; an axial-load factor of 0 removes the axial force from the reactions and from the bending; a pile
// below the deepest layer or a failed axial preparation returns its status with no reactions; a pile that does
// not close returns its axial force and torque only.
//
// Long pile on a subgrade k (force per length squared), beta = (k / 4EI)^(1/4): with the head at deflection v
// and slope phi, y = e^(-beta x) (A cos(beta x) + B sin(beta x)) with A = v and B = v + phi / beta; the head shear
// is k (A + B) / (2 beta) and the head moment -EI y''(0) = 2 EI beta^2 B.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "frame/channels.h"
#include "frame/pile_call.h"
#include "frame/row_log.h"
#include "lateral/envelopes.h"
#include "lateral/presp.h"
#include "lateral/subgrade_fixture.h"

namespace quorl {
namespace {
namespace presp_test {

constexpr int kIncrements = test::kSubgradeIncrements;
constexpr double kH = 12.0;  // in: beta L = 8
constexpr double kEI = test::kSubgradeEI;
constexpr double kBeta = test::kSubgradeBeta;
const double kSubgrade = test::kSubgradeK;
constexpr double kAxial = 2.0e5;   // lb/in
constexpr double kTorsion = 3.0e7;  // lb in/rad

// Head shear and moment of a plane whose head is held at deflection v and slope phi.
struct Plane {
  double V, M;
  Plane(double v, double phi) {
    const double B = v + phi / kBeta;
    V = kSubgrade * (v + B) / (2.0 * kBeta);
    M = 2.0 * kEI * kBeta * kBeta * B;
  }
};

class Presp : public test::SubgradeFixture {
 protected:
  void SetUp() override {
    SubgradeFixture::SetUp();
    RunContext& c = *ctx_;
    c.constants.pi = std::numbers::pi;
    ASSERT_EQ(c.files.open(kAxialWarningFile, (dir_ / "axw.txt").string()), 0);
    records_ = true;
    subgrade_type(kH);

    // Linear axial and torsional curves, 10 in and 0.1 rad each way.
    UserCurves& a = c.transfer_curves.user_axial;
    UserCurves& r = c.transfer_curves.user_torque;
    a.points(1) = r.points(1) = 3;
    for (int j = 1; j <= 3; ++j) {
      a.movement(1, j) = 10.0 * (j - 2);
      a.force(1, j) = kAxial * a.movement(1, j);
      r.movement(1, j) = 0.1 * (j - 2);
      r.force(1, j) = kTorsion * r.movement(1, j);
    }

    row(1, 1, 0.0, -0.01);  // the head just below the ground surface
    PileRow& w = c.arrays.row;
    w.head_x(1) = 0.0;
    w.angle2(1) = std::numbers::pi / 2.0;  // vertical: pile axes are the global axes
    w.pile_count(1) = 1.0;
    w.axial_load_factor(1) = 1.0;
    w.axial_curve(1) = 1;
    w.torque_curve(1) = 1;
    w.connection_z(1) = w.connection_y(1) = 2;
    c.arrays.reduction.p_y(1) = c.arrays.reduction.y_y(1) = 1.0;

    ASSERT_TRUE(slots_.allocate(1));
    log_.resize(1);
    ASSERT_TRUE(work_->allocate());
  }

  std::array<double, 6> respond(const std::array<double, 6>& U, Status& status,
                                ForceEvaluation mode = ForceEvaluation::kIteration) {
    PileResponseWrites out = pile_response_writes(*ctx_, slots_(1), log_, 1);
    std::array<double, 6> R;
    R.fill(7.0);
    PRESP(*ctx_, request(mode), out, *work_, 1, R, U, status);
    return R;
  }

  std::unique_ptr<PileResponseWork> work_ = std::make_unique<PileResponseWork>();
};


TEST_F(Presp, VerticalPileReturnsMinusTheHeadForces) {
  struct Case {
    const char* what;
    int connection_z, connection_y;
    std::array<double, 6> U;
  };
  const Case cases[] = {
      // Axial movements small enough for the axial force to leave the bending alone (F / 2 sqrt(EI k) about
      // 1e-5).
      {"fixed heads", 2, 2, {1e-5, 0.3, -0.2, 0.001, 0.0005, 0.0008}},
      {"fixed heads, no rotation", 2, 2, {-2e-5, -0.1, 0.4, -0.002, 0.0, 0.0}},
      // A head pinned in one plane carries no torque; its moment is zero.
      {"pinned about z", 1, 2, {1e-5, 0.3, -0.2, 0.001, 0.0005, 0.0008}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctx_->arrays.row.connection_z(1) = c.connection_z;
    ctx_->arrays.row.connection_y(1) = c.connection_y;
    const auto& U = c.U;
    Status status = 5;
    const std::array<double, 6> R = respond(U, status);
    ASSERT_EQ(status, 0);
    // Plane 1 bends in X-Y with the head slope dY/dX = theta_Z; plane 2 in X-Z with dZ/dX = -theta_Y.
    const Plane p1 = c.connection_z == 1 ? Plane(U[1], -U[1] * kBeta) : Plane(U[1], U[5]);
    const Plane p2(U[2], -U[4]);
    const double T = c.connection_z == 1 ? 0.0 : kTorsion * U[3];
    const double scale = kSubgrade * 0.5 / kBeta;
    // The vertical pile's rotation to global axes holds cos(pi / 2), about 6e-17, in place of 0.
    EXPECT_NEAR(R[0], -kAxial * U[0], 1e-12 * scale);
    test::expect_closed_form(R[1], -p1.V, scale, "R2");
    test::expect_closed_form(R[2], -p2.V, scale, "R3");
    EXPECT_NEAR(R[3], -T, 1e-12 * scale / kBeta);
    test::expect_closed_form(R[4], p2.M, scale / kBeta, "R5");
    test::expect_closed_form(R[5], -p1.M, scale / kBeta, "R6");
  }
  EXPECT_EQ(slots_(1).warning.load(), 0);
  EXPECT_EQ(flushed(kRuntimeFile, "runtime.txt"), "");
}

TEST_F(Presp, PinnedHeadStillEvaluatesTheTorqueCurve) {
  ctx_->arrays.row.connection_y(1) = 1;
  Status status = 0;
  const std::array<double, 6> R = respond({0.0, 0.1, 0.0, 0.5, 0.0, 0.0}, status);  // twist past 0.1 rad
  EXPECT_EQ(status, 0);
  EXPECT_EQ(R[3], 0.0);
  EXPECT_EQ(slots_(1).counts.torsion, 1);
}

// The axial force enters the bending as a compression: with the factor at 1 the head shear of a free head is
// below the subgrade's k v / (2 beta); at 0 it is that value and the axial reaction is 0.
TEST_F(Presp, AxialFactorZeroRemovesTheAxialForce) {
  ctx_->arrays.row.connection_z(1) = ctx_->arrays.row.connection_y(1) = 1;
  const double Qcrit = 2.0 * std::sqrt(kEI * kSubgrade);
  const std::array<double, 6> U{0.25 * Qcrit / kAxial, 0.3, 0.0, 0.0, 0.0, 0.0};
  const double free = kSubgrade * 0.3 / (2.0 * kBeta);
  Status status = 0;
  std::array<double, 6> R = respond(U, status);
  EXPECT_LT(-R[1], 0.9 * free);
  ctx_->arrays.row.axial_load_factor(1) = 0.0;
  R = respond(U, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(R[0], 0.0, 1e-12 * free);
  test::expect_closed_form(-R[1], free, free, "R2");
}

// A pile whose tip lies below the deepest layer, and a generated axial curve whose preparation fails at the
// tip (clay without cohesion): the status comes back with six zero reactions, and the lateral solution is
// not run (with an iteration limit of 1 it would warn).
TEST_F(Presp, FailuresReturnTheirStatusWithNoReactions) {
  ctx_->case_control.max_pile_iterations = 1;
  ctx_->soil_curves.bottom(1) = 0.5 * kIncrements * kH;
  Status status = 0;
  std::array<double, 6> R = respond({0.01, 0.3, 0.0, 0.0, 0.0, 0.0}, status);
  EXPECT_EQ(status, status::kPileBelowDeepestLayer);
  EXPECT_EQ(R, (std::array<double, 6>{}));
  ctx_->soil_curves.bottom(1) = 1.0e5;

  subgrade_type(kH, 1);  // driven
  AxialCurveTable& g = ctx_->arrays.axial_curves;
  g.points(1) = 3;
  ctx_->transfer_curves.generated_axial_points = 3;
  for (int j = 1; j <= 3; ++j) {
    g.displacement(1, j) = 10.0 * (j - 2);
    g.load(1, j) = kAxial * g.displacement(1, j);
  }
  ctx_->arrays.row.axial_curve(1) = -1;
  ctx_->case_control.axial_variation = 1;
  ctx_->soil_curves.code(1) = 1;  // clay with no cohesion
  R = respond({0.01, 0.3, 0.0, 0.0, 0.0, 0.0}, status);
  EXPECT_EQ(status, status::kAxialCohesionZero);
  EXPECT_EQ(R, (std::array<double, 6>{}));
  EXPECT_EQ(slots_(1).warning.load(), 0);
  EXPECT_EQ(flushed(kRuntimeFile, "runtime.txt").find("NO CLOSURE"), std::string::npos);

  // The same pile with its user curve again: a status left over from the failure does not carry into the next
  // call.
  ctx_->arrays.row.axial_curve(1) = 1;
  ctx_->soil_curves.code(1) = 12;
  ctx_->case_control.max_pile_iterations = 100;
  R = respond({0.01, 0.3, 0.0, 0.0, 0.0, 0.0}, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(R[0], -kAxial * 0.01, 1e-12 * kAxial);
}

// A lateral solution that does not close: the warning code 1, and the reactions of the axial force and the
// torque alone.
TEST_F(Presp, NoClosureLeavesTheAxialForceAndTorqueOnly) {
  ctx_->case_control.max_pile_iterations = 1;
  Status status = 0;
  const std::array<double, 6> R = respond({0.01, 0.3, -0.2, 0.001, 0.0005, -0.0008}, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(slots_(1).warning.load(), 1);
  // Exact zeros but for the cos(pi / 2) of the vertical pile's rotation.
  const double tiny = 1e-12 * (kAxial + kTorsion);
  EXPECT_NEAR(R[0], -kAxial * 0.01, tiny);
  EXPECT_NEAR(R[1], 0.0, tiny);
  EXPECT_NEAR(R[2], 0.0, tiny);
  EXPECT_NEAR(R[3], -kTorsion * 0.001, tiny);
  EXPECT_NEAR(R[4], 0.0, tiny);
  EXPECT_NEAR(R[5], 0.0, tiny);
}

// In the report pass the pile records its top: the displacement it was given and, as its forces, minus the
// reactions it returned (one pile in the row).
TEST_F(Presp, ReportPassRecordsThePileTop) {
  ctx_->state.first_load = 1;
  const std::array<double, 6> U{1e-5, 0.3, -0.2, 0.001, 0.0005, 0.0008};
  Status status = 0;
  const std::array<double, 6> R = respond(U, status, ForceEvaluation::kReport);
  ASSERT_EQ(status, 0);
  const Table2<double>& top = ctx_->arrays.pile_top.current[kGlobalAxes];
  for (int j = 1; j <= 6; ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(top(1, j), U[static_cast<std::size_t>(j - 1)], 1e-15);
    EXPECT_NEAR(top(1, j + 6), -R[static_cast<std::size_t>(j - 1)], 1e-9 * std::abs(R[static_cast<std::size_t>(j - 1)]) + 1e-9);
  }
  EXPECT_EQ(ctx_->arrays.pile_top.maximum[kGlobalAxes](1, 2), U[1]);
  // The head node of the recorded deflection of plane 1 is the head deflection.
  EXPECT_DOUBLE_EQ(ctx_->arrays.node_env.current(1, 4, 2), U[1]);
}

}  // namespace presp_test
}  // namespace
}  // namespace quorl
