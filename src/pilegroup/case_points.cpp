/*
 * Sizes the driver's loop over points from the case's control values.
 */
#include "pilegroup/case_points.h"

#include "pilegroup/target_search.h"

namespace quorl {

int32_t case_points(const CaseControl& cc, int dimension) {
  if (cc.current_combination != 0) return 1;
  int32_t p = 1;
  const int32_t kind = cc.analysis_kind;
  // Kind 5 in the plane model gives 1 + 3 = 4; kind 0 or less adds nothing.
  if (kind > 0) p += kind <= 10 ? (dimension == 2 ? 3 : 6) : target_offset(cc.stiffness_count);
  if (cc.pushover_flag > 0) p += cc.pushover_count;
  return p;
}

}  // namespace quorl
