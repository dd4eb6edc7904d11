// The unit texts of the run's unit system and the head lines of the 29 result columns. Filled once per run
// right after the run options are read, units first (the column heads are built from the unit texts); the
// report writers only read them.
#pragma once

#include <cstdint>

#include "frame/unit_labels.h"

namespace quorl {

// system_code: negative for SI (unit system 2), 0 for the generic system (any other unit system), positive for
// English units. With English units, force_unit_flag 1 prints forces in kips. Sets every unit text.
void UNITS(UnitLabels& labels, int32_t system_code, int32_t force_unit_flag);

// Clears and refills every column text: dimension 3 gives the three-dimensional columns, anything else the
// two-dimensional ones (columns without a two-dimensional meaning stay blank in all three lines).
void COLLAB(UnitLabels& labels, int32_t dimension);

}  // namespace quorl
