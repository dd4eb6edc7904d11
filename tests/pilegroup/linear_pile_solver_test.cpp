// The linear pile model of the group's equivalent stiffness against the pile solver it stands for. A pile on a
// linear subgrade, with linear axial and torsional curves, is solved at a small head displacement in the
// equivalent-stiffness pass; its equivalent stiffnesses go through the equivalent-stiffness file and back; the
// linear model built on them must then give the head stiffness that the solver itself shows, by central
// differences of its reactions, at the same displacement.
//
// Why the two agree, and how closely: on linear soil the secant springs of the pass are the tangent ones, so the
// solver's response is linear in the head displacement and its difference quotients are its stiffness. (On
// softening soil the secant springs are stiffer than the tangent the solver shows: by a term of the square of
// the displacement where the curve starts straight, by a fixed factor where it starts as a power below 1.)
// What remains are the two discretisations of the same beam on springs, on the same mesh of 12 in
// (beta h = 0.04): the solver's central differences and the linear model's cubic elements on springs lumped by
// tributary length, and the file's nine significant digits. Each entry is compared within a fraction of its
// scale sqrt(K(i, i) K(j, j)), which also bounds the entries that should be zero: the axial force changes the
// bending stiffness, so the solver's lateral reactions move a little with the axial displacement, which the
// linear model has not.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "frame/channels.h"
#include "lateral/presp.h"
#include "lateral/subgrade_fixture.h"
#include "pilegroup/equiv_stiffness_file.h"
#include "pilegroup/fvec2d.h"
#include "pilegroup/linear_pile.h"

namespace quorl {
namespace {
namespace linear_pile_solver_test {

constexpr double kH = 12.0;        // in
constexpr double kAxial = 2.0e5;   // lb/in
constexpr double kTorsion = 3.0e7;  // lb in/rad
constexpr double kEIy = 4.0e9;     // lb in^2, the second plane softer than the first

using Vector = std::array<double, 6>;

// The two discretisations differ by terms of order (beta h)^2 = 1.6e-3 of each entry's scale (the most where the
// section varies fast: the model's element takes the mean of two nodes, the solver each node's own value).
constexpr double kTolerance = 3e-3;

double get(const Matrix6& k, int i, int j) { return k[static_cast<std::size_t>((i - 1) + (j - 1) * 6)]; }

// The central differences of the reactions `respond` gives, by columns, times `sign`: a translation step of
// 1e-3 in, a rotation step of 1e-5 rad (rotations: components 4 to 6 of six, the third of three).
template <std::size_t n, class Respond>
std::array<double, n * n> differences(const std::array<double, n>& U, double sign, Respond respond) {
  std::array<double, n * n> K{};
  for (std::size_t j = 0; j < n; ++j) {
    const double h = j < (n == 6 ? 3 : 2) ? 1e-3 : 1e-5;
    std::array<double, n> up = U, down = U;
    up[j] += h;
    down[j] -= h;
    const std::array<double, n> Ru = respond(up), Rd = respond(down);
    for (std::size_t i = 0; i < n; ++i) K[i + j * n] = sign * (Ru[i] - Rd[i]) / (2.0 * h);
  }
  return K;
}

// Entry by entry within kTolerance of sqrt(s(i) s(j)).
template <std::size_t n>
void expect_agree(const std::array<double, n * n>& linear, const std::array<double, n * n>& solver,
                  const std::array<double, n>& s) {
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      EXPECT_NEAR(linear[i + j * n], solver[i + j * n], kTolerance * std::sqrt(s[i] * s[j]))
          << "K(" << i + 1 << ", " << j + 1 << ")";
    }
  }
}

class LinearPileSolver : public test::SubgradeFixture {
 protected:
  void SetUp() override {
    SubgradeFixture::SetUp();
    RunContext& c = *ctx_;
    c.constants.pi = std::numbers::pi;
    c.timers.processors_available = 2;
    c.case_control.threads = 1;
    ASSERT_EQ(c.files.open(kAxialWarningFile, (dir_ / "axw.txt").string()), 0);
    records_ = true;
    c.names.line[19] = (dir_ / "equiv.txt").string();
    subgrade_type(kH);
    PileTypeSections& s = c.sections.type(1);
    s.EIy.top(1) = s.EIy.bottom(1) = kEIy;

    UserCurves& a = c.transfer_curves.user_axial;
    UserCurves& r = c.transfer_curves.user_torque;
    a.points(1) = r.points(1) = 3;
    for (int j = 1; j <= 3; ++j) {
      a.movement(1, j) = 10.0 * (j - 2);
      a.force(1, j) = kAxial * a.movement(1, j);
      r.movement(1, j) = 0.1 * (j - 2);
      r.force(1, j) = kTorsion * r.movement(1, j);
    }

    row(1, 1, 0.0, -0.01);  // the head just below the ground surface, at the cap origin
    PileRow& w = c.arrays.row;
    w.head_x(1) = w.head_y(1) = w.head_z(1) = 0.0;
    w.angle1(1) = w.angle3(1) = w.batter_angle(1) = 0.0;
    w.angle2(1) = std::numbers::pi / 2.0;  // vertical: pile axes are the global axes
    w.pile_count(1) = 1.0;
    w.axial_load_factor(1) = 1.0;
    w.axial_curve(1) = w.torque_curve(1) = 1;
    c.arrays.reduction.p_y(1) = c.arrays.reduction.y_y(1) = 1.0;

    ASSERT_TRUE(slots_.allocate(1));
    log_.resize(1);
    ASSERT_TRUE(work_->allocate());
  }

  Vector respond(const Vector& U, ForceEvaluation mode = ForceEvaluation::kIteration) {
    PileResponseWrites out = pile_response_writes(*ctx_, slots_(1), log_, 1);
    Vector R{};
    Status status = 0;
    PRESP(*ctx_, case_request(ctx_->case_control, mode), out, *work_, 1, R, U, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(slots_(1).warning.load(), 0);
    return R;
  }

  // The solver's stiffness at U (global axes, the sign of a stiffness: minus the reactions' derivatives).
  Matrix6 solver_stiffness(const Vector& U) {
    return differences(U, -1.0, [this](const Vector& d) { return respond(d); });
  }

  // The equivalent-stiffness pass at U, then its file as a point of a target search leaves it (case record, a
  // matrix, the pile rows) read back into the linear model's inputs.
  void equivalent_pass(const Vector& U) {
    respond(U, ForceEvaluation::kEquivalentStiffness);
    read_back(6);
  }
  void read_back(int ndof) {
    FileLayer& f = ctx_->files;
    ASSERT_EQ(f.open(kEquivStiffnessFile, ctx_->names.EquivStiffnessFile()), 0);
    write_equiv_case_record(f, 1);
    const Matrix6 unused{};
    write_stiffness_matrix(f, kEquivStiffnessFile, ndof, unused.data(), 6);
    write_equiv_rows(*ctx_);
    f.close(kEquivStiffnessFile);
    ASSERT_TRUE(RDEQST(*ctx_));
  }

  std::unique_ptr<PileResponseWork> work_ = std::make_unique<PileResponseWork>();
};

// The fixed-head scale of each degree of freedom of the vertical pile (lb/in, lb in/rad).
Vector scales() {
  const double b = test::kSubgradeBeta, ez = test::kSubgradeEI;
  const double by = std::pow(test::kSubgradeK / (4.0 * kEIy), 0.25);
  return {kAxial, 4.0 * ez * b * b * b, 4.0 * kEIy * by * by * by, kTorsion, 2.0 * kEIy * by, 2.0 * ez * b};
}

TEST_F(LinearPileSolver, HeadStiffnessOfAVerticalPileIsTheSolversOwn) {
  struct Case {
    const char* what;
    int code_z, code_y;
    double spring_z, spring_y;
  };
  // A rotational spring about as stiff as the pile's own head rotation.
  const double kr = 2.0 * test::kSubgradeEI * test::kSubgradeBeta;
  const Case cases[] = {
      {"both planes fixed", 2, 2, 0.0, 0.0},
      {"pinned about z, fixed about y", 1, 2, 0.0, 0.0},
      {"restrained about z, pinned by a zero spring about y", 3, 3, kr, 0.0},
  };
  // Small: well inside the axial and torsional curves, the axial force (2 lb) too small to bend the pile.
  const Vector U{1e-5, 0.02, -0.015, 2e-5, 3e-5, -4e-5};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PileRow& w = ctx_->arrays.row;
    w.connection_z(1) = c.code_z;
    w.connection_y(1) = c.code_y;
    w.head_spring_z(1) = c.spring_z;
    w.head_spring_y(1) = c.spring_y;
    equivalent_pass(U);
    const Matrix6 solver = solver_stiffness(U);
    Matrix6 kp;
    PILEKH(*ctx_, 1, 1, kp);
    expect_agree<6>(kp, solver, scales());
  }
}

// The pile-top compression bends the pile further under a lateral load. The elements' axial-force terms have the
// translational coefficient 1 where the consistent one is 6/5, so over an element whose slope hardly varies they
// do four fifths of the work of the axial force: the linear model on the pile-top force N is the solver under
// 0.8 N, here (N about a quarter of the buckling load 2 sqrt(EI k) of the first plane) to well inside the
// tolerance, where the whole effect is 10 to 20 %.
TEST_F(LinearPileSolver, AxialForceTermsDoFourFifthsOfItsWork) {
  PileRow& w = ctx_->arrays.row;
  w.connection_z(1) = w.connection_y(1) = 2;
  const Vector U{0.5, 0.02, -0.015, 2e-5, 3e-5, -4e-5};
  equivalent_pass(U);
  ASSERT_NEAR(ctx_->arrays.equiv.top_read[0](1), kAxial * U[0], 1e-6 * kAxial * U[0]);
  Vector four_fifths = U;
  four_fifths[0] = 0.8 * U[0];
  const Matrix6 solver = solver_stiffness(four_fifths);
  Matrix6 kp;
  PILEKH(*ctx_, 1, 1, kp);
  expect_agree<6>(kp, solver, scales());
  // Without the terms the model keeps the stiffness of the unloaded pile.
  PILEKH(*ctx_, 1, 0, kp);
  EXPECT_GT(get(kp, 2, 2), 1.08 * get(solver, 2, 2));
  EXPECT_GT(get(kp, 3, 3), 1.12 * get(solver, 3, 3));
}

// A battered pile, turned in plan, whose bending stiffness grows tenfold from head to tip, with its node depths
// advancing by the increment's vertical part: the model's sections are those the solver finds at the same
// distance along the pile, and its head stiffness carried to the cap origin is the solver's in global axes. (Had
// the model looked its sections up by node depth, it would miss the rotation terms by more than 1 %.)
TEST_F(LinearPileSolver, BatteredPileWithVaryingSectionInGlobalAxes) {
  RunContext& c = *ctx_;
  const double batter = 0.5;
  PileRow& w = c.arrays.row;
  w.angle1(1) = 0.4;
  w.angle2(1) = std::numbers::pi / 2.0 - batter;
  w.batter_angle(1) = batter;
  w.connection_z(1) = w.connection_y(1) = 2;
  c.options.batter_depth_switch = 1;
  PileTypeSections& s = c.sections.type(1);
  s.EIz.bottom(1) = 10.0 * s.EIz.top(1);
  s.EIy.bottom(1) = 10.0 * s.EIy.top(1);
  // The model takes a node's bending stiffness from the node above it: the solver gets the profile one increment
  // lower, so that both see the same stiffness at every node.
  const double length = s.length;
  s.top(1) = kH;
  s.bottom(1) = length + kH;
  const Vector U{1e-5, 0.02, -0.015, 2e-5, 3e-5, -4e-5};
  equivalent_pass(U);
  const Matrix6 solver = solver_stiffness(U);
  s.top(1) = 0.0;
  s.bottom(1) = length;
  Matrix6 K;
  linear_group_stiffness(c, 1, K);
  Vector diagonal;
  for (int i = 1; i <= 6; ++i) diagonal[static_cast<std::size_t>(i - 1)] = std::abs(get(solver, i, i));
  expect_agree<6>(K, solver, diagonal);
}

// The plane model against the plane solver, for one pile of a vertical row at the cap origin (pile axes are the
// cap axes): axial, lateral, rotation, the reactions positive with the displacements.
TEST_F(LinearPileSolver, PlaneModelIsThePlaneSolversOwn) {
  RunContext& c = *ctx_;
  c.options.dimension = 2;
  c.constants.tol3 = 1e-14;
  PileRow& w = c.arrays.row;
  w.head_level(1) = w.head_lateral(1) = 0.0;
  Matrix3 T, Tt;
  row_transform_2d(w, 1, T, Tt);
  const CapVector3 u{1e-5, 0.02, -4e-5};
  const double b = test::kSubgradeBeta, ei = test::kSubgradeEI;
  const std::array<double, 3> s{kAxial, 4.0 * ei * b * b * b, 2.0 * ei * b};
  auto respond2d = [&](const CapVector3& d, ForceEvaluation mode = ForceEvaluation::kIteration) {
    PileResponseWrites out = pile_response_writes(c, slots_(1), log_, 1);
    CapVector3 R{};
    Status status = 0;
    row_response_2d(c, case_request(c.case_control, mode), out, *work_, 1, R, d, Tt, status);
    EXPECT_EQ(status, 0);
    return R;
  };
  for (int code : {2, 1, 3}) {
    SCOPED_TRACE(code);
    w.connection_z(1) = code;
    w.head_spring_z(1) = code == 3 ? 2.0 * ei * b : 0.0;
    respond2d(u, ForceEvaluation::kEquivalentStiffness);
    read_back(3);
    Matrix3 kp;
    PILSTF(c, 1, 1, kp);
    expect_agree<3>(kp, differences(u, 1.0, respond2d), s);
  }
}

}  // namespace linear_pile_solver_test
}  // namespace
}  // namespace quorl
