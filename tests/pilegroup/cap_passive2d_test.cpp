// The embedded cap's resistance in one global iteration of the two-dimensional cap: the passive force taken off
// the rows' resisting force, against the horizontal move of the rows' heads, and its stiffness, which shows only a
// change of sign of that move within one difference step (G / h) since the difference states keep the base state's
// resultant.
#include <gtest/gtest.h>

#include <cmath>

#include "pilegroup/cap_passive2d.h"
#include "pilegroup/row_group_fixture.h"

namespace quorl {
namespace {
namespace cap_passive2d_test {

class CapPassive2D : public test::RowGroupFixture {};

TEST_F(CapPassive2D, PassiveForceAndItsStiffnessInOneIteration) {
  // Embedment 30 in, cap thickness 20 in, mean soil reaction 100 lb/in, last row's head 6 in below the origin:
  // t = 100/3, G = 4000/3 and M0 = 20 (t (10 - 6) + (100 - t) / 2 (20/3 - 6)).
  const double G = 4000.0 / 3.0, t = 100.0 / 3.0;
  const double M0 = 20.0 * (t * 4.0 + (100.0 - t) / 2.0 * (20.0 / 3.0 - 6.0));
  const double h = 1e-5, hr = 1e-8;
  struct Case {
    const char* what;
    int option;
    double embedment, D2, D3;  // the heads 6 below the origin move by D2 + 6 D3
    double force, moment;      // Pcap = (0, -force, moment)
    double k22, k32;           // the stiffness of the pass along the move
    double k23 = 0.0, k33 = 0.0;  // and by the rotation
  };
  const Case cases[] = {
      {"moving along +", 1, 30.0, 1e-3, 3e-6, G, M0, 0.0, 0.0},
      {"moving along -", 1, 30.0, -1e-3, 3e-6, -G, -M0, 0.0, 0.0},
      {"the origin at rest, the heads moving +", 1, 30.0, 0.0, 3e-6, G, M0, 0.0, 0.0},
      {"the origin a hair +, the heads turned -", 1, 30.0, 1e-9, -1e-4, -G, -M0, 0.0, 0.0},
      {"the heads within a step of rest, the origin -", 1, 30.0, -1.3e-5, 3e-6, G, M0, -G / h, M0 / h},
      {"the heads at rest: +", 1, 30.0, 0.0, 0.0, G, M0, -G / h, M0 / h, -G / hr, M0 / hr},
      {"ground level with the heads", 1, 1e-7, 1e-3, 3e-6, 0.0, 0.0, 0.0, 0.0},
      {"another cap option", 2, 30.0, 1e-3, 3e-6, 0.0, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rows({{-40.0, 1.0, 6.0}, {40.0, 1.0, 6.0}});
    PileCap& cap = ctx_->cap;
    cap.cap_option = c.option;
    cap.thickness = 20.0;
    for (int r = 1; r <= 2; ++r) {
      ctx_->arrays.layer_nodes.ground_below_head(r) = -c.embedment;
      ctx_->arrays.layer_nodes.cap_resistance(r) = 100.0;
    }
    CapVector3 D{2e-4, c.D2, c.D3};
    const CapVector3 D0 = D;
    CapVector3 F0{1.0, 2.0, 3.0};
    Matrix3 Kcap;
    CapResistance2D report;
    Status status = 0;
    cap_resistance_2d(*ctx_, request(), *work_, nullptr, test::linear_rows, D, F0, Kcap, h, hr, report, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(D, D0);
    EXPECT_DOUBLE_EQ(F0[0], 1.0);
    EXPECT_DOUBLE_EQ(F0[1], 2.0 + c.force);
    EXPECT_DOUBLE_EQ(F0[2], 3.0 - c.moment);
    EXPECT_DOUBLE_EQ(report.force, c.force);
    EXPECT_EQ(ctx_->py.cap_deflection, std::abs(c.D2));
    if (c.force == 0.0) {
      EXPECT_EQ(report.position, 6.0);
    }
    for (std::size_t i = 0; i < 9; ++i) {
      const double want = i == 4 ? c.k22 : i == 5 ? c.k32 : i == 7 ? c.k23 : i == 8 ? c.k33 : 0.0;
      EXPECT_NEAR(Kcap[i], want, 1e-9 * std::abs(want)) << i;
    }
  }
}

}  // namespace cap_passive2d_test
}  // namespace
}  // namespace quorl
