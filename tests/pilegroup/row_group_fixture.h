// A two-dimensional group of pile rows on the uniform elastic subgrade: rows of identical piles with their heads
// at the cap's level, linear axial curves of stiffness ka (range `range` each way), the group kernels' work
// record, and a linear stand-in for the row response where the real one is not the subject.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "lateral/subgrade_fixture.h"
#include "pilegroup/fvec2d.h"

namespace quorl::test {

inline constexpr double kRowKa = 2.0e5;  // lb/in, axial
// A pinned head on the long pile: the lateral stiffness k / (2 beta).
inline const double kRowLateral = kSubgradeK / (2.0 * kSubgradeBeta);

// Linear springs along the head components (axial, lateral, rotation), times the row's pile count.
inline constexpr std::array<double, 3> kStandIn{1.0e5, 2.0e4, 5.0e6};
inline void linear_rows(const RunContext& ctx, const ForceRequest&, PileResponseWrites&, PileResponseWork&, int32_t row,
                        CapVector3& R, const CapVector3& u, const Matrix3&, Status&) {
  const double n = ctx.arrays.row.pile_count(row);
  for (std::size_t j = 0; j < 3; ++j) R[j] = n * kStandIn[j] * u[j];
}

template <class A>
bool same_bits(const A& a, const A& b) {
  return std::memcmp(a.data(), b.data(), sizeof(typename A::value_type) * a.size()) == 0;
}

struct Row2D {
  double y;           // horizontal head coordinate
  double count = 1.0;
  double x = 0.0;     // vertical head coordinate
  double batter = 0.0;
  int connection = 1;  // 1 pinned, 2 fixed
};

class RowGroupFixture : public SubgradeFixture {
 protected:
  void SetUp() override {
    SubgradeFixture::SetUp();
    RunContext& c = *ctx_;
    c.options.dimension = 2;
    c.constants.pi = std::numbers::pi;
    c.constants.tol3 = 1e-14;
    c.timers.processors_available = 8;
    subgrade_type(12.0);
    axial_range(10.0);
  }

  void axial_range(double range) {
    UserCurves& a = ctx_->transfer_curves.user_axial;
    a.points(1) = 3;
    for (int j = 1; j <= 3; ++j) {
      a.movement(1, j) = range * (j - 2);
      a.force(1, j) = kRowKa * a.movement(1, j);
    }
  }

  void rows(const std::vector<Row2D>& list) {
    ctx_->options.pile_rows = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      row(r, 1, 0.0, -0.01);  // the head just below the ground surface
      PileRow& w = ctx_->arrays.row;
      w.head_x(r) = w.head_level(r) = list[i].x;
      w.head_y(r) = w.head_lateral(r) = list[i].y;
      w.batter_angle(r) = w.angle1(r) = list[i].batter;
      w.pile_count(r) = list[i].count;
      w.axial_load_factor(r) = 1.0;
      w.axial_curve(r) = 1;
      w.connection_z(r) = list[i].connection;
      ctx_->arrays.reduction.p_y(r) = ctx_->arrays.reduction.y_y(r) = 1.0;
    }
    work_ = std::make_unique<GroupKernelWork>();
    ASSERT_TRUE(work_->allocate(*ctx_));
  }

  std::unique_ptr<GroupKernelWork> work_;
};

}  // namespace quorl::test
