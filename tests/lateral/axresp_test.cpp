// Axial force and torque at the pile top from the load-settlement and torque-rotation curves: linear curves give
// stiffness times movement, the ends of a curve hold or drop with their warning units, the units and counts of
// several piles come in pile order whatever the thread count, and a generated curve with the axial-load variation
// returns the force of the axial solution.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frame/channels.h"
#include "lateral/axresp.h"
#include "loadtransfer/curve_echo.h"
#include "loadtransfer/transfer_fixture.h"

namespace quorl {
namespace {
namespace axresp_test {

using Points = std::vector<std::pair<double, double>>;  // (movement, force)

class Axresp : public test::TransferFixture {
 protected:
  void SetUp() override {
    TransferFixture::SetUp();
    ASSERT_TRUE(work_.allocate());
    ASSERT_EQ(ctx_->files.open(kAxialWarningFile, (dir_ / "axw.txt").string()), 0);
    ASSERT_TRUE(slots_.allocate(8));
    log_.resize(8);
  }

  static void user(UserCurves& u, int c, const Points& p) {
    u.points(c) = static_cast<int32_t>(p.size());
    for (int j = 1; j <= static_cast<int>(p.size()); ++j) {
      u.movement(c, j) = p[j - 1].first;
      u.force(c, j) = p[j - 1].second;
    }
  }
  // Row r with user curves: load-settlement curve a, torque-rotation curve t.
  void user_row(int r, int a, int t) {
    row(r);
    ctx_->arrays.row.axial_curve(r) = a;
    ctx_->arrays.row.torque_curve(r) = t;
    ctx_->arrays.row.axial_load_factor(r) = 1.0;
  }

  PileCallWrites writes(int pile) {
    PileCallWrites out = pile_call_writes(slots_(pile), log_, pile);
    out.records = records_;
    return out;
  }

  double axial(int pile, double d1, bool two_d = false) {
    PileCallWrites out = writes(pile);
    double F = 0.0;
    Status s = 0;
    if (two_d) {
      AXIAL2D(*ctx_, out, pile, F, d1, w_, q_, s, work_);
    } else {
      AXRESP(*ctx_, out, pile, F, d1, w_, q_, s, work_);
    }
    EXPECT_EQ(s, 0);
    return F;
  }
  double torque(int pile, double d4) {
    PileCallWrites out = writes(pile);
    double T = 0.0;
    TORQ(*ctx_, out, pile, T, d4);
    return T;
  }

  // Flushes the per-pile log, merges the slots and returns the warning file.
  std::string warnings() {
    log_.flush(ctx_->files);
    EXPECT_EQ(slots_.merge(found_), 0);
    slots_.clear();
    return file(kAxialWarningFile, name_.c_str());
  }
  // AxialWarningFile anew, as before every group force evaluation.
  void fresh_file() {
    ctx_->files.close(kAxialWarningFile);
    name_ = "axw" + std::to_string(++files_) + ".txt";
    ASSERT_EQ(ctx_->files.open(kAxialWarningFile, (dir_ / name_).string()), 0);
  }

  std::string name_ = "axw.txt";
  int files_ = 0;

  AxialTransferWork work_;
  PileCallSlots slots_;
  RowLog log_;
  PileFindings found_;   // what the merged slots found
  bool records_ = true;  // the calls record their failures
  NodeValues w_, q_;
};

TEST_F(Axresp, LinearCurvesGiveStiffnessTimesMovement) {
  // 250 force per unit movement, 40 moment per radian.
  user(ctx_->transfer_curves.user_axial, 1, {{-2.0, -500.0}, {0.0, 0.0}, {3.0, 750.0}});
  user(ctx_->transfer_curves.user_torque, 1, {{-0.5, -20.0}, {0.5, 20.0}});
  user_row(1, 1, 1);
  for (const double v : {-2.0, -1.25, -1e-9, 0.5, 2.0, 3.0}) {
    SCOPED_TRACE(v);
    EXPECT_NEAR(axial(1, v), 250.0 * v, 1e-9 * 750.0);
    EXPECT_NEAR(axial(1, v, true), 250.0 * v, 1e-9 * 750.0);
    // An input curve never runs the axial solution: w and q stay zero.
    EXPECT_EQ(w_(4), 0.0);
    EXPECT_EQ(q_(4), 0.0);
  }
  for (const double t : {-0.5, -0.1, 0.0, 0.25, 0.5}) EXPECT_NEAR(torque(1, t), 40.0 * t, 1e-12);
  // At a point of a curve, that point's value to the bit: a curve through the origin turns an untwisted pile by
  // nothing (interpolated from its left, -0.7 + 0.1 x 0.7 / 0.1 lands 1.1e-16 off 0).
  user(ctx_->transfer_curves.user_torque, 2, {{-0.1, -0.7}, {0.0, 0.0}, {0.2, 0.7}});
  user_row(2, 1, 2);
  EXPECT_EQ(torque(2, 0.0), 0.0);
  EXPECT_EQ(torque(2, 0.2), 0.7);
  EXPECT_EQ(warnings(), "");
  EXPECT_EQ(found_.counts.bearing + found_.counts.pull_out + found_.counts.torsion, 0);
}

// The ends of a curve, by routine and extension option: the value and the warning unit, written by hand from
// the layout (empty line; 5X, "** WARNING **  ", text, 2X, "PILE GROUP", I5; 20X, label, E12.4, " > ", E12.4,
// 5X, label, E12.4).
TEST_F(Axresp, CurveEndsHoldOrDropWithTheirWarning) {
  user(ctx_->transfer_curves.user_axial, 1, {{-0.5, -80.0}, {0.0, 0.0}, {2.0, 300.0}});
  user(ctx_->transfer_curves.user_torque, 2, {{-0.25, -12.5}, {0.0, 0.0}, {0.25, 12.5}});
  user_row(3, 1, 2);
  struct Case {
    char routine;  // A AXRESP, 2 AXIAL2D, T TORQ
    int extension;
    double v, value;
    int bearing, pull_out, torsion;
    const char* unit;
  };
  const Case cases[] = {
      {'A', 1, 2.5, 300.0, 1, 0, 0,
       "\n     ** WARNING **  REACHED MAXIMUM LOAD IN BEARING    PILE GROUP    3\n"
       "                    AX. DISP.=  0.2500E+01 >   0.2000E+01     AX. FORCE=  0.3000E+03\n"},
      {'A', 0, 2.5, 0.0, 1, 0, 0,
       "\n     ** WARNING **  APPARENT FAILURE IN BEARING    ,  PILE GROUP    3\n"
       "                    AX. DISP.=  0.2500E+01 >   0.2000E+01     AX. FORCE=  0.0000E+00\n"},
      {'A', 1, -0.75, -80.0, 0, 1, 0,
       "\n     ** WARNING **  REACHED MAXIMUM LOAD IN PULLOUT    PILE GROUP    3\n"
       "                    AX. DISP.= -0.7500E+00 >  -0.5000E+00     AX. FORCE= -0.8000E+02\n"},
      {'A', 0, -0.75, 0.0, 0, 1, 0,
       "\n     ** WARNING **  APPARENT FAILURE IN PULL OUT      PILE GROUP    3\n"
       "                    AX. DISP.= -0.7500E+00 >  -0.5000E+00     AX. FORCE=  0.0000E+00\n"},
      {'2', 1, 2.5, 300.0, 1, 0, 0,
       "\n     ** WARNING **  MAXIMUM LOAD REACHED IN BEARING    PILE GROUP    3\n"
       "                    AX. DISP.=  0.2500E+01 >   0.2000E+01     AX. FORCE=  0.3000E+03\n"},
      {'2', 0, 2.5, 0.0, 1, 0, 0,
       "\n     ** WARNING **  APPARENT FAILURE IN BEARING       PILE GROUP    3\n"
       "                    AX. DISP.=  0.2500E+01 >   0.2000E+01     AX. FORCE=  0.0000E+00\n"},
      {'2', 1, -0.75, -80.0, 0, 1, 0,
       "\n     ** WARNING **  MAXIMUM LOAD REACHED IN PULLOUT    PILE GROUP    3\n"
       "                    AX. DISP.= -0.7500E+00 >  -0.5000E+00     AX. FORCE= -0.8000E+02\n"},
      {'T', 1, 0.5, 12.5, 0, 0, 1,
       "\n     ** WARNING **  MAXIMUM MOMENT REACHED IN TORSION   PILE GROUP    3\n"
       "                    ROTATION =  0.5000E+00 >   0.2500E+00     T. MOMENT=  0.1250E+02\n"},
      {'T', 1, -0.5, -12.5, 0, 0, 1,
       "\n     ** WARNING **  MAXIMUM MOMENT REACHED IN TORSION   PILE GROUP    3\n"
       "                    ROTATION = -0.5000E+00 >  -0.2500E+00     T. MOMENT= -0.1250E+02\n"},
      {'T', 0, -0.5, 0.0, 0, 0, 1,
       "\n     ** WARNING **  APPARENT FAILURE IN TORSION       PILE GROUP    3\n"
       "                    ROTATION = -0.5000E+00 >  -0.2500E+00     T. MOMENT=  0.0000E+00\n"},
      // At the end points themselves: the end values, no warning.
      {'A', 0, 2.0, 300.0, 0, 0, 0, ""},
      {'A', 0, -0.5, -80.0, 0, 0, 0, ""},
      {'T', 0, 0.25, 12.5, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.routine) + " " + std::to_string(c.extension) + " " + std::to_string(c.v));
    ctx_->options.curve_extension_switch = c.extension;
    found_ = {};
    fresh_file();
    const double value = c.routine == 'T' ? torque(3, c.v) : axial(3, c.v, c.routine == '2');
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(warnings(), c.unit);
    EXPECT_EQ(found_.counts.bearing, c.bearing);
    EXPECT_EQ(found_.counts.pull_out, c.pull_out);
    EXPECT_EQ(found_.counts.torsion, c.torsion);
  }
}

// A zero displacement, the recording flag off, no curve and short curves.
TEST_F(Axresp, ZeroMovementSilenceAndDegenerateCurves) {
  // A curve that starts below the bearing side only: 0 lies before its first point.
  user(ctx_->transfer_curves.user_axial, 1, {{1.0, 10.0}, {2.0, 20.0}});
  user(ctx_->transfer_curves.user_axial, 2, {});
  user(ctx_->transfer_curves.user_axial, 3, {{0.5, 40.0}});
  user(ctx_->transfer_curves.user_torque, 1, {{-1.0, -3.0}, {1.0, 5.0}});
  user_row(1, 1, 1);
  user_row(2, 2, 0);
  user_row(4, 0, 0);
  user_row(5, 3, 0);
  ctx_->options.curve_extension_switch = 1;
  ctx_->case_control.axial_variation = 1;

  EXPECT_EQ(axial(1, 0.0), 0.0);              // exactly 0: no warning, no solution
  EXPECT_DOUBLE_EQ(torque(1, 0.0), 1.0);      // the torque curve is evaluated at 0
  EXPECT_EQ(axial(2, 3.0), 0.0);              // a curve without points
  EXPECT_EQ(axial(4, 3.0), 0.0);              // curve number 0
  EXPECT_EQ(torque(4, 0.3), 0.0);
  EXPECT_EQ(warnings(), "");
  EXPECT_EQ(found_.counts.bearing + found_.counts.pull_out + found_.counts.torsion, 0);

  // One point: its force past it, with the bearing warning against an end movement of 0.
  EXPECT_EQ(axial(5, 0.75), 40.0);
  EXPECT_EQ(warnings(),
            "\n     ** WARNING **  REACHED MAXIMUM LOAD IN BEARING    PILE GROUP    5\n"
            "                    AX. DISP.=  0.7500E+00 >   0.0000E+00     AX. FORCE=  0.4000E+02\n");
  EXPECT_EQ(found_.counts.bearing, 1);

  // Recording off: the value is the same, nothing is written or counted.
  records_ = false;
  found_.counts.bearing = 0;
  fresh_file();
  EXPECT_EQ(axial(1, 5.0), 20.0);
  EXPECT_EQ(torque(1, -4.0), -3.0);
  EXPECT_EQ(warnings(), "");
  EXPECT_EQ(found_.counts.bearing + found_.counts.torsion, 0);
}

// Eight piles past the ends of their curves, evaluated in a parallel loop: the warning file and the counts of
// 1 and 8 threads are identical, the units in pile order and the counts one per unit.
TEST_F(Axresp, WarningsOfSeveralPilesInPileOrderWhateverTheThreads) {
  user(ctx_->transfer_curves.user_axial, 1, {{-1.0, -50.0}, {1.0, 50.0}});
  user(ctx_->transfer_curves.user_torque, 1, {{-1.0, -5.0}, {1.0, 5.0}});
  for (int p = 1; p <= 8; ++p) user_row(p, 1, 1);
  ctx_->options.curve_extension_switch = 0;
  // Pile p: bearing (odd), pull-out (even), and a torsion warning on every third pile.
  const auto run = [&](int threads) {
    fresh_file();
    found_ = {};
#pragma omp parallel for schedule(static) num_threads(threads)
    for (int p = 1; p <= 8; ++p) {
      PileCallWrites out = writes(p);
      NodeValues w, q;
      double F = 0.0, T = 0.0;
      Status s = 0;
      // An input curve never reaches the axial solution: the shared work record stays untouched.
      AXRESP(*ctx_, out, p, F, p % 2 == 1 ? 1.0 + p : -1.0 - p, w, q, s, work_);
      if (p % 3 == 0) TORQ(*ctx_, out, p, T, 2.0);
    }
    const std::string text = warnings();
    return std::make_pair(text, std::vector<int>{found_.counts.bearing, found_.counts.pull_out,
                                                 found_.counts.torsion});
  };
  const auto one = run(1);
  const auto eight = run(8);
  EXPECT_EQ(one, eight);
  EXPECT_EQ(one.second, (std::vector<int>{4, 4, 2}));
  const std::string& t = one.first;
  EXPECT_EQ(static_cast<int>(std::count(t.begin(), t.end(), '\n')), 3 * (4 + 4 + 2));
  size_t at = 0;
  for (const char* piece : {"IN BEARING    ,  PILE GROUP    1", "PULL OUT      PILE GROUP    2",
                            "IN BEARING    ,  PILE GROUP    3", "IN TORSION       PILE GROUP    3",
                            "PULL OUT      PILE GROUP    4", "PULL OUT      PILE GROUP    6",
                            "IN TORSION       PILE GROUP    6", "IN BEARING    ,  PILE GROUP    7"}) {
    SCOPED_TRACE(piece);
    const size_t next = t.find(piece, at);
    ASSERT_NE(next, std::string::npos);
    at = next;
  }
}

// A generated curve with the axial-load variation: at the head movement of one of the curve's points the axial
// solution gives that point's force at the head; q is factored, F and w are not. The pile carries its load at
// the tip (the node curves near the head differ from the curve's own).
TEST_F(Axresp, GeneratedCurveWithVariationReturnsTheCurvePointForce) {
  test::LayerValues soil;
  soil.tip = 100.0;
  layer(soil);
  test::TypeValues tv;
  tv.increments = 10;
  tv.diameter = 12.0;
  tv.area = 113.0;
  tv.E = 4.0e6;
  type(tv);
  row(1);
  ctx_->options.generated_axial_rows = 1;
  ctx_->arrays.row_input.gen_axial_rows(1) = 1;
  Status s = 0;
  echo_axial_curves(*ctx_, s);
  ASSERT_EQ(s, 0);
  ctx_->arrays.row.axial_curve(1) = -1;
  ctx_->arrays.row.axial_load_factor(1) = 2.0;
  ctx_->case_control.axial_variation = 1;
  const AxialCurveTable& g = ctx_->arrays.axial_curves;
  for (const int k : {4, 13, 17}) {
    const double d = g.displacement(1, k), P = g.load(1, k);
    SCOPED_TRACE(k);
    const double F = axial(1, d);
    EXPECT_NEAR(F, P, 2e-3 * std::abs(P));
    EXPECT_DOUBLE_EQ(q_(4), 2.0 * F);
    EXPECT_NEAR(w_(4), d, 2e-4 * std::abs(d));
    // Off: the curve's interpolated value, nodes untouched.
    ctx_->case_control.axial_variation = 0;
    EXPECT_DOUBLE_EQ(axial(1, d), P);
    EXPECT_EQ(q_(4), 0.0);
    ctx_->case_control.axial_variation = 1;
  }
  EXPECT_EQ(warnings(), "");
  EXPECT_EQ(ctx_->state.lateral_warning.load(), 0);

  // Past the compression end with the end held: the warning, then the axial solution's head force in place of
  // the end value. Past it with the force dropped: no solution.
  const double beyond = 2.0 * g.displacement(1, 19);
  ctx_->options.curve_extension_switch = 1;
  const double F = axial(1, beyond);
  EXPECT_EQ(F, q_(4) / 2.0);
  EXPECT_NEAR(w_(4), g.displacement(1, 19), 2e-4 * g.displacement(1, 19));  // the curve's end tip movement
  EXPECT_NEAR(F, g.load(1, 19), 2e-3 * std::abs(g.load(1, 19)));
  ctx_->options.curve_extension_switch = 0;
  EXPECT_EQ(axial(1, beyond), 0.0);
  EXPECT_EQ(q_(4), 0.0);
  EXPECT_EQ(w_(4), 0.0);
  warnings();
  EXPECT_EQ(found_.counts.bearing, 2);
}

}  // namespace axresp_test
}  // namespace
}  // namespace quorl
