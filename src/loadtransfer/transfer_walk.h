// The load-transfer walk shared by the load-settlement and torque-rotation curves and the axial solution: from
// a tip movement, segment by segment up to the head, each segment's mid movement found by fixed-point
// iteration on the node t-z curves.
#pragma once

#include <cmath>
#include <cstdint>

#include "frame/axial_transfer_work.h"
#include "frame/section_tables.h"
#include "frame/units.h"
#include "loadtransfer/unit_resistance.h"

namespace quorl {

inline constexpr int kMaxSegmentPasses = 1000;
// A segment of the axial walks closes when a pass moves its mid by at most 1e-4 in (single precision, widened),
// whatever the run's length unit: the first tip movements are a few ten-thousandths of an inch.
inline constexpr double kAxialClosureInches = static_cast<double>(1e-4f);
constexpr double axial_walk_closure(int32_t unit_system) {
  return inches_in_run_unit(unit_system, kAxialClosureInches);
}
// The torque walk closes on the rotation, in radians, whatever the length unit.
inline constexpr double kTorqueClosure = static_cast<double>(1e-4f);
// A segment whose pass moves its mid movement by this share of a change of it or more (closing very slowly, or
// not at all) is not carried to its fixed point.
inline constexpr double kMaxSettleSlope = 0.9;

// Fills the flat section pairs of the work record from the pile type; `stiffness` chooses E times area or GJ.
enum class SectionStiffness { kAxial, kTorsional };
void fill_section_pairs(const PileTypeSections& p, SectionStiffness stiffness, AxialTransferWork& w);

// The node curves the resistance at soil depth zm is read on: none above the first depth entry (first 0); the
// curve of the first entry at or below zm alone where it lies at zm, or the last one where none does (second 0);
// else the two entries around zm, zm lying `share` of the way from the first's depth to the second's.
struct DepthCurves {
  int first = 0, second = 0;
  double share = 0.0;
};
DepthCurves depth_curves(const AxialTransferWork& w, double zm);
// Unit side resistance of node curve k at movement v (flat beyond the last point).
double curve_value(const AxialTransferWork& w, int k, double v);
// Unit side resistance at soil depth zm for movement v, linear in depth between the node curves around it; 0
// above the first depth entry.
double side_resistance(const AxialTransferWork& w, double zm, double v);
// The same with its slope in v on the straight stretches of the curves that hold v (0 beyond the curves' last
// points).
struct CurvePoint {
  double value, slope;
};
CurvePoint side_point(const AxialTransferWork& w, double zm, double v);
// Perimeter and stiffness at distance x below the head; below the last section its bottom values.
void section_values(const AxialTransferWork& w, double x, double& perimeter, double& stiffness);
// Tip load at tip movement u >= 0 from the q-w curve; the last segment extended beyond its last point.
double tip_load(const Array1<double, kTransferCurvePoints>& movement,
                const Array1<double, kTransferCurvePoints>& load, double u);

struct WalkSetup {
  int n = 0;               // segments
  double h = 0.0;          // segment length along the pile
  double h_vertical = 0.0;
  double length = 0.0;
  double tip_depth = 0.0;  // head depth + vertical length
  double radius = 1.0;     // torsion: movement = radius x rotation, torque = radius x force
  double tolerance = 0.0;
  // True: a segment that closes within `tolerance` is carried to its fixed point along the slopes of the curves
  // at its last pass, so that what the walk returns moves smoothly with its start: no jump where a segment needs
  // one pass more to close. Whether the walk converged is still judged at `tolerance`.
  bool settle = false;
  double stiffness_floor = 0.0;  // used where the interpolated stiffness is not above 0
  bool stop_at_bound = true;     // false: a segment at the pass bound goes on with its last pass
};

struct WalkEnd {
  double force = 0.0;     // load or torque at the head
  double movement = 0.0;  // movement or rotation at the head
  bool converged = true;  // every segment closed within the pass bound
};

// on_segment(j, bottom force, bottom movement) for segments j = 1 (tip) to n, after each is accepted.
template <class OnSegment>
WalkEnd transfer_walk(const AxialTransferWork& w, const WalkSetup& s, double tip_force, double tip_movement,
                      OnSegment&& on_segment) {
  WalkEnd end;
  double Qbot = tip_force;
  double wbot = tip_movement;
  double Qtop = Qbot, wtop = wbot;
  for (int j = 1; j <= s.n; ++j) {
    const double x = s.length - (j - 0.5) * s.h;
    const double zm = s.tip_depth - (j - 0.5) * s.h_vertical;
    double P = 0.0, K = 0.0;
    section_values(w, x, P, K);
    if (!(K > 0.0)) K = s.stiffness_floor;
    double v = wbot;
    bool closed = false;
    for (int pass = 1; pass <= kMaxSegmentPasses; ++pass) {
      // Only a settling walk needs the curves' slope.
      const double u = s.radius * v;
      const CurvePoint t = s.settle ? side_point(w, zm, u) : CurvePoint{side_resistance(w, zm, u), 0.0};
      const double S = t.value * P * s.h * s.radius;
      Qtop = Qbot + S;
      wtop = wbot + (Qbot + S / 2.0) * s.h / K;
      const double wmid = wbot + (Qbot + (Qbot + Qtop) / 2.0) * (s.h / 4.0) / K;
      const double f = wmid - v;
      if (!(std::abs(f) > s.tolerance)) {
        closed = true;
        if (s.settle) {
          // Everything a pass computes is affine in v on the straight stretches of the curves that hold v: one
          // Newton step along them reaches the segment's fixed point.
          const double dS = t.slope * s.radius * P * s.h * s.radius;
          const double dwmid = dS / 2.0 * (s.h / 4.0) / K;
          if (dwmid < kMaxSettleSlope) {
            const double dv = f / (1.0 - dwmid);
            Qtop += dS * dv;
            wtop += dS / 2.0 * s.h / K * dv;
          }
        }
        break;
      }
      v = wmid;
    }
    if (!closed) {
      end.converged = false;
      if (s.stop_at_bound) return end;
    }
    on_segment(j, Qbot, wbot);
    Qbot = Qtop;
    wbot = wtop;
  }
  end.force = Qtop;
  end.movement = wtop;
  return end;
}


// Node depths (head to tip, each from its number, on a layer boundary within a rounding of one), codes and t-z
// curves of nodes 1..n+1 into the work record; the first `small_nodes` nodes at or below the ground take a
// near-zero maximum side friction, and their curves are built from it.
void build_node_curves(const SoilCurves& soil, const TransferSite& site, int small_nodes, AxialTransferWork& w,
                       Status& status, const LogSink& log);


// The report curves of a generated curve: three points in each soil layer (just below its top, at its middle,
// just above its bottom; layer 1 from the ground of the row), and with `ground_points` two more at the ground
// first. With the ground points these two take a near-zero maximum side friction after their curves are built
// from the soil's; without them the first point takes it before, and its curve is near zero.
struct ReportCurves {
  int count = 0;
  Table1<double> depth;
  Table2<double> movement, resistance;
  Table1<double> side_friction, friction_angle;
  bool allocate();
};
void build_report_curves(const SoilCurves& soil, const TransferSite& site, bool ground_points, ReportCurves& r,
                         Status& status, const LogSink& log);

}  // namespace quorl
