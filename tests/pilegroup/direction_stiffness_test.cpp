// The multipliers of closely spaced piles for the direction the cap moves in, and the stiffness that follows
// their change with that direction.
//
// Mechanics of the stiffness check: rows at the cap origin whose piles answer each head component with a linear
// spring, the two lateral ones scaled by the row's multipliers in use as a p-y curve is (p-multiplier on the
// resistance, y-multiplier on the deflection): R = -n k d pm / ym. With the stored pairs (py, yy) along Y and
// (pz, yz) along Z and the cap moving by (u, v) laterally, pm / ym = sqrt(py^2 u^2 + pz^2 v^2) /
// sqrt(yy^2 u^2 + yz^2 v^2) =: g(u, v), so F_j = -k_j U_j sum(n g) for the lateral j and the derivative has the
// terms of dg/du and dg/dv besides the springs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "lateral/subgrade_fixture.h"
#include "pilegroup/direction_stiffness.h"

namespace quorl {
namespace {
namespace direction_stiffness_test {

constexpr std::array<double, 6> kSpring{1.0e5, 2.0e4, 3.0e4, 5.0e6, 7.0e6, 9.0e6};

// The stand-in pile response described above; a row whose first spare word is non-zero fails with that status
// whenever its head moves up along Z.
void multiplier_response(const RunContext& ctx, const ForceRequest&, PileResponseWrites&, PileResponseWork&,
                         int32_t row, std::array<double, 6>& R, const std::array<double, 6>& d, Status& status) {
  const PileRow& rows = ctx.arrays.row;
  const ReductionFactors& rf = ctx.arrays.reduction;
  R.fill(0.0);
  status = 0;
  if (rows.spare[0](row) != 0 && d[2] > 0.0) {
    status = rows.spare[0](row);
    return;
  }
  for (std::size_t j = 0; j < 6; ++j) {
    const double scale = j == 1 || j == 2 ? rf.p_y(row) / rf.y_y(row) : 1.0;
    R[j] = -rows.pile_count(row) * kSpring[j] * scale * d[j];
  }
}

struct Pairs {
  double py, yy, pz, yz;
};

class DirectionStiffness : public test::SubgradeFixture {
 protected:
  void SetUp() override {
    SubgradeFixture::SetUp();
    ctx_->timers.processors_available = 8;
    subgrade_type(12.0);
  }

  // Vertical rows with one pile each at (y, z) heads, or `count` piles at the origin.
  void group(const std::vector<std::array<double, 3>>& rows) {
    ctx_->options.pile_rows = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      row(r, 1, 0.0, -0.01);
      PileRow& w = ctx_->arrays.row;
      w.head_x(r) = 0.0;
      w.head_y(r) = rows[i][0];
      w.head_z(r) = rows[i][1];
      w.angle1(r) = w.angle3(r) = 0.0;
      w.angle2(r) = std::numbers::pi / 2.0;
      w.pile_count(r) = rows[i][2];
      w.connection_z(r) = w.connection_y(r) = 1;
    }
    work_ = std::make_unique<GroupKernelWork>();
    ASSERT_TRUE(work_->allocate(*ctx_));
  }

  void stored(int r, const Pairs& p) {
    ReductionFactors& rf = ctx_->arrays.reduction;
    rf.p_use(r) = p.py;
    rf.y_use(r) = p.yy;
    rf.p_z(r) = p.pz;
    rf.y_z(r) = p.yz;
    rf.p_y(r) = rf.y_y(r) = -1.0;  // the pair in use, to be set
  }

  std::unique_ptr<GroupKernelWork> work_;
};

// Stored pairs (given multipliers): the pair in use for the direction of the cap, of the load, or the defined one.
TEST_F(DirectionStiffness, StoredPairsWeightedByTheDirection) {
  group({{0.0, 0.0, 1.0}, {50.0, 0.0, 1.0}});
  const Pairs a{0.8, 1.0, 0.5, 0.9}, b{0.6, 0.7, 0.9, 1.0};
  const double h = 1.0 / std::sqrt(2.0);
  struct Case {
    const char* what;
    int option;
    CapVector U, X;
    double dir_y, dir_z;
    double cy, cz;  // the direction cosines the pair in use must follow
  };
  const CapVector none{};
  const CapVector lateral{0.0, 2.0, 1.0, 0.0, 0.0, 0.0};  // a load with a lateral component
  const Case cases[] = {
      {"cap along +Y", 2, {0.0, 0.3, 0.0, 0.0, 0.0, 0.0}, lateral, 1.0, 1.0, 1.0, 0.0},
      {"cap along -Z", 2, {0.1, 0.0, -0.3, 0.0, 0.0, 0.0}, lateral, 1.0, 1.0, 0.0, 1.0},
      {"cap at 45 degrees", 2, {0.0, 0.2, -0.2, 0.0, 0.0, 0.0}, lateral, 1.0, 1.0, h, h},
      {"no lateral load: along Y whatever the move", 2, {0.0, 0.2, -0.2, 0.0, 0.0, 0.0},
       {9.0, 0.0, 0.0, 4.0, 0.0, 0.0}, 1.0, 1.0, 1.0, 0.0},
      {"no lateral move, load along Z", 2, {0.1, 0.0, 0.0, 0.01, 0.0, 0.0}, {5.0, 0.0, -3.0, 0.0, 0.0, 0.0}, 1.0,
       1.0, 0.0, 1.0},
      {"a tiny move beats the load", 2, {0.0, 0.0, 1e-300, 0.0, 0.0, 0.0}, {0.0, 7.0, 0.0, 0.0, 0.0, 0.0}, 1.0, 1.0,
       0.0, 1.0},
      {"neither move nor load", 2, none, {9.0, 0.0, 0.0, 4.0, 0.0, 0.0}, 1.0, 1.0, 1.0, 0.0},
      {"defined direction along Z", 4, {0.0, 0.3, 0.0, 0.0, 0.0, 0.0}, none, 0.0, -2.0, 0.0, 1.0},
      {"defined direction 3 : 4", 4, {0.0, 0.3, 0.0, 0.0, 0.0, 0.0}, none, -3.0, 4.0, 0.6, 0.8},
      {"no defined direction", 4, {0.0, 0.3, 0.0, 0.0, 0.0, 0.0}, none, 0.0, 0.0, h, h},
      {"option 5 as 2", 5, {0.0, 0.0, 0.4, 0.0, 0.0, 0.0}, lateral, 1.0, 1.0, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctx_->options.reduction_factor_option = c.option;
    ctx_->options.movement_direction1 = c.dir_y;
    ctx_->options.movement_direction2 = c.dir_z;
    stored(1, a);
    stored(2, b);
    PDIREC(*ctx_, c.U, c.X, 0.0);
    const ReductionFactors& rf = ctx_->arrays.reduction;
    int r = 1;
    for (const Pairs& p : {a, b}) {
      EXPECT_NEAR(rf.p_y(r), std::hypot(c.cy * p.py, c.cz * p.pz), 1e-15) << r;
      EXPECT_NEAR(rf.y_y(r), std::hypot(c.cy * p.yy, c.cz * p.yz), 1e-15) << r;
      // The stored pairs stay as they are.
      EXPECT_EQ(rf.p_use(r), p.py);
      EXPECT_EQ(rf.y_z(r), p.yz);
      ++r;
    }
  }

  // Without an option the pair in use is left alone.
  ctx_->options.reduction_factor_option = 0;
  stored(1, a);
  PDIREC(*ctx_, CapVector{0.0, 0.3, 0.0, 0.0, 0.0, 0.0}, none, 0.0);
  EXPECT_EQ(ctx_->arrays.reduction.p_y(1), -1.0);
}

// Factors recomputed for the direction: two single piles three diameters apart along Y. Moving along Y one leads
// and the other trails (0.70 (s/b)^0.26 and 0.48 (s/b)^0.38); moving along Z they stand abreast (0.64 (s/b)^0.34).
// Multipliers far below 1e-154, whose squares are no doubles (above the input's floor of 2.2e-294): the pair in
// use is still theirs, not 0, which the secant modulus would divide by.
TEST_F(DirectionStiffness, TinyStoredPairsStayInUse) {
  group({{0.0, 0.0, 1.0}});
  ctx_->options.reduction_factor_option = 2;
  const double h = 1.0 / std::sqrt(2.0);
  for (const double tiny : {1e-200, 1e-293}) {
    for (const CapVector& U : {CapVector{0.0, 0.3, 0.0, 0.0, 0.0, 0.0}, CapVector{0.0, 0.2, -0.2, 0.0, 0.0, 0.0}}) {
      stored(1, Pairs{tiny, tiny, 2.0 * tiny, 2.0 * tiny});
      PDIREC(*ctx_, U, CapVector{0.0, 1.0, 0.0, 0.0, 0.0, 0.0}, 0.0);
      const double expected = U[2] == 0.0 ? tiny : std::hypot(h, 2.0 * h) * tiny;
      EXPECT_NEAR(ctx_->arrays.reduction.y_y(1) / expected, 1.0, 1e-12) << tiny;
      EXPECT_NEAR(ctx_->arrays.reduction.p_y(1) / expected, 1.0, 1e-12) << tiny;
    }
  }
}

TEST_F(DirectionStiffness, ComputedFactorsFollowTheSenseOfTheMove) {
  const double b = test::kSubgradeB;
  group({{0.0, 0.0, 1.0}, {3.0 * b, 0.0, 1.0}});
  const double lead = 0.70 * std::pow(3.0, 0.26), trail = 0.48 * std::pow(3.0, 0.38);
  const double abreast = 0.64 * std::pow(3.0, 0.34);
  struct Case {
    const char* what;
    int option;
    CapVector U;
    double dir_y, dir_z;
    double p1, p2;        // in use, rows 1 and 2
    double kept1, kept2;  // kept along Y
    double resolution = 0.0;  // the piles' closure: a lateral move within it is none
  };
  const double q = std::sqrt(0.5);
  const Case cases[] = {
      {"along -Y: row 1 leads", 1, {0.0, -0.1, 0.0, 0.0, 0.0, 0.0}, 1.0, 1.0, lead, trail, lead, trail},
      {"along +Y: row 2 leads", 1, {0.0, 0.1, 0.0, 0.0, 0.0, 0.0}, 1.0, 1.0, trail, lead, trail, lead},
      {"along +Z: abreast", 1, {0.0, 0.0, 0.1, 0.0, 0.0, 0.0}, 1.0, 1.0, abreast, abreast, trail, lead},
      {"-Y and +Z alike", 1, {0.0, -0.1, 0.1, 0.0, 0.0, 0.0}, 1.0, 1.0, std::hypot(q * lead, q * abreast),
       std::hypot(q * trail, q * abreast), lead, trail},
      {"defined along -Y, cap along +Z", 3, {0.0, 0.0, 0.1, 0.0, 0.0, 0.0}, -1.0, 0.0, lead, trail, lead, trail},
      {"no defined direction", 3, {0.0, -0.1, 0.0, 0.0, 0.0, 0.0}, 0.0, 0.0, std::hypot(q * trail, q * abreast),
       std::hypot(q * lead, q * abreast), trail, lead},
      {"a move within the closure is none: the load's direction", 1, {0.0, -1e-9, 2e-10, 0.0, 0.0, 0.0}, 1.0, 1.0,
       abreast, abreast, trail, lead, 1e-6},
      {"a move beyond the closure is followed", 1, {0.0, -2e-6, 0.0, 0.0, 0.0, 0.0}, 1.0, 1.0, lead, trail, lead, trail,
       1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctx_->options.reduction_factor_option = c.option;
    ctx_->options.movement_direction1 = c.dir_y;
    ctx_->options.movement_direction2 = c.dir_z;
    PDIREC(*ctx_, c.U, CapVector{0.0, 0.0, 5.0, 0.0, 0.0, 0.0}, c.resolution);  // a lateral load, along Z
    const ReductionFactors& rf = ctx_->arrays.reduction;
    EXPECT_NEAR(rf.p_y(1), c.p1, 1e-6);
    EXPECT_NEAR(rf.p_y(2), c.p2, 1e-6);
    EXPECT_NEAR(rf.p_use(1), c.kept1, 1e-6);
    EXPECT_NEAR(rf.p_use(2), c.kept2, 1e-6);
    EXPECT_NEAR(rf.p_z(1), abreast, 1e-6);
    EXPECT_NEAR(rf.y_y(1), 1.0, 1e-15);  // computed y-multipliers are 1
    EXPECT_NEAR(rf.y_use(2), 1.0, 1e-15);
  }
}

// A load with no lateral component: the cap's lateral movement (round-off, or a swing of the iteration) is not
// followed; each row takes the mean of its factors for movement along -Y and along +Y, whatever the sense of the
// move, so that two mirror rows get the same factor.
TEST_F(DirectionStiffness, UnloadedCapTakesTheMeanOfBothSensesAlongY) {
  const double b = test::kSubgradeB;
  group({{0.0, 0.0, 1.0}, {3.0 * b, 0.0, 1.0}});
  const double mean = 0.5 * (0.70 * std::pow(3.0, 0.26) + 0.48 * std::pow(3.0, 0.38));
  ctx_->options.reduction_factor_option = 1;
  const CapVector vertical{5.0e4, 0.0, 0.0, 0.0, 0.0, 0.0};
  for (const CapVector& U : {CapVector{1e-3, -1e-17, 4e-18, 0.0, 0.0, 0.0}, CapVector{1e-3, 0.02, -0.01, 0.0, 0.0, 0.0},
                             CapVector{}}) {
    PDIREC(*ctx_, U, vertical, 0.0);
    const ReductionFactors& rf = ctx_->arrays.reduction;
    for (int r : {1, 2}) {
      EXPECT_NEAR(rf.p_y(r), mean, 1e-6) << r;
      EXPECT_NEAR(rf.p_use(r), mean, 1e-6) << r;
      EXPECT_EQ(rf.y_y(r), 1.0) << r;
    }
    EXPECT_EQ(rf.p_y(1), rf.p_y(2));
  }
}

// A cap that turns about X under a lateral load: its heads move both ways along each axis by up to the turn times
// the farthest head's distance, so each axis weighs its two senses by the translation against that movement. The
// two rows of the test above, the farthest head 3 b from the origin.
TEST_F(DirectionStiffness, TurningCapWeighsBothSensesByItsTranslation) {
  const double b = test::kSubgradeB;
  group({{0.0, 0.0, 1.0}, {3.0 * b, 0.0, 1.0}});
  const double lead = 0.70 * std::pow(3.0, 0.26), trail = 0.48 * std::pow(3.0, 0.38);
  const double abreast = 0.64 * std::pow(3.0, 0.34);
  ctx_->options.reduction_factor_option = 1;
  // A lateral force a tenth of the torsion's on the farthest head.
  const CapVector along_y{0.0, 5.0, 0.0, 10.0 * 5.0 * 3.0 * b, 0.0, 0.0};
  const double turn = 1e-3, a = turn * 3.0 * b;  // the farthest head's sideways move
  auto row1 = [&](double uy, double uz, double rx, const CapVector& X) {
    PDIREC(*ctx_, CapVector{0.0, uy, uz, rx, 0.0, 0.0}, X, 0.0);
    return ctx_->arrays.reduction.p_y(1);
  };
  // A lateral force larger than the torsion's on the farthest head: the sense of the translation alone, turn or
  // none.
  const CapVector lateral_dominates{0.0, 5.0, 0.0, 0.5 * 5.0 * 3.0 * b, 0.0, 0.0};
  EXPECT_EQ(row1(-1e-12, 0.0, turn, lateral_dominates), row1(-0.1, 0.0, 0.0, lateral_dominates));
  EXPECT_EQ(row1(1e-12, 0.0, turn, lateral_dominates), row1(0.1, 0.0, 0.0, lateral_dominates));
  // Nil translation: the mean of both senses along Y, as under a torsion alone.
  EXPECT_NEAR(row1(0.0, 0.0, turn, along_y), 0.5 * (lead + trail), 1e-6);
  EXPECT_NEAR(row1(0.0, 0.0, -turn, along_y), 0.5 * (lead + trail), 1e-6);
  // A translation far beyond the heads' movement: the factors of its sense, within its share of a / u.
  EXPECT_NEAR(row1(-1e4 * a, 0.0, turn, along_y), lead, 1e-6);
  EXPECT_NEAR(row1(1e4 * a, 0.0, turn, along_y), trail, 1e-6);
  EXPECT_NEAR(row1(0.0, 1e4 * a, turn, along_y), abreast, 1e-6);
  // No turn: the sense of the translation alone, however small.
  EXPECT_EQ(row1(-1e-12, 0.0, 0.0, along_y), row1(-0.1, 0.0, 0.0, along_y));
  EXPECT_NEAR(row1(-1e-12, 0.0, 0.0, along_y), lead, 1e-6);
  // Continuous through nil and monotone, from the trailing row's factor towards the leading one's: across
  // -10 a to 10 a in steps of a / 100 no factor moves by more than the steepest slope (at nil: (lead - trail) / 2a)
  // allows.
  const double du = a / 100.0, steepest = (lead - trail) / (2.0 * a) * du;
  double before = row1(-10.0 * a, 0.0, turn, along_y);
  for (int k = -999; k <= 1000; ++k) {
    const double now = row1(k * du, 0.0, turn, along_y);
    EXPECT_LE(now, before + 1e-15) << k;
    EXPECT_LE(before - now, steepest * (1.0 + 1e-9)) << k;
    before = now;
  }
}

TEST_F(DirectionStiffness, MatchesTheDerivativeOfTheDirectionDependentForce) {
  group({{0.0, 0.0, 1.0}, {0.0, 0.0, 2.0}, {0.0, 0.0, 3.0}});
  work_->response = multiplier_response;
  ctx_->options.reduction_factor_option = 2;
  const Pairs pairs[] = {{0.8, 1.0, 0.5, 0.9}, {0.6, 0.7, 0.9, 1.0}, {1.0, 1.0, 0.4, 0.6}};
  const double counts[] = {1.0, 2.0, 3.0};
  const CapVector U{0.01, 0.03, -0.02, 0.001, -0.002, 0.0015};
  const CapVector X{-100.0, 50.0, 20.0, 0.0, 0.0, 0.0};
  const double u = U[1], v = U[2];

  // G = sum n g and its derivatives along u and v.
  double G = 0.0, Gu = 0.0, Gv = 0.0, N = 0.0;
  for (int r = 0; r < 3; ++r) {
    const Pairs& p = pairs[r];
    const double P2 = p.py * p.py * u * u + p.pz * p.pz * v * v;
    const double Y2 = p.yy * p.yy * u * u + p.yz * p.yz * v * v;
    const double g = std::sqrt(P2 / Y2);
    G += counts[r] * g;
    Gu += counts[r] * g * (p.py * p.py * u / P2 - p.yy * p.yy * u / Y2);
    Gv += counts[r] * g * (p.pz * p.pz * v / P2 - p.yz * p.yz * v / Y2);
    N += counts[r];
  }
  Matrix6 want{};
  for (std::size_t j = 0; j < 6; ++j) want[j + 6 * j] = -kSpring[j] * (j == 1 || j == 2 ? G : N);
  for (std::size_t j : {1u, 2u}) {
    want[j + 6 * 1] -= kSpring[j] * U[j] * Gu;
    want[j + 6 * 2] -= kSpring[j] * U[j] * Gv;
  }
  std::vector<Matrix6> runs;
  for (int threads : {1, 8}) {
    SCOPED_TRACE(threads);
    ctx_->case_control.threads = threads;
    for (int r = 1; r <= 3; ++r) stored(r, pairs[r - 1]);
    Matrix6 Kd;
    Status status = 0;
    CAPSTD(*ctx_, request(), *work_, Kd, U, CapVector{}, X, 11, 1, status);
    EXPECT_EQ(status, 0);
    for (std::size_t e = 0; e < 36; ++e) {
      EXPECT_NEAR(Kd[e], want[e], 1e-6 * std::abs(want[e]) + 1e-3) << e % 6 + 1 << "," << e / 6 + 1;
    }
    // Left with the multipliers of the last displaced state, whose lateral move is U's.
    for (int r = 1; r <= 3; ++r) {
      const Pairs& p = pairs[r - 1];
      const double L = std::hypot(u, v);
      EXPECT_DOUBLE_EQ(ctx_->arrays.reduction.p_y(r), std::hypot(p.py * u / L, p.pz * v / L)) << r;
    }
    runs.push_back(Kd);
  }
  EXPECT_EQ(std::memcmp(runs[0].data(), runs[1].data(), sizeof(Matrix6)), 0);
}

TEST_F(DirectionStiffness, AFailedEvaluationGivesNoStiffnessAndItsStatus) {
  group({{0.0, 0.0, 1.0}, {0.0, 0.0, 2.0}});
  work_->response = multiplier_response;
  ctx_->options.reduction_factor_option = 2;
  stored(1, {0.8, 1.0, 0.5, 0.9});
  stored(2, {0.6, 0.7, 0.9, 1.0});
  // Row 2 fails only in the state moved up along Z; the cap itself does not move along Z.
  ctx_->arrays.row.spare[0](2) = 3;
  Matrix6 Kd;
  Kd.fill(7.0);
  Status status = 0;
  CAPSTD(*ctx_, request(), *work_, Kd, CapVector{0.0, 0.02, 0.0, 0.0, 0.0, 0.0}, CapVector{}, CapVector{}, 12, 1,
         status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(Kd, Matrix6{});
}

TEST(DirectionStiffnessDue, IterationWindowAndPureTorsion) {
  const CapVector torsion{0.0, 0.0, 0.0, 5.0e3, 0.0, 0.0};
  const CapVector torsion_and_a_trace{0.0, 1e-15, 0.0, 5.0e3, 0.0, 0.0};
  const CapVector torsion_and_shear{0.0, 2e-14, 0.0, 5.0e3, 0.0, 0.0};
  struct Case {
    int option, iteration;
    CapVector X;
    bool due;
  };
  const Case cases[] = {
      {0, 15, torsion_and_shear, false}, {1, 10, torsion_and_shear, false}, {1, 11, torsion_and_shear, true},
      {3, 20, torsion, true},            {2, 21, torsion, false},           {2, 21, torsion_and_a_trace, false},
      {2, 21, torsion_and_shear, true},  {4, 40, CapVector{}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(direction_stiffness_due(c.option, c.iteration, c.X), c.due) << c.option << " " << c.iteration;
  }
}

}  // namespace direction_stiffness_test
}  // namespace
}  // namespace quorl
