// The section tables of the pile types: per pile type (the input types and the cap's pseudo-type after them)
// its length, increments, kind and up to 20 sections along the pile, each with the properties of its cross
// section at the section top and bottom. Written once by the echo's set-up before the first load case and only
// read afterwards, also from the parallel pile loops.
#pragma once

#include <cstdint>

#include "frame/input_records.h"
#include "frame/table.h"

namespace quorl {

inline constexpr int kMaxPileTypeSlots = 102;                 // input types and the cap's pseudo-type
inline constexpr int kSectionSlots = kMaxTypeSections + 1;    // entry n+1 is the phantom section below the pile

// One property at the top and at the bottom of every section; the value varies linearly between them.
struct SectionColumn {
  Array1<double, kSectionSlots> top{};
  Array1<double, kSectionSlots> bottom{};
};

struct PileTypeSections {
  double length = 0.0;       // from the pile head (internal length)
  int32_t increments = 0;
  int32_t sections = 0;      // n, at most 20
  int32_t kind = 0;          // 1 driven pile, 2 drilled shaft, 0 the cap
  // Positions along the pile from the head; top(n+1) is the phantom top, 1.2 times the length.
  Array1<double, kSectionSlots> top{}, bottom{};
  Array1<int32_t, kSectionSlots> cross_section{};
  Array1<int32_t, kSectionSlots> eiz_index{}, eiy_index{};  // moment-curvature set numbers, 0 for elastic
  Array1<int32_t, kSectionSlots> tapered{};        // the cross section's tapered flag
  Array1<int32_t, kSectionSlots> shape{};          // the cross section's shape code: 2 or more is not circular
  Array1<int32_t, kSectionSlots> nonlinear{};      // 0 elastic, otherwise moment-curvature sets
  Array1<int32_t, kSectionSlots> capacity_flag{};  // a plastic moment is given
  SectionColumn E;                                  // Young's modulus
  SectionColumn diameter, area, perimeter;
  SectionColumn Iz, Iy, GJ;
  SectionColumn EIz, EIy;
  SectionColumn Mp, Vn;         // combined plastic moment and shear capacity (the two-dimensional values in 2-D)
  SectionColumn Mpz, Mpy;       // plastic moments about z and y
  SectionColumn Vz, Vy;         // shear capacities paired with Mpz and Mpy
  SectionColumn curvature_z, curvature_y;  // Mpz/EIz and Mpy/EIy: the yield curvatures
  // Outer dimension across the bending axis: half of it is the extreme-fibre distance of a non-circular section.
  Array1<double, kSectionSlots> width_z{}, width_y{};
};

struct SectionTables {
  int32_t type_count = 0;  // the input types; the cap's pseudo-type is entry type_count + 1
  Array1<PileTypeSections, kMaxPileTypeSlots> type{};
};

}  // namespace quorl
