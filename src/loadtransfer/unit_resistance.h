// The soil along and under a pile as the load-transfer analyses see it: the maximum unit side friction at a
// point, its t-z curve, the soil type at the tip, the tip capacity and the q-w curve of the tip.
//
// Everything here only reads the run's tables; the lookups' warnings go through the caller's sink, so the rules
// serve the echo and the parallel pile loops alike.
#pragma once

#include <cstdint>

#include "frame/axial_transfer_work.h"
#include "frame/row_log.h"
#include "frame/run_context.h"
#include "frame/status.h"
#include "frame/table.h"
#include "frame/units.h"

namespace quorl {

// One pile row with its pile type, in internal units.
struct TransferSite {
  int32_t kind = 0;            // 1 driven pile, 2 drilled shaft
  int32_t unit_system = 0;
  bool batter_depth = false;   // node depths advance by the vertical projection of the increment
  double batter = 0.0;         // angle of the pile axis from the vertical, radians
  double head = 0.0;           // depth of the pile head on the soil depth scale
  double ground_offset = 0.0;  // from the head down to the ground surface
  double ground = 0.0;         // depth of the ground surface: head + ground offset
  double length = 0.0;         // along the pile
  double length_vertical = 0.0;
  int32_t increments = 0;
  double width = 0.0;          // diameter at the top of the first section
  double tip_width = 0.0;      // diameter at the top of the last section
  double tip_area = 0.0;       // area at the bottom of the last section
};

TransferSite transfer_site(const RunContext& ctx, int32_t row, int32_t type);

// The caller's curve tables, (point, 1..10) per curve index, with the per-curve maximum and friction angle.
struct TzCurves {
  Table2<double>& movement;
  Table2<double>& resistance;
  Table1<double>& side_friction;
  Table1<double>& friction_angle;
};

// Whether a point at or below the ground, of a code other than 0, takes a near-zero maximum unit side friction
// whatever the soil gives, and whether its curve is built from it.
enum class NearZeroFriction {
  kNone,
  kShaped,  // set before the shape: the curve is near zero too (the nodes near the head)
  kAfter,   // set after the shape: the curve keeps the soil's maximum (the report points at the ground)
};

// Maximum unit side friction, friction angle (degrees) and t-z curve of curve I at depth z, whose soil code is
// `code` (set to 0 above the ground). A failing lookup leaves its status and stops.
void point_tz_curve(const SoilCurves& soil, const TransferSite& site, double z, int32_t& code, int I,
                    NearZeroFriction near_zero, TzCurves curves, Status& status, const LogSink& log);

// Soil code at the tip depth: the first layer whose bottom lies below it, else the last layer.
int32_t tip_code(const SoilCurves& soil, double zt);

enum class TipRule {
  kCurve,  // the load-settlement curve of a pile type
  kNodes,  // the node curves of one pile: codes 12 and above 14 bear as sand, silt without cohesion
};

// The q-w curves of a pile tip at points 1..10 (index 0..9): movements in inches (the default shape, up to 5 in),
// as fractions of the tip diameter (drilled shafts and the user shape), and the load fractions they carry.
namespace tip_shapes {
constexpr double w(float x) { return static_cast<double>(x); }
inline constexpr double kDefaultW[10] = {0.0, w(0.0001f), w(0.005f), w(0.01f), w(0.05f),
                                         w(0.1f), w(0.2f), w(0.4f), w(0.8f), 5.0};
inline constexpr double kDrilledW[10] = {0.0, w(0.005f), w(0.01f), w(0.015f), w(0.025f),
                                         w(0.03f), w(0.04f), w(0.05f), w(0.07f), w(0.1f)};
inline constexpr double kDrilledSand[10] = {0.0, w(0.175f), w(0.345f), w(0.485f), w(0.65f),
                                            w(0.73f), w(0.88f), w(1.015f), w(1.195f), w(1.46f)};
inline constexpr double kDrilledClay[10] = {0.0, w(0.395f), w(0.56f), w(0.7f), w(0.865f),
                                            w(0.9f), w(0.95f), w(0.97f), w(0.98f), w(0.99f)};
inline constexpr double kUserW[10] = {0.0, w(0.002f), w(0.013f), w(0.042f), w(0.073f),
                                      w(0.1f), w(0.12f), w(0.15f), w(0.18f), w(0.2f)};
inline constexpr double kUserQ[10] = {0.0, 0.25, 0.5, 0.75, w(0.9f), 1.0, 1.0, 1.0, 1.0, 1.0};
}  // namespace tip_shapes

// The tip area of the uplift branches: a token 1e-4 in^2 (single precision, widened) in the run's area unit, so
// that the tip bears next to nothing.
inline constexpr double kUpliftTipSquareInches = static_cast<double>(1e-4f);
constexpr double uplift_tip_area(int32_t unit_system) {
  return square_inches_in_run_unit(unit_system, kUpliftTipSquareInches);
}

struct TipCurve {
  int32_t code = 0;
  double capacity = 0.0;  // force
  Array1<double, kTransferCurvePoints> movement{};  // points 1..10
  Array1<double, kTransferCurvePoints> load{};
};

// Tip capacity and q-w curve for the tip area given (the last section's, or a token area in uplift);
// tip_phi_deg is the friction angle of the tip node. A clay-like tip of a driven pile without e50 or capacity
// writes its warning ("LS CURVE") to ResultsFile and RuntimeFile and sets status 32 or 33.
void tip_curve(const SoilCurves& soil, const TransferSite& site, double area, double tip_phi_deg, TipRule rule,
               TipCurve& out, Status& status, const LogSink& log);

// The two tip checks of the torque-rotation curve (statuses 34 and 35 with their "TR CURVE" warnings); the tip
// carries no torque, so nothing else of the tip is computed.
void torque_tip_check(const SoilCurves& soil, const TransferSite& site, double area, Status& status,
                      const LogSink& log);

// Adhesion factor of clay on a driven pile for cohesion c, depth d' below the ground and average unit weight
// gamma; no adhesion without a positive unit weight.
double adhesion_factor(double c, double depth, double gamma, int32_t unit_system);

// Bearing factor Nq of sand for a friction angle in degrees.
double bearing_factor(double phi_deg);

}  // namespace quorl
