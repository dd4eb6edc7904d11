// The axial and torsional spring blocks of the curve file: flags by the depth of the segment mids, half springs
// scaled from the t-z curves, their sums, the tip's q-w curve on the compression side, and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "loadtransfer/spring_blocks.h"
#include "soil/tz_shapes.h"
#include "transfer_fixture.h"

namespace quorl {
namespace {
namespace spring_blocks_test {

using test::LayerValues;
using test::TransferFixture;
using test::TypeValues;

constexpr double f32(float x) { return static_cast<double>(x); }
constexpr double kSinglePi = 3.1415927410125732;

std::vector<std::vector<double>> records_of(const std::string& text) {
  std::vector<std::vector<double>> records;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream items(line);
    std::vector<double> v;
    for (std::string item; items >> item;) v.push_back(std::stod(item));
    records.push_back(v);
  }
  return records;
}

class SpringBlocks : public TransferFixture {
 protected:
  void SetUp() override {
    TransferFixture::SetUp();
    ASSERT_EQ(ctx_->files.open(kCurveFile, (dir_ / "curves.txt").string()), 0);
  }
  // Runs the block of row 1 into a fresh file and returns its records.
  std::vector<std::vector<double>> block(bool axial, Status& status) {
    ctx_->files.close(kCurveFile);
    EXPECT_EQ(ctx_->files.open(kCurveFile, (dir_ / "curves.txt").string(), {OpenStatus::kReplace}), 0);
    if (axial) {
      TZFILE(*ctx_, 1, status);
    } else {
      TQFILE(*ctx_, 1, status);
    }
    return records_of(file(kCurveFile, "curves.txt"));
  }
  // The drilled-shaft t-z curve (shape 1) of a pile of width D under a side friction f: movements and stress.
  static void tz_curve(double D, double f, std::vector<double>& x, std::vector<double>& t) {
    Table2<double> transfer, movement;
    Table1<double> tmax;
    ASSERT_TRUE(transfer.allocate(1, 50) && movement.allocate(1, 50) && tmax.allocate(1));
    tmax(1) = f;
    TZCRV1(1, D, transfer, movement, tmax);
    x.clear();
    t.clear();
    for (int k = 1; k <= 10; ++k) {
      x.push_back(movement(1, k));
      t.push_back(transfer(1, k));
    }
  }
};

// The 19 records of a point, numbered from 1: (-x, -y) for points 10 down to 2, then (x, y + extra) for 1 to 10.
void expect_spring(const std::vector<std::vector<double>>& r, std::size_t at, const std::vector<double>& x,
                   const std::vector<double>& y, const std::vector<double>& extra, const char* what) {
  for (int k = 1; k <= 19; ++k) {
    const std::vector<double>& v = r[at + static_cast<std::size_t>(k - 1)];
    ASSERT_EQ(v.size(), 3u) << what << " " << k;
    EXPECT_EQ(v[0], k) << what;
    const std::size_t p = static_cast<std::size_t>(k <= 9 ? 10 - k : k - 10);
    const double sign = k <= 9 ? -1.0 : 1.0;
    const double ey = sign * y[p] + (k <= 9 ? 0.0 : extra[p]);
    EXPECT_NEAR(v[1], sign * x[p], 1e-7 * std::fabs(x[p]) + 1e-300) << what << " " << k;
    EXPECT_NEAR(v[2], ey, 1e-7 * std::fabs(ey) + 1e-300) << what << " " << k;
  }
}

TEST_F(SpringBlocks, HeadAboveTheGroundHalvesSumsAndTheTip) {
  // A drilled shaft 0.5 wide in clay with a given side friction of 5 and cohesion 2 (tip capacity 9 c A = 36),
  // four segments of 30, the head 50 above the ground: mids at -35, -5, 25, 55 below the ground, the tip's test
  // depth 85. Points 1 and 2 have no spring, point 3 its lower half, point 4 both halves, the tip the half above.
  LayerValues soil;
  soil.side = 5.0;
  soil.cohesion = 2.0;
  layer(soil);
  TypeValues t;
  t.diameter = 0.5;
  type(t);
  row(1, 1, 0.0, 50.0);
  ctx_->curve_file.increments = 4;
  std::vector<double> x, tz;
  tz_curve(0.5, 5.0, x, tz);
  const double force = 0.5 * kSinglePi * 0.5 * 30.0;  // half the segment's shaft area
  // The tip: movements 0.5 times the drilled fractions, loads 36 times the clay fractions.
  const double w[] = {0.0, 0.005, 0.01, 0.015, 0.025, 0.03, 0.04, 0.05, 0.07, 0.1};
  const double q[] = {0.0, 0.395, 0.56, 0.7, 0.865, 0.9, 0.95, 0.97, 0.98, 0.99};
  const auto tip_load = [&](double m) {
    int j = 1;
    while (j < 9 && f32(static_cast<float>(w[j])) * 0.5 < m) ++j;
    const double w0 = 0.5 * f32(static_cast<float>(w[j - 1])), w1 = 0.5 * f32(static_cast<float>(w[j]));
    const double q0 = 36.0 * f32(static_cast<float>(q[j - 1])), q1 = 36.0 * f32(static_cast<float>(q[j]));
    return q0 + (q1 - q0) * (m - w0) / (w1 - w0);
  };

  for (const bool axial : {true, false}) {
    SCOPED_TRACE(axial ? "axial" : "torsional");
    ctx_->constants.pi = 0.0;
    Status status = 0;
    const std::vector<std::vector<double>> r = block(axial, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ctx_->constants.pi, kSinglePi);
    ASSERT_EQ(r.size(), 1u + 5u * 2u + 3u * 19u);
    EXPECT_EQ(r[0], (std::vector<double>{1, 5, axial ? 2.0 : 3.0}));
    EXPECT_EQ(r[1], (std::vector<double>{1, 0}));
    EXPECT_EQ(r[2], (std::vector<double>{0, 0}));
    EXPECT_EQ(r[3], (std::vector<double>{2, 30}));
    EXPECT_EQ(r[4], (std::vector<double>{0, 0}));
    std::vector<double> hx(10), hy(10), twice(10), none(10, 0.0), tip(10, 0.0);
    for (std::size_t k = 0; k < 10; ++k) {
      hx[k] = axial ? x[k] : x[k] / 0.25;
      hy[k] = axial ? tz[k] * force : tz[k] * force * 0.25;
      twice[k] = 2.0 * hy[k];
      if (axial) tip[k] = tip_load(x[k]);
    }
    const std::size_t p3 = 5, p4 = p3 + 21, p5 = p4 + 21;
    EXPECT_EQ(r[p3], (std::vector<double>{3, 60}));
    EXPECT_EQ(r[p3 + 1], (std::vector<double>{1, 19}));
    expect_spring(r, p3 + 2, hx, hy, none, "point 3");
    EXPECT_EQ(r[p4], (std::vector<double>{4, 90}));
    expect_spring(r, p4 + 2, hx, twice, none, "point 4");
    EXPECT_EQ(r[p5], (std::vector<double>{5, 120}));
    EXPECT_EQ(r[p5 + 1], (std::vector<double>{1, 19}));
    expect_spring(r, p5 + 2, hx, hy, tip, "tip");
  }
}

TEST_F(SpringBlocks, ATipFlaggedWithoutAHalfAboveGetsZeros) {
  // One segment of 120 whose mid lies 40 above the ground, while the tip's test depth (180 - 100) is below it.
  LayerValues soil;
  soil.side = 5.0;
  soil.cohesion = 2.0;
  layer(soil);
  type({});
  row(1, 1, 0.0, 100.0);
  ctx_->curve_file.increments = 1;
  for (const bool axial : {true, false}) {
    Status status = 0;
    const std::vector<std::vector<double>> r = block(axial, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(r.size(), 1u + 4u + 19u) << axial;
    EXPECT_EQ(r[2], (std::vector<double>{0, 0}));
    EXPECT_EQ(r[3], (std::vector<double>{2, 120}));
    EXPECT_EQ(r[4], (std::vector<double>{1, 19}));
    for (int k = 1; k <= 19; ++k) EXPECT_EQ(r[4 + static_cast<std::size_t>(k)], (std::vector<double>{double(k), 0, 0})) << axial;
  }
}

TEST_F(SpringBlocks, AClayTipWithoutE50EndsTheAxialBlockAtTheLastSegment) {
  // A driven pile whose last mid lies in vuggy limestone with no e50 (none by default): status 32 with its
  // warning, after the flag record of point 2; the torsional block has no tip and ends whole.
  LayerValues soil;
  soil.code = 6;
  layer(soil);
  TypeValues t;
  t.kind = 1;
  type(t);
  row(1);
  ctx_->curve_file.increments = 2;
  Status status = 0;
  std::vector<std::vector<double>> r = block(true, status);
  EXPECT_EQ(status, 32);
  ASSERT_EQ(r.size(), 1u + 2u + 19u + 2u);
  EXPECT_EQ(r.back(), (std::vector<double>{1, 19}));
  const std::string warning =
      "\n                             **** WARNING ****\n     THE VALUE OF E50 AT TIP OF PILE IS EQUAL TO ZERO, LS CURVE\n";
  EXPECT_EQ(file(kResultsFile, "results.txt"), warning);
  EXPECT_EQ(file(kRuntimeFile, "runtime.txt"), warning);
  // An earlier failure is kept.
  status = 23;
  r = block(true, status);
  EXPECT_EQ(status, 23);
  status = 0;
  r = block(false, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(r.size(), 1u + 3u * 21u);
}

TEST_F(SpringBlocks, TheTipTakesTheSoilCodeOfTheLastMid) {
  // Clay (code 1) down to 100 over sand (code 4, 0.6 rad): the one segment's mid at 60 is in the clay, the tip
  // at 120 in the sand. The tip is clay-like (9 c A = 36 with the clay fractions), not the drilled-shaft sand
  // rule (222.2 A and the sand fractions).
  LayerValues soil;
  soil.side = 5.0;
  soil.cohesion = 2.0;
  layer(soil);
  SoilCurves& s = ctx_->soil_curves;
  s.layers = 2;
  ctx_->options.soil_layers = 2;
  s.code(2) = 4;
  s.bottom(1) = s.top(2) = 100.0;
  s.bottom(2) = 2400.0;
  s.points = s.weight_points = 4;
  const double depth[] = {0.0, 100.0, 100.0, 2400.0};
  for (int p = 1; p <= 4; ++p) {
    s.depth(p) = s.weight_depth(p) = depth[p - 1];
    s.weight(p) = 0.04;
    s.cohesion(p) = 2.0;
    s.side(p) = 5.0;
    s.friction(p) = p <= 2 ? 0.0 : 0.6;
  }
  type({});
  row(1);
  ctx_->curve_file.increments = 1;
  Status status = 0;
  const std::vector<std::vector<double>> r = block(true, status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(r.size(), 1u + 2u * 21u);
  std::vector<double> x, tz;
  tz_curve(1.0, 5.0, x, tz);
  // Record 19 of the tip: the last point of the half spring plus the tip load at its movement, on the clay
  // tip curve (movements 0.05, 0.07, 0.1 at points 8 to 10; loads 36 times 0.97, 0.98, 0.99).
  const double m = x[9];
  const double w[] = {f32(0.05f), f32(0.07f), f32(0.1f)};
  const double q[] = {36.0 * f32(0.97f), 36.0 * f32(0.98f), 36.0 * f32(0.99f)};
  ASSERT_GT(m, w[0]);
  const int j = m <= w[1] ? 1 : 2;
  const double tip = q[j - 1] + (q[j] - q[j - 1]) * (m - w[j - 1]) / (w[j] - w[j - 1]);
  const double half = tz[9] * 0.5 * kSinglePi * 1.0 * 120.0;
  EXPECT_NEAR(r.back()[2], half + tip, 1e-7 * (half + tip));
}

}  // namespace spring_blocks_test
}  // namespace
}  // namespace quorl
