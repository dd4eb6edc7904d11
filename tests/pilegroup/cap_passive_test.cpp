// Passive resistance of the embedded cap. The pile rows are a stand-in that records, as the p-y stage does, a
// ground level and a soil reaction at the cap's level per row; the reaction grows with the lateral move of the
// row's head, b_i = b0_i + kB |(d2, d3)|, so that the stiffness has a closed form.
//
// Three rows with ground levels -30, -36, -42 (mean -36: the ground 36 below the heads' datum) and b0 100, 200,
// 300 (mean 200), heads at x = 2. With a thickness T = 48 the whole depth e = 36 is embedded and the reaction is
// a triangle: H = b e / 2 = 18 b, M = (b e / 2)(e / 3 - r) = 180 b about the heads. With T = 24 the trapezoid
// over T starts at f = (e - T) b / e = b / 3: H = (b + f) T / 2 = 16 b, M = ((T/2 - r) f + (b - f)(T/3 - r) / 2) T
// = 128 b.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "lateral/subgrade_fixture.h"
#include "pilegroup/cap_passive.h"

namespace quorl {
namespace {
namespace cap_passive_test {

constexpr double kB = 1000.0;  // growth of the cap-level reaction with the head's lateral move (force/length^2)

// Row values read from two spare real columns of the row table: ground level and b0.
void recording_response(const RunContext& ctx, const ForceRequest&, PileResponseWrites& out, PileResponseWork&,
                        int32_t row, std::array<double, 6>& R, const std::array<double, 6>& d, Status& status) {
  const PileRow& rows = ctx.arrays.row;
  out.nodes.ranges.ground_below_head(row) = rows.head_spring_z(row);
  out.nodes.ranges.cap_resistance(row) = rows.head_spring_y(row) + kB * std::hypot(d[1], d[2]);
  R.fill(0.0);
  status = 0;
}

double at(const Matrix6& K, int r, int c) { return K[static_cast<std::size_t>((r - 1) + 6 * (c - 1))]; }

class CapPassive : public test::SubgradeFixture {
 protected:
  void SetUp() override {
    SubgradeFixture::SetUp();
    ctx_->timers.processors_available = 2;
    subgrade_type(12.0);
    rows({-30.0, -36.0, -42.0});
  }

  void rows(const std::vector<double>& ground) {
    ctx_->options.pile_rows = 0;
    for (std::size_t i = 0; i < ground.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      row(r);
      PileRow& w = ctx_->arrays.row;
      w.head_x(r) = 2.0;
      w.head_y(r) = 10.0 * r;
      w.head_z(r) = -5.0 * r;
      w.angle2(r) = std::numbers::pi / 2.0;
      w.head_spring_z(r) = ground[i];
      w.head_spring_y(r) = 100.0 * r;
    }
    work_ = std::make_unique<GroupKernelWork>();
    ASSERT_TRUE(work_->allocate(*ctx_));
    work_->response = recording_response;
  }

  // Fp at U for the piles' closure `closure`, its means in means_.
  CapVector passive(const CapVector& U, double closure = 0.0) {
    CapVector Fp;
    Fp.fill(-1.0);
    Status s = 0;
    CAPPAS(*ctx_, request(), *work_, Fp, U, closure, s, means_);
    EXPECT_EQ(s, 0);
    return Fp;
  }

  Matrix6 stiffness(const CapVector& U) {
    Matrix6 K;
    Status s = 0;
    CAPSTP(*ctx_, request(), *work_, K, U, CapVector{}, 3, 1, 0.0, s);  // fixed steps: h = the base steps
    EXPECT_EQ(s, 0);
    return K;
  }

  std::unique_ptr<GroupKernelWork> work_;
  CapMeans means_;
};

TEST_F(CapPassive, ResultantAndMomentByEmbedmentAndDirection) {
  const double r2 = std::sqrt(2.0);
  struct Case {
    const char* name;
    double T;
    CapVector U;
    double rho;
    double hs, ms;  // H and M over the mean reaction
    double w;       // share of H along Y
    double s2, s3;  // the force's signs
  };
  const Case cases[] = {
      {"triangle +y", 48.0, {0.0, 0.01, 0.0, 0.0, 0.0, 0.0}, 0.01, 18.0, 180.0, 1.0, -1.0, -1.0},
      {"trapezoid +y", 24.0, {0.0, 0.01, 0.0, 0.0, 0.0, 0.0}, 0.01, 16.0, 128.0, 1.0, -1.0, -1.0},
      {"triangle -z", 48.0, {0.3, 0.0, -0.02, 0.0, 0.0, 0.0}, 0.02, 18.0, 180.0, 0.0, -1.0, 1.0},
      {"trapezoid -y +z", 24.0, {0.0, -0.006, 0.006, 0.0, 0.0, 0.0}, 0.006 * r2, 16.0, 128.0, 0.5, 1.0, -1.0},
      {"skew 3:1", 48.0, {0.0, 0.03, -0.01, 0.0, 0.0, 0.0}, std::sqrt(0.001), 18.0, 180.0, 0.75, -1.0, 1.0},
      {"thickness 0", 0.0, {0.0, 0.01, 0.0, 0.0, 0.0, 0.0}, 0.01, 0.0, 0.0, 1.0, -1.0, -1.0},
      {"no lateral move", 48.0, {0.1, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx_->cap.thickness = c.T;
    // The means in force before: CAPPAS returns the state's own and leaves these to its caller.
    ctx_->cap.depth_origin_mean = ctx_->cap.cap_resistance_mean = ctx_->py.cap_deflection = -7.0;
    const CapVector Fp = passive(c.U);
    const double b = 200.0 + kB * c.rho;  // the heads move with the cap (no rotation about X)
    EXPECT_DOUBLE_EQ(means_.depth_origin, -36.0);
    EXPECT_NEAR(means_.resistance, b, 1e-12 * b);
    EXPECT_NEAR(means_.deflection, c.rho, 1e-15);
    EXPECT_EQ(ctx_->cap.depth_origin_mean, -7.0);
    EXPECT_EQ(ctx_->cap.cap_resistance_mean, -7.0);
    EXPECT_EQ(ctx_->py.cap_deflection, -7.0);
    const double H = c.hs * b, M = c.ms * b;
    const double want[6] = {0.0, H * c.w * c.s2, H * (1 - c.w) * c.s3, 0.0, M * (1 - c.w) * c.s3, -M * c.w * c.s2};
    for (std::size_t j = 0; j < 6; ++j) EXPECT_NEAR(Fp[j], want[j], 1e-12 * (M + 1.0)) << j + 1;
  }
}

// A cap that turns about Z moves every head (2 below the origin) along Y by 2 θz: the soil pushes against the
// heads, and an origin that drifts a hair either side of zero does not turn the push around (under a soil movement
// the origin's move still sets the split). Heads that move apart share the push by their reactions.
TEST_F(CapPassive, TheSoilPushesAgainstTheHeadsOfACapThatTurns) {
  ctx_->cap.thickness = 48.0;
  const double theta = 0.005, eps = 1e-9;
  for (double origin : {eps, -eps}) {
    SCOPED_TRACE(origin);
    const CapVector Fp = passive({0.0, origin, 0.0, 0.0, 0.0, theta});
    const double b = 200.0 + kB * (origin + 2.0 * theta);  // every head moves along +Y
    EXPECT_NEAR(Fp[1], -18.0 * b, 1e-9 * b);
    EXPECT_NEAR(Fp[5], 180.0 * b, 1e-9 * b);
    EXPECT_EQ(Fp[2], 0.0);
    EXPECT_EQ(Fp[4], 0.0);
  }
  {
    SCOPED_TRACE("a row's own soil movement: the origin's move sets the sense");
    ctx_->arrays.row_load.movement_points(2) = 2;
    for (double origin : {eps, -eps}) {
      const CapVector Fp = passive({0.0, origin, 0.0, 0.0, 0.0, theta});
      const double b = 200.0 + kB * (origin + 2.0 * theta);
      EXPECT_NEAR(Fp[1], origin > 0.0 ? -18.0 * b : 18.0 * b, 1e-9 * b);
    }
    ctx_->arrays.row_load.movement_points(2) = 0;
  }
  {
    SCOPED_TRACE("heads moving apart");
    // Turning about X by θx moves head r (y = 10 r, z = -5 r) by (5 r θx, 10 r θx); the origin moves by -20 θx
    // along Y, so heads 1, 2 and 3 move along Y by -15, -10 and -5 θx, each with twice that along Z.
    const double tx = 1e-4;
    const CapVector Fp = passive({0.0, -20.0 * tx, 0.0, tx, 0.0, 0.0});
    double b[3], sum = 0.0;
    for (int r = 1; r <= 3; ++r) {
      b[r - 1] = 100.0 * r + kB * std::hypot(5.0 * r * tx - 20.0 * tx, 10.0 * r * tx);
      sum += b[r - 1];
    }
    // Head 1: (-15, 10) θx splits 0.6 : 0.4; head 2: (-10, 20) θx 1/3 : 2/3; head 3: (-5, 30) θx 1/7 : 6/7.
    const double y = (0.6 * b[0] + b[1] / 3.0 + b[2] / 7.0) / sum;
    const double z = -(0.4 * b[0] + 2.0 * b[1] / 3.0 + 6.0 * b[2] / 7.0) / sum;
    const double H = 18.0 * sum / 3.0;
    EXPECT_NEAR(Fp[1], H * y, 1e-12 * H);
    EXPECT_NEAR(Fp[2], H * z, 1e-12 * H);
  }
}

// A cap turned about its heads under a moment alone balances where its heads stand still. A head that moves less than
// the piles' closure pushes that share of its reaction: with the whole reaction from the first hair's breadth of
// move, read on a clay's curve with no finite slope at zero, the push flipped by its full size from one side of
// still to the other and no state within the piles' closure balanced.
TEST_F(CapPassive, AHeadMovingLessThanThePilesClosurePushesThatShareOfItsReaction) {
  ctx_->cap.thickness = 48.0;
  const double theta = 0.005;  // every head moves 0.01 along +Y
  const double b = 200.0 + kB * 2.0 * theta;
  const struct {
    double closure, part;
  } cases[] = {{0.0, 1.0}, {0.005, 1.0}, {0.01, 1.0}, {0.02, 0.5}, {0.04, 0.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.closure);
    const CapVector Fp = passive({0.0, 0.0, 0.0, 0.0, 0.0, theta}, c.closure);
    EXPECT_NEAR(Fp[1], -18.0 * b * c.part, 1e-9 * b);
    EXPECT_NEAR(Fp[5], 180.0 * b * c.part, 1e-9 * b);
    EXPECT_NEAR(means_.resistance, b, 1e-12 * b);  // the resultant's size is the reaction's, whatever the share
  }
}

TEST_F(CapPassive, AGroundAboveTheCapsTopOrNoRowsPushNothing) {
  ctx_->cap.thickness = 48.0;
  const CapVector U{0.0, 0.01, 0.02, 0.0, 0.0, 0.0};
  for (int case_no = 0; case_no < 2; ++case_no) {
    SCOPED_TRACE(case_no);
    if (case_no == 0) {
      // The mean ground level just short of the single-precision threshold below the datum: not embedded.
      rows({-9.0e-7, -9.0e-7});
    } else {
      ctx_->options.pile_rows = 0;
    }
    const CapVector Fp = passive(U);
    for (double v : Fp) EXPECT_EQ(v, 0.0);
    const Matrix6 K = stiffness(U);
    for (double v : K) EXPECT_EQ(v, 0.0);
    EXPECT_NEAR(ctx_->py.cap_deflection, std::hypot(0.01, 0.02), 1e-15);
    if (case_no == 1) {
      EXPECT_EQ(ctx_->cap.depth_origin_mean, 0.0);  // not 0/0
      EXPECT_EQ(ctx_->cap.cap_resistance_mean, 0.0);
    }
  }
}

TEST_F(CapPassive, StiffnessIsTheDerivativeOfTheResultant) {
  ctx_->cap.thickness = 48.0;
  const double h = kTranslationStepEnglish;
  {
    SCOPED_TRACE("moving along +y");
    const double u = 0.01;
    const CapVector U{0.0, u, 0.0, 0.0, 0.0, 0.0};
    const Matrix6 K = stiffness(U);
    const double b = 200.0 + kB * u, H = 18.0 * b, M = 180.0 * b;
    // Along the move the resultant grows with the reaction; across it the linear split turns a share h / (u + h)
    // of H and M toward Z against the side move, whichever its sign.
    EXPECT_NEAR(at(K, 2, 2), -18.0 * kB, 1e-3 * 18.0 * kB);
    EXPECT_NEAR(at(K, 6, 2), 180.0 * kB, 1e-3 * 180.0 * kB);
    EXPECT_NEAR(at(K, 3, 3), -H / u, 1e-4 * H / u);
    EXPECT_NEAR(at(K, 5, 3), -M / u, 1e-4 * M / u);
    for (int c = 1; c <= 6; ++c) {
      EXPECT_EQ(at(K, 1, c), 0.0);
      EXPECT_EQ(at(K, 4, c), 0.0);
    }
    // The last state has the lateral displacements of U.
    EXPECT_NEAR(ctx_->py.cap_deflection, u, 1e-15);
  }
  {
    SCOPED_TRACE("at rest: the difference spans the reversal");
    const Matrix6 K = stiffness(CapVector{});
    const double Hp = 18.0 * (200.0 + kB * h), Hm = Hp;
    EXPECT_NEAR(at(K, 2, 2), -(Hp + Hm) / (2.0 * h), 1e-9 * Hp / h);
    EXPECT_NEAR(at(K, 3, 3), -(Hp + Hm) / (2.0 * h), 1e-9 * Hp / h);
  }
}

}  // namespace cap_passive_test
}  // namespace
}  // namespace quorl
