/*
 * Answers what a pile row's section is like at coordinate z. Each public lookup names one column
 * of the pile type's section table by a pointer to member; the helpers find the type, turn z into
 * a distance below the row's head, choose a section and read the column there. Which helper a
 * lookup uses decides how it behaves at a boundary and beyond the pile ends, so lookups of
 * different rules can describe different sections at the same z. Nothing is cached or written
 * between calls.
 */
#include "input/section_lookup.h"

#include <algorithm>

namespace quorl {

namespace {

// 1e-5 as the single-precision value it was compared with.
constexpr double kSmallDiameter = static_cast<double>(1e-5f);

// The clamp only keeps the index inside the table's slots; a wrong type number still reads some
// slot, so callers must pass a valid one.
const PileTypeSections& pile_type(const RunContext& ctx, int32_t type) {
  // The input types and the cap's pseudo-type after them.
  QUORL_ASSERT(type >= 1 && type <= ctx.sections.type_count + 1);
  return ctx.sections.type(std::clamp(type, 1, kMaxPileTypeSlots));
}

// Distance below the pile head along the pile.
double below_head(const RunContext& ctx, int32_t row, double z) { return z - ctx.arrays.row.head_level(row); }

// Section count of the interpolated and constant rules; a type without sections reads the zeros of entry 1.
int section_count(const PileTypeSections& p) {
  QUORL_ASSERT(p.sections >= 1 && p.sections <= kMaxTypeSections);
  return std::clamp(p.sections, 1, kMaxTypeSections);
}

// The section of the interpolated and constant rules: the upper one at a boundary.
int section_at(const PileTypeSections& p, int n, double s) {
  // Bottoms are tested in order, so a depth shared by two sections goes to the first. With
  // sections 0 to 10 and 10 to 30, s = 10 gives section 1 and s = 35 falls through to section 2.
  if (s < p.top(1)) return 1;
  for (int i = 1; i <= n; ++i) {
    if (p.bottom(i) >= s) return i;
  }
  return n;
}

// Beyond the ends the end value is held, not extrapolated. Inside, a column going from 20 at depth
// 0 to 10 at depth 40 gives 20 + 10 * (10 - 20) / 40 = 17.5 at s = 10.
double interpolated(const RunContext& ctx, int32_t row, int32_t type, double z, SectionColumn PileTypeSections::*col) {
  const PileTypeSections& p = pile_type(ctx, type);
  const SectionColumn& c = p.*col;
  const int n = section_count(p);
  const double s = below_head(ctx, row, z);
  if (s < p.top(1)) return c.top(1);
  if (s > p.bottom(n)) return c.bottom(n);
  const int i = section_at(p, n, s);
  const double length = p.bottom(i) - p.top(i);
  // A section of no length has only its top value.
  if (length == 0.0) return c.top(i);
  return c.top(i) + (s - p.top(i)) * (c.bottom(i) - c.top(i)) / length;
}

// Shares section_at with the interpolated rule, so both take the same section at a boundary; the
// value steps there instead of varying along the section.
template <class T>
T constant(const RunContext& ctx, int32_t row, int32_t type, double z, Array1<T, kSectionSlots> PileTypeSections::*col) {
  const PileTypeSections& p = pile_type(ctx, type);
  return (p.*col)(section_at(p, section_count(p), below_head(ctx, row, z)));
}

// The section of the by-tops rule: the lower one at a boundary, and the phantom section n+1 from its top on.
int section_by_tops(const RunContext& ctx, int32_t row, const PileTypeSections& p, double z) {
  QUORL_ASSERT(p.sections >= 0 && p.sections <= kMaxTypeSections);
  // Zero sections is accepted here and leads to entry 1. The loop below reads the top of entry
  // n+1, so that phantom top must be filled. With tops 0 and 10 and a phantom top of 36, s = 10
  // gives section 2, s = 33 still section 2, and s = 36 section 3.
  const int n = std::clamp(p.sections, 0, kMaxTypeSections);
  if (n == 0) return 1;
  const double s = below_head(ctx, row, z);
  for (int i = 1; i <= n; ++i) {
    if (p.top(i + 1) > s) return i;
  }
  return n + 1;
}

int32_t by_tops(const RunContext& ctx, int32_t row, int32_t type, double z,
                Array1<int32_t, kSectionSlots> PileTypeSections::*col) {
  const PileTypeSections& p = pile_type(ctx, type);
  return (p.*col)(section_by_tops(ctx, row, p, z));
}

}  // namespace

double PSDIAM(const RunContext& ctx, int32_t row, int32_t type, double z) {
  const double d = interpolated(ctx, row, type, z, &PileTypeSections::diameter);
  if (d >= kSmallDiameter) return d;
  // A diameter that tapers to nothing would make the p-y curves degenerate: the last section's top holds.
  const PileTypeSections& p = pile_type(ctx, type);
  // The fallback is the top of the last section of the type, whichever section z lies in.
  return p.diameter.top(section_count(p));
}

// The lookups from here to PSEIY differ only in the column they pass, so a change to interpolated
// reaches them all.
double PSIZ(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return interpolated(ctx, row, type, z, &PileTypeSections::Iz);
}
double PSIY(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return interpolated(ctx, row, type, z, &PileTypeSections::Iy);
}
double PSAREA(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return interpolated(ctx, row, type, z, &PileTypeSections::area);
}
double PSGJ(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return interpolated(ctx, row, type, z, &PileTypeSections::GJ);
}
double PSMPL(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return interpolated(ctx, row, type, z, &PileTypeSections::Mp);
}
double PSVCAP(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return interpolated(ctx, row, type, z, &PileTypeSections::Vn);
}
double PSMPLZ(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return interpolated(ctx, row, type, z, &PileTypeSections::Mpz);
}
double PSVCAP1(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return interpolated(ctx, row, type, z, &PileTypeSections::Vz);
}
double PSMPLY(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return interpolated(ctx, row, type, z, &PileTypeSections::Mpy);
}
double PSVCAP2(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return interpolated(ctx, row, type, z, &PileTypeSections::Vy);
}
// The stored ratio is interpolated, not the moment and the stiffness separately. For Mpz 100 to
// 200 and EIz 10 to 40 the ends are 10 and 5 and the middle is 7.5, while 150 / 25 would give 6.
double PSCURZ(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return interpolated(ctx, row, type, z, &PileTypeSections::curvature_z);
}
double PSCURY(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return interpolated(ctx, row, type, z, &PileTypeSections::curvature_y);
}
// Interpolates the EIz column itself, so within a section the result need not equal PSEMOD times
// PSIZ.
double PSEIZ(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return interpolated(ctx, row, type, z, &PileTypeSections::EIz);
}
double PSEIY(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return interpolated(ctx, row, type, z, &PileTypeSections::EIy);
}

// E is held at the section's top value over its whole length; the bottom value plays no part here.
double PSEMOD(const RunContext& ctx, int32_t row, int32_t type, double z) {
  const PileTypeSections& p = pile_type(ctx, type);
  return p.E.top(section_by_tops(ctx, row, p, z));
}
// A set index has no meaning between two sections, so it is picked, never interpolated.
int32_t PSMCZ(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return by_tops(ctx, row, type, z, &PileTypeSections::eiz_index);
}
int32_t PSMCY(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return by_tops(ctx, row, type, z, &PileTypeSections::eiy_index);
}
int32_t PSMPFL(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return by_tops(ctx, row, type, z, &PileTypeSections::capacity_flag);
}

double PSWIDZ(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return constant(ctx, row, type, z, &PileTypeSections::width_z);
}
double PSWIDY(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return constant(ctx, row, type, z, &PileTypeSections::width_y);
}
int32_t PSTYPE(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return constant(ctx, row, type, z, &PileTypeSections::shape);
}
// At a boundary this flag comes from the upper section, while PSMCZ and PSMCY take their index
// from the lower one.
int32_t PSNLIN(const RunContext& ctx, int32_t row, int32_t type, double z) {
  return constant(ctx, row, type, z, &PileTypeSections::nonlinear);
}

}  // namespace quorl
