// The force vector of the two-dimensional group: pinned vertical rows on the elastic subgrade against the rigid
// cap's mechanics, the carry of a row's head displacement and reactions, the same bits on one and eight threads,
// rows that fail, and a model without rows.
//
// Mechanics: a row at horizontal coordinate y with n piles takes the head displacement (D1 - y D3, D2, D3); its
// linear axial curve gives n ka (D1 - y D3), which acts on the cap with the moment -y times it; a pinned head
// takes the lateral stiffness kl = k / (2 beta) of the long pile and no moment; a row's axial-load factor scales
// its axial force.
#include <gtest/gtest.h>

#include <string>

#include "frame/channels.h"
#include "pilegroup/row_group_fixture.h"

namespace quorl {
namespace {
namespace fvec2d_test {

class Fvec2d : public test::RowGroupFixture {};

TEST_F(Fvec2d, PinnedVerticalRowsCarryTheRigidCapDisplacement) {
  const std::vector<test::Row2D> list{{-60.0, 2.0}, {0.0, 1.0}, {120.0, 1.0}};
  rows(list);
  ctx_->arrays.row.axial_load_factor(3) = 1.5;
  const CapVector3 D{1e-3, 0.05, 2e-5};
  double F1 = 0.0, F3 = 0.0, piles = 0.0;
  for (const test::Row2D& r : list) {
    const double factor = r.y > 100.0 ? 1.5 : 1.0;
    const double axial = factor * r.count * test::kRowKa * (D[0] - r.y * D[2]);
    F1 += axial;
    F3 -= r.y * axial;
    piles += r.count;
  }
  CapVector3 F{7.0, 7.0, 7.0};
  Status status = 0;
  FVEC2D(*ctx_, request(), *work_, F, D, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(F[0], F1, 1e-9 * std::abs(F1));
  test::expect_closed_form(F[1], piles * test::kRowLateral * D[1], piles * test::kRowLateral * D[1], "F2");
  // The pinned heads add no moment of their own: the lateral shears act at the level of the origin.
  EXPECT_NEAR(F[2], F3, 1e-6 * std::abs(F3));
}

TEST_F(Fvec2d, RowHeadsMoveWithTheCapAndReturnTheirReactionsToTheOrigin) {
  const double b = 0.2, x = 5.0, y = 30.0;
  rows({{y, 2.0, x, b}, {-40.0, 1.0, 0.0, 0.0}});
  Status status = 0;
  const CapVector3 D{1e-3, -2e-3, 4e-5};
  CapVector3 F;
  FVEC2D(*ctx_, request(), *work_, F, D, status, test::linear_rows);
  ASSERT_EQ(status, 0);
  // The vertical row 2 alone: head (D1 - y D3, D2 + x D3, D3), reactions R back as (R1, R2, x R2 - y R1 + R3).
  ctx_->options.pile_rows = 1;
  CapVector3 F1;
  FVEC2D(*ctx_, request(), *work_, F1, D, status, test::linear_rows);
  ctx_->options.pile_rows = 2;
  const test::Row2D v{-40.0};
  const CapVector3 u{D[0] - v.y * D[2], D[1] + v.x * D[2], D[2]};
  const CapVector3 R{test::kStandIn[0] * u[0], test::kStandIn[1] * u[1], test::kStandIn[2] * u[2]};
  const CapVector3 G{R[0], R[1], v.x * R[1] - v.y * R[0] + R[2]};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(F[i] - F1[i], G[i], 1e-9 * std::abs(G[i]) + 1e-9) << i + 1;

  // The battered row 1: a cap translation along its pile axis reaches the head as a pure axial move, and the
  // work of the cap force on any displacement is the work of the head reactions on the head's.
  ctx_->options.pile_rows = 1;
  const double a = 2e-3;
  CapVector3 along;
  FVEC2D(*ctx_, request(), *work_, along, {a * std::cos(b), a * std::sin(b), 0.0}, status, test::linear_rows);
  const double axial = 2.0 * test::kStandIn[0] * a;
  EXPECT_NEAR(along[0], axial * std::cos(b), 1e-9 * axial);
  EXPECT_NEAR(along[1], axial * std::sin(b), 1e-9 * axial);
  EXPECT_NEAR(along[2], (x * std::sin(b) - y * std::cos(b)) * axial, 1e-9 * axial * y);
  FVEC2D(*ctx_, request(), *work_, F1, D, status, test::linear_rows);
  Matrix3 T, Tt;
  row_transform_2d(ctx_->arrays.row, 1, T, Tt);
  CapVector3 h;
  MXV3(h.data(), T.data(), D.data(), 1);
  double head_work = 0.0;
  for (std::size_t j = 0; j < 3; ++j) head_work += 2.0 * test::kStandIn[j] * h[j] * h[j];
  EXPECT_NEAR(F1[0] * D[0] + F1[1] * D[1] + F1[2] * D[2], head_work, 1e-9 * head_work);

  // The battered head's horizontal movement: none as the cap settles, the cap's sway plus the lever of its turn
  // otherwise; a vertical row has none of its own (its lateral deflection is that movement).
  const auto move = [&](const CapVector3& U) {
    CapVector3 top;
    MXV3(top.data(), T.data(), U.data(), 1);
    return battered_top_horizontal_move_2d(Tt, top);
  };
  EXPECT_NEAR(move({0.02, 0.0, 0.0}), 0.0, 1e-17);
  EXPECT_NEAR(move({0.02, -0.003, 0.0}), 0.003, 1e-15);
  EXPECT_NEAR(move({0.0, 0.0, 1e-3}), std::abs(x) * 1e-3, 1e-15);
  Matrix3 Tv, Ttv;
  PileRow& r = ctx_->arrays.row;
  const double kept = r.batter_angle(1);
  r.batter_angle(1) = 0.0;
  row_transform_2d(r, 1, Tv, Ttv);
  r.batter_angle(1) = kept;
  EXPECT_EQ(battered_top_horizontal_move_2d(Ttv, {0.02, 0.003, 0.0}), -1.0);
}

struct Outcome {
  CapVector3 F;
  Status status;
  int32_t warning, bearing, pull_out;
  std::string warnings;
};

TEST_F(Fvec2d, ForceIsTheSameBitsOnOneAndEightThreads) {
  // Nine rows, fixed and pinned, battered and vertical; the cap's tilt pushes some heads past the axial curve,
  // whose warnings each row writes into its own buffer.
  rows({{-80.0, 1.0, 0.0, 0.0, 2}, {-60.0, 2.0, 0.0, 0.1, 1}, {-40.0, 1.0, 0.0, -0.1, 2}, {-20.0, 1.0, 0.0, 0.0, 1},
        {0.0, 3.0, 0.0, 0.0, 2}, {20.0, 1.0, 0.0, 0.2, 1}, {40.0, 1.0, 0.0, 0.0, 2}, {60.0, 2.0, 0.0, -0.2, 1},
        {80.0, 1.0, 0.0, 0.0, 2}});
  axial_range(0.05);
  ASSERT_EQ(ctx_->files.open(kAxialWarningFile, (dir_ / "axw.txt").string()), 0);
  records_ = true;
  const CapVector3 D{0.02, 0.3, 0.001};
  std::vector<Outcome> runs;
  std::size_t seen = 0;
  for (int threads : {1, 8}) {
    SCOPED_TRACE(threads);
    ctx_->case_control.threads = threads;
    work_->findings = {};
    Outcome o{};
    FVEC2D(*ctx_, request(), *work_, o.F, D, o.status);
    const PileFindings found = work_->take_findings();
    o.warning = found.code;
    o.bearing = found.counts.bearing;
    o.pull_out = found.counts.pull_out;
    const std::string all = file(kAxialWarningFile, "axw.txt");
    o.warnings = all.substr(seen);
    seen = all.size();
    EXPECT_EQ(ctx_->timers.case_thread_max, threads);
    runs.push_back(o);
  }
  const Outcome& one = runs[0];
  EXPECT_EQ(one.status, 0);
  EXPECT_GT(one.bearing, 0);
  EXPECT_GT(one.pull_out, 0);
  EXPECT_FALSE(one.warnings.empty());
  const Outcome& eight = runs[1];
  EXPECT_TRUE(test::same_bits(eight.F, one.F));
  EXPECT_EQ(eight.status, one.status);
  EXPECT_EQ(eight.warning, one.warning);
  EXPECT_EQ(eight.bearing, one.bearing);
  EXPECT_EQ(eight.pull_out, one.pull_out);
  EXPECT_EQ(eight.warnings, one.warnings);
}

// The stand-in fails a row with the status held in its first spare word.
void failing_rows(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out, PileResponseWork& work,
                  int32_t row, CapVector3& R, const CapVector3& u, const Matrix3& Tt, Status& status) {
  test::linear_rows(ctx, request, out, work, row, R, u, Tt, status);
  if (ctx.arrays.row.spare[0](row) != 0) status = ctx.arrays.row.spare[0](row);
}

TEST_F(Fvec2d, RowsAfterTheFirstFailingRowAddNothing) {
  rows({{-60.0}, {-20.0}, {20.0}, {60.0}, {100.0}, {140.0}});
  ctx_->arrays.row.spare[0](2) = 13;
  ctx_->arrays.row.spare[0](4) = 7;
  const CapVector3 D{1e-3, 2e-3, 1e-5};
  ctx_->options.pile_rows = 1;
  CapVector3 first;
  Status status = 0;
  FVEC2D(*ctx_, request(), *work_, first, D, status, failing_rows);
  ASSERT_EQ(status, 0);
  ctx_->options.pile_rows = 6;
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    ctx_->case_control.threads = threads;
    CapVector3 F;
    status = 0;
    FVEC2D(*ctx_, request(), *work_, F, D, status, failing_rows);
    EXPECT_EQ(status, 13);
    EXPECT_TRUE(test::same_bits(F, first));
  }
  // A status already set when the evaluation starts is every row's: nothing is added and it stays.
  CapVector3 F{7.0, 7.0, 7.0};
  status = 4;
  FVEC2D(*ctx_, request(), *work_, F, D, status, failing_rows);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(F, (CapVector3{0.0, 0.0, 0.0}));
}

TEST_F(Fvec2d, NoRowsGiveNoForce) {
  rows({});
  ctx_->timers.case_thread_max = ctx_->timers.run_thread_max = 0;
  CapVector3 F{7.0, 7.0, 7.0};
  Status status = 0;
  FVEC2D(*ctx_, request(), *work_, F, {1.0, 1.0, 1.0}, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(F, (CapVector3{0.0, 0.0, 0.0}));
  // No region ran: the rule's count of no threads raises neither maximum, so the progress lines show it.
  EXPECT_EQ(ctx_->timers.case_thread_max, 0);
  EXPECT_EQ(ctx_->timers.run_thread_max, 0);
}

}  // namespace fvec2d_test
}  // namespace
}  // namespace quorl
