// The laterally loaded pile row of the two-dimensional model against the long pile on a uniform elastic subgrade
// (EI y'''' + Q y'' + k y = 0): head shear and moment of a free, a fixed, a turned and a spring-held head, with
// and without axial compression, from generated and from input p-y curves; the same pile as the
// three-dimensional solver sees it in its first plane; the starting soil moduli; the non-closure warning; the
// record of a reported load and the equivalent stiffnesses; the same rows on one and on eight threads.
//
// The decaying solution is y = e^(-alpha x) (A cos(omega x) + B sin(omega x)) with lambda^2 = sqrt(k / EI),
// alpha^2 = (lambda^2 - Q / (2 EI)) / 2 and omega^2 = (lambda^2 + Q / (2 EI)) / 2. A head held at deflection v
// and slope phi has A = v and B = (phi + alpha v) / omega; a free head has y''(0) = 0, B = v (alpha^2 - omega^2)
// / (2 alpha omega). The head shear is the soil reaction k times the integral of y, k (A alpha + B omega) /
// lambda^2, and the head moment -EI y''(0) = -EI ((alpha^2 - omega^2) A - 2 alpha omega B).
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
#include "lateral/envelopes.h"
#include "lateral/llp2d.h"
#include "lateral/llp3d.h"
#include "lateral/subgrade_fixture.h"

namespace quorl {
namespace {
namespace llp2d_test {

constexpr int kIncrements = test::kSubgradeIncrements;
constexpr int kTip = kIncrements + 4;
constexpr double kH = 12.0;  // in: beta L = 8
constexpr double kEI = test::kSubgradeEI;
constexpr double kBeta = test::kSubgradeBeta;
const double kSubgrade = test::kSubgradeK;
constexpr double kUnwritten = 7.0;
constexpr double kArea = 50.0;  // in^2
constexpr double kIz = 1000.0;  // in^4

struct Forces {
  double V, M;
};

// Head shear and moment of the long pile under the axial compression Q, the head held at deflection v and, when
// `fixed`, at slope phi (free of moment otherwise).
Forces closed_form(bool fixed, double v, double phi, double Q) {
  const double lambda2 = std::sqrt(kSubgrade / kEI);
  const double alpha = std::sqrt((lambda2 - Q / (2.0 * kEI)) / 2.0);
  const double omega = std::sqrt((lambda2 + Q / (2.0 * kEI)) / 2.0);
  const double A = v;
  const double B = fixed ? (phi + alpha * v) / omega : v * (alpha * alpha - omega * omega) / (2.0 * alpha * omega);
  return {kSubgrade * (A * alpha + B * omega) / lambda2,
          -kEI * ((alpha * alpha - omega * omega) * A - 2.0 * alpha * omega * B)};
}

// The 3 x 3 rotation of a row battered by b: pile axis (cos b, sin b), lateral axis (-sin b, cos b), by columns.
std::array<double, 9> batter_rotation(double b) {
  return {std::cos(b), std::sin(b), 0.0, -std::sin(b), std::cos(b), 0.0, 0.0, 0.0, 1.0};
}

class Llp2d : public test::SubgradeFixture {
 protected:
  void SetUp() override {
    SubgradeFixture::SetUp();
    ctx_->options.dimension = 2;
    rows(1);
  }

  // Rows 1..count of one type: 200 increments of 12 in, a section of area kArea and moment of inertia kIz, the
  // head 0.01 in below the ground surface so that the head node carries its spring, free heads, vertical.
  void rows(int count) {
    RunContext& c = *ctx_;
    subgrade_type(kH);
    PileTypeSections& t = c.sections.type(1);
    t.area.top(1) = t.area.bottom(1) = kArea;
    t.Iz.top(1) = t.Iz.bottom(1) = kIz;
    for (int r = 1; r <= count; ++r) {
      row(r, 1, 0.0, -0.01);
      c.arrays.row.head_x(r) = 0.0;
      c.arrays.row.connection_z(r) = c.arrays.row.connection_y(r) = 1;
      c.arrays.row.batter_angle(r) = 0.0;
      c.arrays.reduction.p_y(r) = c.arrays.reduction.y_y(r) = 1.0;
      for (int k = 1; k <= kIncrements + 1; ++k)
        c.arrays.nodes.depth(r, k) = c.arrays.nodes.coordinate(r, k) = kH * (k - 1);
      c.arrays.layer_nodes.first_node(r, 1) = 1;
      c.arrays.layer_nodes.last_node(r, 1) = kIncrements + 1;
    }
    slots_.allocate(count);
    log_.resize(count);
  }

  // Input p-y set 1 for row 1: two linear curves p = k y (to y = 10 in) at the top and far below the tip.
  void input_curves() {
    RunContext& c = *ctx_;
    ASSERT_TRUE(c.input_py.allocate());
    c.options.user_py_switch = 1;
    c.arrays.row.py_set(1) = 1;
    c.input_py.curves(1) = 2;
    for (int j = 1; j <= 2; ++j) {
      c.input_py.depth(1, j) = j == 1 ? 0.0 : 1.0e5;
      c.input_py.points(1, j) = 2;
      c.input_py.y(1, j, 2) = 10.0;
      c.input_py.p(1, j, 2) = 10.0 * kSubgrade;
    }
  }

  struct Head {
    double v = 0.0, s = 0.0, N = 0.0;
    std::array<double, 3> d{};
  };
  struct Result {
    double V = kUnwritten, M = kUnwritten;
    Status status = 0;
  };

  Result solve(const Head& head, LateralPileWork& work, int r = 1, Status status = 0) {
    RunContext& c = *ctx_;
    LateralPileWrites out{PyWrites{c.arrays.layer_nodes, slots_(r).warning, LogSink(log_, r)}, c.arrays.soil_movement,
                          pile_result_writes(c)};
    Result res;
    res.status = status;
    LLP2D(c, case_request(c.case_control, mode_), out, work, r, head.v, head.s, head.N, res.V, res.M, res.status,
          head.d, batter_rotation(c.arrays.row.batter_angle(r)), *axial_movement_, *axial_force_);
    return res;
  }
  Result solve(const Head& head) { return solve(head, *work_); }

  double rec(int i, int q) const { return ctx_->arrays.node_env.current(1, i, q); }

  // The head slope of the last solve, as the head row sees it.
  double head_slope() const { return (work_->plane[0].y(5) - work_->plane[0].y(3)) / (2.0 * kH); }

  // What the solves are for: the head forces alone unless a test asks for the results.
  ForceEvaluation mode_ = ForceEvaluation::kIteration;
  std::unique_ptr<LateralPileWork> work_ = std::make_unique<LateralPileWork>();
  // The axial solution along the pile handed to the solver (by slot).
  std::unique_ptr<NodeValues> axial_movement_ = std::make_unique<NodeValues>();
  std::unique_ptr<NodeValues> axial_force_ = std::make_unique<NodeValues>();
};

TEST_F(Llp2d, LongPileOnElasticSubgradeMatchesClosedForm) {
  const double v = 0.5, s = 0.002;  // in, rad
  // Up to a quarter of the load that buckles the beam on its bed the pile stays long for the decaying solution.
  const double Q = 0.5 * std::sqrt(kEI * kSubgrade);
  struct Case {
    const char* what;
    int connection;
    double spring;
    double v, s, Q;
    bool input;  // input p-y curves of the same subgrade
    Forces want;
  };
  const Case cases[] = {
      {"free head", 1, 0.0, v, s, 0.0, false, {kSubgrade * v / (2.0 * kBeta), 0.0}},
      {"fixed head", 2, 0.0, v, 0.0, 0.0, false, {kSubgrade * v / kBeta, kSubgrade * v / (2.0 * kBeta * kBeta)}},
      // A positive s turns the head to the slope +s: the pile leans into the soil below the head.
      {"fixed head turned", 2, 0.0, 0.0, s, 0.0, false, {kSubgrade * s / (2.0 * kBeta * kBeta), 2.0 * kEI * kBeta * s}},
      {"fixed head moved and turned", 2, 0.0, v, -s, 0.0, false, closed_form(true, v, -s, 0.0)},
      {"stiff head spring", 3, 1.0e16, v, s, 0.0, false, closed_form(true, v, s, 0.0)},
      {"no head spring", 3, 0.0, v, s, 0.0, false, closed_form(false, v, 0.0, 0.0)},
      {"free head, compression", 1, 0.0, v, 0.0, Q, false, closed_form(false, v, 0.0, Q)},
      {"fixed head, compression", 2, 0.0, v, s, Q, false, closed_form(true, v, s, Q)},
      {"free head, input curves", 1, 0.0, v, 0.0, 0.0, true, {kSubgrade * v / (2.0 * kBeta), 0.0}},
      {"fixed head turned, input curves", 2, 0.0, 0.0, s, 0.0, true, closed_form(true, 0.0, s, 0.0)},
  };
  // The compression lowers the shear that holds the free head out.
  EXPECT_LT(cases[6].want.V, 0.8 * cases[0].want.V);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.input) input_curves();
    ctx_->arrays.row.connection_z(1) = c.connection;
    ctx_->arrays.row.head_spring_z(1) = c.spring;
    const double scale_V = kSubgrade * (std::abs(c.v) + std::abs(c.s) / kBeta) / kBeta;
    const Result r = solve({c.v, c.s, c.Q});
    ASSERT_EQ(r.status, 0);
    test::expect_closed_form(r.V, c.want.V, scale_V, "V");
    test::expect_closed_form(r.M, c.want.M, scale_V / kBeta, "M");
    if (c.connection == 2) {
      EXPECT_NEAR(head_slope(), c.s, 1e-12);
    }
  }
  EXPECT_EQ(slots_(1).warning.load(), 0);
  EXPECT_EQ(flushed(kRuntimeFile, "runtime.txt"), "");
}

// On a subgrade that yields, the row and the three-dimensional pile loaded in its first plane (with the
// opposite sign of the rotation value) close on the same head forces, whichever way the head moves.
TEST_F(Llp2d, AgreesWithTheThreeDimensionalPileInItsFirstPlane) {
  subgrade_soil(0.02);  // yields at 0.02 / (k / b), about 0.1 in
  struct Case {
    int connection;
    double spring, v, s, N;
  };
  const Case cases[] = {{1, 0.0, 0.4, 0.0, 0.0},
                        {2, 0.0, -0.4, 0.002, 2.0e4},
                        {2, 0.0, 0.0, -0.003, 0.0},
                        {3, 5.0e9, 0.3, 0.001, 1.0e4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connection);
    ctx_->arrays.row.connection_z(1) = c.connection;
    ctx_->arrays.row.head_spring_z(1) = c.spring;
    const Result two = solve({c.v, c.s, c.N});
    ASSERT_EQ(two.status, 0);
    RunContext& x = *ctx_;
    LateralPileWrites out{PyWrites{x.arrays.layer_nodes, slots_(1).warning, LogSink(log_, 1)},
                          x.arrays.soil_movement, pile_result_writes(x)};
    double V1 = 0, V2 = 0, M1 = 0, M2 = 0;
    Status status = 0;
    NodeValues w{}, q{};
    LLP3D(x, case_request(x.case_control, mode_), out, *work_, 1, c.v, -c.s, 0.0, 0.0, c.N, 0.0, V1, V2, M1, M2, status,
          {}, {}, w, q);
    ASSERT_EQ(status, 0);
    const double scale_V = kSubgrade * (std::abs(c.v) + std::abs(c.s) / kBeta) / kBeta;
    EXPECT_NEAR(two.V, V1, 1e-5 * scale_V);
    EXPECT_NEAR(two.M, M1, 1e-5 * scale_V / kBeta);
    // The yielding soil carries less than the elastic subgrade would.
    EXPECT_LT(std::abs(two.V), 0.9 * std::abs(closed_form(c.connection != 1, c.v, c.s, 0.0).V) + 1e-9 * scale_V);
  }
  EXPECT_EQ(slots_(1).warning.load(), 0);
}

// The solution closes to the pile tolerance the evaluation asks for, not to the case's: a stalled cap iteration asks
// for a finer one while the case keeps its own.
TEST_F(Llp2d, ClosesToTheRequestedPileTolerance) {
  subgrade_soil(0.02);
  RunContext& c = *ctx_;
  c.arrays.row.connection_z(1) = 2;
  const auto head_shear = [&](double case_tolerance, double requested) {
    c.case_control.tol_pile = case_tolerance;
    LateralPileWrites out{PyWrites{c.arrays.layer_nodes, slots_(1).warning, LogSink(log_, 1)}, c.arrays.soil_movement,
                          pile_result_writes(c)};
    Result res;
    LLP2D(c, {ForceEvaluation::kIteration, requested}, out, *work_, 1, 0.4, 0.0, 0.0, res.V, res.M, res.status, {},
          batter_rotation(0.0), *axial_movement_, *axial_force_);
    EXPECT_EQ(res.status, 0);
    return res.V;
  };
  const double fine = head_shear(1e-7, 1e-7);
  EXPECT_EQ(head_shear(1.0e3, 1e-7), fine);
  EXPECT_NE(head_shear(1e-7, 1.0e3), fine);
  EXPECT_EQ(slots_(1).warning.load(), 0);
}

// A uniform distributed load q0 deflects the free pile by q0 / k, and a pile held at the soil's own uniform
// movement u0 carries no soil reaction: a fixed head held at that deflection takes no shear and no moment. The
// report shows the applied load alone as the load vector.
TEST_F(Llp2d, UniformLoadAndSoilMovementEnterTheLoadVector) {
  RunContext& c = *ctx_;
  RowLoadProfile& rl = c.arrays.row_load;
  c.arrays.row.connection_z(1) = 2;
  mode_ = ForceEvaluation::kReport;
  const double q0 = 0.8, u0 = 0.3;
  for (int i = 1; i <= 2; ++i) {
    rl.load_depth(1, i) = rl.movement_depth(1, i) = i == 1 ? 0.0 : 1.0e4;
    rl.load_y(1, i) = q0;
    rl.movement_y(1, i) = u0;
  }
  struct Case {
    const char* what;
    int load_points, movement_points;
    double v, recorded_load;
  };
  const Case cases[] = {{"load", 2, 0, q0 / kSubgrade, q0}, {"soil movement", 0, 2, u0, 0.0}};
  const double scale_V = kSubgrade * 0.5 / kBeta;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    rl.load_points(1) = k.load_points;
    rl.movement_points(1) = k.movement_points;
    const Result r = solve({k.v, 0.0, 0.0, {0.0, k.v, 0.0}});
    EXPECT_NEAR(r.V, 0.0, 1e-9 * scale_V);
    EXPECT_NEAR(r.M, 0.0, 1e-9 * scale_V / kBeta);
    for (int i : {4, 50, kTip}) {
      EXPECT_NEAR(rec(i, 2), k.v, 1e-9) << i;
      EXPECT_EQ(rec(i, 22), k.recorded_load) << i;
    }
  }
}

// The same problem mirrored (head deflection, head slope and soil movement negated) on a subgrade that yields, the
// movement fading with depth so that the pile and the soil part ways: the row's head forces, deflections and soil
// reactions are the mirror image, as those of the three-dimensional pile moved in its first plane are. A pile
// held where the soil moves, either way, feels no soil reaction.
TEST_F(Llp2d, MirroredSoilMovementGivesMirroredResults) {
  subgrade_soil(0.02);
  RunContext& c = *ctx_;
  RowLoadProfile& rl = c.arrays.row_load;
  mode_ = ForceEvaluation::kReport;
  rl.movement_points(1) = 2;
  rl.movement_depth(1, 1) = 0.0;
  rl.movement_depth(1, 2) = 600.0;
  const double scale_V = kSubgrade * 0.5 / kBeta;
  struct Side {
    double V, M;
    std::vector<double> y, p;  // recorded deflection and soil reaction at the nodes
  };
  const auto solve_side = [&](int dimension, double sign, double u0, double v, double s) {
    c.options.dimension = dimension;
    rl.movement_y(1, 1) = sign * u0;
    rl.movement_y(1, 2) = 0.0;
    Side out{};
    if (dimension == 2) {
      const Result r = solve({sign * v, sign * s, 0.0});
      EXPECT_EQ(r.status, 0);
      out.V = r.V;
      out.M = r.M;
    } else {
      LateralPileWrites w{PyWrites{c.arrays.layer_nodes, slots_(1).warning, LogSink(log_, 1)}, c.arrays.soil_movement,
                          pile_result_writes(c)};
      double V2 = 0, M2 = 0;
      Status status = 0;
      NodeValues nw{}, nq{};
      std::array<double, 36> C{};
      for (int i = 0; i < 6; ++i) C[static_cast<std::size_t>(7 * i)] = 1.0;
      LLP3D(c, case_request(c.case_control, mode_), w, *work_, 1, sign * v, -sign * s, 0.0, 0.0, 0.0, 0.0, out.V, V2,
            out.M, M2, status, {}, C, nw, nq);
      EXPECT_EQ(status, 0);
    }
    for (int i = 4; i <= kTip; i += 8) {
      out.y.push_back(rec(i, 2));
      out.p.push_back(rec(i, 15));
    }
    return out;
  };
  struct Case {
    const char* what;
    int dimension;
    double u0, v, s;
  };
  const Case cases[] = {{"2-D, free head", 2, 0.6, 0.2, 0.0},
                        {"2-D, fixed head turned", 2, 0.6, -0.1, 0.002},
                        {"3-D, first plane", 3, 0.6, 0.2, 0.0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c.arrays.row.connection_z(1) = c.arrays.row.connection_y(1) = k.s != 0.0 ? 2 : 1;
    const Side plus = solve_side(k.dimension, 1.0, k.u0, k.v, k.s);
    const Side minus = solve_side(k.dimension, -1.0, k.u0, k.v, k.s);
    EXPECT_GT(std::abs(plus.V), 1e-3 * scale_V);
    EXPECT_NEAR(minus.V, -plus.V, 1e-9 * scale_V);
    EXPECT_NEAR(minus.M, -plus.M, 1e-9 * scale_V / kBeta);
    for (std::size_t j = 0; j < plus.y.size(); ++j) {
      EXPECT_NEAR(minus.y[j], -plus.y[j], 1e-12) << j;
      EXPECT_NEAR(minus.p[j], -plus.p[j], 1e-9 * kSubgrade) << j;
    }
  }
  // Held at the soil's own movement by a fixed head, with the movement the same at every node.
  c.options.dimension = 2;
  c.arrays.row.connection_z(1) = 2;
  rl.movement_depth(1, 2) = 1.0e4;
  for (double u : {0.3, -0.3}) {
    SCOPED_TRACE(u);
    rl.movement_y(1, 1) = rl.movement_y(1, 2) = u;
    const Result r = solve({u, 0.0, 0.0, {0.0, u, 0.0}});
    EXPECT_NEAR(r.V, 0.0, 1e-9 * scale_V);
    for (int i : {4, 50, kTip}) EXPECT_NEAR(rec(i, 15), 0.0, 1e-9 * kSubgrade) << i;
  }
}

// A section with a plastic moment Mp below the elastic head moment of a fixed head: the head yields and holds Mp,
// whether the bending stiffness follows the deflections before every pass or after it.
TEST_F(Llp2d, FixedHeadOfAPlasticSectionHoldsItsPlasticMoment) {
  const double v = 0.5, Mp = 5.0e4;  // the elastic head moment is k v / (2 beta^2), about 1.1e5
  RunContext& c = *ctx_;
  plastic_about_z(Mp);
  c.arrays.row.connection_z(1) = 2;
  for (int32_t reuse : {0, 1}) {
    SCOPED_TRACE(reuse);
    c.case_control.ei_reuse = reuse;
    const Result r = solve({v, 0.0, 0.0});
    ASSERT_EQ(slots_(1).warning.load(), 0);
    EXPECT_NEAR(r.M, Mp, 0.002 * Mp);
    EXPECT_LT(r.V, 0.9 * kSubgrade * v / kBeta);
    EXPECT_EQ(work_->hinge[0](4), 1);
    EXPECT_EQ(work_->hinge[0](kIncrements / 2), 0);
  }
}

// With the variation of axial load along the pile and a generated load-settlement curve, the axial solution's
// node forces carry the P-delta term and the record shows its node movements and forces; with an input curve the
// head force holds everywhere and the record shows no axial movement.
TEST_F(Llp2d, AxialSolutionAlongThePile) {
  RunContext& c = *ctx_;
  const double v = 0.5, Q = 0.5 * std::sqrt(kEI * kSubgrade), b = 0.2;
  for (int i = 1; i <= kMaxNodes; ++i) {
    (*axial_movement_)(i) = 0.01 + 1e-5 * i;
    (*axial_force_)(i) = Q;
  }
  c.case_control.axial_variation = 1;
  c.arrays.row.batter_angle(1) = b;
  mode_ = ForceEvaluation::kReport;
  struct Case {
    int axial_curve;
    double want_V;
    bool along;  // the record shows the axial solution
  };
  const Case cases[] = {{0, closed_form(false, v, 0.0, Q).V, true}, {1, kSubgrade * v / (2.0 * kBeta), false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.axial_curve);
    c.arrays.row.axial_curve(1) = k.axial_curve;
    const Result r = solve({v, 0.0, 0.0, {0.01, v, 0.0}});  // no head force of its own
    test::expect_closed_form(r.V, k.want_V, k.want_V, "V");
    for (int i : {4, 77, kTip}) {
      SCOPED_TRACE(i);
      const double w = k.along ? (*axial_movement_)(i) : 0.0;
      EXPECT_EQ(rec(i, 1), w);
      EXPECT_EQ(rec(i, 18), k.along ? Q : 0.0);
      EXPECT_NEAR(rec(i, 5), w * std::cos(b) - rec(i, 2) * std::sin(b), 1e-15);
      EXPECT_NEAR(rec(i, 6), w * std::sin(b) + rec(i, 2) * std::cos(b), 1e-15);
    }
  }
}

// A status already set (a failed node set-up) comes back from the first p-y call: the solve stops there,
// silently.
TEST_F(Llp2d, PyStatusStopsAtOnce) {
  const Result r = solve({0.5, 0.0, 0.0}, *work_, 1, 41);
  EXPECT_EQ(r.status, 41);
  EXPECT_EQ(r.V, kUnwritten);
  EXPECT_EQ(r.M, kUnwritten);
  EXPECT_EQ(slots_(1).warning.load(), 0);
  EXPECT_EQ(flushed(kRuntimeFile, "runtime.txt"), "");
}

// A pass limit of 1 stops before any soil update, so the moduli left are the starting ones: with input curves
// the distance below the head, with generated curves the secant moduli of the deflection falling linearly from
// v at the head to 0 at the tip (on a subgrade that yields at y_y = ST / (k / b), k where that deflection is below
// y_y and k y_y / y0 above). The warning names the row.
TEST_F(Llp2d, StartingModuliAndTheNoClosureWarning) {
  rows(3);
  const double ST = 0.02;
  subgrade_soil(ST);
  ctx_->case_control.max_pile_iterations = 1;
  const double v = 0.4;
  const double yield = ST / (kSubgrade / test::kSubgradeB);
  Result r = solve({v, 0.0, 0.0}, *work_, 3);
  EXPECT_EQ(r.V, kUnwritten);
  EXPECT_EQ(r.M, kUnwritten);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(slots_(3).warning.load(), 1);
  for (int k : {1, 2, 101, 180, 190, kIncrements}) {
    const double y0 = v * (1.0 - (k - 1.0) / kIncrements);
    const double want = y0 > yield ? kSubgrade * yield / y0 : kSubgrade;
    EXPECT_NEAR(work_->Es(k + 3), want, 1e-9 * kSubgrade) << k;
  }

  input_curves();
  ctx_->arrays.row.py_set(3) = 1;
  r = solve({v, 0.0, 0.0}, *work_, 3);
  EXPECT_EQ(r.V, kUnwritten);
  for (int k = 1; k <= kIncrements + 1; ++k) ASSERT_EQ(work_->Es(k + 3), (k - 1) * kH) << k;

  const std::string unit =
      "\n\n     ** WARNING **  NO CLOSURE OF A LLP AFTER     1  ITERATIONS          PILE GROUP    3\n";
  EXPECT_EQ(flushed(kRuntimeFile, "runtime.txt"), unit + unit);
  EXPECT_EQ(file(kResultsFile, "results.txt"), unit + unit);
}

// The report pass of a battered row, fixed head: the pile-top values in global and in pile axes (7 per set, the
// rest untouched), and a record whose quantities the row does not have are zero whatever the record held.
TEST_F(Llp2d, ReportPassRecordsTheRowInTheTwoDimensionalLayout) {
  RunContext& c = *ctx_;
  constexpr double kMark = -555.0;
  const double b = 0.3, v = 0.5, s = 0.001, N = 1.0e4, u = 0.02;
  c.arrays.row.connection_z(1) = 2;
  c.arrays.row.batter_angle(1) = b;
  mode_ = ForceEvaluation::kReport;
  c.state.first_load = 1;
  c.case_control.current_combination = 0;
  for (auto* set : {&c.arrays.pile_top.current, &c.arrays.pile_top.minimum, &c.arrays.pile_top.maximum})
    for (auto& axes : *set)
      for (int j = 1; j <= kPileTopValues; ++j) axes(1, j) = kMark;
  for (NodeValues& q : work_->record.quantity) q.v.fill(9.0);

  const Result r = solve({v, s, N, {u, v, s}});
  ASSERT_EQ(r.status, 0);
  const double stress = N / kArea + std::abs(r.M) * test::kSubgradeB / (2.0 * kIz);
  const double cb = std::cos(b), sb = std::sin(b);
  const std::array<double, 7> global{u * cb - v * sb, u * sb + v * cb, s,    N * cb - r.V * sb,
                                     N * sb + r.V * cb, r.M,           stress};
  const std::array<double, 7> local{u, v, s, N, r.V, r.M, stress};
  for (int j = 1; j <= kPileTopValues; ++j) {
    SCOPED_TRACE(j);
    for (auto* set : {&c.arrays.pile_top.current, &c.arrays.pile_top.minimum, &c.arrays.pile_top.maximum}) {
      const std::size_t at = static_cast<std::size_t>(j - 1);
      EXPECT_NEAR((*set)[kGlobalAxes](1, j), j <= 7 ? global[at] : kMark, 1e-9 * (1.0 + std::abs(global[at % 7])));
      EXPECT_NEAR((*set)[kPileAxes](1, j), j <= 7 ? local[at] : kMark, 1e-9 * (1.0 + std::abs(local[at % 7])));
    }
  }

  for (int i = 4; i <= kTip; ++i) {
    SCOPED_TRACE(i);
    for (int q : {3, 4, 7, 8, 10, 11, 13, 14, 16, 17, 21, 23, 27, 29}) ASSERT_EQ(rec(i, q), 0.0) << q;
    // No axial-load variation: no axial movement along the pile, the head force everywhere.
    ASSERT_EQ(rec(i, 1), 0.0);
    ASSERT_EQ(rec(i, 18), N);
    ASSERT_NEAR(rec(i, 5), -rec(i, 2) * sb, 1e-15);
    ASSERT_NEAR(rec(i, 6), rec(i, 2) * cb, 1e-15);
    ASSERT_NEAR(rec(i, 15), kSubgrade * rec(i, 2), 1e-9 * kSubgrade);
    ASSERT_EQ(rec(i, 20), kEI);
    ASSERT_EQ(rec(i, 22), 0.0);
    // A load case: no capacity ratios.
    ASSERT_EQ(rec(i, 24), 0.0);
    ASSERT_EQ(rec(i, 25), 0.0);
    ASSERT_EQ(rec(i, 28), 0.0);
  }
  EXPECT_EQ(rec(4, 2), v);
  EXPECT_NEAR(rec(4, 26), s, 1e-12);
  EXPECT_NEAR(rec(4, 19), stress, 1e-9 * stress);
  // The record keeps the moment as EI y'', the opposite sign of the head moment returned.
  EXPECT_NEAR(rec(4, 9), -r.M, 1e-9 * std::abs(r.M));
  // The head shear from the forward difference of the moment is the soil's reaction summed down the pile, to
  // the first order in h.
  EXPECT_NEAR(rec(4, 12), r.V, 0.03 * std::abs(r.V));
}

// A combination records the capacity ratios with its own factors.
TEST_F(Llp2d, CombinationRecordsCapacityRatios) {
  RunContext& c = *ctx_;
  const double Mp = 1.0e7, Vn = 5.0e4, fm = 0.9, fv = 0.75;
  PileTypeSections& t = c.sections.type(1);
  t.Mp.top(1) = t.Mp.bottom(1) = Mp;
  t.Vn.top(1) = t.Vn.bottom(1) = Vn;
  c.arrays.row.connection_z(1) = 2;
  mode_ = ForceEvaluation::kReport;
  c.case_control.current_combination = 2;
  c.case_control.bending_factor = fm;
  c.case_control.shear_factor = fv;
  const Result r = solve({0.5, 0.0, 0.0, {0.0, 0.5, 0.0}});
  EXPECT_NEAR(rec(4, 24), std::abs(r.M) / Mp / fm, 1e-9);
  EXPECT_NEAR(rec(4, 25), std::abs(rec(4, 12)) / Vn / fv, 1e-12);
  EXPECT_GT(rec(4, 25), 0.0);
}

// The equivalent-stiffness pass: the axial secant N / ua, or 0 without axial movement; no torsional stiffness;
// at every node its depth below the head and p / y, which is k on the subgrade, also where the pile does not
// move (the head held at 0): there the spring is the curve's initial modulus, k again.
TEST_F(Llp2d, EquivalentStiffnessPass) {
  RunContext& c = *ctx_;
  constexpr double kMark = -555.0;
  c.arrays.row.connection_z(1) = 2;
  mode_ = ForceEvaluation::kEquivalentStiffness;
  const double N = 3.0e4;
  EquivStiffness& e = c.arrays.equiv;
  struct Case {
    double ua, want;
  };
  for (const Case& cs : {Case{2.0e-3, N / 2.0e-3}, Case{-4.0e-3, -N / 4.0e-3}, Case{1.0e-15, 0.0}, Case{0.0, 0.0}}) {
    SCOPED_TRACE(cs.ua);
    for (int j = 1; j <= 4; ++j) e.top(1, j) = kMark;
    for (int i = 1; i <= kMaxNodes; ++i)
      for (int j = 1; j <= 3; ++j) e.along(1, i, j) = kMark;
    const Result r = solve({0.0, 0.002, N, {cs.ua, 0.0, 0.002}});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(e.top(1, 1), N);
    EXPECT_EQ(e.top(1, 2), cs.want);
    EXPECT_EQ(e.top(1, 3), kMark);
    EXPECT_EQ(e.top(1, 4), kH);
    EXPECT_EQ(e.along(1, 4, 1), 0.0);
    ASSERT_EQ(work_->plane[0].y(4), 0.0);  // the head does not move
    EXPECT_NEAR(e.along(1, 4, 2), kSubgrade, 1e-9 * kSubgrade);
    for (int k = 2; k <= kIncrements + 1; ++k) {
      ASSERT_EQ(e.along(1, k + 3, 1), (k - 1) * kH) << k;
      ASSERT_NEAR(e.along(1, k + 3, 2), kSubgrade, 1e-9 * kSubgrade) << k;
      ASSERT_EQ(e.along(1, k + 3, 3), kMark) << k;
    }
    EXPECT_EQ(c.arrays.node_env.current(1, 4, 2), 0.0);  // nothing recorded
  }
}

// Four rows on a subgrade that yields, recorded for the report, one work record per thread: the head forces and
// every recorded value are the same on one and on eight threads.
TEST_F(Llp2d, SameRowsOnOneAndEightThreads) {
  constexpr int kRows = 4;
  subgrade_soil(0.02);
  rows(kRows);
  RunContext& c = *ctx_;
  c.arrays.row.connection_z(2) = 2;
  c.arrays.row.connection_z(3) = 3;
  c.arrays.row.head_spring_z(3) = 1e9;
  for (int p = 1; p <= kRows; ++p) c.arrays.row.batter_angle(p) = 0.1 * p;
  mode_ = ForceEvaluation::kReport;
  c.state.first_load = 1;
  const auto run = [&](int threads) {
    std::vector<LateralPileWork> work(static_cast<std::size_t>(threads));
    std::array<Result, kRows + 1> res{};
#pragma omp parallel for schedule(static) num_threads(threads)
    for (int p = 1; p <= kRows; ++p) {
      LateralPileWork& mine = work[static_cast<std::size_t>(omp_get_thread_num())];
      res[static_cast<std::size_t>(p)] = solve({0.3 * p, 0.001 * p, 1e3 * p, {1e-3, 0.3 * p, 0.001 * p}}, mine, p);
    }
    std::vector<double> recorded;
    for (int p = 1; p <= kRows; ++p) {
      recorded.push_back(res[static_cast<std::size_t>(p)].V);
      recorded.push_back(res[static_cast<std::size_t>(p)].M);
      for (int j = 1; j <= kPileTopValues; ++j)
        for (const auto& axes : c.arrays.pile_top.current) recorded.push_back(axes(p, j));
      for (int i = 4; i <= kTip; ++i)
        for (int q = 1; q <= kResultQuantities; ++q) recorded.push_back(c.arrays.node_env.current(p, i, q));
    }
    return recorded;
  };
  const std::vector<double> one = run(1);
  const std::vector<double> eight = run(8);
  EXPECT_NE(one[0], kUnwritten);
  for (double x : one) ASSERT_TRUE(std::isfinite(x));
  EXPECT_EQ(one, eight);
  EXPECT_EQ(flushed(kRuntimeFile, "runtime.txt"), "");
}

}  // namespace llp2d_test
}  // namespace
}  // namespace quorl
