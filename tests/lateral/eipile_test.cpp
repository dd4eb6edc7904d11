// Bending stiffness from curvature: an elastic section with a plastic moment, bilinear moment-curvature sets
// (before, at and past the break, levels taken at zero axial load, non-symmetric sections) and sets of curves by
// axial load, each on a pile bent to one uniform curvature.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frame/channels.h"
#include "lateral/eipile.h"
#include "reports/moment_curve_warnings.h"
#include "loadtransfer/transfer_fixture.h"

namespace quorl {
namespace {
namespace eipile_test {

constexpr int kIncrements = 4;
constexpr double kH = 25.0;
constexpr double kIncoming = 7.0e5;  // the stiffness the solver hands in

using Points = std::vector<std::pair<double, double>>;  // (curvature, moment)

class Eipile : public test::TransferFixture {
 protected:
  void SetUp() override {
    TransferFixture::SetUp();
    ASSERT_TRUE(ctx_->moment_sets.allocate());
    test::TypeValues t;
    t.length = kIncrements * kH;
    t.increments = kIncrements;
    type(t);
    row(1);
    ctx_->py.increment(1) = kH;
    for (int k = 1; k <= kIncrements + 1; ++k) ctx_->arrays.nodes.coordinate(1, k) = (k - 1) * kH;
  }

  PileTypeSections& section() { return ctx_->sections.type(1); }

  // Curve `level` of set s at axial load P; with `bilinear` its points are the set's bilinear entry.
  void curve(int s, int level, double P, const Points& p, bool bilinear) {
    MomentCurvatureSets& m = ctx_->moment_sets;
    m.set_count = std::max(m.set_count, s);
    m.curves(s) = std::max(m.curves(s), level);
    m.bilinear(s) = bilinear ? 1 : 0;
    m.axial_load(s, level) = P;
    const int n = static_cast<int>(p.size());
    (bilinear ? m.bilinear_points : m.points)(s, level) = n;
    for (int j = 1; j <= n; ++j) {
      (bilinear ? m.bilinear_curvature : m.curvature)(s, level, j) = p[j - 1].first;
      (bilinear ? m.bilinear_moment : m.moment)(s, level, j) = p[j - 1].second;
    }
  }

  // EIPILE on the pile bent to curvature phi everywhere: the stiffness and mark of every real node, which must
  // all agree; slots outside 4..8 keep their values.
  std::pair<double, int> run(double phi, int axis = 0, double N = 0.0, int mark_in = 0) {
    NodeValues EI, y;
    HingeMarks hinge;
    for (int i = 1; i <= kMaxNodes; ++i) {
      EI(i) = kIncoming;
      hinge(i) = mark_in;
      const double x = (i - 4) * kH;
      y(i) = 0.5 * phi * x * x;
    }
    EIPILE(*ctx_, 1, axis, N, EI, y, hinge);
    for (int i = 5; i <= kIncrements + 4; ++i) {
      EXPECT_NEAR(EI(i), EI(4), 1e-9 * std::abs(EI(4))) << i;
      EXPECT_EQ(hinge(i), hinge(4)) << i;
    }
    EXPECT_EQ(EI(3), kIncoming);
    EXPECT_EQ(EI(kIncrements + 5), kIncoming);
    EXPECT_EQ(hinge(kIncrements + 5), mark_in);
    return {EI(4), hinge(4)};
  }
};

struct Expect {
  double phi;
  double EI;
  int mark;
};

void expect(const std::pair<double, int>& got, const Expect& e) {
  EXPECT_NEAR(got.first, e.EI, 1e-9 * e.EI) << e.phi;
  EXPECT_EQ(got.second, e.mark) << e.phi;
}

TEST_F(Eipile, ElasticSectionWithAPlasticMomentIsElasticPerfectlyPlastic) {
  PileTypeSections& s = section();
  s.capacity_flag(1) = 1;
  s.Mpz.top(1) = s.Mpz.bottom(1) = 1000.0;
  s.curvature_z.top(1) = s.curvature_z.bottom(1) = 1e-3;  // elastic EI 1e6
  s.Mpy.top(1) = s.Mpy.bottom(1) = 300.0;
  s.curvature_y.top(1) = s.curvature_y.bottom(1) = 2e-3;  // elastic EI 1.5e5
  const Expect z[] = {{0.0, 1e6, 0}, {1e-16, 1e6, 0}, {5e-4, 1e6, 0}, {1e-3, 1e6, 1}, {4e-3, 2.5e5, 1},
                      {-4e-3, 2.5e5, 1}};
  for (const Expect& e : z) expect(run(e.phi, 0), e);
  const Expect y[] = {{1e-3, 1.5e5, 0}, {6e-3, 5e4, 1}};
  for (const Expect& e : y) expect(run(e.phi, 1), e);

  // Without a plastic moment the section keeps the stiffness it has.
  s.capacity_flag(1) = 0;
  expect(run(4e-3, 0, 0.0, 1), {4e-3, kIncoming, 0});

  // A yield curvature of 0 on a straight pile: nothing before the first node, so it keeps its own stiffness.
  s.capacity_flag(1) = 1;
  s.curvature_z.top(1) = s.curvature_z.bottom(1) = 0.0;
  expect(run(0.0, 0), {0.0, kIncoming, 1});
}

TEST_F(Eipile, BilinearSetBeforeAtAndPastTheBreak) {
  section().eiz_index(1) = 1;
  // One level: yield at curvature 2e-3 and moment 500 (secant 2.5e5).
  curve(1, 1, 0.0, {{0.0, 0.0}, {2e-3, 500.0}, {1e-2, 500.0}}, true);
  const Expect cases[] = {{0.0, 2.5e5, 0}, {1e-3, 2.5e5, 0}, {2e-3, 2.5e5, 1}, {5e-3, 1e5, 1}, {-5e-3, 1e5, 1}};
  // The axial load does not matter for a bilinear set.
  for (const Expect& e : cases) expect(run(e.phi, 0, 1e4), e);

  // Two levels about zero axial load: the yield values midway, moment 600 at curvature 3e-3.
  curve(1, 1, -100.0, {{0.0, 0.0}, {2e-3, 400.0}, {1e-2, 400.0}}, true);
  curve(1, 2, 100.0, {{0.0, 0.0}, {4e-3, 800.0}, {1e-2, 800.0}}, true);
  expect(run(1e-3), {1e-3, 2e5, 0});
  expect(run(6e-3), {6e-3, 1e5, 1});
  // Every level in compression: the first level alone.
  ctx_->moment_sets.axial_load(1, 1) = 50.0;
  expect(run(1e-3), {1e-3, 2e5, 0});
  expect(run(8e-3), {8e-3, 5e4, 1});
}

TEST_F(Eipile, NonSymmetricBilinearSetYieldsByTheSenseOfBending) {
  ctx_->options.nonsymmetric_switch = 1;
  section().eiz_index(1) = 1;
  // Negative bending yields at (-1e-3, -200), positive at (4e-3, 600).
  curve(1, 1, 0.0, {{-1e-2, -200.0}, {-1e-3, -200.0}, {0.0, 0.0}, {4e-3, 600.0}, {1e-2, 600.0}}, true);
  const Expect cases[] = {{-5e-4, 2e5, 0}, {-1e-3, 2e5, 1}, {-4e-3, 5e4, 1},
                          {0.0, 1.5e5, 0}, {2e-3, 1.5e5, 0}, {6e-3, 1e5, 1}};
  for (const Expect& e : cases) expect(run(e.phi), e);
}

TEST_F(Eipile, CurveSetFollowsTheAxialLoadWithoutExtrapolation) {
  section().eiz_index(1) = 2;
  curve(2, 1, 0.0, {{1e-3, 100.0}, {3e-3, 200.0}}, false);
  curve(2, 2, 200.0, {{1e-3, 200.0}, {3e-3, 400.0}}, false);
  struct Case {
    double N, phi, EI;
  };
  const Case cases[] = {
      {0.0, 5e-4, 1e5},             // before the first point: its secant
      {0.0, 2e-3, 150.0 / 2e-3},    // between the points
      {0.0, 9e-3, 200.0 / 3e-3},    // past the last point: the last point's secant
      {-50.0, 2e-3, 150.0 / 2e-3},  // below the first level: the first level
      {300.0, 2e-3, 300.0 / 2e-3},  // above the last level: the last level
      {100.0, 2e-3, 225.0 / 2e-3},  // midway between the levels
      {150.0, 0.0, 175.0 / 1e-3},   // straight: the first point's secant at each level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.N);
    // The hinge mark is left as it was.
    expect(run(c.phi, 0, c.N, 1), {c.phi, c.EI, 1});
  }
}

TEST_F(Eipile, APastTheEndOfACurveSetIsToldWithTheEndsMoment) {
  section().eiz_index(1) = 2;
  section().eiy_index(1) = 1;
  curve(1, 1, 0.0, {{0.0, 0.0}, {2e-3, 400.0}, {1e-2, 400.0}}, true);
  curve(2, 1, 0.0, {{1e-3, 100.0}, {3e-3, 200.0}}, false);
  curve(2, 2, 200.0, {{1e-3, 200.0}, {3e-3, 400.0}}, false);
  struct Case {
    int axis;
    double N, phi;
    bool past;
    double end;
  };
  const Case cases[] = {
      {0, 0.0, 2e-3, false, 0.0},    // within the curve
      {0, 0.0, 3e-3, false, 0.0},    // at its last point
      {0, 0.0, 9e-3, true, 200.0},   // past it: the last point's moment
      {0, 300.0, 9e-3, true, 400.0}, // above the last level: its curve
      {0, 100.0, 9e-3, true, 300.0}, // midway between the levels: the ends' moments interpolated
      {1, 0.0, 5e-2, false, 0.0},    // a bilinear set holds its yield moment: nothing grows past an end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phi);
    double end = 0.0;
    EXPECT_EQ(past_curve_end(*ctx_, 1, c.axis, c.N, 0.0, c.phi, end), c.past);
    if (c.past) {
      EXPECT_DOUBLE_EQ(end, c.end);
    }
  }
  // Below a negative first curvature of a non-symmetric section: the first point's end.
  ctx_->options.nonsymmetric_switch = 1;
  curve(2, 1, 0.0, {{-2e-3, -300.0}, {0.0, 0.0}, {3e-3, 200.0}}, false);
  double end = 0.0;
  EXPECT_TRUE(past_curve_end(*ctx_, 1, 0, 0.0, 0.0, -5e-3, end));
  EXPECT_DOUBLE_EQ(end, -300.0);
  EXPECT_FALSE(past_curve_end(*ctx_, 1, 0, 0.0, 0.0, -1e-3, end));
}

// The warning after a pile's tables: the largest moment past the curve's end in each direction, against the end's
// moment, at its depth; nothing for a direction within its curve.
TEST_F(Eipile, AMomentPastTheEndOfItsCurveIsWarnedAfterThePilesTables) {
  section().eiz_index(1) = 2;
  section().eiy_index(1) = 2;
  curve(2, 1, 0.0, {{0.0, 0.0}, {1e-3, 1000.0}, {4e-3, 2000.0}}, false);  // last secant 5e5
  PileResultRecord r{};
  const double moments[] = {1333.0, -3000.0, -4000.0, 2500.0, 0.0};  // nodes 4 to 8, about z
  const double rigidity[] = {1333.0 / 2e-3, 5e5, 5e5, 5e5, 5e5};
  for (int k = 4; k <= 8; ++k) {
    r(9)(k) = moments[k - 4];
    r(20)(k) = rigidity[k - 4];
    r(10)(k) = 1500.0;  // about y: within the curve, at curvature 1.5e-3
    r(21)(k) = 1e6;
  }
  auto warned = [&](int dimension) {
    ctx_->options.dimension = dimension;
    FileLayer f;
    f.open_memory(kResultsFile);
    moment_curve_warnings(*ctx_, f, 1, 8, kH, r);
    std::string text;
    f.take_text(kResultsFile, text);
    return text;
  };
  const std::string unit =
      "\n"
      "     ** WARNING **  MOMENT BEYOND THE MOMENT-CURVATURE CURVE  PILE GROUP    1\n"
      "                    MOMENT Z=  0.4000E+04 >   0.2000E+04     DEPTH=  0.4167E+01\n";
  EXPECT_EQ(warned(3), unit);
  const std::string plane =
      "\n"
      "     ** WARNING **  MOMENT BEYOND THE MOMENT-CURVATURE CURVE  PILE GROUP    1\n"
      "                    MOMENT  =  0.4000E+04 >   0.2000E+04     DEPTH=  0.4167E+01\n";
  EXPECT_EQ(warned(2), plane);
  // Within the curve everywhere: no line.
  for (int k = 4; k <= 8; ++k) {
    r(9)(k) = 1000.0;
    r(20)(k) = 1e6;
  }
  EXPECT_EQ(warned(3), "");
}

}  // namespace eipile_test
}  // namespace
}  // namespace quorl
