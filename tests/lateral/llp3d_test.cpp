// The three-dimensional laterally loaded pile against the long pile on a uniform elastic subgrade
// (EI y'''' + Q y'' + k y = q): head shears and moments of a free and a fixed head, a head rotation, an axial
// compression, the two planes and a skew deflection; a fixed head on a section that yields; a uniform distributed
// load and a uniform soil movement; the non-closure warning, a failed p-y call and the same piles on one and on
// eight threads.
//
// The decaying solution is y = e^(-alpha x) (A cos(omega x) + B sin(omega x)) with lambda^2 = sqrt(k / EI),
// alpha^2 = (lambda^2 - Q / (2 EI)) / 2 and omega^2 = (lambda^2 + Q / (2 EI)) / 2 (alpha = omega = beta =
// (k / 4EI)^(1/4) without axial load). The head shear is the soil reaction k times the integral of y,
// k (A alpha + B omega) / lambda^2, and the head moment -EI y''(0) = -EI ((alpha^2 - omega^2) A - 2 alpha omega B).
#include <gtest/gtest.h>

#include <omp.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "frame/pile_call.h"
#include "frame/row_log.h"
#include "lateral/llp3d.h"
#include "lateral/subgrade_fixture.h"

namespace quorl {
namespace {
namespace llp3d_test {

constexpr int kIncrements = test::kSubgradeIncrements;
constexpr double kEI = test::kSubgradeEI;
constexpr double kBeta = test::kSubgradeBeta;
const double kSubgrade = test::kSubgradeK;

// The decay of the solution under an axial compression Q.
struct Decay {
  double alpha, omega, lambda2;
  explicit Decay(double Q)
      : alpha(std::sqrt((std::sqrt(kSubgrade / kEI) - Q / (2.0 * kEI)) / 2.0)),
        omega(std::sqrt((std::sqrt(kSubgrade / kEI) + Q / (2.0 * kEI)) / 2.0)),
        lambda2(std::sqrt(kSubgrade / kEI)) {}
  // Head shear and moment of y = e^(-alpha x) (A cos + B sin).
  double V(double A, double B) const { return kSubgrade * (A * alpha + B * omega) / lambda2; }
  double M(double A, double B) const { return -kEI * ((alpha * alpha - omega * omega) * A - 2.0 * alpha * omega * B); }
};

struct Forces {
  double V, M;
};

// Free rotation: y(0) = v, y''(0) = 0.
Forces free_head(double v, double Q) {
  const Decay d(Q);
  const double B = v * (d.alpha * d.alpha - d.omega * d.omega) / (2.0 * d.alpha * d.omega);
  return {d.V(v, B), 0.0};
}
// Fixed head: y(0) = v, y'(0) = 0, that is -alpha A + omega B = 0.
Forces fixed_head(double v, double Q) {
  const Decay d(Q);
  const double B = d.alpha * v / d.omega;
  return {d.V(v, B), d.M(v, B)};
}

class Llp3d : public test::SubgradeFixture {
 protected:
  void SetUp() override {
    SubgradeFixture::SetUp();
    pile(12.0);
  }

  // Piles 1..rows of one type: 200 increments of h, the head 0.01 in below the ground surface so that the head
  // node carries its spring, free heads.
  void pile(double h, int rows = 1) {
    RunContext& c = *ctx_;
    subgrade_type(h);
    for (int r = 1; r <= rows; ++r) {
      row(r, 1, 0.0, -0.01);
      c.arrays.row.head_x(r) = 0.0;
      c.arrays.row.connection_z(r) = c.arrays.row.connection_y(r) = 1;
      c.arrays.reduction.p_y(r) = c.arrays.reduction.y_y(r) = 1.0;
      for (int k = 1; k <= kIncrements + 1; ++k)
        c.arrays.nodes.depth(r, k) = c.arrays.nodes.coordinate(r, k) = h * (k - 1);
      c.arrays.layer_nodes.first_node(r, 1) = 1;
      c.arrays.layer_nodes.last_node(r, 1) = kIncrements + 1;
    }
    slots_.allocate(rows);
    log_.resize(rows);
  }

  struct Head {
    double v1 = 0.0, s1 = 0.0, v2 = 0.0, s2 = 0.0, N = 0.0;
  };
  struct Result {
    double V1 = 7.0, V2 = 7.0, M1 = 7.0, M2 = 7.0;  // 7: not written
    Status status = 0;
  };

  // One solve of pile r on the work record given.
  Result solve(const Head& head, LateralPileWork& work, int r = 1, Status status = 0) {
    RunContext& c = *ctx_;
    LateralPileWrites out{PyWrites{c.arrays.layer_nodes, slots_(r).warning, LogSink(log_, r)}, c.arrays.soil_movement,
                          pile_result_writes(c)};
    Result res;
    res.status = status;
    NodeValues w{}, q{};
    LLP3D(c, case_request(c.case_control, ForceEvaluation::kIteration), out, work, r, head.v1, head.s1, head.v2,
          head.s2, head.N, 0.0, res.V1, res.V2, res.M1, res.M2, res.status, std::array<double, 6>{},
          std::array<double, 36>{}, w, q);
    return res;
  }
  Result solve(const Head& head) { return solve(head, *work_); }

  std::unique_ptr<LateralPileWork> work_ = std::make_unique<LateralPileWork>();
};

// Within 0.2 % of the closed form; an expected 0 within rounding of the case's scale.

TEST_F(Llp3d, LongPileOnElasticSubgradeMatchesClosedForm) {
  const double v = 0.5, s = 0.002;  // in, rad
  // Beta L = 8: the pile is long enough for the decaying solution up to a quarter of the load that buckles the
  // beam on its bed.
  const double Qcrit = 2.0 * std::sqrt(kEI * kSubgrade);
  struct Case {
    const char* what;
    int connection;
    double v, s, Q;
    Forces want;
  };
  const Case cases[] = {
      {"free head", 1, v, 0.0, 0.0, {kSubgrade * v / (2.0 * kBeta), 0.0}},
      {"fixed head", 2, v, 0.0, 0.0, {kSubgrade * v / kBeta, kSubgrade * v / (2.0 * kBeta * kBeta)}},
      {"fixed head turned", 2, 0.0, s, 0.0, {-kSubgrade * s / (2.0 * kBeta * kBeta), -2.0 * kEI * kBeta * s}},
      {"free head, compression", 1, v, 0.0, 0.25 * Qcrit, free_head(v, 0.25 * Qcrit)},
      {"fixed head, compression", 2, v, 0.0, 0.25 * Qcrit, fixed_head(v, 0.25 * Qcrit)},
  };
  // The compression lowers the shear that holds the head out.
  EXPECT_LT(cases[3].want.V, 0.6 * cases[0].want.V);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctx_->arrays.row.connection_z(1) = ctx_->arrays.row.connection_y(1) = c.connection;
    const double scale_V = kSubgrade * (c.v + c.s / kBeta) / kBeta;
    const double scale_M = scale_V / kBeta;
    const double skew = 0.6;
    struct Plane {
      Head head;
      double V1, M1, V2, M2;  // fractions of the plane's closed-form values
    };
    const Plane planes[] = {{{c.v, c.s, 0.0, 0.0, c.Q}, 1.0, 1.0, 0.0, 0.0},
                            {{0.0, 0.0, c.v, c.s, c.Q}, 0.0, 0.0, 1.0, 1.0},
                            {{skew * c.v, skew * c.s, 0.8 * c.v, 0.8 * c.s, c.Q}, skew, skew, 0.8, 0.8}};
    for (const Plane& p : planes) {
      const Result r = solve(p.head);
      ASSERT_EQ(r.status, 0);
      test::expect_closed_form(r.V1, p.V1 * c.want.V, scale_V, "V1");
      test::expect_closed_form(r.M1, p.M1 * c.want.M, scale_M, "M1");
      test::expect_closed_form(r.V2, p.V2 * c.want.V, scale_V, "V2");
      test::expect_closed_form(r.M2, p.M2 * c.want.M, scale_M, "M2");
    }
  }
  EXPECT_EQ(slots_(1).warning.load(), 0);
  EXPECT_EQ(flushed(kRuntimeFile, "runtime.txt"), "");
}

// A section with a plastic moment Mp below the elastic head moment of a fixed head: the head yields and holds Mp,
// whether the bending stiffness follows the deflections before every pass or after it.
TEST_F(Llp3d, FixedHeadOfAPlasticSectionHoldsItsPlasticMoment) {
  const double v = 0.5, Mp = 5.0e4;  // the elastic head moment is k v / (2 beta^2), about 1.1e5
  RunContext& c = *ctx_;
  plastic_about_z(Mp);
  c.arrays.row.connection_z(1) = 2;
  for (int32_t reuse : {0, 1}) {
    SCOPED_TRACE(reuse);
    c.case_control.ei_reuse = reuse;
    const Result r = solve({v, 0.0, 0.0, 0.0, 0.0});
    ASSERT_EQ(slots_(1).warning.load(), 0);
    EXPECT_NEAR(r.M1, Mp, 0.002 * Mp);
    EXPECT_LT(r.V1, 0.9 * kSubgrade * v / kBeta);
    EXPECT_EQ(work_->hinge[0](4), 1);
    EXPECT_EQ(work_->hinge[0](kIncrements / 2), 0);
  }
}

// The row's own p-y curves in place of the generated ones: a straight curve p = k y at the head and far below
// gives the subgrade's closed form again, in both planes and for a skew deflection (the curves are read at the
// resultant deflection).
TEST_F(Llp3d, InputCurvesOfTheSubgradeGiveTheSameHead) {
  RunContext& c = *ctx_;
  c.options.user_py_switch = 1;
  c.arrays.row.py_set(1) = 1;
  InputPyCurves& in = c.input_py;
  ASSERT_TRUE(in.allocate());
  in.curves(1) = 2;
  for (int curve = 1; curve <= 2; ++curve) {
    in.depth(1, curve) = curve == 1 ? 0.0 : 1.0e5;
    in.points(1, curve) = 2;
    in.y(1, curve, 1) = in.p(1, curve, 1) = 0.0;
    in.y(1, curve, 2) = 100.0;
    in.p(1, curve, 2) = kSubgrade * 100.0;
  }
  c.arrays.row.connection_z(1) = c.arrays.row.connection_y(1) = 2;
  const double v = 0.5;
  const Forces want = fixed_head(v, 0.0);
  const Head heads[] = {{v, 0.0, 0.0, 0.0, 0.0}, {0.0, 0.0, v, 0.0, 0.0}, {0.6 * v, 0.0, 0.8 * v, 0.0, 0.0}};
  const double f1[] = {1.0, 0.0, 0.6}, f2[] = {0.0, 1.0, 0.8};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Result r = solve(heads[i]);
    ASSERT_EQ(r.status, 0);
    test::expect_closed_form(r.V1, f1[i] * want.V, want.V, "V1");
    test::expect_closed_form(r.M1, f1[i] * want.M, want.M, "M1");
    test::expect_closed_form(r.V2, f2[i] * want.V, want.V, "V2");
    test::expect_closed_form(r.M2, f2[i] * want.M, want.M, "M2");
  }
  EXPECT_EQ(slots_(1).warning.load(), 0);
}

// A uniform distributed load q0 deflects the free pile by q0 / k, and a pile held at the soil's own uniform
// movement u0 carries no soil reaction: a head held at that deflection with no slope takes no shear and no
// moment. Without the load (or the movement) in the load vector the same head would carry k v / beta.
TEST_F(Llp3d, UniformLoadAndSoilMovementEnterTheLoadVector) {
  RowLoadProfile& rl = ctx_->arrays.row_load;
  ctx_->arrays.row.connection_z(1) = ctx_->arrays.row.connection_y(1) = 2;
  const double q0 = 0.8, u0 = 0.3;
  const double scale_V = kSubgrade * 0.5 / kBeta;
  for (int i = 1; i <= 2; ++i) {
    rl.load_depth(1, i) = rl.movement_depth(1, i) = i == 1 ? 0.0 : 1.0e4;
    rl.load_y(1, i) = q0;
    rl.load_z(1, i) = 0.0;
    rl.movement_y(1, i) = 0.0;
    rl.movement_z(1, i) = u0;
  }
  ctx_->arrays.row_load.load_points(1) = 2;
  Result r = solve({q0 / kSubgrade, 0.0, 0.0, 0.0, 0.0});
  EXPECT_NEAR(r.V1, 0.0, 1e-9 * scale_V);
  EXPECT_NEAR(r.M1, 0.0, 1e-9 * scale_V / kBeta);

  ctx_->arrays.row_load.load_points(1) = 0;
  ctx_->arrays.row_load.movement_points(1) = 2;
  r = solve({0.0, 0.0, u0, 0.0, 0.0});
  EXPECT_NEAR(r.V2, 0.0, 1e-9 * scale_V);
  EXPECT_NEAR(r.M2, 0.0, 1e-9 * scale_V / kBeta);
}

// The soil resists the pile's deflection relative to it, a vector of the two planes. A fixed head held across a
// uniform movement u0 of the soil in plane 2 at (v, u0) follows the soil in plane 2 all down the pile, so plane 1
// carries what the same head at (v, 0) carries in soil at rest, on an elastic-plastic subgrade that yields near the
// head as much as without the movement (the resultants' difference, sqrt(y1^2 + u0^2) - u0, would read the nodes
// as nearer the soil, and stiffer), and plane 2 carries nothing. The same with the movement along plane 1 and the
// head at (v + u0, 0) in plane 1.
TEST_F(Llp3d, SoilResistsTheDeflectionRelativeToItAsAVector) {
  RowLoadProfile& rl = ctx_->arrays.row_load;
  ctx_->arrays.row.connection_z(1) = ctx_->arrays.row.connection_y(1) = 2;
  subgrade_soil(0.1 * kSubgrade / test::kSubgradeB);  // yields at 0.1 in
  const double v = 0.5, u0 = 0.3;
  const double scale_V = kSubgrade * v / kBeta;
  const Result still = solve({v, 0.0, 0.0, 0.0, 0.0});
  ASSERT_EQ(still.status, 0);
  ASSERT_EQ(slots_(1).warning.load(), 0);
  ASSERT_LT(std::abs(still.V1), 0.9 * std::abs(fixed_head(v, 0.0).V));  // the head's soil has yielded

  rl.movement_points(1) = 2;
  for (int i = 1; i <= 2; ++i) rl.movement_depth(1, i) = i == 1 ? 0.0 : 1.0e4;
  struct Case {
    const char* what;
    double along1, along2;  // the movement along each plane
    Head head;
  };
  const Case cases[] = {{"across", 0.0, u0, {v, 0.0, u0, 0.0, 0.0}}, {"along", u0, 0.0, {v + u0, 0.0, 0.0, 0.0, 0.0}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (int i = 1; i <= 2; ++i) rl.movement_y(1, i) = k.along1, rl.movement_z(1, i) = k.along2;
    const Result moved = solve(k.head);
    ASSERT_EQ(moved.status, 0);
    EXPECT_EQ(slots_(1).warning.load(), 0);
    EXPECT_NEAR(moved.V1, still.V1, 1e-6 * scale_V);
    EXPECT_NEAR(moved.M1, still.M1, 1e-6 * scale_V / kBeta);
    EXPECT_NEAR(moved.V2, 0.0, 1e-6 * scale_V);
    EXPECT_NEAR(moved.M2, 0.0, 1e-6 * scale_V / kBeta);
  }
}

// Written by hand from the layout: two empty lines, 5X, "** WARNING **  ", "NO CLOSURE OF A LLP AFTER ", I5,
// 2X, "ITERATIONS", 10X, "PILE GROUP", I5.
TEST_F(Llp3d, NoClosureWarnsAndLeavesTheOutputs) {
  ctx_->case_control.max_pile_iterations = 1;
  const Result r = solve({0.5, 0.0, 0.2, 0.0, 0.0});
  EXPECT_EQ(r.V1, 7.0);
  EXPECT_EQ(r.V2, 7.0);
  EXPECT_EQ(r.M1, 7.0);
  EXPECT_EQ(r.M2, 7.0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(slots_(1).warning.load(), 1);
  const std::string unit =
      "\n\n     ** WARNING **  NO CLOSURE OF A LLP AFTER     1  ITERATIONS          PILE GROUP    1\n";
  EXPECT_EQ(flushed(kRuntimeFile, "runtime.txt"), unit);
  EXPECT_EQ(file(kResultsFile, "results.txt"), unit);
}

// A status already set (a failed node set-up) comes back from the first p-y call: the solve stops there,
// silently.
TEST_F(Llp3d, PyStatusStopsAtOnce) {
  const Result r = solve({0.5, 0.0, 0.0, 0.0, 0.0}, *work_, 1, 41);
  EXPECT_EQ(r.status, 41);
  EXPECT_EQ(r.V1, 7.0);
  EXPECT_EQ(r.M2, 7.0);
  EXPECT_EQ(slots_(1).warning.load(), 0);
  EXPECT_EQ(flushed(kRuntimeFile, "runtime.txt"), "");
}

// Four piles on a subgrade that yields (elastic-perfectly plastic), one work record per thread.
TEST_F(Llp3d, SamePilesOnOneAndEightThreads) {
  constexpr int kPiles = 4;
  subgrade_soil(0.02);  // yields at 0.02 / (k / b), about 0.1 in
  pile(12.0, kPiles);
  ctx_->arrays.row.connection_z(2) = 2;
  ctx_->arrays.row.connection_y(3) = 3;
  ctx_->arrays.row.head_spring_y(3) = 1e9;
  const auto run = [&](int threads) {
    std::vector<LateralPileWork> work(static_cast<std::size_t>(threads));
    std::array<Result, kPiles + 1> res{};
#pragma omp parallel for schedule(static) num_threads(threads)
    for (int p = 1; p <= kPiles; ++p) {
      LateralPileWork& mine = work[static_cast<std::size_t>(omp_get_thread_num())];
      res[static_cast<std::size_t>(p)] = solve({0.4 * p, 0.001 * p, 0.3 / p, -0.002, 1e3 * p}, mine, p);
    }
    return res;
  };
  const auto one = run(1);
  const auto eight = run(8);
  for (int p = 1; p <= kPiles; ++p) {
    const Result& a = one[static_cast<std::size_t>(p)];
    const Result& b = eight[static_cast<std::size_t>(p)];
    SCOPED_TRACE(p);
    EXPECT_NE(a.V1, 7.0);
    EXPECT_EQ(a.V1, b.V1);
    EXPECT_EQ(a.V2, b.V2);
    EXPECT_EQ(a.M1, b.M1);
    EXPECT_EQ(a.M2, b.M2);
  }
  // The yielding soil carries less than the elastic subgrade would: the free head of pile 1 in plane 1.
  EXPECT_LT(one[1].V1, kSubgrade * 0.4 / (2.0 * kBeta));
  EXPECT_EQ(flushed(kRuntimeFile, "runtime.txt"), "");
}

}  // namespace llp3d_test
}  // namespace
}  // namespace quorl
