// Working copies of the user curves the echo makes: the input p-y curves read by the user p-y routines, and
// the moment-curvature sets (the user sets first, then those of the nonlinear cross sections) read by the
// nonlinear bending stiffness. Written once by the echo, only read during the analysis.
#pragma once

#include <cstdint>

#include "frame/input_records.h"
#include "frame/table.h"

namespace quorl {

// Per set s (up to 50), per curve c (up to 20): depth, point count and points (p, y) in internal units. The set
// count is RunOptions::input_py_sets. Allocated zeroed by the echo.
struct InputPyCurves {
  Table1<int32_t> curves;   // (set)
  Table2<double> depth;     // (set, curve): "distance from origin", on the head-level scale
  Table2<int32_t> points;   // (set, curve)
  Table3<double> p, y;      // (set, curve, point)

  bool allocate() {
    return curves.allocate(kMaxPySets) && depth.allocate(kMaxPySets, kMaxPySetCurves) &&
           points.allocate(kMaxPySets, kMaxPySetCurves) && p.allocate(kMaxPySets, kMaxPySetCurves, kMaxPyCurvePoints) &&
           y.allocate(kMaxPySets, kMaxPySetCurves, kMaxPyCurvePoints);
  }
};

inline constexpr int kMaxBilinearPoints = 10;

// Per set s (up to 150), per curve k (one per axial-load level, up to 25): the axial load and points of moment
// and curvature; and the bilinear entry of the curve: its point count (for a set generated from a cross
// section, the code 3 or 5 of the symmetric and the non-symmetric form) with its points. Large and mostly
// empty: allocated zeroed by the echo.
struct MomentCurvatureSets {
  int32_t user_sets = 0;   // sets given by the input; the generated ones follow
  int32_t set_count = 0;   // all sets
  Table1<int32_t> curves;            // (set)
  Table1<int32_t> bilinear;          // (set): 1 when every curve has its bilinear entry
  Table2<double> axial_load;         // (set, curve)
  Table2<int32_t> points;            // (set, curve)
  Table3<double> moment;             // (set, curve, point 1..400)
  Table3<double> curvature;
  Table2<int32_t> bilinear_points;   // (set, curve)
  Table3<double> bilinear_moment;    // (set, curve, point 1..10)
  Table3<double> bilinear_curvature;

  bool allocate() {
    return curves.allocate(kMaxMomentSets) && bilinear.allocate(kMaxMomentSets) &&
           axial_load.allocate(kMaxMomentSets, kMaxMomentCurves) && points.allocate(kMaxMomentSets, kMaxMomentCurves) &&
           moment.allocate(kMaxMomentSets, kMaxMomentCurves, kMaxMomentPoints) &&
           curvature.allocate(kMaxMomentSets, kMaxMomentCurves, kMaxMomentPoints) &&
           bilinear_points.allocate(kMaxMomentSets, kMaxMomentCurves) &&
           bilinear_moment.allocate(kMaxMomentSets, kMaxMomentCurves, kMaxBilinearPoints) &&
           bilinear_curvature.allocate(kMaxMomentSets, kMaxMomentCurves, kMaxBilinearPoints);
  }
};

}  // namespace quorl
