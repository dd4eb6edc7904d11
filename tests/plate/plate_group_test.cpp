// A stiff plate on the piles of the group analysis: the pile points analysed through the group's own pile
// response share an eccentric load as the rigid cap of the group analysis shares it.
#include <gtest/gtest.h>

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
  std::map<int, CapVector> final_r;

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

  GroupPileSprings group_piles(*ctx_, *group_);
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
  CAPITR(*ctx_, work, 0, status, applied, out);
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

}  // namespace
}  // namespace quorl
