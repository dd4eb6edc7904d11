#include "input/pile_types.h"

#include <algorithm>
#include <cmath>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/units.h"
#include "frame/writers.h"
#include "input/cross_sections.h"

namespace quorl {

namespace {

// Single-precision constants of the set-up, widened.
constexpr double kSmallInertia = static_cast<double>(1e-10f);     // below it, I comes from the diameter
constexpr double kSolidCircleFactor = static_cast<double>(0.0491f);  // I = 0.0491 D^4, about pi/64
constexpr double kPhantomDepth = static_cast<double>(1.2f);       // phantom top, in pile lengths

int bounded(int32_t count, int capacity) { return std::clamp<int>(count, 0, capacity); }

// The moment of inertia, or that of a solid circle of the diameter when none is given.
double inertia_or_circle(double I, double D) { return I < kSmallInertia ? kSolidCircleFactor * D * D * D * D : I; }

// Round shapes: the solid and hollow circles, and the pipes of the steel-section tables (family 12 and above).
bool is_round(const CrossSection& x) {
  const int shape = x.CSI(2);
  return shape < 2 || (shape == 5 && x.CSI(5) >= 12);
}

// The cross section's outer dimension across the bending axis: the diameter of a round shape, else the depth
// (across z) or the width (across y), the diameter where the dimension is not given.
void fill_widths(const CrossSection& x, double& across_z, double& across_y) {
  const auto& R = x.CSR;
  const bool round = is_round(x);
  across_z = !round && R(4) > 0.0 ? R(4) : R(1);
  across_y = !round && R(3) > 0.0 ? R(3) : R(1);
}

// Section k of pile type t from its cross section: flags, properties at both ends, stiffnesses and capacities.
void fill_section(const RunOptions& o, const CrossSection& x, PileTypeSections& p, int k) {
  const auto& R = x.CSR;
  const bool three_d = o.dimension == 3;
  p.tapered(k) = x.CSI(3);
  // The stress rule of the solvers reads 2 or more as "not circular": a pipe from the steel tables bends as a
  // circle, so it is kept below 2.
  p.shape(k) = is_round(x) ? std::min(x.CSI(2), 1) : x.CSI(2);
  p.nonlinear(k) = x.CSI(4);
  p.capacity_flag(k) = x.CSI(10);
  // Column numbers of the top values; the bottom values follow 18 columns later, or in the next column.
  struct End {
    Array1<double, kSectionSlots> SectionColumn::*at;
    int off, next;
  };
  for (const End e : {End{&SectionColumn::top, 0, 0}, End{&SectionColumn::bottom, 18, 1}}) {
    auto at = [&](SectionColumn& c) -> double& { return (c.*e.at)(k); };
    at(p.GJ) = R(14 + e.off);
    at(p.area) = R(10 + e.off);
    at(p.perimeter) = R(38 + e.next);
    const double D = R(1 + e.off);
    at(p.diameter) = D;
    const double Mpz = R(15 + e.off);
    const double Vz = R(16 + e.off);
    at(p.Mpz) = Mpz;
    at(p.Vz) = Vz;
    if (three_d) {
      const double Mpy = R(40 + e.next);
      const double Vy = R(42 + e.next);
      at(p.Mpy) = Mpy;
      at(p.Vy) = Vy;
      at(p.Mp) = std::sqrt(Mpz * Mpz + Mpy * Mpy);
      at(p.Vn) = std::sqrt(Vz * Vz + Vy * Vy);
    } else {
      at(p.Mp) = Mpz;
      at(p.Vn) = Vz;
    }
    const double Iz = inertia_or_circle(R(11 + e.off), D);
    const double Iy = inertia_or_circle(R(12 + e.off), D);
    at(p.Iz) = Iz;
    at(p.Iy) = Iy;
    const double E = at(p.E);
    at(p.EIz) = Iz * E;
    at(p.EIy) = Iy * E;
    if (p.capacity_flag(k) != 0) {
      // Without a bending stiffness (no modulus given) there is no yield curvature: the column stays 0.
      if (at(p.EIz) != 0.0) at(p.curvature_z) = Mpz / at(p.EIz);
      if (three_d && at(p.EIy) != 0.0) at(p.curvature_y) = at(p.Mpy) / at(p.EIy);
    }
  }
  fill_widths(x, p.width_z(k), p.width_y(k));
}

}  // namespace

void build_section_tables(RunContext& ctx, Status& /*status*/) {
  const RunOptions& o = ctx.options;
  PileTypes& input = ctx.pile_types;
  SectionTables& tables = ctx.sections;
  const int npt = bounded(input.type_count, kMaxPileTypes);
  const int nx = bounded(input.cross_section_count, kMaxCrossSections);
  tables.type_count = npt;

  // The input types, their sections as given.
  for (int t = 1; t <= npt; ++t) {
    const PileTypeInput& in = input.input(t);
    PileTypeSections& p = tables.type(t);
    p.length = in.length;
    p.increments = in.increments;
    p.sections = in.sections;
    p.kind = in.kind;
    QUORL_ASSERT(in.sections >= 0 && in.sections <= kMaxTypeSections);
    for (int k = 1; k <= bounded(in.sections, kMaxTypeSections); ++k) {
      p.top(k) = in.top(k);
      p.bottom(k) = in.bottom(k);
      p.cross_section(k) = in.cross_section(k);
    }
  }

  // The cap's pseudo-type: one section through the cap's thickness, as wide as the cap.
  PileTypeSections& cap = tables.type(npt + 1);
  cap.sections = 1;
  cap.increments = ctx.cap.spring_increments;
  cap.length = ctx.cap.thickness;
  cap.kind = 0;
  cap.top(1) = 0.0;
  cap.bottom(1) = ctx.cap.thickness;
  cap.diameter.top(1) = cap.diameter.bottom(1) = ctx.cap.width;

  // Moment-curvature set numbers of the nonlinear cross sections, after the user sets: the sets are built in
  // this order by the moment-curvature echo. A user-defined-EI section keeps the numbers of its input.
  int32_t m = ctx.moment_input.user_sets;
  for (int c = 1; c <= nx; ++c) {
    CrossSection& x = input.cross_sections(c);
    if (x.CSI(4) == 1 && x.NI(1) != 10) {
      x.NI(28) = ++m;
      if (o.dimension == 3) x.NI(29) = ++m;
    }
  }
  QUORL_ASSERT(m <= kMaxMomentSets);

  for (int t = 1; t <= npt; ++t) {
    PileTypeSections& p = tables.type(t);
    for (int k = 1; k <= bounded(p.sections, kMaxTypeSections); ++k) {
      const int c = p.cross_section(k);
      QUORL_ASSERT(c >= 1 && c <= nx);
      if (c < 1 || c > nx) continue;
      const CrossSection& x = input.cross_sections(c);
      if (x.CSI(4) != 0) {
        p.eiz_index(k) = x.NI(28);
        p.eiy_index(k) = x.NI(29);
      }
      p.E.top(k) = x.CSR(17);
      p.E.bottom(k) = x.CSR(35);
      fill_section(o, x, p, k);
    }
  }

  // The cap's pseudo-type carries its width in the inertia columns; its modulus and stiffness stay 0.
  cap.Iz.top(1) = cap.Iz.bottom(1) = ctx.cap.width;
  cap.Iy.top(1) = cap.Iy.bottom(1) = ctx.cap.width;

  // Every lookup by tops past the pile's end finds the phantom section, whose values are 0.
  for (int t = 1; t <= npt + 1; ++t) {
    PileTypeSections& p = tables.type(t);
    p.top(bounded(p.sections, kMaxTypeSections) + 1) = kPhantomDepth * p.length;
  }

  // The increment length of every type, the cap's pseudo-type included, for the p-y routines.
  for (int t = 1; t <= npt + 1; ++t) {
    const PileTypeSections& p = tables.type(t);
    ctx.py.increment(t) = p.increments >= 1 ? p.length / p.increments : 0.0;
  }
}

void echo_pile_types(RunContext& ctx, Status& /*status*/) {
  static const Layout kHeading(
      "(/,/,/,5X,'* TABLE E *   PILE GEOMETRY AND PROPERTIES ',/,5X,'              PILE TYPE = 1 - DRIVEN PILE',"
      "/,5X,'                        = 2 - DRILLED SHAFT')");
  static const Layout kTypeHead("(/,7X,'PROP  ',' SECTS ','  INC  ','   PILE TYPE',6X,'LENGTH,',A3,4X)");
  static const Layout kSectionHeading("(/,5X,'* PILE SECTIONS *')");
  static const Layout kSectionHead("(/,7X,'PROP    ','SECT',6X,'FROM,',A2,9X,'TO,',A2,4X,'CROSS SECT',2X)");
  FileLayer& f = ctx.files;
  const RunOptions& o = ctx.options;
  const SectionTables& tables = ctx.sections;
  const int npt = tables.type_count;

  write_record(f, kEchoFile, kHeading);
  write_record(f, kEchoFile, kTypeHead, {ctx.labels.length_output});
  for (int t = 1; t <= npt; ++t) {
    const PileTypeSections& p = tables.type(t);
    WRBLNK(f, kEchoFile, 5);
    WRINT(f, kEchoFile, 5, t);
    WRINT(f, kEchoFile, 7, p.sections);
    WRINT(f, kEchoFile, 8, p.increments);
    WRINT(f, kEchoFile, 11, p.kind);
    WRBLNK(f, kEchoFile, 3);
    WRREAL(f, kEchoFile, 16, 4, CNVL01(o, p.length));
    WREOL(f, kEchoFile);
  }

  write_record(f, kEchoFile, kSectionHeading);
  write_record(f, kEchoFile, kSectionHead, {ctx.labels.length_output_short, ctx.labels.length_output_short});
  for (int t = 1; t <= npt; ++t) {
    const PileTypeSections& p = tables.type(t);
    for (int k = 1; k <= bounded(p.sections, kMaxTypeSections); ++k) {
      WRBLNK(f, kEchoFile, 5);
      WRINT(f, kEchoFile, 5, t);
      WRINT(f, kEchoFile, 8, k);
      WRBLNK(f, kEchoFile, 1);
      WRREAL(f, kEchoFile, 14, 5, CNVL01(o, p.top(k)));
      WRREAL(f, kEchoFile, 15, 5, CNVL01(o, p.bottom(k)));
      WRINT(f, kEchoFile, 8, p.cross_section(k));
      WREOL(f, kEchoFile);
    }
  }

  echo_cross_sections(ctx);
}

}  // namespace quorl
