/*
 * Rescales one value at a time by powers of 12 or 1000, with the run's unit system, and for forces
 * also its force flag, deciding whether the factor applies or the value passes through unchanged.
 */
#include "frame/units.h"

namespace quorl {
namespace {

constexpr double kInchesPerFoot = 12.0;
constexpr double kThousand = 1000.0;

// Any unit system other than SI computes in inches and pounds; only system 1 (English) prints kips.
bool si(const RunOptions& o) { return o.unit_system == 2; }
bool inch_based(const RunOptions& o) { return o.unit_system != 2; }
// Both conditions must hold: force flag 1 in an SI run still leaves forces unscaled.
bool kips(const RunOptions& o) { return o.unit_system == 1 && o.force_unit_flag == 1; }

}  // namespace

double CNVF01(const RunOptions& o, double x) { return kips(o) ? x / kThousand : x; }
double CNVF02(const RunOptions& o, double x) { return kips(o) ? x * kThousand : x; }

double CNVL01(const RunOptions& o, double x) { return inch_based(o) ? x / kInchesPerFoot : x; }
double CNVL02(const RunOptions& o, double x) {
  // Evaluated left to right, rounding after each factor: 10 per square inch gives 120, then 1440
  // per square foot.
  return inch_based(o) ? x * kInchesPerFoot * kInchesPerFoot : x;
}
double CNVL03(const RunOptions& o, double x) {
  return inch_based(o) ? x * kInchesPerFoot * kInchesPerFoot * kInchesPerFoot : x;
}

double CNVS01(const RunOptions& o, double x) { return si(o) ? x * kThousand : x; }
double CNVS02(const RunOptions& o, double x) { return si(o) ? x * kThousand * kThousand : x; }
double CNVS03(const RunOptions& o, double x) {
  // Four factors suit a fourth power of length: 0.002 m^4 becomes 2e9 mm^4.
  return si(o) ? x * kThousand * kThousand * kThousand * kThousand : x;
}

double CNVL04(const RunOptions& o, double x) { return inch_based(o) ? x * kInchesPerFoot : x; }
double CNVL05(const RunOptions& o, double x) {
  return inch_based(o) ? x / kInchesPerFoot / kInchesPerFoot : x;
}
double CNVL06(const RunOptions& o, double x) {
  // 1728 goes to 144, 12, then 1.
  return inch_based(o) ? x / kInchesPerFoot / kInchesPerFoot / kInchesPerFoot : x;
}

double CNVS04(const RunOptions& o, double x) { return si(o) ? x / kThousand : x; }
double CNVS05(const RunOptions& o, double x) { return si(o) ? x / kThousand / kThousand : x; }
double CNVS06(const RunOptions& o, double x) {
  // Rounding at each division means a round trip through CNVS03 may differ in the last bit.
  return si(o) ? x / kThousand / kThousand / kThousand / kThousand : x;
}

}  // namespace quorl
