// The analysis points of a load case, which the driver keeps in the current-case record.
#pragma once

#include <cstdint>

#include "frame/case_control.h"

namespace quorl {

// The number of points of the current case by its analysis kind K, for a model of `dimension` (2 or 3): the
// total load; before it, one point per cap degree of freedom when 1 <= K <= 10, or one per target level when
// K >= 11; and one more per pushover factor when the pushover flag is set. A combination has one point.
int32_t case_points(const CaseControl& cc, int dimension);

}  // namespace quorl
