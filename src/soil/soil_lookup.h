// Soil values of the profile at a depth x (on the depth scale of the node depths, positive downward).
//
// Three boundary rules serve the point lookups, because the curves list a layer boundary twice:
//   rule A (KAT, ERAT, E50AT, RQDAT, JFAT): at a boundary the non-zero one of the two values, or their mean;
//     0 below the deepest point, silently;
//   rule B (COHAT, PHIAT): at a boundary the lower layer's top value unless it is (nearly) zero;
//   rule C (SKFAT, TIPAT, BPHIAT): the segment below x, so the lower layer's top value at a boundary.
// Lookups that can fall below their curve write a framed warning through the sink, set their status code (22 to
// 27) and return 0; the status word is only ever written on failure. An empty profile (no layer) gives 0
// everywhere, without a warning.
//
// Everything here only reads the profile: the lookups run concurrently for different pile rows, each with its
// own status word and a sink into its row's log.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "frame/row_log.h"
#include "frame/soil_curves.h"
#include "frame/status.h"
#include "frame/work_arrays.h"

namespace quorl {

struct RunContext;

// Rule A.
double KAT(const SoilCurves& s, double x);
double ERAT(const SoilCurves& s, double x);
double E50AT(const SoilCurves& s, double x);
double RQDAT(const SoilCurves& s, double x);
double JFAT(const SoilCurves& s, double x);  // the J factor shares the RQD column

// Rule B. COHAT: status 23 below the deepest point (+1e-8); PHIAT extends its last segment down to 1e8 below
// the deepest point, then status 24.
double COHAT(const SoilCurves& s, double x, Status& status, const LogSink& log);
double PHIAT(const SoilCurves& s, double x, Status& status, const LogSink& log);

// Rule C. SKFAT status 25, TIPAT status 26 (each 1e-8 below the deepest point); BPHIAT status 27 at any depth
// below it.
double SKFAT(const SoilCurves& s, double x, Status& status, const LogSink& log);
double TIPAT(const SoilCurves& s, double x, Status& status, const LogSink& log);
double BPHIAT(const SoilCurves& s, double x, Status& status, const LogSink& log);

// Averages from the ground surface of the profile (top of layer 1) down to x; 0 above it. AVGUWT: status 22
// below its curve. AVGCOH: at the surface the cohesion there (COHAT, status 23); below its curve a warning on
// ResultsFile only, no status, and the last segment continued down to x.
double AVGUWT(const SoilCurves& s, double x, Status& status, const LogSink& log);
double AVGCOH(const SoilCurves& s, double x, Status& status, const LogSink& log);

// Soil-type code of the layer holding x (a boundary belongs to the upper layer); 0 outside every layer.
int32_t CRVSEG(const SoilCurves& s, double x);

// The k column at x, or, where it is (nearly) zero, a k by the cohesion class (pci; times 271.5 in SI units).
// Below the cohesion curve the cohesion warning is written and the cohesion taken as 0; no status.
double COHAT2(const SoilCurves& s, double x, int32_t unit_system, const LogSink& log);

// Coefficients against the normalized depth z = (x - ground below the pile head of the row) / b, from built-in
// table 1 (CFTAB3) or 2 (CFTAB4) or the caller's 10-point table (CFTABV); the end segments are extended. b is
// the pile diameter at x. The pile-type argument of the tables is not needed and not taken.
double CFTAB3(const LayerNodeRange& nodes, int row, double x, double b);
double CFTAB4(const LayerNodeRange& nodes, int row, double x, double b);
double CFTABV(const LayerNodeRange& nodes, int row, double x, double b, std::span<const double, 10> values,
              std::span<const double, 10> depths);

// The same tables with b the diameter of the row's pile type at x (by the rule of the section lookups, x on the
// row's head-level scale).
double CFTAB1(const RunContext& ctx, int32_t row, int32_t type, double x);
double CFTAB2(const RunContext& ctx, int32_t row, int32_t type, double x);
double CFTABU(const RunContext& ctx, int32_t row, int32_t type, double x, std::span<const double, 10> values,
              std::span<const double, 10> depths);

// The detail line of a lookup that fell below its curve (status 22 to 27) in a step of pile row `row`: the row,
// the depth that step reached (by default the row's pile tip, or its ground surface where that lies deeper) and
// the deepest point of the curve, both in the input's lengths (feet or metres), for the run log. The lookups
// themselves know neither the row nor the units, so the step of a row sets it when its status turns from 0 to one
// of these; other statuses leave the detail alone.
void describe_beyond_curve(RunContext& ctx, Status status, int32_t row);
void describe_beyond_curve(RunContext& ctx, Status status, int32_t row, double depth, std::string_view what);

// sqrt(a^2 + b^2), taking a component below 1e-24 in magnitude as 0.
double HYPOT2(double a, double b);

}  // namespace quorl
