// Generated load-settlement and torque-rotation curves: the tip movements, the elastic shortening of a pile
// without side friction, the side friction of clay worked out along the shaft, the stored curve through the
// origin, the odd torque curve, and the failures.
#include <gtest/gtest.h>

#include <cmath>

#include "loadtransfer/curve_echo.h"
#include "loadtransfer/tzanal.h"
#include "transfer_fixture.h"

namespace quorl {
namespace {
namespace tzanal_test {

using test::LayerValues;
using test::TransferFixture;
using test::TypeValues;

constexpr double f32(float x) { return static_cast<double>(x); }

class Tzanal : public TransferFixture {};

TEST_F(Tzanal, NinthTipMovementFollowsThePileWidth) {
  struct Case {
    int units;
    double width, ninth;
  };
  const Case cases[] = {{1, 48.0, 2.4}, {1, 24.0, 2.0}, {2, 1.2, 0.06}, {2, 0.6, 0.0508}};
  for (const Case& c : cases) {
    units(c.units);
    TypeValues t;
    t.diameter = c.width;
    type(t);
    row(1);
    Status s = 0;
    int32_t n = 0;
    CurvePoints q, w;
    TZANAL(*ctx_, 1, 2, 1, 1, s, n, q, w);
    ASSERT_EQ(s, 0);
    EXPECT_EQ(n, 9);
    EXPECT_NEAR(ctx_->arrays.axial_curves.companion[2](1, 19), c.ninth, 1e-7) << c.width;
    // Without side friction or tip capacity the head follows the tip.
    EXPECT_DOUBLE_EQ(w(9), c.ninth > 0.0 ? ctx_->arrays.axial_curves.companion[2](1, 19) : 0.0);
  }
}

// A pile with no perimeter carries its tip load unchanged and shortens by Q L / (E A) over its whole length.
TEST_F(Tzanal, PileWithoutSideFrictionSettlesByTipMovementPlusShortening) {
  LayerValues soil;
  soil.tip = 100.0;  // psi
  layer(soil);
  TypeValues t;
  t.increments = 4;
  t.diameter = 24.0;
  type(t);
  row(1);
  const double EA = t.E * t.area;
  for (int branch = 1; branch <= 2; ++branch) {
    Status s = 0;
    int32_t n = 0;
    CurvePoints q, w;
    TZANAL(*ctx_, 1, branch, 1, 1, s, n, q, w);
    ASSERT_EQ(s, 0);
    const AxialCurveTable& c = ctx_->arrays.axial_curves;
    for (int k = 1; k <= 9; ++k) {
      const int p = branch == 1 ? 10 - k : 10 + k;
      const double sign = branch == 1 ? -1.0 : 1.0;
      const double tip_w = sign * c.companion[2](1, p), tip_q = sign * c.companion[3](1, p);
      EXPECT_DOUBLE_EQ(q(k), tip_q);
      EXPECT_NEAR(w(k), tip_w + tip_q * t.length / EA, 1e-12 * (1.0 + w(k)));
      EXPECT_DOUBLE_EQ(sign * c.companion[0](1, p), w(k));
    }
    if (branch == 2) {
      EXPECT_GT(q(9), 100.0);  // the compression branch bears on the whole tip area
    }
  }
}

// Soft clay with a given side friction along a drilled shaft: the stored curve runs from the largest uplift
// through the origin to the largest compression.
TEST_F(Tzanal, EchoStoresNineteenPointsThroughTheOrigin) {
  LayerValues soil;
  soil.side = 2.0;
  soil.tip = 50.0;
  layer(soil);
  TypeValues t;
  t.increments = 10;
  t.diameter = 24.0;
  t.perimeter = 75.0;
  t.E = 4e6;
  t.area = 450.0;
  type(t);
  row(1);
  row(2, 1, 0.0, 0.0, 1);
  ctx_->arrays.row.axial_curve(2) = 3;  // a user curve stays as it is
  ctx_->options.generated_axial_rows = 1;
  ctx_->arrays.row_input.gen_axial_rows(1) = 1;
  Status s = 0;
  echo_axial_curves(*ctx_, s);
  ASSERT_EQ(s, 0);
  const AxialCurveTable& c = ctx_->arrays.axial_curves;
  EXPECT_EQ(ctx_->transfer_curves.generated_axial_points, 19);
  EXPECT_EQ(c.points(1), 19);
  EXPECT_EQ(c.load(1, 10), 0.0);
  EXPECT_EQ(c.displacement(1, 10), 0.0);
  for (int p = 1; p <= 19; ++p) {
    if (p < 10) {
      EXPECT_LT(c.load(1, p), 0.0);
      EXPECT_LT(c.displacement(1, p), 0.0);
    }
    if (p > 10) {
      EXPECT_GT(c.load(1, p), 0.0);
      EXPECT_GT(c.displacement(1, p), 0.0);
    }
    // Movements rise; the loads need not, since the clay's side resistance softens past its peak.
    if (p > 1) {
      EXPECT_GT(c.displacement(1, p), c.displacement(1, p - 1)) << p;
    }
    EXPECT_EQ(c.companion[0](1, p), c.displacement(1, p));
    EXPECT_EQ(c.companion[1](1, p), c.load(1, p));
  }
  // Uplift: the side alone; compression adds the tip.
  EXPECT_LT(-c.load(1, 1), c.load(1, 19));
  EXPECT_EQ(ctx_->arrays.row.axial_curve(1), -1);
  EXPECT_EQ(ctx_->arrays.row.axial_curve(2), 3);
  EXPECT_FALSE(ctx_->files.is_open(kTzCurveFile));
  const std::string tz = test::read_file(dir_ / "tz.txt");
  EXPECT_EQ(tz.substr(0, 38), "\n           1           1           1\n");
}

TEST_F(Tzanal, TorqueCurveIsOddAndAZeroGJIsReportedInEachCall) {
  LayerValues soil;
  soil.side = 2.0;
  layer(soil);
  TypeValues t;
  t.increments = 8;
  t.diameter = 24.0;
  t.perimeter = 75.0;
  t.GJ = 0.0;
  type(t);
  row(1);
  ctx_->options.dimension = 3;
  ctx_->options.generated_torque_rows = 1;
  ctx_->arrays.row_input.gen_torque_rows(1) = 1;
  Status s = 0;
  echo_torque_curves(*ctx_, s);
  ASSERT_EQ(s, 0);
  const TorqueCurveTable& c = ctx_->arrays.torque_curves;
  EXPECT_EQ(c.points(1), 19);
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(c.moment(1, 10 - k), -c.moment(1, 10 + k));
    EXPECT_EQ(c.rotation(1, 10 - k), -c.rotation(1, 10 + k));
    EXPECT_TRUE(std::isfinite(c.rotation(1, 10 + k)));
    EXPECT_GT(c.moment(1, 10 + k), 0.0);
  }
  EXPECT_EQ(ctx_->arrays.row.torque_curve(1), -1);
  const std::string error = "\n\n       ERROR!!!     GJ(TORSIONAL RIGIDITY) IS ZERO\n\n\n";
  EXPECT_EQ(file(kResultsFile, "results.txt"), error + error);
  EXPECT_EQ(file(kRuntimeFile, "runtime.txt"), error + error);
}

// A driven pile whose tip stands in vuggy limestone without e50: no default applies.
TEST_F(Tzanal, TipWithoutE50StopsTheEchoAndClosesTheTzFile) {
  struct Case {
    bool torque;
    Status expected;
    const char* text;
  };
  const Case cases[] = {{false, 32, "LS CURVE"}, {true, 34, "TR CURVE"}};
  for (const Case& c : cases) {
    SetUp();
    LayerValues soil;
    soil.code = 6;
    soil.cohesion = 50.0;
    layer(soil);
    TypeValues t;
    t.kind = 1;
    t.diameter = 24.0;
    type(t);
    row(1);
    ctx_->options.dimension = 3;
    ctx_->options.generated_axial_rows = ctx_->options.generated_torque_rows = 1;
    ctx_->arrays.row_input.gen_axial_rows(1) = ctx_->arrays.row_input.gen_torque_rows(1) = 1;
    Status s = 0;
    if (c.torque) {
      echo_torque_curves(*ctx_, s);
    } else {
      echo_axial_curves(*ctx_, s);
    }
    EXPECT_EQ(s, c.expected);
    EXPECT_FALSE(ctx_->files.is_open(kTzCurveFile));
    const std::string warning = "\n                             **** WARNING ****\n"
                                "     THE VALUE OF E50 AT TIP OF PILE IS EQUAL TO ZERO, " + std::string(c.text) + "\n";
    EXPECT_EQ(file(kResultsFile, "results.txt"), warning);
    EXPECT_EQ(ctx_->arrays.axial_curves.points(1), 0);
  }
}

// The transfer curves of a drilled shaft in clay (cohesion c): the t-z curve of every node and the q-w curve of the
// tip, with the movements in pile widths D, read linearly and flat beyond the last point; the q-w curve goes on
// along its last segment.
struct ClayShaft {
  double c, D, A;
  double t(double v) const {
    const double z[10] = {0.0, f32(0.001f), f32(0.002f), f32(0.003f), f32(0.005f),
                          f32(0.006f), f32(0.008f), f32(0.012f), f32(0.016f), f32(0.1f)};
    const double r[10] = {0.0, f32(0.51f), f32(0.72f), f32(0.90f), f32(0.925f),
                          f32(0.945f), f32(0.955f), f32(0.925f), f32(0.90f), f32(0.835f)};
    const double fmax = f32(0.55f) * c;
    for (int p = 1; p < 10; ++p) {
      if (D * z[p] > v) return fmax * (r[p - 1] + (r[p] - r[p - 1]) * (v - D * z[p - 1]) / (D * z[p] - D * z[p - 1]));
    }
    return fmax * r[9];
  }
  double q(double u) const {
    const double w[10] = {0.0, f32(0.005f), f32(0.01f), f32(0.015f), f32(0.025f),
                          f32(0.03f), f32(0.04f), f32(0.05f), f32(0.07f), f32(0.1f)};
    const double r[10] = {0.0, f32(0.395f), f32(0.56f), f32(0.7f), f32(0.865f),
                          f32(0.9f), f32(0.95f), f32(0.97f), f32(0.98f), f32(0.99f)};
    const double Q = 9.0 * c * A;  // no tip resistance given
    int j = 9;
    for (int i = 1; i < 10; ++i) {
      if (D * w[i] >= u) {
        j = i;
        break;
      }
    }
    return Q * (r[j - 1] + (r[j] - r[j - 1]) * (u - D * w[j - 1]) / (D * w[j] - D * w[j - 1]));
  }
};

constexpr double kTipInches[9] = {f32(0.0001f), f32(0.001f), f32(0.005f), f32(0.01f), f32(0.05f),
                                  f32(0.1f),    f32(0.5f),   1.0,          2.0};

// Side friction along a stiff drilled shaft of four segments in clay: each segment's side load is read at the
// movement of its bottom, since the mid movement the segment's shortening adds stays within the tolerance.
TEST_F(Tzanal, SideFrictionOfAStiffShaftFollowsTheClayCurve) {
  LayerValues soil;
  soil.cohesion = 5.0;  // psi
  layer(soil);
  TypeValues t;
  t.increments = 4;
  t.diameter = 24.0;
  t.perimeter = 75.0;
  t.E = 4e9;
  type(t);
  row(1);
  const ClayShaft clay{5.0, 24.0, t.area};
  const double EA = t.E * t.area, h = t.length / 4;
  Status s = 0;
  int32_t n = 0;
  CurvePoints q, w;
  TZANAL(*ctx_, 1, 2, 1, 1, s, n, q, w);
  ASSERT_EQ(s, 0);
  for (int k = 1; k <= 9; ++k) {
    double Q = clay.q(kTipInches[k - 1]), wb = kTipInches[k - 1];
    for (int j = 1; j <= 4; ++j) {
      const double S = clay.t(wb) * t.perimeter * h;
      ASSERT_LE((1.5 * Q + S / 2.0) * (h / 4.0) / EA, 1e-4);  // the first guess is accepted
      wb += (Q + S / 2.0) * h / EA;
      Q += S;
    }
    EXPECT_NEAR(q(k), Q, 1e-12 * Q) << k;
    EXPECT_NEAR(w(k), wb, 1e-12 * wb) << k;
    EXPECT_GT(Q, 4 * clay.t(kTipInches[k - 1]) * t.perimeter * h);  // the side carries more than at the tip
  }
}

// A soft shaft moved beyond the last point of its t-z curve: the side resistance is uniform, the axial load grows
// linearly from the tip, and the head settles by the tip movement plus the shortening under that load.
TEST_F(Tzanal, SoftShaftBeyondItsCurvesShortensUnderALinearLoad) {
  LayerValues soil;
  soil.cohesion = 5.0;
  layer(soil);
  TypeValues t;
  t.increments = 5;
  t.diameter = 6.0;  // curves end at 0.6 in: the last two tip movements lie beyond
  t.perimeter = 20.0;
  t.E = 4e6;
  type(t);
  row(1);
  const double EA = t.E * t.area, L = t.length;
  for (int branch = 1; branch <= 2; ++branch) {
    const ClayShaft clay{5.0, t.diameter, branch == 1 ? f32(1e-4f) : t.area};
    Status s = 0;
    int32_t n = 0;
    CurvePoints q, w;
    TZANAL(*ctx_, 1, branch, 1, 1, s, n, q, w);
    ASSERT_EQ(s, 0);
    for (int k = 8; k <= 9; ++k) {
      const double u = kTipInches[k - 1], Qt = clay.q(u), side = clay.t(1e3) * t.perimeter;
      EXPECT_NEAR(q(k), Qt + side * L, 1e-12 * q(k)) << branch << " " << k;
      EXPECT_NEAR(w(k), u + (Qt * L + side * L * L / 2.0) / EA, 1e-12 * w(k)) << branch << " " << k;
    }
  }
}

// A segment whose mid movement swings without end (a perimeter entered negative turns the side load against
// the movement) stops the curve with status 36 at the pass bound; the outputs stay as they were.
TEST_F(Tzanal, SegmentThatNeverClosesEndsTheCurveWithStatus36) {
  LayerValues soil;
  soil.cohesion = 5.0;
  layer(soil);
  TypeValues t;
  t.diameter = 24.0;
  t.perimeter = -75.0;
  type(t);
  row(1);
  Status s = 0;
  int32_t n = 0;
  CurvePoints q, w;
  q(1) = w(1) = -7.0;
  TZANAL(*ctx_, 1, 2, 1, 1, s, n, q, w);
  EXPECT_EQ(s, status::kAxialConvergence);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(q(1), -7.0);
  EXPECT_EQ(w(1), -7.0);
  // The distribution block of the first tip movement has its heading and no segment line.
  const std::string ad = file(kAxialDistributionFile, "ad.txt");
  const std::string units = std::string(13, ' ') + " IN" + std::string(12, ' ') + "LBS" + std::string(16, ' ') +
                            " IN\n";
  ASSERT_GE(ad.size(), units.size());
  EXPECT_EQ(ad.substr(ad.size() - units.size()), units);
}

}  // namespace tzanal_test
}  // namespace
}  // namespace quorl
