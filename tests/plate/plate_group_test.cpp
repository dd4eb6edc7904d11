// A stiff plate on the piles of the group analysis: the pile points analysed through the group's own pile
// response share an eccentric load as the rigid cap of the group analysis shares it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>

#include "lateral/subgrade_fixture.h"
#include "pilegroup/capitr.h"
#include "plate/plate_input.h"
#include "plate/slabrun.h"

namespace quorl {
namespace {
namespace plate_group_test {

constexpr double kKa = 2.0e5;  // lb/in, axial

// The group's piles, with the reactions of each row's last response that came without a tangent first (those of
// the pass after the march).
class RecordedPiles final : public PlatePileSprings {
 public:
  explicit RecordedPiles(PlatePileSprings& piles) : piles_(piles) {}
  Status stiffness(int32_t row, Matrix6& Kg, const CapVector& Ug) override {
    pending_ = row;
    return piles_.stiffness(row, Kg, Ug);
  }
  Status reactions(int32_t row, CapVector& Rg, const CapVector& Ug) override {
    const Status st = piles_.reactions(row, Rg, Ug);
    if (pending_ != row) final_r[row] = Rg;
    pending_ = 0;
    return st;
  }
  Status final_reactions(int32_t row, CapVector& Rg, const CapVector& Ug) override {
    final_u[row] = Ug;
    return reactions(row, Rg, Ug);
  }
  std::map<int, CapVector> final_r, final_u;

 private:
  PlatePileSprings& piles_;
  int pending_ = 0;
};

class PlateOnGroup : public test::SubgradeFixture {
 protected:
  // Four vertical piles with pinned heads at X = 0 on an elastic subgrade, axially linear (kKa).
  void SetUp() override {
    SubgradeFixture::SetUp();
    RunContext& c = *ctx_;
    c.constants.tol3 = 1e-14;
    c.state.current_case = 1;  // the reports of a load read the print controls of its case
    c.timers.processors_available = 1;
    c.names.line[21] = (dir_ / "axw.txt").string();
    c.names.line[13] = (dir_ / "progress.txt").string();
    c.names.line[18] = (dir_ / "stop.txt").string();
    CaseControl& cc = c.case_control;
    cc.first_increment = 1.0;
    cc.min_increment = 0.1;
    cc.tol_cap = 1e-6;
    cc.max_cap_iterations = 50;
    subgrade_type(12.0);
    UserCurves& a = c.transfer_curves.user_axial;
    UserCurves& t = c.transfer_curves.user_torque;
    a.points(1) = t.points(1) = 3;
    for (int j = 1; j <= 3; ++j) {
      a.movement(1, j) = 10.0 * (j - 2);
      a.force(1, j) = kKa * a.movement(1, j);
      t.movement(1, j) = 0.1 * (j - 2);
      t.force(1, j) = 3.0e7 * t.movement(1, j);
    }
    for (int i = 0; i < 4; ++i) {
      const int r = i + 1;
      row(r, 1, 0.0, -0.01);
      PileRow& w = c.arrays.row;
      w.head_x(r) = 0.0;
      w.head_y(r) = kY[i];
      w.head_z(r) = kZ[i];
      w.angle1(r) = w.angle3(r) = 0.0;
      w.angle2(r) = std::numbers::pi / 2.0;
      w.pile_count(r) = 1.0;
      w.axial_load_factor(r) = 1.0;
      w.axial_curve(r) = w.torque_curve(r) = 1;
      w.connection_z(r) = w.connection_y(r) = 1;
      c.arrays.reduction.p_y(r) = c.arrays.reduction.y_y(r) = 1.0;
    }
    group_ = std::make_unique<GroupKernelWork>();
    ASSERT_TRUE(group_->allocate(c));
  }

  // Pile heads at the plate's corners: plate x along the group's Z, plate y along its Y.
  static constexpr double kY[4] = {-40.0, -40.0, 40.0, 40.0};
  static constexpr double kZ[4] = {-60.0, 60.0, -60.0, 60.0};
  std::unique_ptr<GroupKernelWork> group_;

  // The plate of 120 x 80 in (x along the group's Z, y along its Y) on the four piles, 30 in thick and very stiff,
  // with the load `in` holds; its piles' head displacements and reactions at the final plate displacements.
  void run_stiff_plate(test::PlateInput in, RecordedPiles& piles) {
    in.x0 = -60.0;
    in.y0 = -40.0;
    in.a = 120.0;
    in.b = 80.0;
    in.E = 1.0e9;
    in.t = 30.0;
    test::write_file(dir_ / "plate.pin", in.text());
    std::string list;
    for (const char* name : {"plot.txt", "plate.pin", "plate.prp", "plate.pst", "plate.plg"}) {
      std::string record = (dir_ / name).string();
      record.resize(75, ' ');
      list += record + "\n";
    }
    test::write_file(dir_ / "qslab.dat", list);
    PlateRunSetup setup;
    setup.list = (dir_ / "qslab.dat").string();
    setup.piles = &piles;
    setup.pile_rows = 4;
    std::string console, why;
    setup.console_capture = &console;
    ASSERT_EQ(SLABRUN(ctx_->files, setup, why), plate_status::kOk) << why;
    ASSERT_EQ(piles.final_r.size(), 4u);
  }

  // The rigid cap of the group analysis under `load` at the cap origin: its displacements.
  CapVector rigid_cap(const CapVector& load) {
    CapIterationWork work;
    work.group = group_.get();
    CapIterationOutcome out;
    Status status = 0;
    CapVector applied = load;
    CAPITR(*ctx_, work, 0, ctx_->case_control.tol_pile, status, applied, out);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.converged, 1.0);
    return out.displacement;
  }
};

TEST_F(PlateOnGroup, StiffPlateSharesAnEccentricLoadAsTheRigidCap) {
  // A vertical load V (along X, into the ground) at Y = 30, Z = 20: at the plate it acts against w.
  const double V = 4.0e4, Y = 30.0, Z = 20.0;
  test::PlateInput in;
  in.x0 = -60.0;
  in.y0 = -40.0;
  in.a = 120.0;
  in.b = 80.0;
  in.E = 1.0e9;
  in.t = 30.0;
  in.P = -V;
  in.xp = Z;
  in.yp = Y;
  test::write_file(dir_ / "plate.pin", in.text());
  std::string list;
  for (const char* name : {"plot.txt", "plate.pin", "plate.prp", "plate.pst", "plate.plg"}) {
    std::string record = (dir_ / name).string();
    record.resize(75, ' ');
    list += record + "\n";
  }
  test::write_file(dir_ / "qslab.dat", list);

  GroupPileSprings group_piles(*ctx_, *group_, ctx_->case_control.tol_pile);
  RecordedPiles piles(group_piles);
  PlateRunSetup setup;
  setup.list = (dir_ / "qslab.dat").string();
  setup.piles = &piles;
  setup.pile_rows = 4;
  std::string console, why;
  setup.console_capture = &console;
  ASSERT_EQ(SLABRUN(ctx_->files, setup, why), plate_status::kOk) << why;
  ASSERT_EQ(piles.final_r.size(), 4u);

  // The rigid cap of the group analysis under the same load at the cap origin (pile 1 is pulled).
  const CapVector load{V, 0.0, 0.0, 0.0, Z * V, -Y * V};
  CapIterationWork work;
  work.group = group_.get();
  CapIterationOutcome out;
  Status status = 0;
  CapVector applied = load;
  CAPITR(*ctx_, work, 0, ctx_->case_control.tol_pile, status, applied, out);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(out.converged, 1.0);

  double yy = 0.0, zz = 0.0;
  for (int i = 0; i < 4; ++i) {
    yy += kY[i] * kY[i];
    zz += kZ[i] * kZ[i];
  }
  for (int r = 1; r <= 4; ++r) {
    const double N = V / 4 + load[4] * kZ[r - 1] / zz - load[5] * kY[r - 1] / yy;
    EXPECT_NEAR(-piles.final_r[r][0], N, 1e-4 * V) << r;          // the plate's piles
    EXPECT_NEAR(-group_->row(r)[0], N, 1e-6 * V) << r;           // the rigid cap's rows
  }
}

// The plate's axes against the group's: x along Z, y along Y, w against X, the slopes dw/dx = -(rotation about Y)
// and dw/dy = rotation about Z. A pile layout not symmetric about the plate's diagonal, under a vertical load off
// both axes and lateral loads along Y and Z, with pinned and with fixed heads: at every pile the very stiff plate
// gives the rigid cap's pile-head displacements and reactions (a mirror of the axes, or a slope taken as a
// rotation, would put the load on other piles or the head moments on other axes).
TEST_F(PlateOnGroup, StiffPlateAndRigidCapAgreeAtEveryPileInEveryComponent) {
  const double V = 4.0e4, Hy = 3.0e3, Hz = -2.0e3, Y = 30.0, Z = 20.0;
  for (const int code : {1, 0}) {
    SCOPED_TRACE(code == 1 ? "pinned heads" : "fixed heads");
    for (int r = 1; r <= 4; ++r) {
      ctx_->arrays.row.connection_z(r) = ctx_->arrays.row.connection_y(r) = code;
      // Next to the piles' lateral stiffness their twist is negligible: the plate's rotation about its normal is
      // a freedom of its own, not the in-plane rotation the rigid cap shares with its piles.
      ctx_->transfer_curves.user_torque.force(1, 1) = -1.0;
      ctx_->transfer_curves.user_torque.force(1, 3) = 1.0;
    }
    GroupPileSprings group_piles(*ctx_, *group_, ctx_->case_control.tol_pile);
    RecordedPiles piles(group_piles);
    test::PlateInput in;
    in.P = -V;  // along X, into the ground: against w
    in.Pu = Hz;
    in.Pv = Hy;
    in.xp = Z;
    in.yp = Y;
    run_stiff_plate(in, piles);
    if (HasFatalFailure()) return;

    const CapVector U = rigid_cap({V, Hy, Hz, Y * Hz - Z * Hy, Z * V, -Y * V});
    CapVector scale{};  // the largest magnitude of each reaction component over the piles
    std::map<int, CapVector> rigid_r, rigid_u;
    for (int r = 1; r <= 4; ++r) {
      // The head of a rigid cap moves by u + theta x (0, Y, Z) and turns with it.
      const double y = kY[r - 1], z = kZ[r - 1];
      const CapVector d{U[0] + U[4] * z - U[5] * y, U[1] - U[3] * z, U[2] + U[3] * y, U[3], U[4], U[5]};
      CapVector R{};
      ASSERT_EQ(group_piles.reactions(r, R, d), 0);
      rigid_u[r] = d;
      rigid_r[r] = R;
      for (std::size_t k = 0; k < 6; ++k) scale[k] = std::max(scale[k], std::fabs(R[k]));
    }
    for (int r = 1; r <= 4; ++r) {
      for (std::size_t k = 0; k < 6; ++k) {
        if (k == 3) continue;  // the twist, see above
        const double u_tol = 2e-3 * std::max({std::fabs(rigid_u[r][k]), k < 3 ? 1e-6 : 1e-9});
        EXPECT_NEAR(piles.final_u[r][k], rigid_u[r][k], u_tol) << "pile " << r << " displacement " << k + 1;
        EXPECT_NEAR(piles.final_r[r][k], rigid_r[r][k], 2e-3 * scale[k] + 1e-3) << "pile " << r << " reaction " << k + 1;
      }
    }
  }
}

}  // namespace plate_group_test
}  // namespace
}  // namespace quorl
