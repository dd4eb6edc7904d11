/*
 * Reduces the loads of a case to one force and moment at the origin, and builds fixed-width names
 * for printing. SUMLDC reads coordinates that CNVINP converts in place, so it must run after
 * CNVINP to give internal units.
 */
#include "input/case_loads.h"

#include <algorithm>
#include <string_view>

#include "frame/check.h"

namespace quorl {

void SUMLDC(const CaseTables& tables, int32_t dimension, int c, std::array<double, 6>& R) {
  // Zeroed first, so the early returns hand back a zero resultant.
  R.fill(0.0);
  QUORL_ASSERT(c >= 1 && c <= kMaxLoadCases);
  if (c < 1 || c > kMaxLoadCases) return;
  const LoadCase& lc = tables.cases(c);
  // Prescribed degrees of freedom at a point replace the concentrated loads.
  if (lc.specified_switch == 1) return;
  QUORL_ASSERT(lc.load_count <= kMaxCaseLoads);
  const int n = std::min(lc.load_count, kMaxCaseLoads);
  const bool three_d = dimension == 3;
  for (int k = 1; k <= n; ++k) {
    const double FX = lc.loads(k, 1), FY = lc.loads(k, 2), MZ = lc.loads(k, 3);
    const double x = lc.loads(k, 7), y = lc.loads(k, 8);
    R[0] += FX;
    R[1] += FY;
    if (three_d) {
      const double FZ = lc.loads(k, 4), MY = lc.loads(k, 5), MX = lc.loads(k, 6), z = lc.loads(k, 9);
      R[2] += FZ;
      R[3] += MX + y * FZ - z * FY;
      R[4] += MY + z * FX - x * FZ;
    }
    // Moment of the force about the origin: FX = 10 at y = 2 with FY = 5 at x = 3 adds 15 - 20 =
    // -5 to MZ.
    R[5] += MZ + x * FY - y * FX;
  }
  for (double& r : R) r *= lc.scale;
}

std::string LDTYPNM(int32_t code) {
  static constexpr std::string_view kNames[] = {
      "Dead, DL", "Live, LL",   "Seismic, EQ",   "Impact, IM", "Wind, WN",        "Water, WT",
      "Ice, IC",  "Soils, Hsl", "Roof Live, Lr", "Rain, Rn",   "Temperature, Tm",
  };
  constexpr int32_t kNamed = static_cast<int32_t>(std::size(kNames));
  // The code is the index: 0 gives the first name, 10 the last, and -1 or 11 the special one.
  std::string name(code >= 0 && code < kNamed ? kNames[code] : std::string_view("Special, Sp"));
  name.resize(32, ' ');
  return name;
}

std::string case_name_field(const std::string& name, std::size_t width) {
  std::string text = name.substr(0, std::min(name.size(), static_cast<std::size_t>(kNameLength)));
  text.resize(kNameLength, ' ');
  text.resize(width);
  return text;
}

}  // namespace quorl
