// Elastic subgrade and user-defined p-y curves: the limited and unlimited line at its own deflections, the
// initial modulus, the depth factors, the report block; the user curves interpolated between two depths, a node
// below the last curve, the layer's resistance by the increment of the pile type, the cap pass; and the three
// modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "frame/row_log.h"
#include "input/pile_types.h"
#include "py_run_fixture.h"
#include "soil/elastic_user.h"

namespace quorl::test {
namespace {
namespace elastic_user_test {

// ---- Elastic subgrade ----

constexpr double kST = 50.0;   // maximum stress transfer (psi)
constexpr double kK = 200.0;   // subgrade modulus (pci)

class ElasticSubgrade : public CriterionTest {
 protected:
  void SetUp() override {
    CriterionTest::SetUp();
    layers(kST, kK);
  }
  void layers(double ST, double k) { soil({{12, 0.0, 120.0, ST, 0.0, k, 0.04}, {12, 120.0, 300.0, ST, 0.0, k, 0.04}}); }
};

TEST_F(ElasticSubgrade, OwnCurvesLimitedAndUnlimited) {
  ctx_->arrays.reduction.p_y(kRow) = 0.5;
  ctx_->arrays.reduction.y_y(kRow) = 2.0;
  struct Case {
    double ST;
    double step;  // own deflection step
  };
  const Case cases[] = {{kST, kST / kK / 10.0}, {0.0, kB * f32(0.003125f)}};
  report({}, true);
  for (const Case& c : cases) {
    layers(c.ST, kK);
    only_node(1, 4);
    EXPECT_EQ(run(PYELAS, 1), 0);
    EXPECT_EQ(buffer().kind, 6);
    double out = 0.0;  // the steps start from the scaled deflection of the point before
    for (int k = 1; k <= 17; ++k) {
      const double y = k == 1 ? 0.0 : out + c.step;
      out = 2.0 * y;
      const double p = c.ST > 0.0 && y >= c.ST / kK ? kB * c.ST : kB * kK * y;
      expect_close(buffer().deflection(k), out);
      expect_close(buffer().resistance(k), 0.5 * p);
    }
  }
  // With multipliers of 1 the limited curve spans 1.6 times the limit deflection, the unlimited one b/20.
  ctx_->arrays.reduction.p_y(kRow) = ctx_->arrays.reduction.y_y(kRow) = 1.0;
  layers(kST, kK);
  only_node(1, 4);
  EXPECT_EQ(run(PYELAS, 1), 0);
  expect_close(buffer().deflection(17), 1.6 * kST / kK);
  layers(0.0, kK);
  only_node(1, 4);
  EXPECT_EQ(run(PYELAS, 1), 0);
  expect_close(buffer().deflection(17), kB / 20.0, 1e-7);
}

TEST_F(ElasticSubgrade, PointsOfTheAnalysis) {
  ctx_->arrays.reduction.p_y(kRow) = 0.5;
  ctx_->arrays.reduction.y_y(kRow) = 2.0;
  const double yult = kST / kK, Es0 = kB * kK;
  struct Case {
    double y, modulus, reaction;
  };
  const Case cases[] = {
      {0.0, Es0 / 2.0, 0.0},                 // the initial modulus carries ymr but not pmr
      {1e-20, 0.5 * Es0 / 2.0, -0.5 * Es0 * 1e-20},
      {0.5 * yult, 0.5 * Es0 / 2.0, -0.5 * Es0 * 0.5 * yult},
      {yult, 0.5 * kB * kST / (yult * 2.0), -0.5 * kB * kST},  // exactly at the limit deflection: the limit
      {4.0 * yult, 0.5 * kB * kST / (4.0 * yult * 2.0), -0.5 * kB * kST},
  };
  for (const Case& c : cases) {
    deflection_.fill(c.y);
    EXPECT_EQ(run(PYELAS, 1), 0);
    expect_close(modulus_[3], c.modulus);
    expect_close(reaction_[3], c.reaction);
  }
  // At the ground surface: no spring, the reaction left alone; the layer adds no resistance.
  EXPECT_EQ(modulus_[0], 0.0);
  EXPECT_EQ(reaction_[0], -1.0);
  EXPECT_EQ(layer_slot(1), 0.0);
  // Without a modulus the limited line never reaches its limit: no resistance, and no NaN.
  layers(kST, 0.0);
  deflection_.fill(0.1);
  EXPECT_EQ(run(PYELAS, 1), 0);
  EXPECT_EQ(modulus_[3], 0.0);
  EXPECT_EQ(reaction_[3], 0.0);
}

TEST_F(ElasticSubgrade, DepthFactorsScaleTheSpring) {
  ctx_->options.depth_factor_switch = 1;
  ctx_->arrays.row.depth_factor_set(kRow) = 1;
  DepthFactorSets& f = ctx_->depth_factors;
  f.count = 1;
  f.points(1) = 2;
  f.point(1)(1, 1) = 0.0, f.point(1)(1, 2) = 1.0, f.point(1)(1, 3) = 1.0;
  f.point(1)(2, 1) = 72.0, f.point(1)(2, 2) = 0.5, f.point(1)(2, 3) = 2.0;
  // At 36 in the factors are 0.75 and 1.5.
  deflection_.fill(0.1);
  EXPECT_EQ(run(PYELAS, 1), 0);
  expect_close(modulus_[3], kB * kK * 0.75 / 1.5);
  expect_close(reaction_[3], -kB * kK * 0.1 * 0.75);
  only_node(1, 4);
  report({0.1});
  EXPECT_EQ(run(PYELAS, 1), 0);
  const auto plot = plot_points();
  ASSERT_EQ(plot.size(), 1u);
  expect_close(plot[0][0], 0.1 * 1.5, 1e-7);
  expect_close(plot[0][1], kB * kK * 0.1 * 0.75, 1e-7);
}

TEST_F(ElasticSubgrade, ReportBlockOfANode) {
  only_node(1, 4);
  report({0.1});
  EXPECT_EQ(run(PYELAS, 1), 0);
  const std::string heading =
      "\n          DEPTH BELOW GS     DIAM        ST           ES\n"
      "                FT            IN      KIP/IN**2     KIP/IN**3\n"
      "                3.00         24.000   0.50E-01      0.20E+00\n"
      "\n"
      "                                      Y                   P\n"
      "                                      IN               KIP/IN\n";
  const std::string echo = text(kEchoFile);
  EXPECT_EQ(echo.substr(0, heading.size()), heading);
  EXPECT_EQ(std::count(echo.begin() + static_cast<std::ptrdiff_t>(heading.size()), echo.end(), '\n'), 1);
}

TEST_F(ElasticSubgrade, TheThreeModesGiveTheSamePoint) {
  const double y = 0.1;
  const double p = kB * kK * y;
  only_node(1, 4);
  deflection_[3] = -y;
  EXPECT_EQ(run(PYELAS, 1), 0);
  expect_close(reaction_[3], p);
  report({y});
  EXPECT_EQ(run(PYELAS, 1), 0);
  expect_close(plot_points().at(0)[1], p, 1e-7);
  report({y}, true);
  EXPECT_EQ(run(PYELAS, 1), 0);
  EXPECT_EQ(buffer().resistance(1), p);
}

// ---- User curves ----

// Set 1: curves at 36 and 84 in (and a third at 300 when asked), each through the origin.
class UserCurves : public CriterionTest {
 protected:
  void SetUp() override {
    CriterionTest::SetUp();
    soil({{5, 0.0, 300.0}});
    ASSERT_TRUE(ctx_->input_py.allocate());
    ctx_->arrays.row.py_set(kRow) = 1;
    curves(false);
  }
  void curves(bool deep) {
    InputPyCurves& in = ctx_->input_py;
    in.curves(1) = deep ? 3 : 2;
    set_curve(1, 36.0, {0.0, 0.5, 2.0}, {0.0, 100.0, 150.0});
    set_curve(2, 84.0, {0.0, 0.5, 2.0}, {0.0, 400.0, 600.0});
    set_curve(3, 300.0, {0.0, 0.5, 2.0}, {0.0, 800.0, 1000.0});
  }
  void set_curve(int c, double depth, std::array<double, 3> y, std::array<double, 3> p) {
    InputPyCurves& in = ctx_->input_py;
    in.depth(1, c) = depth;
    in.points(1, c) = 3;
    for (int i = 1; i <= 3; ++i) {
      in.y(1, c, i) = y[static_cast<std::size_t>(i - 1)];
      in.p(1, c, i) = p[static_cast<std::size_t>(i - 1)];
    }
  }
};

// p of curve c (1, 2, 3) at y on its first segment.
double first_segment(int c, double y) { return (c == 1 ? 200.0 : c == 2 ? 800.0 : 1600.0) * y; }

TEST_F(UserCurves, InterpolatedBetweenTwoDepths) {
  ctx_->arrays.reduction.p_y(kRow) = 0.5;
  ctx_->arrays.reduction.y_y(kRow) = 2.0;
  curves(true);
  const double y = 0.25;
  deflection_.fill(y);
  EXPECT_EQ(run(PYUSER, 1), 0);
  // Node 4 on curve 1's depth, node 8 on curve 2's: each that curve alone.
  expect_close(modulus_[3], 0.5 * first_segment(1, y) / (y * 2.0));
  expect_close(modulus_[7], 0.5 * first_segment(2, y) / (y * 2.0));
  // Node 6 at 60 in, halfway: the mean modulus, and the reaction of the deeper curve alone.
  expect_close(modulus_[5], 0.5 * (0.5 * 200.0 / 2.0 + 0.5 * 800.0 / 2.0));
  expect_close(reaction_[5], -0.5 * first_segment(2, y));
  // Node 7 at 72 in: three quarters of the way down.
  expect_close(modulus_[6], 0.25 * 0.5 * 200.0 / 2.0 + 0.75 * 0.5 * 800.0 / 2.0);
  // Above the first curve the first curve holds.
  expect_close(modulus_[0], 0.5 * 200.0 / 2.0);
  // Beyond the last point a curve keeps its last value; the layer's resistance weights the curves' last values,
  // interpolated the same way, with the 12-in increment of the pile type.
  deflection_.fill(-5.0);
  EXPECT_EQ(run(PYUSER, 1), 0);
  expect_close(reaction_[5], 0.5 * 600.0);
  double R = 0.0;
  for (int k = 1; k <= kNodes; ++k) {
    const double d = kH * (k - 1);
    double end = 150.0;
    if (d > 36.0 && d <= 84.0) end = 600.0 - (600.0 - 150.0) * (84.0 - d) / 48.0;
    if (d > 84.0) end = 1000.0 - (1000.0 - 600.0) * (300.0 - d) / 216.0;
    R += end * kH;
  }
  expect_close(layer_slot(1), R);
}

TEST_F(UserCurves, ZeroDeflectionReadsTheFirstSegmentAndTheSetSignIsIgnored) {
  ctx_->arrays.row.py_set(kRow) = -1;
  ctx_->arrays.reduction.y_y(kRow) = 2.0;
  deflection_.fill(0.0);
  EXPECT_EQ(run(PYUSER, 1), 0);
  expect_close(modulus_[3], 200.0 / 2.0);
  EXPECT_EQ(reaction_[3], first_segment(1, 1e-14));  // not moving past the soil: positive
}

TEST_F(UserCurves, ANodeBelowTheLastCurveWarnsOnceAndLeavesTheRestAlone) {
  deflection_.fill(0.25);
  EXPECT_EQ(run(PYUSER, 1), 0);  // no status
  EXPECT_EQ(ctx_->state.lateral_warning.load(), 5);
  const std::string warning =
      "\n\n  -  P-Y CURVES DO NOT EXTEND THE LENGTH OF THE PILE, PILE GROUP =     1\n";
  EXPECT_EQ(text(kResultsFile), warning);
  EXPECT_EQ(text(kRuntimeFile), warning);
  EXPECT_NE(modulus_[7], -1.0);  // 84 in: the last curve
  for (int k = 9; k <= kNodes; ++k) EXPECT_EQ(modulus_[static_cast<std::size_t>(k - 1)], -1.0) << k;
  // The layer's resistance as it stood before node 9.
  double R = 0.0;
  for (int k = 1; k <= 8; ++k) {
    const double d = kH * (k - 1);
    R += (d <= 36.0 ? 150.0 : 600.0 - (600.0 - 150.0) * (84.0 - d) / 48.0) * kH;
  }
  expect_close(layer_slot(1), R);
}

TEST_F(UserCurves, CapPassGivesTheCapResistanceAndTheCurvesStartAgainForThePile) {
  curves(true);
  deflection_.fill(0.25);
  EXPECT_EQ(run(PYUSER, 1), 0);
  const auto without_cap = modulus_;
  // The cap's curve depth is 0.99 of the head level, 100 in: between curves 2 and 3.
  ctx_->arrays.row.head_level(kRow) = 100.0;
  ctx_->cap.cap_option = 1;
  ctx_->py.cap_deflection = 0.1;
  ctx_->arrays.reduction.p_y(kRow) = 1.0;
  modulus_.fill(-1.0);
  EXPECT_EQ(run(PYUSER, 1), 0);
  const double d = f32(0.99f) * 100.0;
  const double p2 = first_segment(2, 0.1), p3 = first_segment(3, 0.1);
  expect_close(ctx_->arrays.layer_nodes.cap_resistance(kRow), p3 - (p3 - p2) * (300.0 - d) / (300.0 - 84.0));
  EXPECT_EQ(modulus_, without_cap);
}

TEST_F(UserCurves, TheAnalysisAndTheReportGiveTheSamePoint) {
  // The curve modes take no soil movement; both read the deflection's magnitude.
  deflection_.fill(-0.25);
  EXPECT_EQ(run(PYUSER, 1), 0);
  const double analysis = reaction_[5];
  expect_close(analysis, 0.5 * (first_segment(2, 0.25)) * 2.0);
  ctx_->options.curve_report_option = 1;
  ctx_->case_control.curve_at_depth = 1;
  reaction_.fill(-1.0);
  EXPECT_EQ(run(PYUSER, 1), 0);
  EXPECT_EQ(reaction_[5], analysis);
}

TEST_F(UserCurves, RowsRunConcurrentlyAndWarnInRowOrder) {
  // Rows 1 to 40 alike; the odd rows use a set that ends at 84 in and warn, the even ones a set that reaches the
  // tip. Whatever the number of threads, the springs and the warnings are those of one row at a time.
  RunContext& c = *ctx_;
  constexpr int kRows = 40;
  curves(false);
  ctx_->input_py.curves(2) = 3;
  for (int cv = 1; cv <= 3; ++cv) {
    c.input_py.depth(2, cv) = c.input_py.depth(1, cv);
    c.input_py.points(2, cv) = 3;
    for (int i = 1; i <= 3; ++i) {
      c.input_py.y(2, cv, i) = c.input_py.y(1, cv, i);
      c.input_py.p(2, cv, i) = c.input_py.p(1, cv, i);
    }
  }
  c.input_py.depth(2, 3) = 300.0;
  c.options.pile_rows = kRows;
  for (int r = 1; r <= kRows; ++r) {
    c.arrays.row.pile_property(r) = kType;
    c.arrays.row.py_set(r) = r % 2 == 1 ? 1 : 2;
    c.arrays.reduction.p_y(r) = c.arrays.reduction.y_y(r) = 1.0;
    c.arrays.layer_nodes.first_node(r, 1) = 1;
    c.arrays.layer_nodes.last_node(r, 1) = kNodes;
    for (int k = 1; k <= kNodes; ++k) c.arrays.nodes.depth(r, k) = kH * (k - 1);
  }
  auto run_rows = [&](int threads, std::vector<double>& modulus) {
    modulus.assign(kRows * kNodes, -1.0);
    RowLog log(kRows);
#pragma omp parallel for schedule(static) num_threads(threads)
    for (int r = 1; r <= kRows; ++r) {
      std::array<double, kNodes> deflection{}, m1{}, m2{}, term{}, reaction{};
      deflection.fill(0.01 * r);
      NodeArray<double> row_modulus(&modulus[static_cast<std::size_t>((r - 1) * kNodes)], kNodes);
      PyWrites out = py_writes(c, LogSink(log, r));
      Status status = 0;
      PYUSER(c, out, kType, 1, status, r, r, PyNodes{deflection, row_modulus, m1, m2, term, reaction});
    }
    log.flush(c.files);
  };
  std::vector<double> m1, m8;
  run_rows(1, m1);
  const std::string once = text(kResultsFile);
  run_rows(8, m8);
  EXPECT_EQ(m1, m8);
  EXPECT_EQ(text(kResultsFile), once + once);
  std::string expected;
  for (int r = 1; r <= kRows; r += 2) {
    const std::string row = std::to_string(r);
    expected += "\n\n  -  P-Y CURVES DO NOT EXTEND THE LENGTH OF THE PILE, PILE GROUP = " +
                std::string(5 - row.size(), ' ') + row + "\n";
  }
  EXPECT_EQ(once, expected);
  EXPECT_EQ(c.state.lateral_warning.load(), 5);
}

TEST(PileTypeIncrements, TheSetUpKeepsTheIncrementOfEveryType) {
  auto ctx = std::make_unique<RunContext>();
  ctx->pile_types.type_count = 2;
  ctx->pile_types.input(1).length = 240.0;
  ctx->pile_types.input(1).increments = 20;
  ctx->pile_types.input(2).length = 100.0;
  ctx->pile_types.input(2).increments = 3;
  ctx->cap.thickness = 36.0;
  ctx->cap.spring_increments = 0;  // no cap member
  Status status = 0;
  build_section_tables(*ctx, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ctx->py.increment(1), 12.0);
  EXPECT_EQ(ctx->py.increment(2), 100.0 / 3.0);
  EXPECT_EQ(ctx->py.increment(3), 0.0);
  ctx->cap.spring_increments = 4;
  build_section_tables(*ctx, status);
  EXPECT_EQ(ctx->py.increment(3), 9.0);
}

}  // namespace elastic_user_test
}  // namespace
}  // namespace quorl::test
