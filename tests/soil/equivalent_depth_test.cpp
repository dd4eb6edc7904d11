// Equivalent depth in layered soil: the rules of each soil type, their branches and continuations, and the protocol
// the criteria follow with the per-row tables.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "frame/workarrays.h"
#include "soil/equivalent_depth.h"

namespace quorl {
namespace {
namespace equivalent_depth_test {

constexpr int kRow = 3;
constexpr double kB = 24.0;

double f32(float x) { return static_cast<double>(x); }

class EquivalentDepth : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    RunContext& c = *ctx_;
    Status s = 0;
    ALLOCA(c, s);
    ASSERT_EQ(s, 0);
    c.options.pile_rows = kRow;
    c.arrays.row.pile_property(kRow) = 1;
    c.arrays.row.head_level(kRow) = 0.0;
    c.arrays.row.ground(kRow) = 10.0;
    c.sections.type_count = 1;
    PileTypeSections& t = c.sections.type(1);
    t.sections = 1;
    t.length = 2000.0;
    t.increments = 100;
    t.bottom(1) = 2000.0;
    t.diameter.top(1) = t.diameter.bottom(1) = kB;
    // Layer 1 from 10 to 110 (clay), layer 2 from 110 to 400 of the code under test.
    SoilCurves& soil = c.soil_curves;
    soil.layers = 2;
    soil.code(1) = 1;
    soil.top(1) = 10.0;
    soil.bottom(1) = 110.0;
    soil.top(2) = 110.0;
    soil.bottom(2) = 400.0;
    c.case_control.loading = 1;
    c.options.layered_soil_option = 1;
    // The ground level stands in the slot while the criteria run.
    c.arrays.layer_nodes.ground_below_head(kRow) = 10.0;
  }
  // he of layer 2 for a resistance X of layer 1.
  double he(int32_t code, double X, const EqDepthSoil& soil) {
    RunContext& c = *ctx_;
    c.soil_curves.code(2) = code;
    layer_resistance(c.arrays.layer_nodes, kRow, 1) = X;
    LogSink sink(c.files);
    PyWrites out = py_writes(c, sink);
    EQDEPTH(c, out, kRow, 2, 1, soil);
    return equivalent_top(c.arrays.layer_nodes, kRow, 2);
  }
  static EqDepthSoil clay(double c, double ca, double b, double gamma) {
    EqDepthSoil s;
    s.c = c;
    s.ca = ca;
    s.b = b;
    s.gamma = gamma;
    s.J = 0.5;
    return s;
  }
  static EqDepthSoil sand(double phi_degrees) {
    EqDepthSoil s;
    const double pi = 3.141592653589793;
    s.phi = phi_degrees * pi / 180.0;
    s.alpha = s.phi / 2.0;
    s.beta = pi / 4.0 + s.phi / 2.0;
    s.K0 = 0.4;
    s.Ka = std::pow(std::tan(pi / 4.0 - s.phi / 2.0), 2);
    s.T = std::pow(std::tan(s.beta), 2);
    s.b = kB;
    s.gamma = 0.04;
    s.c = 1.0;
    s.z0 = 50.0;
    s.a_depths = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0};
    return s;
  }
  void cyclic() { ctx_->case_control.loading = 0; }

  std::unique_ptr<RunContext> ctx_;
};

TEST_F(EquivalentDepth, NoResistanceAboveGivesTheSurfaceForEveryRule) {
  const int32_t codes[] = {1, 2, 3, 4, 7, 8, 9, 10, 13, 14, 0};
  for (int32_t code : codes) {
    EqDepthSoil s = code == 4 || code == 7 || code == 8 ? sand(35.0) : clay(10.0, 5.0, kB, 0.04);
    EXPECT_EQ(he(code, 0.0, s), 0.0) << code;
  }
}

TEST_F(EquivalentDepth, ClayAndRockRulesOnBothSidesOfTheirTransition) {
  struct Case {
    int32_t code;
    EqDepthSoil soil;
    double X, expected;
  };
  EqDepthSoil rock = clay(100.0, 0.0, 10.0, 0.0);
  const Case cases[] = {
      {1, clay(10.0, 0.0, kB, 0.04), 1e5, 98.62795603049416},
      {1, clay(10.0, 0.0, kB, 0.04), 5e5, 312.01839423315937},
      {13, clay(10.0, 0.0, kB, 0.04), 5e5, 312.01839423315937},  // J = 0.5 is plain soft clay
      {3, clay(20.0, 15.0, kB, 0.04), 2e5, 100.47270327399401},
      {10, clay(20.0, 15.0, kB, 0.04), 2e6, 549.1855907001892},
      {9, rock, 5e4, 20.52130974538804},
      {9, rock, 2e5, 50.576924038003924},
  };
  for (const Case& c : cases) EXPECT_NEAR(he(c.code, c.X, c.soil), c.expected, 1e-9) << c.code << " " << c.X;
  // At 9.3 q b^2 both weak-rock branches give 3b.
  EXPECT_NEAR(he(9, 9.3 * 100.0 * 100.0, rock), 30.0, 3e-7);
}

TEST_F(EquivalentDepth, CyclicSoftClayIsContinuousAtItsTransition) {
  cyclic();
  const EqDepthSoil s = clay(10.0, 0.0, kB, 0.04);
  const double f = f32(0.72f);
  const double xr = 6.0 * 240.0 / (5.0 + 0.96);
  const double a = 0.25 * 10.0 + 0.5 * 0.96;
  const double I = f * (a * xr + 720.0) * xr;
  EXPECT_NEAR(he(1, 5e5, s), 402.0389575895031, 1e-9);
  EXPECT_NEAR(he(1, I, s), xr, 1e-9);
  EXPECT_NEAR(he(1, I * (1.0 - 1e-9), s), xr, 1e-5);
  // The shallow part integrates the cyclic resistance: f (a he^2 + 3cb he) = X.
  const double h = he(1, 1e5, s);
  EXPECT_NEAR(f * (a * h * h + 720.0 * h), 1e5, 1e-6);
}

TEST_F(EquivalentDepth, SandFamilyStepsAndTheirDeepContinuation) {
  EXPECT_NEAR(he(8, 1e5, sand(35.0)), 119.67381938107712, 1e-9);
  // Past the stepped range each rule continues linearly with its deep resistance.
  const EqDepthSoil s = sand(35.0);
  const double tphi = std::tan(s.phi);
  const double E = s.T * s.T * (s.T + s.K0 * tphi) - s.Ka;
  const double deep_api = f32(0.88f) * s.z0 * E * s.gamma * s.b;
  EXPECT_NEAR(he(8, 2e9, s) - he(8, 1e9, s), 1e9 / deep_api, 1e-6);
  EXPECT_NEAR(he(4, 2e9, s) - he(4, 1e9, s), 1e9 / (f32(0.88f) * s.b * s.gamma * E * s.z0), 1e-6);
  EXPECT_NEAR(he(7, 2e9, s) - he(7, 1e9, s), 1e9 / (deep_api + 9.0 * s.c * s.b), 1e-6);
  // Inside the steps a larger resistance above gives a deeper equivalent top.
  EXPECT_LT(he(4, 1e4, s), he(4, 1e5, s));
  EXPECT_GT(he(4, 1e4, s), 0.0);
}

TEST_F(EquivalentDepth, StiffClayWithFreeWaterContinuesWithItsDeepResistance) {
  // xr = 108 * 12 / (0.48 + 2.83) is 32 diameters: the last step reads the flat ends of both tables.
  ctx_->sections.type(1).diameter.top(1) = ctx_->sections.type(1).diameter.bottom(1) = 12.0;
  const EqDepthSoil s = clay(10.0, 1.0, 12.0, 0.04);
  const double As = f32(0.6f), Ac = f32(0.3f);
  const double F_static = f32(1.225f) * std::sqrt(As) - f32(0.411f) - 0.75 * As;
  const double F_cyclic = f32(0.936f) * Ac - f32(0.418f) * As;
  EXPECT_NEAR(he(2, 2e8, s) - he(2, 1e8, s), 1e8 / (11.0 * 10.0 * F_static * 12.0), 1e-6);
  cyclic();
  EXPECT_NEAR(he(2, 2e8, s) - he(2, 1e8, s), 1e8 / (11.0 * 10.0 * F_cyclic * 12.0), 1e-6);
}

TEST_F(EquivalentDepth, ProtocolComputesOncePerRowAndLayerWhereTheOptionsAskForIt) {
  RunContext& c = *ctx_;
  LogSink sink(c.files);
  PyWrites out = py_writes(c, sink);
  LayerNodeRange& slots = c.arrays.layer_nodes;
  c.soil_curves.code(2) = 4;
  EXPECT_FALSE(equivalent_depth_due(c, out, kRow, 1));  // the first layer works with its actual depth
  EXPECT_TRUE(equivalent_depth_due(c, out, kRow, 2));
  equivalent_top(slots, kRow, 2) = 37.0;
  EXPECT_FALSE(equivalent_depth_due(c, out, kRow, 2));  // computed already
  // The limit of a computed value is the single-precision 1e-6, 9.999999974752427e-07.
  equivalent_top(slots, kRow, 2) = 9.99999998e-7;
  EXPECT_FALSE(equivalent_depth_due(c, out, kRow, 2));
  equivalent_top(slots, kRow, 2) = 9.99999997e-7;
  EXPECT_TRUE(equivalent_depth_due(c, out, kRow, 2));
  equivalent_top(slots, kRow, 2) = 37.0;
  EXPECT_EQ(effective_depth(c, out, kRow, 2, 150.0), 150.0 - 110.0 + 37.0);
  EXPECT_EQ(effective_depth(c, out, kRow, 1, 50.0), 40.0);

  // The curve reports never compute it.
  equivalent_top(slots, kRow, 2) = 0.0;
  c.options.curve_report_option = 1;
  EXPECT_FALSE(equivalent_depth_due(c, out, kRow, 2));
  c.options.curve_report_option = 0;
  // Without layered soil, or below a layer of the same type under the type-change rule: the actual depth.
  c.options.layered_soil_option = 0;
  EXPECT_FALSE(equivalent_depth_due(c, out, kRow, 2));
  EXPECT_EQ(equivalent_top(slots, kRow, 2), 100.0);
  EXPECT_EQ(effective_depth(c, out, kRow, 2, 150.0), 140.0);
  c.options.layered_soil_option = 1;
  c.options.type_change_rule = 1;
  equivalent_top(slots, kRow, 2) = 0.0;
  c.soil_curves.code(2) = 1;
  EXPECT_FALSE(equivalent_depth_due(c, out, kRow, 2));
  EXPECT_EQ(equivalent_top(slots, kRow, 2), 100.0);
  equivalent_top(slots, kRow, 2) = 0.0;
  c.soil_curves.code(2) = 3;
  EXPECT_TRUE(equivalent_depth_due(c, out, kRow, 2));

  // Weights of the running resistance: a node spacing of 10 in a layer from 110 to 140.
  EXPECT_EQ(layer_weight(110.0, 110.0, 140.0, 10.0), 0.0);  // the first node at the top
  EXPECT_EQ(layer_weight(115.0, 110.0, 140.0, 10.0), 5.0);
  EXPECT_EQ(layer_weight(125.0, 110.0, 140.0, 10.0), 10.0);
  EXPECT_EQ(layer_weight(135.0, 110.0, 140.0, 10.0), 15.0);  // the last node takes the rest of the layer
}

}  // namespace equivalent_depth_test
}  // namespace
}  // namespace quorl
