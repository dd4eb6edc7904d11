// Properties of a pile row's section at a point of the pile. Each lookup takes the pile row, its pile type and
// the coordinate z on the row's head-level scale (the node coordinate: head level plus the distance along the
// pile), and returns one property of the section of the pile type there.
//
// Three rules choose the section, with s = z - head level:
// - interpolated: above the first top the top value of section 1, below the last bottom the bottom value of
//   the last section, else linear within the first section whose bottom is at or below s (the upper section
//   at a boundary);
// - constant per section: the section chosen the same way, its single value;
// - by tops: the first section whose next top lies below s (the lower section at a boundary); from the phantom
//   top (1.2 times the pile length) on, the phantom section, whose values are 0.
//
// The lookups only read the section tables and the pile rows: they run concurrently inside the parallel pile
// loops, and no call allocates.
#pragma once

#include <cstdint>

#include "frame/run_context.h"

namespace quorl {

// Interpolated.
double PSDIAM(const RunContext& ctx, int32_t row, int32_t type, double z);  // below 1e-5: last top diameter
double PSIZ(const RunContext& ctx, int32_t row, int32_t type, double z);
double PSIY(const RunContext& ctx, int32_t row, int32_t type, double z);
double PSAREA(const RunContext& ctx, int32_t row, int32_t type, double z);
double PSGJ(const RunContext& ctx, int32_t row, int32_t type, double z);
double PSMPL(const RunContext& ctx, int32_t row, int32_t type, double z);    // combined plastic moment
double PSVCAP(const RunContext& ctx, int32_t row, int32_t type, double z);   // combined shear capacity
double PSMPLZ(const RunContext& ctx, int32_t row, int32_t type, double z);
double PSVCAP1(const RunContext& ctx, int32_t row, int32_t type, double z);  // shear capacity paired with Mpz
double PSMPLY(const RunContext& ctx, int32_t row, int32_t type, double z);
double PSVCAP2(const RunContext& ctx, int32_t row, int32_t type, double z);  // shear capacity paired with Mpy
double PSCURZ(const RunContext& ctx, int32_t row, int32_t type, double z);   // Mpz/EIz
double PSCURY(const RunContext& ctx, int32_t row, int32_t type, double z);   // Mpy/EIy
double PSEIZ(const RunContext& ctx, int32_t row, int32_t type, double z);
double PSEIY(const RunContext& ctx, int32_t row, int32_t type, double z);

// By tops.
double PSEMOD(const RunContext& ctx, int32_t row, int32_t type, double z);   // E at the section top
int32_t PSMCZ(const RunContext& ctx, int32_t row, int32_t type, double z);   // moment-curvature set about z
int32_t PSMCY(const RunContext& ctx, int32_t row, int32_t type, double z);   // moment-curvature set about y
int32_t PSMPFL(const RunContext& ctx, int32_t row, int32_t type, double z);  // a plastic moment is given

// Constant per section.
double PSWIDZ(const RunContext& ctx, int32_t row, int32_t type, double z);   // outer dimension across z
double PSWIDY(const RunContext& ctx, int32_t row, int32_t type, double z);   // outer dimension across y
int32_t PSTYPE(const RunContext& ctx, int32_t row, int32_t type, double z);  // shape code: 2 or more not circular
int32_t PSNLIN(const RunContext& ctx, int32_t row, int32_t type, double z);  // 0 elastic

}  // namespace quorl
