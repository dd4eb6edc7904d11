// Axial solution for a prescribed head movement: the search closes on the head movement, a pile without side
// friction carries its tip load unchanged and shortens elastically, the ends of the curve give a single pass,
// and each row starts from its own generated curve.
#include <gtest/gtest.h>

#include <cmath>

#include "loadtransfer/axsolv.h"
#include "loadtransfer/curve_echo.h"
#include "loadtransfer/tzprep.h"
#include "transfer_fixture.h"

namespace quorl {
namespace {

using test::LayerValues;
using test::TransferFixture;
using test::TypeValues;

class Axsolv : public TransferFixture {
 protected:
  void SetUp() override {
    TransferFixture::SetUp();
    ASSERT_TRUE(work_.allocate());
  }

  void generate(int rows) {
    ctx_->options.generated_axial_rows = rows;
    for (int r = 1; r <= rows; ++r) ctx_->arrays.row_input.gen_axial_rows(r) = r;
    Status s = 0;
    echo_axial_curves(*ctx_, s);
    ASSERT_EQ(s, 0);
  }

  void solve(int row, double w) {
    movement_ = {};
    force_ = {};
    ctx_->state.lateral_warning = 0;
    Status s = 0;
    const LogSink log(ctx_->files);
    TZPREP(*ctx_, row, 1, w, s, work_, log);
    QWPREP(*ctx_, row, 1, w, s, work_, log);
    ASSERT_EQ(s, 0);
    AXSOLV(*ctx_, ctx_->state, row, 1, w, s, movement_, force_, work_);
  }

  AxialTransferWork work_;
  NodeValues movement_, force_;
};

TEST_F(Axsolv, PileWithoutSideFrictionCarriesItsTipLoadAndShortensElastically) {
  LayerValues soil;
  soil.tip = 100.0;
  layer(soil);
  TypeValues t;
  t.increments = 4;
  t.diameter = 24.0;
  type(t);
  row(1);
  generate(1);
  const double EA = t.E * t.area;
  const AxialCurveTable& c = ctx_->arrays.axial_curves;
  struct Case {
    double w;
    bool single;  // beyond the curve: one pass at its end tip movement
  };
  const Case cases[] = {{0.0, false}, {0.3, false}, {2.0, false}, {-0.001, false}, {-0.3, false},
                        {1e3, true},  {-1e3, true}};
  for (const Case& k : cases) {
    solve(1, k.w);
    const int n = t.increments;
    const double F = force_(4);
    const double head = movement_(4), tip = movement_(n + 4);
    EXPECT_EQ(ctx_->state.lateral_warning.load(), 0) << k.w;
    for (int slot = 4; slot <= n + 4; ++slot) {
      EXPECT_EQ(force_(slot), F) << k.w;
      EXPECT_NEAR(movement_(slot), tip + F * (n + 4 - slot) * (t.length / n) / EA, 1e-12) << k.w;
      if (k.w != 0.0) {
        EXPECT_EQ(std::signbit(movement_(slot)), k.w < 0.0);
      }
    }
    EXPECT_EQ(movement_(3), 0.0);
    EXPECT_EQ(movement_(n + 5), 0.0);
    if (k.single) {
      EXPECT_EQ(tip, k.w > 0 ? c.companion[2](1, 19) : c.companion[2](1, 1)) << k.w;
      EXPECT_NEAR(head, k.w > 0 ? c.companion[0](1, 19) : c.companion[0](1, 1), 1e-9) << k.w;
    } else if (k.w == 0.0) {
      EXPECT_EQ(head, 0.0);
      EXPECT_EQ(F, 0.0);
    } else {
      EXPECT_LE(std::abs(head - k.w), 1e-4 * std::abs(k.w)) << k.w;
    }
  }
}

// Two rows of one type whose ground lies at different depths below the head: the second row's curve must not
// steer the first row's search.
TEST_F(Axsolv, EachRowSearchesOnItsOwnGeneratedCurve) {
  LayerValues soil;
  soil.side = 2.0;
  soil.tip = 50.0;
  layer(soil);
  TypeValues t;
  t.increments = 20;
  t.diameter = 24.0;
  t.perimeter = 75.0;
  t.E = 4e6;
  t.area = 450.0;
  t.length = 600.0;
  type(t);
  row(1, 1, 0.0, 0.0, 1);
  row(2, 1, 0.0, 300.0, 2);
  generate(2);
  const AxialCurveTable& c = ctx_->arrays.axial_curves;
  for (int r = 1; r <= 2; ++r) {
    for (int p : {3, 12, 15, 18}) {
      const double w = c.displacement(r, p);
      solve(r, w);
      EXPECT_EQ(ctx_->state.lateral_warning.load(), 0) << r << " " << p;
      EXPECT_LE(std::abs(movement_(4) - w), 1e-3 * std::abs(w)) << r << " " << p;
      // The node curves differ from the curve's only near the head.
      EXPECT_NEAR(force_(4), c.load(r, p), 0.1 * std::abs(c.load(r, p))) << r << " " << p;
    }
  }
  // Between the two curves' largest compressions: within the stiffer row's curve, beyond the other's.
  const int stiff = c.displacement(1, 19) > c.displacement(2, 19) ? 1 : 2;
  ASSERT_NE(c.displacement(1, 19), c.displacement(2, 19));
  const double w = 0.5 * (c.displacement(1, 19) + c.displacement(2, 19));
  solve(stiff, w);
  EXPECT_LE(std::abs(movement_(4) - w), 1e-3 * w);
}

}  // namespace
}  // namespace quorl
