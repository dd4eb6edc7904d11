// The concentrated loads of a load case summed at the cap origin, and the names of the load types.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frame/input_records.h"

namespace quorl {

// Resultant at the cap origin of the concentrated loads of load case c (1..100), in internal units: force along
// X, Y, Z, then moment about X, Y, Z (X vertical), times the case's scale factor. The two-dimensional model
// (dimension other than 3) fills places 1, 2 and 6 only. A case given at a point of definition (specified
// displacements/loads switch 1) has no resultant here: all six places are 0.
void SUMLDC(const CaseTables& tables, int32_t dimension, int c, std::array<double, 6>& R);

// The same resultant, under the name the echo of the reduction factors uses.
inline void SUMLDE(const CaseTables& tables, int32_t dimension, int c, std::array<double, 6>& R) {
  SUMLDC(tables, dimension, c, R);
}

// The 32-character name (blank-padded) of a load-type code; codes without a name of their own are special.
std::string LDTYPNM(int32_t code);

// A case or combination name as the fixed 80-character field it is in the input, cut to `width`, so that an A80
// or A26 edit shows it from its first character.
std::string case_name_field(const std::string& name, std::size_t width);

}  // namespace quorl
