#include "pilegroup/step_acceptance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pilegroup/cap_iteration_common.h"

namespace quorl {

double relative_unbalance(std::span<const double> R, std::span<const double> magnitude, std::size_t forces,
                          double lever) {
  double fs = 0.0, ms = 0.0;
  for (std::size_t i = 0; i < magnitude.size(); ++i) {
    double& scale = i < forces ? fs : ms;
    scale = std::max(scale, magnitude[i]);
  }
  ms = std::max(ms, fs * lever);
  double worst = 0.0;
  for (std::size_t i = 0; i < R.size(); ++i) {
    const double r = std::abs(R[i]);
    if (r == 0.0) continue;
    const double scale = i < forces ? fs : ms;
    worst = std::max(worst, scale > 0.0 ? r / scale : std::numeric_limits<double>::infinity());
  }
  return worst;
}

double balance_lever(const RunContext& ctx) {
  const double metre = ctx.options.unit_system == 2 ? 1.0 : 39.37;
  return std::max(head_reach(ctx), metre);
}

double longest_pile(const RunContext& ctx) {
  double longest = 0.0;
  for (int32_t r = 1; r <= ctx.options.pile_rows; ++r) {
    const int32_t t = ctx.arrays.row.pile_property(r);
    if (t >= 1 && t <= ctx.sections.type_count) longest = std::max(longest, ctx.sections.type(t).length);
  }
  return longest;
}

bool within_range(std::span<const double> D, std::size_t translations, double longest) {
  for (std::size_t i = 0; i < D.size(); ++i) {
    const double bound = i < translations ? kMaxCapTranslationInPileLengths * longest : kMaxCapRotation;
    // A group without a pile length (a stand-in in tests) has no translation bound.
    if (i < translations && !(longest > 0.0)) continue;
    if (!(std::abs(D[i]) <= bound)) return false;
  }
  return true;
}

}  // namespace quorl
