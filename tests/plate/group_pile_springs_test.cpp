// The plate's piles taken from the group's pile analysis: one pile at a time on the calling thread, the
// stiffness by the base difference steps whatever iteration the plate is in, a failing pile reported, the piles
// closed to the tolerance the load hands in rather than the case's.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <numbers>
#include <string>

#include "frame/channels.h"
#include "lateral/subgrade_fixture.h"
#include "plate/element_loop.h"

namespace quorl {
namespace {
namespace group_pile_springs_test {

// The pile tolerance the piles are handed (length), other than the case's.
constexpr double kHandedTolerance = 1e-5;

// Linear springs along the six head components; a row whose first spare word is non-zero fails with it. Each
// evaluation logs its moved components.
void logging_springs(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out, PileResponseWork&,
                     int32_t row, std::array<double, 6>& R, const std::array<double, 6>& d, Status& status) {
  EXPECT_NE(ctx.case_control.tol_pile, kHandedTolerance);
  EXPECT_EQ(request.pile_tolerance, kHandedTolerance);
  constexpr std::array<double, 6> k{1.0e5, 2.0e4, 3.0e4, 5.0e6, 7.0e6, 9.0e6};
  for (std::size_t j = 0; j < 6; ++j) {
    if (d[j] == 0.0) continue;
    char text[40];
    std::snprintf(text, sizeof text, " %zu:%.17g", j + 1, d[j]);
    out.axial.log.put(kAxialWarningFile, text);
  }
  R.fill(0.0);
  status = ctx.arrays.row.spare[0](row);
  if (status != 0) return;
  for (std::size_t j = 0; j < 6; ++j) R[j] = -k[j] * d[j];
}

class GroupPileSpringsTest : public test::SubgradeFixture {
 protected:
  void SetUp() override {
    SubgradeFixture::SetUp();
    ctx_->constants.pi = std::numbers::pi;
    ctx_->timers.processors_available = 8;
    ASSERT_EQ(ctx_->files.open(kAxialWarningFile, (dir_ / "axw.txt").string()), 0);
    subgrade_type(12.0);
    for (int r = 1; r <= 2; ++r) {
      row(r, 1, 0.0, -0.01);
      PileRow& w = ctx_->arrays.row;
      w.head_y(r) = 3.0 * r;
      w.angle2(r) = std::numbers::pi / 2.0;
      w.pile_count(r) = 1.0;
    }
    ASSERT_TRUE(work_.allocate(*ctx_));
    work_.response = logging_springs;
  }
  GroupKernelWork work_;
};

TEST_F(GroupPileSpringsTest, BaseStepsOnePileAtATimeAndFailures) {
  GroupPileSprings piles(*ctx_, work_, kHandedTolerance);
  Matrix6 Kg{};
  ASSERT_EQ(piles.stiffness(2, Kg, CapVector{}), 0);
  EXPECT_NEAR(Kg[0], -1.0e5, 1e-3);
  EXPECT_NEAR(Kg[35], -9.0e6, 1e-1);
  // Translations by 1e-7 in, rotations by 1e-11 rad (single-precision constants), up then down.
  const std::string t = "1.0000000116860974e-07", r = "9.9999998642397229e-12";
  EXPECT_EQ(file(kAxialWarningFile, "axw.txt"), " 1:" + t + " 2:" + t + " 3:" + t + " 4:" + r + " 5:" + r + " 6:" + r +
                                                    " 1:-" + t + " 2:-" + t + " 3:-" + t + " 4:-" + r + " 5:-" + r +
                                                    " 6:-" + r);
  CapVector R{};
  ASSERT_EQ(piles.reactions(1, R, CapVector{0.0, 0.5, 0.0, 0.0, 0.0, 0.0}), 0);
  EXPECT_EQ(R[1], -1.0e4);
  ctx_->arrays.row.spare[0](1) = 17;
  EXPECT_EQ(piles.reactions(1, R, CapVector{}), 17);
  EXPECT_EQ(piles.stiffness(1, Kg, CapVector{}), 17);
  EXPECT_EQ(piles.stiffness(2, Kg, CapVector{}), 0);  // the failure stays with its row
}

}  // namespace group_pile_springs_test
}  // namespace
}  // namespace quorl
