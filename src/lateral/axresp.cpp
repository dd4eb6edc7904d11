#include "lateral/axresp.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "frame/channels.h"
#include "frame/check.h"
#include "frame/format.h"
#include "loadtransfer/tzprep.h"

namespace quorl {

namespace {

constexpr double f32(float x) { return static_cast<double>(x); }

// Below this axial head movement the axial solution's head force is replaced by the movement itself.
constexpr double kTinyHeadMovement = f32(1e-25f);

// One curve of points (x, y), x ascending: a user curve (number c > 0) or a generated one (c < 0, curve -c).
struct CurveView {
  int m = 0;  // points; 0 without a curve
  int c = 0;
  const UserCurves* user = nullptr;
  const Table2<double>* gx = nullptr;
  const Table2<double>* gy = nullptr;
  double X(int j) const { return user != nullptr ? user->movement(c, j) : (*gx)(c, j); }
  double Y(int j) const { return user != nullptr ? user->force(c, j) : (*gy)(c, j); }
};

CurveView curve_view(const UserCurves& user, const Table2<double>& gx, const Table2<double>& gy,
                     const Table1<int32_t>& gpoints, int32_t c) {
  CurveView v;
  if (c > 0 && c <= kMaxUserCurves) {
    v.m = std::min<int>(user.points(c), kMaxUserCurvePoints);
    v.c = c;
    v.user = &user;
  } else if (c < 0 && -c <= gpoints.extent()) {
    v.m = std::min<int>(gpoints(-c), std::min(gx.extent2(), gy.extent2()));
    v.c = -c;
    v.gx = &gx;
    v.gy = &gy;
  }
  QUORL_ASSERT(c == 0 || v.c != 0);
  v.m = std::max(v.m, 0);
  return v;
}

// The texts and labels of one routine's warnings.
struct WarningTexts {
  std::string_view bearing_max, bearing_fail, pull_out_max, pull_out_fail;
  std::string_view movement_label, force_label;
  bool torsion = false;
};

constexpr WarningTexts kAxresp{"REACHED MAXIMUM LOAD IN BEARING  ", "APPARENT FAILURE IN BEARING    ,",
                               "REACHED MAXIMUM LOAD IN PULLOUT  ", "APPARENT FAILURE IN PULL OUT    ",
                               "AX. DISP.=", "AX. FORCE=", false};
constexpr WarningTexts kAxial2d{"MAXIMUM LOAD REACHED IN BEARING  ", "APPARENT FAILURE IN BEARING     ",
                                "MAXIMUM LOAD REACHED IN PULLOUT  ", "APPARENT FAILURE IN PULL OUT    ",
                                "AX. DISP.=", "AX. FORCE=", false};
constexpr WarningTexts kTorq{"MAXIMUM MOMENT REACHED IN TORSION ", "APPARENT FAILURE IN TORSION     ",
                             "MAXIMUM MOMENT REACHED IN TORSION ", "APPARENT FAILURE IN TORSION     ",
                             "ROTATION =", "T. MOMENT=", true};

enum class End { kBearing, kPullOut };

// One warning unit: an empty line, the text with the row, the movement against the curve end's and the value.
void warn(PileCallWrites& out, const WarningTexts& t, End end, bool held, int32_t row,
          double v, double x_end, double value) {
  if (!out.records) return;
  static const Layout kUnit("(/,5X,'** WARNING **  ',A,2X,'PILE GROUP',I5,/,20X,A,E12.4,' > ',E12.4,5X,A,E12.4)");
  const std::string_view text =
      end == End::kBearing ? (held ? t.bearing_max : t.bearing_fail) : (held ? t.pull_out_max : t.pull_out_fail);
  out.log.record(kAxialWarningFile, kUnit, {text, row, t.movement_label, v, x_end, t.force_label, value});
  if (t.torsion) {
    ++out.counts.torsion;
  } else if (end == End::kBearing) {
    ++out.counts.bearing;
  } else {
    ++out.counts.pull_out;
  }
}

// The curve's value at v into `value` (left as it is past the pull-out end without extension). False when the
// value dropped to zero past an end: the response ends there.
bool curve_value(const RunContext& ctx, PileCallWrites& out, const WarningTexts& t, int32_t row, const CurveView& c,
                 double v, double& value) {
  const int m = c.m;
  const bool hold = ctx.options.curve_extension_switch == 1;
  int k = 0;
  for (int j = 2; j <= m; ++j) {
    if (v <= c.X(j)) {
      k = j;
      break;
    }
  }
  if (k == 0) {
    // Beyond the bearing end, or a curve of a single point (whose end movement counts as 0).
    const double xm = m >= 2 ? c.X(m) : 0.0;
    if (hold) {
      value = c.Y(m);
      warn(out, t, End::kBearing, true, row, v, xm, value);
      return true;
    }
    value = 0.0;
    warn(out, t, End::kBearing, false, row, v, xm, 0.0);
    return false;
  }
  if (v >= c.X(1)) {
    // At a point of the curve its own value: the interpolation's arithmetic would leave round-off there (a twist of
    // 0 on a curve through the origin would turn a pile by 1e-16 of a moment).
    value = v == c.X(k) ? c.Y(k) : c.Y(k - 1) + (v - c.X(k - 1)) * (c.Y(k) - c.Y(k - 1)) / (c.X(k) - c.X(k - 1));
    return true;
  }
  if (hold) {
    value = c.Y(1);
    warn(out, t, End::kPullOut, true, row, v, c.X(1), value);
    return true;
  }
  warn(out, t, End::kPullOut, false, row, v, c.X(1), 0.0);
  return false;
}

void axial_response(const RunContext& ctx, PileCallWrites& out, const WarningTexts& t, int32_t row, double& F,
                    double d1, NodeValues& w, NodeValues& q, Status& status, AxialTransferWork& work) {
  w = {};
  q = {};
  if (d1 == 0.0) {
    F = 0.0;
    return;
  }
  const AxialCurveTable& g = ctx.arrays.axial_curves;
  const int32_t number = ctx.arrays.row.axial_curve(row);
  const CurveView c = curve_view(ctx.transfer_curves.user_axial, g.displacement, g.load, g.points, number);
  if (c.m == 0) {  // no curve, or one without points: no force and no warning
    F = 0.0;
    return;
  }
  if (!curve_value(ctx, out, t, row, c, d1, F)) return;
  if (ctx.case_control.axial_variation != 1 || number >= 0) return;

  const int32_t type = ctx.arrays.row.pile_property(row);
  prepare_axial_solution(ctx, row, type, d1, status, work, out.log);
  AXSOLV(ctx, out.warning, row, type, d1, status, w, q, work);
  F = std::abs(d1) < kTinyHeadMovement ? d1 : q(4);
  const double factor = ctx.arrays.row.axial_load_factor(row);
  for (int i = 1; i <= kMaxNodes; ++i) q(i) *= factor;
}

}  // namespace

void AXRESP(const RunContext& ctx, PileCallWrites& out, int32_t pile, double& F, double d1, NodeValues& w,
            NodeValues& q, Status& status, AxialTransferWork& work) {
  axial_response(ctx, out, kAxresp, pile, F, d1, w, q, status, work);
}

void AXIAL2D(const RunContext& ctx, PileCallWrites& out, int32_t row, double& F, double d1, NodeValues& w,
             NodeValues& q, Status& status, AxialTransferWork& work) {
  axial_response(ctx, out, kAxial2d, row, F, d1, w, q, status, work);
}

void TORQ(const RunContext& ctx, PileCallWrites& out, int32_t pile, double& T, double d4) {
  const TorqueCurveTable& g = ctx.arrays.torque_curves;
  const CurveView c =
      curve_view(ctx.transfer_curves.user_torque, g.rotation, g.moment, g.points, ctx.arrays.row.torque_curve(pile));
  if (c.m == 0) {
    T = 0.0;
    return;
  }
  curve_value(ctx, out, kTorq, pile, c, d4, T);
}

}  // namespace quorl
