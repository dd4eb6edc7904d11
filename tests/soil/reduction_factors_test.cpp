// p-multipliers of closely spaced piles: the pair factors abreast, in line and skewed, the row means, coincident
// heads, and the echo of the factors by the reduction-factor option.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "frame/workarrays.h"
#include "input/labels.h"
#include "soil/reduction_factors.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace reduction_factors_test {

constexpr double kB = 24.0;  // pile diameter

double f32(float x) { return static_cast<double>(x); }
double abreast(double w) { return std::min(f32(0.64f) * std::pow(w, f32(0.34f)), 1.0); }
double leading(double t) { return std::min(f32(0.70f) * std::pow(t, f32(0.26f)), 1.0); }
double trailing(double t) { return std::min(f32(0.48f) * std::pow(t, f32(0.38f)), 1.0); }

struct Row {
  double y, z;
  double piles = 1.0;
  double spacing = 0.0;
};

class ReductionFactorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    Status s = 0;
    ALLOCA(*ctx_, s);
    ASSERT_EQ(s, 0);
    ctx_->options.unit_system = 1;
    UNITS(ctx_->labels, 1, 0);
    ctx_->sections.type_count = 2;
    ctx_->sections.type(1).diameter.top(1) = kB;
    ctx_->sections.type(2).diameter.top(1) = 2.0 * kB;
  }
  void rows(int dimension, const std::vector<Row>& list) {
    RunContext& c = *ctx_;
    c.options.dimension = dimension;
    c.options.pile_rows = static_cast<int32_t>(list.size());
    int r = 0;
    for (const Row& row : list) {
      ++r;
      c.arrays.row.head_y(r) = row.y;
      c.arrays.row.head_z(r) = row.z;
      c.arrays.row.pile_count(r) = row.piles;
      c.arrays.row.spacing(r) = row.spacing;
      c.arrays.row.pile_property(r) = 1;
      c.arrays.row.head_lateral(r) = -99.0;
    }
  }
  double p_y(int r) const { return ctx_->arrays.reduction.p_y(r); }
  double p_z(int r) const { return ctx_->arrays.reduction.p_z(r); }

  std::unique_ptr<RunContext> ctx_;
};

TEST_F(ReductionFactorsTest, PairFactorsAbreastInLineAndSkewed) {
  struct Case {
    const char* what;
    std::vector<Row> rows;
    double sign;
    std::vector<double> expected;  // p-multipliers along Y of the rows
  };
  const Case cases[] = {
      {"single pile", {{0.0, 0.0}}, 1.0, {1.0}},
      {"abreast 3b", {{0.0, 0.0}, {0.0, 3 * kB}}, 1.0, {abreast(3.0), abreast(3.0)}},
      {"abreast 5b capped", {{0.0, 0.0}, {0.0, 5 * kB}}, 1.0, {1.0, 1.0}},
      {"abreast 6b", {{0.0, 0.0}, {0.0, 6 * kB}}, 1.0, {1.0, 1.0}},
      {"in line 3b", {{0.0, 0.0}, {3 * kB, 0.0}}, 1.0, {trailing(3.0), leading(3.0)}},
      {"in line 3b backwards", {{0.0, 0.0}, {3 * kB, 0.0}}, -1.0, {leading(3.0), trailing(3.0)}},
      {"in line 9b", {{0.0, 0.0}, {9 * kB, 0.0}}, 1.0, {1.0, 1.0}},
      {"three in line", {{0.0, 0.0}, {3 * kB, 0.0}, {6 * kB, 0.0}}, 1.0,
       {0.6910126554829014, 0.6787297045688372, 0.9314285683778132}},
      {"skewed 45 degrees", {{0.0, 0.0}, {3 * kB, 3 * kB}}, 1.0, {0.9195141802829637, 1.0}},
  };
  for (const Case& c : cases) {
    rows(3, c.rows);
    REDFACY(*ctx_, c.sign);
    for (std::size_t r = 1; r <= c.expected.size(); ++r) {
      EXPECT_NEAR(p_y(static_cast<int>(r)), c.expected[r - 1], 1e-12) << c.what << " row " << r;
      EXPECT_EQ(ctx_->arrays.reduction.y_y(static_cast<int>(r)), 1.0);
    }
  }
  // The figures quoted to four decimals.
  EXPECT_NEAR(abreast(3.0), 0.9298, 5e-5);
  EXPECT_NEAR(leading(3.0), 0.9314, 5e-5);
  EXPECT_NEAR(trailing(3.0), 0.7287, 5e-5);
}

TEST_F(ReductionFactorsTest, TwoDimensionalRowsSpreadTheirPilesAcrossThePlane) {
  // Three piles 3b apart stand abreast for movement along Y, in line along Z.
  rows(2, {{0.0, 0.0, 3.0, 3 * kB}});
  REDFACY(*ctx_, 1.0);
  // The middle pile has a neighbour 3b away on each side, the outer ones one at 3b and one at 6b (no effect).
  const double a = abreast(3.0);
  EXPECT_NEAR(p_y(1), (a * a + 2.0 * a) / 3.0, 1e-12);
  EXPECT_NEAR(p_y(1), 0.9080747713833212, 1e-12);
  EXPECT_EQ(ctx_->arrays.row.head_lateral(1), 0.0);
  // Two piles at +-1.5b: along Z the one at +1.5b leads.
  rows(2, {{5.0, 0.0, 2.0, 3 * kB}});
  REDFACZ(*ctx_, 1.0);
  EXPECT_NEAR(p_z(1), 0.5 * (leading(3.0) + trailing(3.0)), 1e-12);
  EXPECT_EQ(ctx_->arrays.row.head_lateral(1), 5.0);
  // The mean diameter of the pair when asked for: 3 * 24 apart is 2 diameters of 36.
  rows(3, {{0.0, 0.0}, {0.0, 3 * kB}});
  ctx_->arrays.row.pile_property(2) = 2;
  ctx_->options.reduction_diameter_switch = 1;
  REDFACY(*ctx_, 1.0);
  EXPECT_NEAR(p_y(1), abreast(2.0), 1e-12);
}

TEST_F(ReductionFactorsTest, CoincidentHeadsAndEmptyRowsKeepTheirResistance) {
  // Rows 1 and 3 start from the same head point; row 2 has no pile; row 4 stands 3b away from both.
  rows(2, {{0.0, 0.0, 1.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, {3 * kB, 0.0, 1.0}});
  REDFACY(*ctx_, 1.0);
  EXPECT_NEAR(p_y(1), trailing(3.0), 1e-12);
  EXPECT_EQ(p_y(2), 1.0);
  EXPECT_EQ(ctx_->arrays.row.head_lateral(2), -99.0);
  EXPECT_NEAR(p_y(3), trailing(3.0), 1e-12);
  EXPECT_NEAR(p_y(4), leading(3.0) * leading(3.0), 1e-12);
  EXPECT_EQ(coincident_piles(*ctx_), (std::vector<RowPair>{{1, 3}}));
  // A row of three piles at no spacing: its piles coincide with each other, named once.
  rows(2, {{0.0, 0.0, 3.0, 0.0}});
  REDFACY(*ctx_, 1.0);
  EXPECT_EQ(p_y(1), 1.0);
  EXPECT_EQ(coincident_piles(*ctx_), (std::vector<RowPair>{{1, 1}}));
}

// ---- The echo ----

const std::string kHeading = "\n\n\n     * TABLE K *   REDUCTION FACTORS        \n";
const std::string kTitle = "\n       REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS";
const std::string kColumns = std::string(40, ' ') + "\n       " + "     GROUP NO     P-FACTOR     Y-FACTOR        \n\n";

std::string factor_row(int r, const std::string& p, const std::string& y) {
  return std::string(12, ' ') + "    " + std::to_string(r) + "     " + p + " " + y + " \n";
}

class ReductionEcho : public ReductionFactorsTest {
 protected:
  void SetUp() override {
    ReductionFactorsTest::SetUp();
    ASSERT_EQ(ctx_->files.open(kEchoFile, (dir_ / "echo.txt").string()), 0);
  }
  std::string echo() {
    Status s = 0;
    echo_reduction_factors(*ctx_, s);
    EXPECT_EQ(s, 0);
    ctx_->files.flush(kEchoFile);
    return test::read_file(dir_ / "echo.txt");
  }
  void load(double hy, double hz, double mz = 0.0, double my = 0.0) {
    LoadCase& lc = ctx_->cases.cases(1);
    lc.load_count = 1;
    lc.scale = 1.0;
    lc.loads(1, 2) = hy;
    lc.loads(1, 4) = hz;
    lc.loads(1, 3) = mz;
    lc.loads(1, 5) = my;
  }
  test::TempDir dir_;
};

TEST_F(ReductionEcho, NotConsidered) {
  rows(2, {{0.0, 0.0, 2.0, 3 * kB}});
  ctx_->options.reduction_factor_option = 0;
  EXPECT_EQ(echo(), kHeading + "\n       REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS\n"
                               "       ARE NOT CONSIDERED        \n\n");
}

TEST_F(ReductionEcho, TwoDimensionalComputedAndGiven) {
  rows(2, {{0.0, 0.0, 2.0, 3 * kB}, {10 * kB, 0.0, 1.0}});
  ctx_->options.reduction_factor_option = 1;
  load(-100.0, 0.0);
  EXPECT_EQ(echo(), kHeading + "\n       PILE DIAMETER =     24.000  IN\n" + kTitle + "\n" + kColumns +
                        factor_row(1, "      0.9298", "      1.0000") + factor_row(2, "      1.0000", "      1.0000"));

  // Factors given with the rows are printed as they stand, without the diameter.
  ctx_->options.reduction_factor_option = 2;
  ctx_->arrays.reduction.p_y(1) = 0.5;
  ctx_->arrays.reduction.y_y(1) = 2.0;
  ctx_->files.close(kEchoFile);
  ASSERT_EQ(ctx_->files.open(kEchoFile, (dir_ / "echo.txt").string()), 0);
  EXPECT_EQ(echo(), kHeading + kTitle + "\n" + kColumns + factor_row(1, "      0.5000", "      2.0000") +
                        factor_row(2, "      1.0000", "      1.0000"));
}

TEST_F(ReductionEcho, ThreeDimensionalFromLoadCaseOneCombinesBothDirections) {
  // Two piles 3b apart along Y; load case 1 pushes along -Y and +Z equally.
  rows(3, {{0.0, 0.0}, {3 * kB, 0.0}});
  ctx_->options.reduction_factor_option = 1;
  load(-50.0, 50.0);
  const std::string text = echo();
  const std::string y_table = kTitle + " ALONG Y-DIRECTION\n       ESTIMATED ASSUMING MOVEMENT IN THE DIRECTION OF Y-FORCE (-)\n" +
                              kColumns + factor_row(1, "      0.9314", "      1.0000") +
                              factor_row(2, "      0.7287", "      1.0000");
  const std::string z_table = kTitle + " ALONG Z-DIRECTION\n       ESTIMATED ASSUMING MOVEMENT IN THE DIRECTION OF Z-FORCE (+)\n" +
                              kColumns + factor_row(1, "      0.9298", "      1.0000") +
                              factor_row(2, "      0.9298", "      1.0000");
  EXPECT_EQ(text, kHeading + "\n       PILE DIAMETER =     24.000  IN\n" + y_table + z_table);
  // Equal loads: each direction weighs 1/sqrt(2); the working pair keeps the factors along Y.
  const ReductionFactors& rf = ctx_->arrays.reduction;
  EXPECT_NEAR(rf.p_use(1), leading(3.0), 1e-12);
  EXPECT_NEAR(rf.p_y(1), std::sqrt(0.5 * (leading(3.0) * leading(3.0) + abreast(3.0) * abreast(3.0))), 1e-12);
  EXPECT_NEAR(rf.p_y(2), std::sqrt(0.5 * (trailing(3.0) * trailing(3.0) + abreast(3.0) * abreast(3.0))), 1e-12);
  EXPECT_NEAR(rf.y_y(1), 1.0, 1e-15);

  // Only moments: the moment about Z gives the weight of Y, the moment about Y that of Z.
  load(0.0, 0.0, 30.0, 0.0);
  ctx_->files.close(kEchoFile);
  ASSERT_EQ(ctx_->files.open(kEchoFile, (dir_ / "echo.txt").string()), 0);
  echo();
  EXPECT_NEAR(rf.p_y(1), trailing(3.0), 1e-12);  // the sign of a zero force is +: pile 1 trails
}

TEST_F(ReductionEcho, ThreeDimensionalDefinedMovementAndCoincidentRows) {
  // Rows 1 and 2 share their head; row 3 stands 3b along Z. No defined movement: both directions, both (+).
  rows(3, {{0.0, 0.0}, {0.0, 0.0}, {0.0, 3 * kB}});
  ctx_->options.reduction_factor_option = 3;
  ctx_->options.movement_direction1 = 0.0;
  ctx_->options.movement_direction2 = 0.0;
  const std::string text = echo();
  const std::string second_y = "       ESTIMATED BASED ON DEFINED MOVEMENT IN THE Y-DIRECTION OF (+)\n";
  const std::string second_z = "       ESTIMATED BASED ON DEFINED MOVEMENT IN THE Z-DIRECTION OF (+)\n";
  // Along Y rows 1 and 2 stand abreast of row 3 (0.9298, row 3 twice: 0.8646); along Z they trail it (0.7287)
  // and it leads both (0.9314 twice: 0.8676).
  const std::string one = "      1.0000";
  EXPECT_EQ(text, kHeading + "\n       PILE DIAMETER =     24.000  IN\n" + kTitle + " ALONG Y-DIRECTION\n" + second_y +
                      kColumns + factor_row(1, "      0.9298", one) + factor_row(2, "      0.9298", one) +
                      factor_row(3, "      0.8646", one) + kTitle + " ALONG Z-DIRECTION\n" + second_z + kColumns +
                      factor_row(1, "      0.7287", one) + factor_row(2, "      0.7287", one) +
                      factor_row(3, "      0.8676", one) +
                      "\n       WARNING: PILES OF ROWS    1 AND    2 STAND AT THE SAME HEAD POSITION;\n"
                      "       THE PAIR IS LEFT OUT OF THEIR REDUCTION FACTORS\n");
  const ReductionFactors& rf = ctx_->arrays.reduction;
  EXPECT_NEAR(rf.p_y(3), std::sqrt(0.5 * (rf.p_use(3) * rf.p_use(3) + rf.p_z(3) * rf.p_z(3))), 1e-12);
}

TEST_F(ReductionEcho, ThreeDimensionalGivenFactorsPrintTheWorkingPair) {
  rows(3, {{0.0, 0.0}});
  ctx_->options.reduction_factor_option = 4;
  ctx_->arrays.reduction.p_use(1) = 0.75;
  ctx_->arrays.reduction.y_use(1) = 1.0;
  ctx_->arrays.reduction.p_z(1) = 0.5;
  ctx_->arrays.reduction.y_z(1) = 1.25;
  EXPECT_EQ(echo(), kHeading + kTitle + " ALONG Y-DIRECTION\n" + kColumns + factor_row(1, "      0.7500", "      1.0000") +
                        kTitle + " ALONG Z-DIRECTION\n" + kColumns + factor_row(1, "      0.5000", "      1.2500"));
}

}  // namespace reduction_factors_test
}  // namespace
}  // namespace quorl
