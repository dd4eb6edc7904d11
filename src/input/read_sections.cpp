// Sections 8 to 10: the pile types, the cross sections and the soil layers.
#include "input/input_reader.h"

namespace quorl {

// The section count is checked before top, bottom and cross_section are indexed. cross_section is
// a 1-based number into the table filled by read_cross_sections; build_section_tables resolves it
// later.
bool read_pile_types(InputReader& in) {
  PileTypes& types = in.ctx().pile_types;
  if (!in.heading(8)) return false;
  if (!in.record({types.type_count}) || !in.fits(types.type_count, kMaxPileTypes, "pile types")) return false;
  for (int32_t t = 1; t <= types.type_count; ++t) {
    PileTypeInput& p = types.input(t);
    if (!in.record({p.unused, p.sections}) || !in.fits(p.sections, kMaxTypeSections, "sections of the pile type"))
      return false;
    if (!in.record({p.increments, p.length, p.kind})) return false;
    for (int32_t k = 1; k <= p.sections; ++k) {
      if (!in.record({p.top(k), p.bottom(k), p.cross_section(k)})) return false;
    }
  }
  return true;
}

namespace {

// The count comes from an integer record read earlier by read_nonlinear, so the check here has to
// come before the first bar is stored.
bool read_bars(InputReader& in, int32_t count, Array1<SectionBar, kMaxBars>& bars, std::string_view what) {
  if (!in.fits(count, kMaxBars, what)) return false;
  for (int32_t k = 1; k <= count; ++k) {
    SectionBar& b = bars(k);
    if (!in.record({b.unused, b.area, b.y, b.z, b.diameter})) return false;
  }
  return true;
}

// CSR keeps the top values in columns 1 to 18 and the bottom values 18 columns later, while 38, 40
// and 42 have their bottom value in the next column. fill_section relies on this layout: the top
// inertia in R(11) pairs with R(29).
bool read_elastic(InputReader& in, CrossSection& x) {
  auto& R = x.CSR;
  auto& I = x.CSI;
  if (!in.record({std::span<double>(&R(1), 8)})) return false;
  if (!in.record({std::span<double>(&R(9), 10), R(38), I(10), R(40), R(42), I(3)})) return false;
  // A positive I(3) means the bottom end has two records of its own; otherwise they are absent and
  // the top values are copied.
  if (I(3) > 0) {
    if (!in.record({std::span<double>(&R(19), 8)})) return false;
    if (!in.record({std::span<double>(&R(27), 10), R(39), R(41), R(43)})) return false;
  } else {
    // A section of constant properties: the bottom is the top.
    for (int k = 1; k <= 18; ++k) R(18 + k) = R(k);
    R(39) = R(38);
    R(41) = R(40);
    R(43) = R(42);
  }
  if (!in.record({I(5), I(6), R(37), I(7), I(8), I(9)})) return false;
  return in.record({TextTarget{&x.name2, kNameLength}});
}

bool read_nonlinear(InputReader& in, CrossSection& x) {
  auto& R = x.CSR;
  auto& NI = x.NI;
  auto& NR = x.NR;
  // Columns not listed here stay 0 from the clearing in read_cross_sections. With R(3) and R(4) at
  // 0, fill_widths falls back to the diameter R(1), and with R(40) at 0 the resultant Mp equals
  // Mpz.
  if (!in.record({R(1), R(10), R(11), R(12), R(14), R(15), R(16), R(17), R(38)})) return false;
  // The copies give the bottom end the top's values at the usual distance of 18, so R(17), the
  // modulus, also lands in R(35).
  R(19) = R(1);
  for (int k = 10; k <= 12; ++k) R(18 + k) = R(k);
  for (int k = 14; k <= 17; ++k) R(18 + k) = R(k);
  R(39) = R(38);
  if (!in.record({NI(1), std::span<double>(&NR(1), 10)})) return false;
  if (!in.record({std::span<double>(&NR(11), 6), std::span<int32_t>(&NI(2), 4)})) return false;
  if (!in.record({TextTarget{&x.name3, kNameLength}})) return false;
  // The span covers NI(6) to NI(10), and its last value is the bar count used two reads later.
  // NI(22) does the same for the strands, so these records must stay ahead of their lists.
  if (!in.record({std::span<int32_t>(&NI(6), 5), std::span<double>(&NR(17), 5), NI(11)})) return false;
  if (!in.record({std::span<int32_t>(&NI(12), 6), std::span<double>(&NR(22), 4)})) return false;
  if (!read_bars(in, NI(10), x.bars, "reinforcing bars")) return false;
  if (!in.record({std::span<int32_t>(&NI(18), 5), std::span<double>(&NR(26), 5)})) return false;
  if (!read_bars(in, NI(22), x.strands, "strands")) return false;
  if (!in.record({std::span<int32_t>(&NI(23), 3), NR(31), NR(32)})) return false;
  if (!in.fits(NI(23), kMaxBars, "values in the list of the section")) return false;
  for (int32_t k = 1; k <= NI(23); ++k) {
    if (!in.record({x.extra(k)})) return false;
  }
  // This span includes NI(28) and NI(29). build_section_tables replaces them with generated set
  // numbers when CSI(4) is 1, except where NI(1) is 10, which keeps the numbers read here.
  return in.record({std::span<int32_t>(&NI(26), 8), std::span<double>(&NR(33), 3), NI(34),
                    std::span<double>(&NR(36), 3), NI(36)});
}

}  // namespace

bool read_cross_sections(InputReader& in) {
  PileTypes& types = in.ctx().pile_types;
  if (!in.heading(9)) return false;
  int32_t& nx = types.cross_section_count;
  if (!in.record({nx}) || !in.fits(nx, kMaxCrossSections, "cross sections")) return false;
  // Clears the tables before any section is read, because the two layouts below fill different
  // columns and leave the rest as they are.
  for (int32_t c = 1; c <= nx; ++c) {
    CrossSection& x = types.cross_sections(c);
    x.CSR.fill(0.0);
    x.NR.fill(0.0);
    x.bars.fill(SectionBar{});
    x.strands.fill(SectionBar{});
    x.extra.fill(0.0);
  }
  for (int32_t c = 1; c <= nx; ++c) {
    CrossSection& x = types.cross_sections(c);
    int32_t second = 0;
    if (!in.record({x.CSI(1), second, x.CSI(2), x.CSI(4)})) return false;
    // The first value of the record is read into the same slot and then replaced, so CSI(1) ends
    // up holding the second.
    x.CSI(1) = second;
    if (!in.record({TextTarget{&x.name1, kNameLength}})) return false;
    if (!(x.CSI(4) == 0 ? read_elastic(in, x) : read_nonlinear(in, x))) return false;
  }
  return true;
}

bool read_soil_layers(InputReader& in) {
  RunContext& ctx = in.ctx();
  if (!in.heading(10)) return false;
  int32_t& nl = ctx.options.soil_layers;
  if (!in.record({nl}) || !in.fits(nl, kMaxInputLayers, "soil layers")) return false;
  // The clamped count is stored in the run options, so other users of soil_layers see 0 and not a
  // negative number.
  if (nl < 0) nl = 0;  // reads nothing, like 0
  for (int32_t m = 1; m <= nl; ++m) {
    SoilLayerInput& layer = ctx.soil.input(m);
    if (!in.record({layer.unused, layer.code})) return false;
    if (!in.record({layer.top, layer.bottom})) return false;
    if (!in.record({layer.rows, layer.values})) return false;
    if (!in.fits(layer.rows, kLayerValueRows, "value rows of the layer") ||
        !in.fits(layer.values, kLayerValues, "values per row of the layer"))
      return false;
    for (int32_t r = 1; r <= layer.rows; ++r) {
      if (layer.values > 0 && !in.record({std::span<double>(&layer.value(r, 1), static_cast<std::size_t>(layer.values))}))
        return false;
      // A row without values is still read, with no targets: 3 rows of 0 values make three empty
      // reads, which keeps one read per row.
      if (layer.values <= 0 && !in.record(std::span<const ReadTarget>{})) return false;
    }
  }
  return true;
}

}  // namespace quorl
