/*
 * Writes the cross-section part of the echo in two passes over the same table: a block of labelled
 * lines for each section, then a table of properties with elastic and nonlinear sections apart.
 * CSI(4) selects the path in both passes, 0 for elastic and anything else for nonlinear. Section
 * data stay as stored; one BlockWriter holds the unit texts and converts each number as it is
 * printed. Most lines are built piecewise, opened with a label, continued with values and units,
 * and closed by an end-of-line call, so every opened line must be closed before a whole record is
 * written.
 */
#include "input/cross_sections.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/units.h"
#include "frame/writers.h"

namespace quorl {

namespace {

constexpr std::size_t kShownName = 32;  // characters of a name the echo shows

// Writes the lines of one cross-section block on EchoFile. A value line is 5 blanks, a label of 23 characters,
// the value, a blank and the unit; the writers end it with a blank.
class BlockWriter {
 public:
  // Keeps references to the run's files and options, so the context must outlive the writer. The
  // unit texts are built and copied here once; a later change of the labels would not reach a
  // writer that already exists.
  explicit BlockWriter(RunContext& ctx) : f_(ctx.files), o_(ctx.options) {
    const UnitLabels& u = ctx.labels;
    L = u.length_small_short;
    A = L + u.power + u.two;
    I = L + u.power + u.four;
    S = u.force_output_short + u.slash + u.length_internal_short + u.power + u.two;
    M = u.force_output_short + u.dash + u.length_internal_short;
    // Builds on M, so M must be set first: force, dash and length, then the power sign and a 2,
    // which gives force times length squared.
    GJ = M + u.power + u.two;
    F = u.force_output_short;
    caret = u.caret;
  }

  // Unit texts of the printed quantities.
  std::string L, A, I, S, M, GJ, F, caret;

  void text(std::string_view t) {
    // Being a function-local static, the layout is built on the first call and reused by later
    // ones. The other layouts in these functions work the same way.
    static const Layout kText("(5X,A)");
    write_record(f_, kEchoFile, kText, {t});
  }
  // Joins label and text into one temporary string that lives until the inner call returns, so the
  // view passed on stays valid while the record is written.
  void text(std::string_view label, std::string_view t) { text(std::string(label) + std::string(t)); }
  // The open line goes on with a text.
  void put(std::string_view t) {
    // The closing backslash of the layout keeps the record open, so the next write continues on
    // the same line. The line ends only when WREOL is called.
    static const Layout kOpen("(A,\\)");
    write_record(f_, kEchoFile, kOpen, {t});
  }
  void open(std::string_view label) {
    WRBLNK(f_, kEchoFile, 5);
    put(label);
  }

  // Lengths, areas, inertias: the section sizes of the run (inches or millimetres).
  double len(double x) const { return CNVS01(o_, x); }
  // Takes an area through its own conversion; passing it through len would apply a length factor
  // once where a squared one is needed.
  double area(double x) const { return CNVS02(o_, x); }
  double force(double x) const { return CNVF01(o_, x); }

  // Expects x already converted, by len, area or force, because the number is written as it comes.
  // The unit text must belong to the same conversion.
  void value(std::string_view label, double x, std::string_view unit) {
    open(label);
    WRREAL(f_, kEchoFile, 13, 5, x);
    put(" ");
    put(unit);
    WREOL(f_, kEchoFile);
  }
  // Prints top and bottom values on one line for a tapered section and falls back to the
  // single-value form otherwise. Callers may therefore pass the bottom value without checking the
  // taper; it is ignored when tapered is false.
  void value(std::string_view label, double top, double bottom, std::string_view unit, bool tapered) {
    if (!tapered) {
      value(label, top, unit);
      return;
    }
    open(label);
    WRREAL(f_, kEchoFile, 13, 5, top);
    std::string padded(1, ' ');
    padded.append(unit);
    // Fills the blank and the unit up to 11 characters so that the bottom values line up whatever
    // the unit: a two-letter unit takes 3 characters and gets 8 blanks. A longer text is not cut,
    // it pushes the bottom value to the right.
    if (padded.size() < 11) padded.resize(11, ' ');
    put(padded);
    WRREAL(f_, kEchoFile, 13, 5, bottom);
    put(" ");
    put(unit);
    WREOL(f_, kEchoFile);
  }
  // For numbers without a unit, such as ratios and strains. The value is printed unconverted, and
  // an empty tail adds nothing to the line.
  void bare(std::string_view label, double x, std::string_view tail) {
    open(label);
    WRREAL(f_, kEchoFile, 13, 5, x);
    if (!tail.empty()) put(tail);
    WREOL(f_, kEchoFile);
  }
  void integer(std::string_view label, int32_t n) {
    open(label);
    WRINT(f_, kEchoFile, 13, n);
    WREOL(f_, kEchoFile);
  }

  FileLayer& files() { return f_; }
  const RunOptions& options() const { return o_; }

 private:
  FileLayer& f_;
  const RunOptions& o_;
};

// Gives a name exactly kShownName characters: a longer one is cut, a shorter or empty one is
// filled with blanks.
std::string shown(const std::string& name) {
  std::string s = name.substr(0, std::min(name.size(), kShownName));
  s.resize(kShownName, ' ');
  return s;
}

// Codes 0 to 3 have their own text and every other value reads as an H section. Callers that
// accept other codes must test them first, as the branch for untapered sections does.
std::string_view shape_text(int32_t code) {
  switch (code) {
    case 0: return " GENERAL SECTION  ";
    case 1: return " CIRCULAR PIPE    ";
    case 2: return " RECTANGULAR PIPE ";
    case 3: return " I SECTION        ";
    default: return " H SECTION        ";
  }
}

// The families with a text of their own are 0 to 3, 11 and 12; others get the general text.
// echo_elastic separately treats families from 12 up as pipes when it picks the dimensions, so a
// new family needs a look at both places.
std::string_view aisc_text(int32_t family) {
  switch (family) {
    case 0: return " AISC SECTION (W) ";
    case 1: return " AISC SECTION (M) ";
    case 2: return " AISC SECTION (S) ";
    case 3: return " AISC SECTION (HP)";
    case 11: return " AISC SECTION (HSS) ";
    case 12: return " AISC SECTION (PIPE)";
    default: return " AISC SECTION       ";
  }
}

constexpr std::string_view kShapeLabel = " CROSS SECTION TYPE  :";

// Works from the integer codes in CSI to the columns of CSR: first the type, then the dimensions
// that the shape has, then moduli and plastic moments. Top values sit in the lower columns and
// most bottom values 18 columns further on.
void echo_elastic(BlockWriter& w, const CrossSection& x) {
  const auto& R = x.CSR;
  const int32_t code = x.CSI(2);
  const bool tapered = x.CSI(3) != 0;
  const bool three_d = w.options().dimension == 3;
  // The same flag decides here on the second line of the type and further down on the plastic
  // moments, so the heading and the values below it agree.
  if (x.CSI(10) != 0) {
    w.text(" TYPE                : ", " ELASTIC WITH");
    // The 23 blanks take the place of a label, which puts the continuation under the text of the
    // line above.
    w.text(std::string(23, ' ') + " SPEC. MOMENT CAPACITY");
  } else {
    w.text(" TYPE                : ", " ELASTIC");
  }
  // A dimension at the top and the bottom: columns k and k + 18.
  auto dim = [&](std::string_view label, int k, bool both) {
    // For label column 3 this reads R(3) at the top and R(21) at the bottom. Both are converted
    // every time, but value drops the second one unless both is set.
    w.value(label, w.len(R(k)), w.len(R(k + 18)), w.L, both);
  };
  auto walls = [&](bool both) {  // the four dimensions of an I or H shape
    dim(" EXTERNAL WIDTH      : ", 3, both);
    dim(" EXTERNAL DEPTH      : ", 4, both);
    dim(" FLANGE THICKNESS    : ", 7, both);
    dim(" WEB THICKNESS       : ", 8, both);
  };
  auto rectangular = [&](bool both) {
    dim(" EQUIVALENT DIAMETER : ", 1, both);
    dim(" EXTERNAL WIDTH      : ", 3, both);
    dim(" EXTERNAL DEPTH      : ", 4, both);
    dim(" INTERNAL WIDTH      : ", 5, both);
    dim(" INTERNAL DEPTH      : ", 6, both);
  };
  // The taper is tested before the shape, so a tapered section is described by its stored
  // dimensions and does not reach the AISC branch below.
  if (tapered) {
    w.text(kShapeLabel, shape_text(code));
    w.text(" TAPERED SECTION       ", "         TOP                  BOTTOM");
    if (code == 0) {
      dim(" EQUIVALENT DIAMETER : ", 1, true);
    } else if (code == 1) {
      dim(" EXTERNAL DIAMETER   : ", 1, true);
      dim(" INTERNAL DIAMETER   : ", 2, true);
    } else if (code == 2) {
      // The argument true makes each of the five dimensions print its top and bottom value under
      // the two-column heading just written.
      rectangular(true);
    } else {
      dim(" EQUIVALENT DIAMETER : ", 1, true);
      walls(true);
    }
  } else if (code >= 0 && code <= 4) {
    w.text(kShapeLabel, shape_text(code));
    if (code == 0) {
      dim(" EQUIVALENT DIAMETER : ", 1, false);
    } else if (code == 1) {
      dim(" EXTERNAL DIAMETER   : ", 1, false);
      dim(" INTERNAL DIAMETER   : ", 2, false);
    } else if (code == 2) {
      rectangular(false);
    } else {
      dim(" EQUIVALENT DIAMETER : ", 1, false);
      walls(false);
    }
  } else if (code == 5) {
    // The AISC branch is reached only by an untapered section with code 5. The family chooses the
    // text and also which dimensions are worth printing.
    const int32_t family = x.CSI(5);
    w.text(kShapeLabel, aisc_text(family));
    w.text(" AISC SECTION NAME   : ", shown(x.name2));
    // Column 1 holds one diameter for all shapes; CSI(7) only decides whether it is labelled as
    // the real external diameter or as an equivalent one.
    dim(x.CSI(7) != 0 ? " EXTERNAL DIAMETER   : " : " EQUIVALENT DIAMETER : ", 1, false);
    // From family 12 up the shape is a pipe, described by diameters and a thickness in R(37).
    // Family 11, a hollow section, still goes to the four wall dimensions.
    if (family >= 12) {
      dim(" INTERNAL DIAMETER   : ", 2, false);
      w.value(" THICKNESS           : ", w.len(R(37)), w.L);
    } else {
      walls(false);
    }
  }
  // Reached by every shape code, also one that matched no branch above. The bottom modulus is
  // R(35), 18 columns after R(17), and is printed only for a taper.
  w.value(" YOUNG MODULUS       : ", w.force(R(17)), w.force(R(35)), w.S, tapered);
  // A shear modulus is listed only in three dimensions and not for a general section, code 0.
  if (three_d && code != 0) w.value(" SHEAR MODULUS       : ", w.force(R(9)), w.force(R(27)), w.S, tapered);
  if (x.CSI(10) != 0) {
    w.value(three_d ? " PLASTIC MOMENT ZZ   : " : " PLASTIC MOMENT      : ", w.force(R(15)), w.force(R(33)), w.M,
            tapered);
    // The bottom moment about Y is in R(41), right after the top one in R(40). It does not follow
    // the offset of 18 that holds for the moment about Z in R(15) and R(33).
    if (three_d) w.value(" PLASTIC MOMENT YY   : ", w.force(R(40)), w.force(R(41)), w.M, tapered);
  }
}

std::string_view nonlinear_text(const CrossSection& x) {
  switch (x.NI(1)) {
    case 1: return " RECTANGULAR CONCRETE PILE  ";
    case 2: return " ROUND CONCRETE SHAFT       ";
    case 3: return " ROUND CONC. SHAFT, CASING (AND STEEL SECTION)";
    case 4: return " ROUND PRESTRESSED PILE     ";
    case 5: return " SQUARE PRESTRESSED PILE    ";
    case 6: return " OCTOGONAL PRESTRESSED PILE ";
    case 7: return " STEEL PIPE PILE            ";
    case 8: return x.NI(3) != 0 ? " STEEL H SECTION PILE       " : " STEEL I SECTION PILE       ";
    case 9: return " STEEL AISC SECTION PILE    ";
    case 10: return " USER DEFINED EI            ";
    default: return {};
  }
}

std::string_view strand_text(int32_t code) {
  switch (code) {
    case 1: return " GRADE 250 LO-LAX      ";
    case 2: return " GRADE 270 LO-LAX      ";
    case 3: return " GRADE 300 LO-LAX      ";
    case 4: return " SMOOTH 145            ";
    case 5: return " SMOOTH 160            ";
    case 6: return " DEFORMED 150          ";
    case 7: return " DEFORMED 157          ";
    case 8: return " DEFORMED 160          ";
    case 9: return " CARBON FIBER COMPOSITE CABLE(CFCC)";
    default: return " USER-DEFINED          ";
  }
}

// The bars or strands of a section: with a manual layout their areas and diameters too.
void echo_bars(BlockWriter& w, const Array1<SectionBar, kMaxBars>& bars, int32_t count, bool manual, bool strands) {
  // A manual layout prints four numbers per bar, area, diameter, y and z, and any other layout
  // only y and z. The heading and the rows test the same flag, so a column added to one must be
  // added to the other.
  FileLayer& f = w.files();
  const std::string blank = " ";
  if (manual) {
    w.open(strands ? " STRAND A , D, COORDS: " : " REINF. A , D, COORDS: ");
    // The runs of blanks place each unit above its column of numbers. The area unit is spelt with
    // the caret and a 2 here instead of the text in A.
    w.put(std::string(6, ' ') + blank + w.L + w.caret + "2" + std::string(12, ' ') + blank + w.L +
          std::string(13, ' ') + blank + w.L + std::string(13, ' ') + blank + w.L);
  } else {
    w.open(strands ? " STRAND COORDS       : " : " REINF. COORDS       : ");
    w.put(std::string(7, ' ') + blank + w.L + std::string(13, ' ') + blank + w.L);
  }
  WREOL(f, kEchoFile);
  // The clamp keeps the index inside the bar array: a negative count prints no rows and one above
  // kMaxBars stops at kMaxBars.
  for (int b = 1; b <= std::clamp<int>(count, 0, kMaxBars); ++b) {
    const SectionBar& bar = bars(b);
    w.open(strands ? " - STRAND " : " - REBAR ");
    WRINT(f, kEchoFile, 4, b);
    // Together the pieces make up the usual label width of 23: for a strand 10 characters, 4 for
    // the number, 6 blanks and 3 for the colon; for a rebar 9, 4, 7 and 3.
    w.put(strands ? "      " : "       ");
    w.put(" : ");
    if (manual) {
      WRREAL(f, kEchoFile, 13, 5, w.area(bar.area));
      WRBLNK(f, kEchoFile, 3);
      WRREAL(f, kEchoFile, 13, 5, w.len(bar.diameter));
      WRBLNK(f, kEchoFile, 3);
    }
    WRREAL(f, kEchoFile, 13, 5, w.len(bar.y));
    WRBLNK(f, kEchoFile, 3);
    WRREAL(f, kEchoFile, 13, 5, w.len(bar.z));
    WREOL(f, kEchoFile);
  }
}

// Goes through the data by topic (outline, concrete, steel, bars, confinement, strands), and each
// step tests which kinds it applies to instead of giving each kind a routine of its own. The
// printed order is thus the order of the tests. R and NR are different arrays: R(17) is a modulus,
// NR(17) the area of a bar.
void echo_nonlinear(BlockWriter& w, const CrossSection& x) {
  const auto& R = x.CSR;
  const auto& NI = x.NI;
  const auto& NR = x.NR;
  const int32_t type = NI(1);
  // Is 0 for every kind but the cased shaft, so the shared tests below, such as type 7 or steel 1,
  // cannot be set off by whatever NI(2) holds for other kinds.
  const int32_t steel = type == 3 ? NI(2) : 0;  // embedded steel of a cased shaft: 1 pipe, 2 I or H, 3 AISC
  auto len = [&](std::string_view label, double v) { w.value(label, w.len(v), w.L); };
  auto stress = [&](std::string_view label, double v) { w.value(label, w.force(v), w.S); };
  auto walls = [&] {
    // Here the columns are 1, 2, 7 and 6 of NR, with the web before the flange. The elastic block
    // reads the same four dimensions from columns 3, 4, 7 and 8 of CSR.
    len(" EXTERNAL WIDTH      : ", NR(1));
    len(" EXTERNAL DEPTH      : ", NR(2));
    len(" FLANGE THICKNESS    : ", NR(7));
    len(" WEB THICKNESS       : ", NR(6));
  };

  w.text(" TYPE                : ", " NONLINEAR");
  if (type >= 1 && type <= 10) w.text(kShapeLabel, nonlinear_text(x));
  // Prints only the concrete outline. Steel kinds 7 to 9 and the user-defined kind 10 pass through
  // without a line and get their dimensions further down.
  switch (type) {
    case 1:
      len(" EQUIVALENT DIAMETER : ", R(1));
      len(" EXTERNAL WIDTH      : ", NR(1));
      len(" EXTERNAL DEPTH      : ", NR(2));
      break;
    case 2: len(" EXTERNAL DIAMETER   : ", NR(3)); break;
    case 3: len(" CONCRETE DIAMETER   : ", NR(3)); break;
    case 4:
      len(" EXTERNAL DIAMETER   : ", NR(3));
      len(" VOID DIAMETER       : ", NR(4));
      break;
    case 5:
      len(" EQUIVALENT DIAMETER : ", R(1));
      len(" EXTERNAL WIDTH      : ", NR(1));
      len(" CORNER CHAMFER      : ", NR(5));
      len(" VOID DIAMETER       : ", NR(4));
      break;
    case 6:
      len(" EQUIVALENT DIAMETER : ", R(1));
      len(" EXTERNAL WIDTH      : ", NR(1));
      len(" VOID DIAMETER       : ", NR(4));
      break;
    default: break;
  }
  if (type >= 1 && type <= 6) stress(" CONCRETE FC         : ", NR(12));
  if (type == 3) {
    // A casing counts only when both its diameter and its thickness are positive; if either is
    // zero the echo says there is none and leaves out its strengths.
    if (NR(8) > 0.0 && NR(9) > 0.0) {
      len(" DIAMETER CASING     : ", NR(8));
      len(" THICKNESS CASING    : ", NR(9));
      stress(" ES CASING           : ", NR(13));
      stress(" FY CASING           : ", NR(14));
    } else {
      w.text(" DIAMETER CASING     : NO CASING");
    }
    switch (steel) {
      case 0: w.text(" EMBEDDED STEEL SECT : NONE"); break;
      case 1: w.text(" EMBEDDED STEEL SECT : PIPE"); break;
      case 2: w.text(NI(3) != 0 ? " EMBEDDED STEEL SECT : H   " : " EMBEDDED STEEL SECT : I   "); break;
      case 3: w.text(" EMBEDDED STEEL SECT : AISC"); break;
      default: break;
    }
  }
  // A steel pipe pile and a pipe embedded in a cased shaft keep their dimensions in the same two
  // columns, so one step serves both.
  if (type == 7 || steel == 1) {
    len(" DIAMETER STEEL      : ", NR(10));
    len(" THICKNESS STEEL     : ", NR(11));
  }
  if (type == 8) len(" EQUIVALENT DIAMETER : ", R(1));
  if (type == 8 || steel == 2) walls();
  if (type == 9 || steel == 3) w.text(" AISC SECTION NAME   : ", shown(x.name3));
  // A nonzero NI(30) suppresses the equivalent diameter of an AISC pile. An AISC section inside a
  // shaft gets no such line, since type is then 3.
  if (type == 9 && NI(30) == 0) len(" EQUIVALENT DIAMETER : ", R(1));
  if (type == 9 || steel == 3) {
    // The family of a nonlinear AISC section is in NI(4), with the same limit as in the elastic
    // block: from 12 up a pipe with diameter and thickness, below that the four wall dimensions.
    if (NI(4) >= 12) {
      len(" DIAMETER STEEL      : ", NR(10));
      len(" THICKNESS STEEL     : ", NR(11));
    } else {
      walls();
    }
  }
  if ((type >= 7 && type <= 9) || (steel >= 1 && steel <= 3)) {
    stress(" ES STEEL            : ", NR(15));
    stress(" FY STEEL            : ", NR(16));
  }
  const int32_t layout_bars = NI(7);
  // Bars are listed only for the reinforced kinds 1 to 3 and only when there is at least one;
  // without bars the layout and strength lines are left out too.
  if (type >= 1 && type <= 3 && NI(10) >= 1) {
    w.integer(" NUMBER REBARS       : ", NI(10));
    // In the circular and rectangular layouts all bars share one diameter, area and cover. A
    // manual layout gives area and diameter bar by bar, so echo_bars prints them there and the
    // common lines are skipped.
    if (layout_bars == 0 || layout_bars == 1) {
      len(" DIAMETER REINF.     : ", NR(18));
      w.value(" AREA REINFORCEMENT  : ", w.area(NR(17)), w.A);
    }
    stress(" ES REINFORCEMENT    : ", NR(20));
    stress(" FY REINFORCEMENT    : ", NR(21));
    w.text(" REINF. LAYOUT       : ",
           layout_bars == 1 ? " RECTANGULAR " : (layout_bars >= 2 ? " MANUAL      " : " CIRCULAR    "));
    if (layout_bars == 0 || layout_bars == 1) len(" COVER               : ", NR(19));
    echo_bars(w, x.bars, NI(10), layout_bars >= 2, false);
  }
  if (type >= 1 && type <= 3) stress(" EQ. YOUNG MODULUS   : ", R(17));
  // Confinement applies to rectangular piles and uncased round shafts. The round one names hoop or
  // spiral, the rectangular one gives its numbers of legs in Y and Z.
  if ((type == 1 || type == 2) && NI(11) >= 1) {
    w.text(" CONFINED SECTION      ");
    if (type == 2) w.text(" TRANSV. REINF. TYPE : ", NI(12) == 1 ? " HOOP        " : " SPIRAL      ");
    w.integer(" NUMBER TR. REBARS   : ", NI(15));
    if (type == 1) {
      w.integer(" NUMBER LEGS Y       : ", NI(16));
      w.integer(" NUMBER LEGS Z       : ", NI(17));
    }
    len(" DIAMETER TR. REINF. : ", NR(23));
    w.value(" AREA TRANSV. REINF. : ", w.area(NR(22)), w.A);
    len(" SPACING TR. REINF.  : ", NR(24));
    stress(" FY TRANSV. REINF.   : ", NR(25));
    if (NI(33) >= 1) {
      w.text(" USE STRAIN HARDENING MODEL ");
      // The hardening values are read from NR(34) to NR(36) and printed without conversion. For
      // prestressed kinds NR(36) holds the initial force instead, so the meaning of that column
      // depends on the kind.
      w.bare(" ESH                 : ", NR(34), "");
      w.bare(" ESU                 : ", NR(35), "");
      w.bare(" FU/FY               : ", NR(36), "");
    }
  }
  const int32_t layout_strands = NI(20);
  // The strand step mirrors the one for bars, with its own columns: NI(22) for the count and
  // NI(20) for the layout. Kinds 4 to 6 have no ordinary bars in the echo, so a section shows one
  // list or the other.
  if (type >= 4 && type <= 6 && NI(22) >= 1) {
    w.integer(" NUMBER STRANDS      : ", NI(22));
    if (layout_strands == 0 || layout_strands == 1) {
      len(" DIAMETER STRAND     : ", NR(27));
      w.value(" AREA STRAND         : ", w.area(NR(26)), w.A);
    }
    w.text(" STRAND TYPE         : ", strand_text(NI(18)));
    stress(" FU STRAND           : ", NR(29));
    stress(" ES STRAND           : ", NR(38));
    w.value(" INITIAL PRESS. FORCE: ", w.force(NR(36)), w.F);
    // The fraction carries no unit, but a blank is added so that the line ends as the value lines
    // around it do.
    w.bare(" FRACT. PRESS. LOSSES: ", NR(37), " ");
    w.value(" FORCE AFTER LOSSES  : ", w.force(NR(30)), w.F);
    w.text(" STRAND LAYOUT       : ",
           layout_strands == 1 ? " SQUARE      " : (layout_strands >= 2 ? " MANUAL      " : " CIRCULAR    "));
    if (layout_strands == 0 || layout_strands == 1) len(" COVER               : ", NR(28));
    echo_bars(w, x.strands, NI(22), layout_strands >= 2, true);
  }
  if (type >= 4 && type <= 6) stress(" EQ. YOUNG MODULUS   : ", R(17));
  if (type == 10) {
    len(" EQUIVALENT DIAMETER : ", R(1));
    // The modulus matters wherever a bending direction has no moment-curvature set of its own.
    const bool elastic_bending = NI(28) == 0 || (w.options().dimension == 3 && NI(29) == 0);
    if (elastic_bending) stress(" YOUNG MODULUS       : ", R(17));
  }
}

// Prints the elastic table and then the nonlinear one, each with a heading only if it has rows.
// Section numbers are the positions in the whole table, so they can skip values within one part:
// if sections 1 and 3 are elastic, section 2 appears only in the second part.
void echo_properties(BlockWriter& w, const PileTypes& types) {
  static const Layout kHeading("(/,5X,'* PILE CROSS SECTIONS PROPERTIES *')");
  static const Layout kElastic("(/,5X,'         ELASTIC SECTIONS         ')");
  static const Layout kNonlinear("(/,5X,'         NONLINEAR SECTIONS       ')");
  static const Layout kElastic2("(/,5X,'  SECT',11X,'DIAM,',A,8X,'PERIM,',A,4X,'AREA,',A,4X,'  I,',A,4X,' Mn,',A,5X,"
                                "' Vn,',A)");
  static const Layout kElastic3("(/,2X,'  SECT',9X,'DIAM,',A,5X,'PERIM,',A,3X,'AREA,',A,2X,' Iz,',A,3X,' Iy,',A,2X,"
                                "' GJ,',A,2X,' Mn,',A,3X,' Vn,',A)");
  static const Layout kNonlinear2("(/,5X,'  SECT',11X,'DIAM,',A,5X,'PERIM,',A,4X,'AREA,',A,4X,'  I,',A,4X,"
                                  "' EI INDEX ',4X,' Mn,',A,5X,' Vn,',A)");
  static const Layout kNonlinear3("(/,2X,'  SECT',4X,'DIAM,',A,3X,'PERIM,',A,1X,'AREA,',A,2X,' Iz,',A,2X,' Iy,',A,"
                                  "1X,' GJ,',A,2X,' EIz IND ',' EIy IND ',1X,' Mn,',A,3X,' Vn,',A)");
  FileLayer& f = w.files();
  const RunOptions& o = w.options();
  const bool three_d = o.dimension == 3;
  const int nx = std::clamp<int>(types.cross_section_count, 0, kMaxCrossSections);
  bool any_elastic = false, any_nonlinear = false;
  // The conditional picks which of the two flags to set. Both stay false with no sections, and
  // then only the main heading is written.
  for (int c = 1; c <= nx; ++c) (types.cross_sections(c).CSI(4) == 0 ? any_elastic : any_nonlinear) = true;

  write_record(f, kEchoFile, kHeading);
  if (any_elastic) {
    write_record(f, kEchoFile, kElastic);
    if (three_d) {
      // The unit list must match the A fields of the layout in number and order. The
      // three-dimensional table has eight units, with a second inertia and GJ, the other one six.
      write_record(f, kEchoFile, kElastic3, {w.L, w.L, w.A, w.I, w.I, w.GJ, w.M, w.F});
    } else {
      write_record(f, kEchoFile, kElastic2, {w.L, w.L, w.A, w.I, w.M, w.F});
    }
    for (int c = 1; c <= nx; ++c) {
      const CrossSection& x = types.cross_sections(c);
      if (x.CSI(4) != 0) continue;
      const auto& R = x.CSR;
      const bool tapered = x.CSI(3) != 0;
      // off 0: the top values (columns 1..18 and 38, 40); off 18: the bottom ones.
      auto row = [&](int off, int next) {
        // A row reads the same columns shifted by off, except the perimeter, which has its own
        // shift next. For the bottom row, with 18 and 1, the diameter comes from R(19), the
        // perimeter from R(39) and the moment from R(33).
        if (three_d) {
          WRREAL(f, kEchoFile, 12, 4, w.len(R(1 + off)));
          WRREAL(f, kEchoFile, 14, 5, w.len(R(38 + next)));
          WRREAL(f, kEchoFile, 12, 4, w.area(R(10 + off)));
          WRREAL(f, kEchoFile, 12, 4, CNVS03(o, R(11 + off)));
          WRREAL(f, kEchoFile, 12, 4, CNVS03(o, R(12 + off)));
          WRBLNK(f, kEchoFile, 1);
          WRREAL(f, kEchoFile, 12, 4, w.force(R(14 + off)));
          WRREAL(f, kEchoFile, 12, 4, w.force(R(15 + off)));
          WRREAL(f, kEchoFile, 12, 4, w.force(R(16 + off)));
        } else {
          // The list order is the column order of the heading: diameter, perimeter, area, inertia,
          // moment, shear. Each value is converted while the list is built, so the loop only
          // prints.
          for (double v : {w.len(R(1 + off)), w.len(R(38 + next)), w.area(R(10 + off)), CNVS03(o, R(11 + off)),
                           w.force(R(15 + off)), w.force(R(16 + off))})
            WRREAL(f, kEchoFile, 14, 5, v);
        }
        WREOL(f, kEchoFile);
      };
      // The lead of a top row takes 2 + 5 + 1 + 4 = 12 columns in three dimensions and 5 + 5 + 1 +
      // 5 = 16 otherwise. The bottom row gets the same from 8 + 4 and 11 + 5, which keeps both
      // rows under the headings.
      WRBLNK(f, kEchoFile, three_d ? 2 : 5);
      WRINT(f, kEchoFile, 5, c);
      WRBLNK(f, kEchoFile, 1);
      if (tapered) {
        w.put(three_d ? " TOP" : " TOP ");
      } else {
        WRBLNK(f, kEchoFile, three_d ? 4 : 5);
      }
      row(0, 0);
      if (tapered) {
        WRBLNK(f, kEchoFile, three_d ? 8 : 11);
        w.put(three_d ? " BOT" : " BOT ");
        // Only a tapered section has this second row; it repeats no section number, just the mark
        // for the bottom.
        row(18, 1);
      }
    }
  }
  if (any_nonlinear) {
    write_record(f, kEchoFile, kNonlinear);
    if (three_d) {
      write_record(f, kEchoFile, kNonlinear3, {w.L, w.L, w.A, w.I, w.I, w.GJ, w.M, w.F});
    } else {
      write_record(f, kEchoFile, kNonlinear2, {w.L, w.L, w.A, w.I, w.M, w.F});
    }
    for (int c = 1; c <= nx; ++c) {
      const CrossSection& x = types.cross_sections(c);
      if (x.CSI(4) == 0) continue;
      const auto& R = x.CSR;
      // Only a user-defined-EI section shows its own inertia (when elastic about the axis) or set number.
      const bool user_ei = x.NI(1) == 10;
      // For the other kinds the inertia prints as 0. For a user-defined section either the inertia
      // or the set number of an axis can be nonzero, not both: NI(28) = 0 shows R(11) with index
      // 0, NI(28) = 3 shows 0 with index 3.
      const double Iz = user_ei && x.NI(28) == 0 ? R(11) : 0.0;
      const double Iy = user_ei && x.NI(29) == 0 ? R(12) : 0.0;
      const int32_t eiz = user_ei && x.NI(28) >= 1 ? x.NI(28) : 0;
      const int32_t eiy = user_ei && x.NI(29) >= 1 ? x.NI(29) : 0;
      if (three_d) {
        WRBLNK(f, kEchoFile, 2);
        WRINT(f, kEchoFile, 5, c);
        WRBLNK(f, kEchoFile, 1);
        for (double v : {w.len(R(1)), w.len(R(38)), w.area(R(10)), CNVS03(o, Iz), CNVS03(o, Iy)})
          WRREAL(f, kEchoFile, 11, 4, v);
        WRBLNK(f, kEchoFile, 2);
        WRREAL(f, kEchoFile, 11, 4, w.force(R(14)));
        // The two set numbers are plain integers between the real columns, so the blanks around
        // them are counted to fit the EI headings and must change with the layout.
        WRBLNK(f, kEchoFile, 2);
        WRINT(f, kEchoFile, 5, eiz);
        WRBLNK(f, kEchoFile, 4);
        WRINT(f, kEchoFile, 5, eiy);
        WRBLNK(f, kEchoFile, 4);
        WRREAL(f, kEchoFile, 11, 4, w.force(R(15)));
        WRREAL(f, kEchoFile, 11, 4, w.force(R(16)));
      } else {
        WRBLNK(f, kEchoFile, 5);
        WRINT(f, kEchoFile, 5, c);
        WRBLNK(f, kEchoFile, 6);
        // Two-dimensional output has no inertia or set number about Y, so Iy and eiy are computed
        // but not printed on this branch.
        for (double v : {w.len(R(1)), w.len(R(38)), w.area(R(10)), CNVS03(o, Iz)}) WRREAL(f, kEchoFile, 14, 5, v);
        WRBLNK(f, kEchoFile, 5);
        WRINT(f, kEchoFile, 5, eiz);
        WRREAL(f, kEchoFile, 14, 5, w.force(R(15)));
        WRREAL(f, kEchoFile, 14, 5, w.force(R(16)));
      }
      WREOL(f, kEchoFile);
    }
  }
}

}  // namespace

void echo_cross_sections(RunContext& ctx) {
  static const Layout kHeading("(/,5X,'* PILE CROSS SECTIONS *')");
  static const Layout kNumber("(/,5X,' CROSS SECTION       : ',I5)");
  static const Layout kName("(5X,' SECTION NAME        : ',A)");
  BlockWriter w(ctx);
  const PileTypes& types = ctx.pile_types;
  write_record(ctx.files, kEchoFile, kHeading);
  // The clamp keeps c inside the table whatever the stored count is; a count of zero leaves just
  // the headings.
  for (int c = 1; c <= std::clamp<int>(types.cross_section_count, 0, kMaxCrossSections); ++c) {
    const CrossSection& x = types.cross_sections(c);
    write_record(ctx.files, kEchoFile, kNumber, {c});
    write_record(ctx.files, kEchoFile, kName, {shown(x.name1)});
    if (x.CSI(4) == 0) {
      echo_elastic(w, x);
    } else {
      echo_nonlinear(w, x);
    }
  }
  // Runs after the loop because the property table covers all sections together; it uses the same
  // writer, so its units match the blocks above.
  echo_properties(w, types);
}

}  // namespace quorl
