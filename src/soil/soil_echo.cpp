/*
 * Turns the input layers into the soil profile in ctx.soil_curves and prints that profile as table
 * F on the echo file. echo_soil_profile calls set_up_soil_profile first, because the soil values
 * of the table are read back from the profile. echo_layer then writes one layer at a time, with a
 * column for its top and one for its bottom, and asks the default and load-transfer routines for
 * values the input left out. Those estimates are printed but not stored in the profile. Their
 * marks are collected over the layers so that the footnotes follow once at the end.
 */
#include "soil/soil_echo.h"

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "frame/channels.h"
#include "frame/check.h"
#include "frame/format.h"
#include "frame/row_log.h"
#include "frame/units.h"
#include "frame/writers.h"
#include "soil/soil_defaults.h"
#include "soil/tz_shapes.h"

namespace quorl {

namespace {

// Which of the optional values a soil-type code keeps (unit weight, side friction and tip always stay).
struct Kept {
  // kept_values fills these by position, so the order here and in its return lists must change
  // together.
  bool cohesion, friction, k, Er, e50, rqd;
};

// A value that is not kept enters the profile as 0, so a leftover number in a field the criterion
// does not use has no effect. Codes 13 and 14 keep rqd because that slot carries their J factor,
// and code 9 keeps e50 for its KRM. Code 12 has no case and keeps everything.
Kept kept_values(int32_t code) {
  switch (code) {
    case 1: case 3: return {true, false, false, false, true, false};
    case 2: case 10: return {true, false, true, false, true, false};
    case 4: case 8: return {false, true, true, false, false, false};
    case 5: case 11: return {false, false, false, false, false, false};
    case 6: return {true, false, false, false, false, false};
    case 7: return {true, true, true, false, true, false};
    case 9: return {true, false, false, true, true, true};
    case 13: return {true, false, false, false, true, true};
    case 14: return {true, false, true, false, true, true};
    default: return {true, true, true, true, true, true};
  }
}

bool has_code(int32_t code, std::initializer_list<int32_t> codes) {
  for (int32_t c : codes)
    if (c == code) return true;
  return false;
}

int layer_count(const RunContext& ctx) {
  QUORL_ASSERT(ctx.options.soil_layers >= 0 && ctx.options.soil_layers <= kMaxInputLayers);
  const int n = ctx.options.soil_layers;
  return n < 0 ? 0 : n > kMaxInputLayers ? kMaxInputLayers : n;
}

int row_count(const RunContext& ctx) {
  const int n = ctx.options.pile_rows;
  return n < 0 ? 0 : n;
}

// ---- TABLE F ----

constexpr std::string_view kNoMark = "    ";

struct EndValue {
  double value = 0.0;
  std::string_view mark;  // empty: not estimated
};

// A table row is built from several writes that leave the record open, as the backslash in the
// layouts asks, until WREOL ends it. A new kind of row must end with WREOL too, or the next would
// run on in the same record.
class TableWriter {
 public:
  explicit TableWriter(RunContext& ctx) : ctx_(ctx), f_(ctx.files) {}

  // "(F/Ln**k) ": a stress, modulus or unit weight unit of 12 characters.
  std::string per_length(bool output_length, char power) const {
    // The parts add up to 1 + 3 + 1 + 2 + 2 + 1 + 2 = 12 characters whatever the labels: LB and IN
    // with power 3 give "( LB/IN**3) ".
    const UnitLabels& l = ctx_.labels;
    std::string u = "(";
    u += pad(l.force_output_short, 3);
    u += "/";
    u += pad(output_length ? l.length_output_short : l.length_internal_short, 2);
    u += "**";
    u += power;
    u += ") ";
    return u;
  }

  void line(std::string_view label, std::string_view unit, const EndValue& top, const EndValue& bottom) {
    static const Layout kHead("(8X,A31,A12,\\)");
    write_record(f_, kEchoFile, kHead, {label, unit});
    WRREAL(f_, kEchoFile, 14, 5, top.value);
    // Without a mark the top value is followed by four blanks, which keeps the bottom value in its
    // column.
    mark(top.mark.empty() ? kNoMark : top.mark);
    WRREAL(f_, kEchoFile, 14, 5, bottom.value);
    if (!bottom.mark.empty()) mark(bottom.mark);
    WREOL(f_, kEchoFile);
  }

  // Only the ends given (the estimated ones), under their columns.
  void continuation(const EndValue* top, const EndValue* bottom) {
    if (top == nullptr && bottom == nullptr) return;
    // 51 is the indent, label and unit of line, 8 + 31 + 12, and 18 is a value of 14 with its mark
    // of 4. A lone bottom estimate thus starts after 69 blanks, right under the bottom column.
    WRBLNK(f_, kEchoFile, top != nullptr ? 51 : 51 + 18);
    if (top != nullptr) {
      WRREAL(f_, kEchoFile, 14, 5, top->value);
      mark(top->mark);
    }
    if (bottom != nullptr) {
      WRREAL(f_, kEchoFile, 14, 5, bottom->value);
      mark(bottom->mark);
    }
    WREOL(f_, kEchoFile);
  }

 private:
  static std::string pad(const std::string& s, std::size_t w) {
    if (s.size() >= w) return s.substr(0, w);
    return std::string(w - s.size(), ' ') + s;
  }
  void mark(std::string_view m) {
    static const Layout kMark("(A,\\)");
    write_record(f_, kEchoFile, kMark, {m});
  }

  RunContext& ctx_;
  FileLayer& f_;
};

// These index both the flags set by echo_layer and kNoteText, so a new note needs its text at the
// same position. kNoteCount must stay last, as it sizes both arrays.
enum Note { kNoteE, kNoteK, kNoteC, kNoteP, kNoteS, kNoteR, kNoteT, kNoteCount };

std::string_view criterion(int32_t code, bool stress_transfer) {
  switch (code) {
    case 1: return "THE SOIL IS A SOFT CLAY";
    case 2: return "THE SOIL IS A STIFF CLAY WITH FREE WATER";
    case 3: return "THE SOIL IS A STIFF CLAY WITHOUT FREE WATER";
    case 4: return "THE SOIL IS A SAND";
    case 5: return "THE SOIL-RESISTANCE CURVES SPECIFIED BY THE USER";
    case 6: return "THE LAYER IS A VUGGY LIMESTONE";
    case 7: return "THE SOIL IS A SILT";
    case 8: return "THE SOIL IS A SAND USING API CRITERIA";
    case 9: return "THE LAYER IS A WEAK ROCK";
    case 10: return "THE SOIL IS A STIFF CLAY WITHOUT FREE WATER, USING INITIAL K VALUE";
    case 11: return "THE SOIL IS A LIQUEFIED SAND";
    case 12:
      return stress_transfer ? "THE SOIL IS AN ELASTIC SUBGRADE WITH MAXIMUM STRESS TRANSFER"
                             : "THE SOIL IS AN ELASTIC SUBGRADE";
    case 13: return "THE SOIL IS A SOFT CLAY WITH USER DEFINED J";
    case 14: return "THE SOIL IS A MOD. SOFT CLAY WITH INITIAL K VALUE";
    default: return {};
  }
}

// The labels, 31 characters each.
constexpr std::string_view kLabelX = " X COORDINATE                  ";
constexpr std::string_view kLabelWeight = " EFFECTIVE UNIT WEIGHT         ";
constexpr std::string_view kLabelCohesion = " UNDRAINED COHESION, C         ";
constexpr std::string_view kLabelUniaxial = " UNIAXIAL COMPRESSIVE STRENGTH ";
constexpr std::string_view kLabelFriction = " FRICTION ANGLE                ";
constexpr std::string_view kLabelK = " P-Y SUBGRADE MODULUS          ";
constexpr std::string_view kLabelE50 = " STRAIN AT 50% STRESS          ";
constexpr std::string_view kLabelEr = " YOUNG MODULUS,ER              ";
constexpr std::string_view kLabelKrm = " KRM                           ";
constexpr std::string_view kLabelRqd = " RQD                           ";
constexpr std::string_view kLabelStress = " MAXIMUM STRESS TRANSFER       ";
constexpr std::string_view kLabelSubgrade = " ELASTIC SUBGRADE MODULUS      ";
constexpr std::string_view kLabelJ = " J FACTOR                      ";
constexpr std::string_view kLabelSide = " ULTIMATE UNIT SIDE FRICTION   ";
constexpr std::string_view kLabelTip = " ULTIMATE UNIT TIP RESISTANCE  ";
// The width matches the A31 field of TableWriter::line, and the 51 blanks of continuation count on
// it.
static_assert(kLabelX.size() == 31 && kLabelWeight.size() == 31 && kLabelCohesion.size() == 31 &&
              kLabelUniaxial.size() == 31 && kLabelFriction.size() == 31 && kLabelK.size() == 31 &&
              kLabelE50.size() == 31 && kLabelEr.size() == 31 && kLabelKrm.size() == 31 &&
              kLabelRqd.size() == 31 && kLabelStress.size() == 31 && kLabelSubgrade.size() == 31 &&
              kLabelJ.size() == 31 && kLabelSide.size() == 31 && kLabelTip.size() == 31);
constexpr std::string_view kNoUnit = "            ";

// What the piles of the run are: kinds present, and whether some row's load-settlement curve is generated.
struct PileSummary {
  bool driven = false;
  bool drilled = false;
  bool generated_curve = false;
};

// The kind and length of a row's pile type are those of the input: the section tables copy them unchanged.
const PileTypeInput* row_type(const RunContext& ctx, int r) {
  const int t = ctx.arrays.row.pile_property(r);
  QUORL_ASSERT(t >= 1 && t <= ctx.pile_types.type_count && t <= kMaxPileTypes);
  // An index outside the table yields null instead of a read past its end, so callers test for
  // null.
  if (t < 1 || t > kMaxPileTypes) return nullptr;
  return &ctx.pile_types.input(t);
}

PileSummary pile_summary(const RunContext& ctx) {
  PileSummary s;
  for (int r = 1; r <= row_count(ctx); ++r) {
    const PileTypeInput* type = row_type(ctx, r);
    if (type != nullptr && type->kind == 1) s.driven = true;
    if (type != nullptr && type->kind == 2) s.drilled = true;
    if (ctx.arrays.row.axial_curve(r) == 0) s.generated_curve = true;
  }
  return s;
}

bool tip_in_layer(const RunContext& ctx, double top, double bottom) {
  for (int r = 1; r <= row_count(ctx); ++r) {
    const PileTypeInput* type = row_type(ctx, r);
    if (type == nullptr) continue;
    const double tip = ctx.arrays.row.head_x(r) + type->length;
    // Both ends are inclusive, so a tip on a boundary counts for both layers. A head at 2 with a
    // length of 48 puts the tip at 50, which lies in a layer from 20 to 50 and in one from 50 to
    // 80.
    if (top <= tip && tip <= bottom) return true;
  }
  return false;
}

// Writes one layer. False when an estimate failed (the status says why).
bool echo_layer(RunContext& ctx, int m, const PileSummary& piles, std::array<bool, kNoteCount>& notes,
                Status& status) {
  const SoilCurves& s = ctx.soil_curves;
  const RunOptions& o = ctx.options;
  const UnitLabels& l = ctx.labels;
  FileLayer& f = ctx.files;
  TableWriter w(ctx);
  const int32_t code = s.code(m);
  // The numbering is that of set_up_soil_profile: layer 3 owns points 5 and 6.
  const int pt = 2 * m - 1;  // top point
  const int pb = 2 * m;      // bottom point
  // Used for code 12 alone, whose cohesion slot holds the maximum stress transfer; one end above 0
  // is enough.
  const bool stress_transfer = s.cohesion(pt) > 0.0 || s.cohesion(pb) > 0.0;
  const bool tip_here = tip_in_layer(ctx, s.top(m), s.bottom(m));

  static const Layout kLayer("(/,9X,'LAYER',I3)");
  static const Layout kCriterion("(9X,A)");
  static const Layout kColumns("(54X,' TOP OF LAYER    BOTTOM OF LAYER ')");
  write_record(f, kEchoFile, kLayer, {static_cast<int32_t>(m)});
  const std::string_view crit = criterion(code, stress_transfer);
  if (!crit.empty()) write_record(f, kEchoFile, kCriterion, {crit});
  write_record(f, kEchoFile, kColumns);

  auto plain = [](double v) { return EndValue{v, {}}; };
  // A stress is force over length squared, so its length part and its force part are converted in
  // turn. Rows using this belong under the f_lf2 unit.
  auto stress = [&](double v) { return CNVF01(o, CNVL02(o, v)); };
  const std::string f_lf2 = w.per_length(true, '2');
  const std::string f_lf3 = w.per_length(true, '3');
  // The f_li units keep the internal length, so values under them have only their force converted.
  const std::string f_li2 = w.per_length(false, '2');
  const std::string f_li3 = w.per_length(false, '3');

  const std::string x_unit = "       (" + l.length_output_short.substr(0, 2) + ") ";
  w.line(kLabelX, x_unit, plain(CNVL01(o, s.top(m))), plain(CNVL01(o, s.bottom(m))));
  w.line(kLabelWeight, f_lf3, plain(CNVF01(o, CNVL03(o, s.weight(pt)))), plain(CNVF01(o, CNVL03(o, s.weight(pb)))));
  if (has_code(code, {1, 2, 3, 7, 10, 13, 14}))
    w.line(kLabelCohesion, f_lf2, plain(stress(s.cohesion(pt))), plain(stress(s.cohesion(pb))));
  // The cohesion slot holds the uniaxial strength for these codes.
  if (has_code(code, {6, 9}))
    w.line(kLabelUniaxial, f_li2, plain(CNVF01(o, s.cohesion(pt))), plain(CNVF01(o, s.cohesion(pb))));
  if (has_code(code, {4, 7, 8})) {
    const double pi = ctx.constants.pi;
    w.line(kLabelFriction, "  (DEGREES) ", plain(s.friction(pt) * 180.0 / pi), plain(s.friction(pb) * 180.0 / pi));
  }

  if (has_code(code, {2, 4, 7, 8, 10, 14})) {
    // Each end is estimated by itself, since one may be given and the other not. Take code 2 in
    // psi with cohesion 10, k = 0 at the top and 700 at the bottom: before force conversion the
    // row shows 500 (K) and 700, and the row below it shows 200 (C) under the top only.
    std::array<EndValue, 2> stat, cyc;
    std::array<bool, 2> estimated{};
    for (int e = 0; e < 2; ++e) {
      const int p = e == 0 ? pt : pb;
      double ks = 0.0, kc = 0.0;
      int32_t flag = 0, two = 0;
      KDEFSC(s.cohesion(p), s.friction(p), s.weight(p), s.k(p), ks, kc, o.unit_system, code, flag, two);
      estimated[e] = flag == 1;
      stat[e] = EndValue{CNVF01(o, ks), estimated[e] ? " (K)" : ""};
      cyc[e] = EndValue{CNVF01(o, kc), " (C)"};
      if (estimated[e]) notes[kNoteK] = true;
    }
    w.line(kLabelK, f_li3, stat[0], stat[1]);
    // Codes 4 and 8 are left out because KDEFSC makes no cyclic estimate for them. A given k
    // serves both loadings, so its end stays blank in this row.
    if (has_code(code, {2, 7, 10, 14}) && (estimated[0] || estimated[1])) {
      w.continuation(estimated[0] ? &cyc[0] : nullptr, estimated[1] ? &cyc[1] : nullptr);
      notes[kNoteC] = true;
    }
  }

  if (has_code(code, {1, 2, 3, 7, 10, 13, 14})) {
    std::array<EndValue, 2> v;
    for (int e = 0; e < 2; ++e) {
      const int p = e == 0 ? pt : pb;
      double e50 = 0.0;
      int32_t flag = 0;
      E50DEF2(s.cohesion(p), s.e50(p), e50, o.unit_system, code, flag);
      v[e] = EndValue{e50, flag == 1 ? " (E)" : ""};
      if (flag == 1) notes[kNoteE] = true;
    }
    w.line(kLabelE50, kNoUnit, v[0], v[1]);
  }

  if (code == 9) {
    w.line(kLabelEr, f_li2, plain(CNVF01(o, s.Er(pt))), plain(CNVF01(o, s.Er(pb))));
    // For weak rock the e50 slot holds KRM, so it is printed as entered, without an estimate.
    w.line(kLabelKrm, kNoUnit, plain(s.e50(pt)), plain(s.e50(pb)));
    w.line(kLabelRqd, "        (%) ", plain(s.rqd(pt)), plain(s.rqd(pb)));
  }
  if (code == 12) {
    // The row is dropped when neither end has a limit, in step with the criterion text printed
    // above.
    if (stress_transfer) w.line(kLabelStress, f_lf2, plain(stress(s.cohesion(pt))), plain(stress(s.cohesion(pb))));
    w.line(kLabelSubgrade, f_li3, plain(CNVF01(o, s.k(pt))), plain(CNVF01(o, s.k(pb))));
  }
  if (has_code(code, {13, 14})) w.line(kLabelJ, kNoUnit, plain(s.rqd(pt)), plain(s.rqd(pb)));

  // Side friction and tip resistance estimated from the strength, for piles whose curves are generated. Each end
  // shows the estimate at its depth as the load-transfer rules make it there: at a bottom shared with the next
  // layer the profile lookups read that layer's top values (its friction angle and strength where it has them),
  // as a pile node on the boundary does.
  std::array<UnitResistance, 2> est{};
  if (piles.generated_curve) {
    for (int e = 0; e < 2; ++e) {
      const double depth = e == 0 ? s.top(m) : s.bottom(m);
      Status st = status::kOk;
      UNITSF(s, o.unit_system, code, depth, est[e], st, LogSink(ctx.files));
      // A failed estimate ends the table: the rows already written stay on the file, and the
      // caller stops on false before the notes. On success status is not touched.
      if (st != status::kOk) {
        status = st;
        return false;
      }
    }
  }

  // One estimated quantity: the line with the main estimates, and the drilled-shaft ones below when the run
  // has both kinds of pile.
  auto estimated_line = [&](std::string_view label, const std::array<double, 2>& input, bool side, Note driven_note,
                            Note drilled_note, std::string_view driven_mark, std::string_view drilled_mark) {
    // main goes on the labelled row; second holds drilled-shaft estimates for the row below,
    // printed only when both pile kinds occur. If only the top is estimated in such a run, the
    // first row shows the driven value with its mark and the bottom's input value, and the second
    // the drilled value under the top.
    std::array<EndValue, 2> main, second;
    std::array<bool, 2> estimated{};
    for (int e = 0; e < 2; ++e) {
      const UnitResistance& u = est[static_cast<std::size_t>(e)];
      estimated[e] = (side ? u.side_flag : u.tip_flag) == 1;
      const double driven = side ? u.side_driven : u.tip_driven;
      const double drilled = side ? u.side_drilled : u.tip_drilled;
      if (!estimated[e]) {
        main[e] = EndValue{stress(input[e]), {}};
      } else if (piles.driven) {
        main[e] = EndValue{stress(driven), driven_mark};
        notes[driven_note] = true;
      } else {
        // With no driven pile in the run, the drilled-shaft estimate takes the main row.
        main[e] = EndValue{stress(drilled), drilled_mark};
        notes[drilled_note] = true;
      }
      second[e] = EndValue{stress(drilled), drilled_mark};
    }
    w.line(label, f_lf2, main[0], main[1]);
    if (piles.driven && piles.drilled && (estimated[0] || estimated[1])) {
      w.continuation(estimated[0] ? &second[0] : nullptr, estimated[1] ? &second[1] : nullptr);
      notes[drilled_note] = true;
    }
  };
  estimated_line(kLabelSide, {s.side(pt), s.side(pb)}, true, kNoteP, kNoteS, " (P)", " (S)");
  // Tip estimates are shown only in a layer where some pile ends. Elsewhere the input value is
  // printed unmarked, even when it is 0.
  if (tip_here) {
    estimated_line(kLabelTip, {s.tip(pt), s.tip(pb)}, false, kNoteR, kNoteT, " (R)", " (T)");
  } else {
    w.line(kLabelTip, f_lf2, plain(stress(s.tip(pt))), plain(stress(s.tip(pb))));
  }
  return true;
}

}  // namespace

void set_up_soil_profile(RunContext& ctx) {
  SoilCurves& s = ctx.soil_curves;
  // Starting from an empty profile keeps points of an earlier, longer one from surviving a second
  // call.
  s = SoilCurves{};
  const int L = layer_count(ctx);
  s.layers = L;
  s.points = 2 * L;
  s.weight_points = 2 * L;
  const double pi = ctx.constants.pi;
  for (int m = 1; m <= L; ++m) {
    const SoilLayerInput& in = ctx.soil.input(m);
    s.code(m) = in.code;
    s.top(m) = in.top;
    s.bottom(m) = in.bottom;
    const Kept kept = kept_values(in.code);
    for (int r = 1; r <= 2; ++r) {
      // r is 1 for the top and 2 for the bottom. A depth shared by two layers is stored twice,
      // once with the values of each.
      const int p = 2 * m - 2 + r;
      s.depth(p) = r == 1 ? in.top : in.bottom;
      s.weight_depth(p) = s.depth(p);
      s.weight(p) = in.value(r, 1);
      s.side(p) = in.value(r, 8);
      s.tip(p) = in.value(r, 9);
      // The input angle is in degrees, while KSAND and KSILT expect radians; 30 becomes about
      // 0.5236.
      s.friction(p) = kept.friction ? in.value(r, 3) * pi / 180.0 : 0.0;
      s.cohesion(p) = kept.cohesion ? in.value(r, 2) : 0.0;
      // KDEFSC and, for e50, E50DEF2 read a 0 as not given and estimate the value where the code
      // has a rule.
      s.k(p) = kept.k ? in.value(r, 4) : 0.0;
      s.Er(p) = kept.Er ? in.value(r, 5) : 0.0;
      s.e50(p) = kept.e50 ? in.value(r, 6) : 0.0;
      s.rqd(p) = kept.rqd ? in.value(r, 7) : 0.0;
      // Vuggy limestone has one strain for every layer of it.
      if (in.code == 6) s.e50(p) = static_cast<double>(0.0005f);
    }
  }

  // The cap's pseudo-row sits on the same ground as the profile.
  const int cap_row = row_count(ctx) + 1;
  PileRow& row = ctx.arrays.row;
  // The extents are consulted only after the allocation test, and nothing is stored when the
  // arrays have no place for the extra row.
  if (row.ground.allocated() && cap_row <= row.ground.extent() && cap_row <= row.head_x.extent()) {
    // The ground is relative to the row's head: a first layer starting at 10 and a cap head at 4
    // give 6.
    row.ground(cap_row) = ctx.soil.input(1).top - row.head_x(cap_row);
  }
}

void echo_soil_profile(RunContext& ctx, Status& status) {
  set_up_soil_profile(ctx);
  FileLayer& f = ctx.files;
  const SoilCurves& s = ctx.soil_curves;

  static const Layout kHeading("(/,/,/,5X,'* TABLE F *   SOIL DATA')");
  write_record(f, kEchoFile, kHeading);
  // Without layers there is no top to print as the ground surface, so the table ends here with
  // status unchanged.
  if (s.layers == 0) {
    static const Layout kNone("(/,5X,'  NO SOIL LAYERS DEFINED')");
    write_record(f, kEchoFile, kNone);
    return;
  }

  static const Layout kInfo("(/,/,5X,'SOILS INFORMATION')");
  static const Layout kGround("(/,8X,' GROUND SURFACE          =',\\)");
  static const Layout kUnit("(1X,A3,\\)");
  static const Layout kCount("(/,9X,I1,' LAYER(S) OF SOIL')");
  write_record(f, kEchoFile, kInfo);
  write_record(f, kEchoFile, kGround);
  WRREAL(f, kEchoFile, 13, 5, CNVL01(ctx.options, s.top(1)));
  write_record(f, kEchoFile, kUnit, {ctx.labels.length_output});
  WREOL(f, kEchoFile);
  write_record(f, kEchoFile, kCount, {s.layers});

  const PileSummary piles = pile_summary(ctx);
  // Shared by all layers and only ever switched on, so a mark used in a single layer still gets
  // its note.
  std::array<bool, kNoteCount> notes{};
  for (int m = 1; m <= s.layers; ++m) {
    if (!echo_layer(ctx, m, piles, notes, status)) return;
  }

  bool any = false;
  for (bool n : notes) any = any || n;
  if (!any) return;
  static const Layout kNotes(
      "(/,5X,'  Notes :  Program estimated values for listed parameters',/,"
      "5X,'           if zero input values were entered:')");
  static const Layout kNote("(5X,A)");
  static constexpr std::array<std::string_view, kNoteCount> kNoteText = {
      "           (E) STRAIN AT 50% STRESS",
      "           (K) P-Y SUBGRADE MODULUS for Static Loading",
      "           (C) P-Y SUBGRADE MODULUS for Cyclic Loading",
      "           (P) ULTIMATE UNIT SIDE FRICTION for Driven Piles",
      "           (S) ULTIMATE UNIT SIDE FRICTION for Drilled Shafts",
      "           (R) ULTIMATE UNIT TIP RESISTANCE for Driven Piles",
      "           (T) ULTIMATE UNIT TIP RESISTANCE for Drilled Shafts",
  };
  write_record(f, kEchoFile, kNotes);
  // Notes follow the order of the enumeration, and a mark that was not used gets none.
  for (int i = 0; i < kNoteCount; ++i)
    if (notes[static_cast<std::size_t>(i)]) write_record(f, kEchoFile, kNote, {kNoteText[static_cast<std::size_t>(i)]});
}

}  // namespace quorl
