/*
 * Fills the label strings that the printed tables take their units and column headings from. UNITS
 * chooses the texts of one unit system, and COLLAB then builds the headings of the result columns
 * from those texts, so UNITS has to run first. The strings are padded or cut to fixed widths,
 * because the layouts and underlines count on them.
 */
#include "input/labels.h"

#include <array>
#include <string>
#include <string_view>

namespace quorl {
namespace {

constexpr int kColumnWidth = 10;

// The text filled with blanks on the right, or cut, to exactly `width` characters.
std::string fixed(std::string_view text, int width) {
  // The substr cuts a long text and the resize pads a short one: "IN" at width 3 becomes "IN " and
  // "KIPS" becomes "KIP".
  std::string s(text.substr(0, static_cast<std::size_t>(width)));
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

// The three tables below are filled by position, so a new member or a changed order here shifts
// their texts without a compile error.
struct SystemTexts {
  std::string_view length_internal, force_internal, length_internal_short, force_internal_short, stress,
      length_output, length_small, length_output_short, length_small_short;
};

// English units print lengths in feet and section sizes in inches; SI prints metres and millimetres. The generic
// system has no units of its own: F for forces and L for lengths.
constexpr SystemTexts kEnglish{" IN", " LBS", "IN", "LBS", " PSI ", " FT", " IN", "FT", "IN"};
// The leading blanks are part of the texts: they set short units to the right within the field
// width that UNITS gives them.
constexpr SystemTexts kSi{"  M", "  KN", " M", " KN", " KPA ", "  M", " MM", " M", "MM"};
constexpr SystemTexts kGeneric{"  L", "   F", " L", "  F", "F/L^2", "  L", "  L", " L", " L"};

// Names the form of a column's unit, not its text, so that one column table serves each unit
// system.
enum class UnitKind { kNone, kLength, kForce, kMoment, kForcePerLength, kStress, kBendingStiffness, kRadians };

struct Column {
  std::string_view title3, label3;
  std::string_view title2, label2;  // empty: the column has no two-dimensional meaning
  UnitKind unit;
};

// The position is the quantity's number: the first entry is column 1 of title, label and unit. Too
// many entries fail to compile, but too few leave blank columns at the end, so kResultQuantities
// and this list must be changed together.
constexpr std::array<Column, kResultQuantities> kColumns{{
    {"  DISPL.  ", "   x-DIR  ", "  DISPL.  ", "   x-DIR  ", UnitKind::kLength},
    {"  DISPL.  ", "   y-DIR  ", "  DISPL.  ", "   y-DIR  ", UnitKind::kLength},
    {"  DISPL.  ", "   z-DIR  ", "", "", UnitKind::kLength},
    {"  DISPL.  ", "  y-z-DIR ", "", "", UnitKind::kLength},
    {"  DISPL.  ", "   X-DIR  ", "  DISPL.  ", "   X-DIR  ", UnitKind::kLength},
    {"  DISPL.  ", "   Y-DIR  ", "  DISPL.  ", "   Y-DIR  ", UnitKind::kLength},
    {"  DISPL.  ", "   Z-DIR  ", "", "", UnitKind::kLength},
    {"  DISPL.  ", "  Y-Z-DIR ", "", "", UnitKind::kLength},
    {"  MOMENT  ", "   z-DIR  ", "  BENDING ", "  MOMENT  ", UnitKind::kMoment},
    {"  MOMENT  ", "   y-DIR  ", "", "", UnitKind::kMoment},
    {"  MOMENT  ", "  y-z-DIR ", "", "", UnitKind::kMoment},
    {"   SHEAR  ", "   y-DIR  ", "   SHEAR  ", "   FORCE  ", UnitKind::kForce},
    {"   SHEAR  ", "   z-DIR  ", "", "", UnitKind::kForce},
    {"   SHEAR  ", "  y-z-DIR ", "", "", UnitKind::kForce},
    {"SOIL REACT", "   y-DIR  ", "   SOIL   ", " REACTION ", UnitKind::kForcePerLength},
    {"SOIL REACT", "   z-DIR  ", "", "", UnitKind::kForcePerLength},
    {"SOIL REACT", "  y-z-DIR ", "", "", UnitKind::kForcePerLength},
    {" AXIAL F. ", "   x-DIR  ", "   AXIAL  ", "   FORCE  ", UnitKind::kForce},
    {"   TOTAL  ", "  STRESS  ", "   TOTAL  ", "  STRESS  ", UnitKind::kStress},
    {"FLEX. RIG.", "   z-DIR  ", " FLEXURAL ", " RIGIDITY ", UnitKind::kBendingStiffness},
    {"FLEX. RIG.", "   y-DIR  ", "", "", UnitKind::kBendingStiffness},
    {"DIST. LOAD", "   y-DIR  ", "DISTRIBUT.", "   LOAD   ", UnitKind::kForcePerLength},
    {"DIST. LOAD", "   z-DIR  ", "", "", UnitKind::kForcePerLength},
    {" DEM./CAP.", "  MOMENT  ", " DEM./CAP.", "  MOMENT  ", UnitKind::kNone},  // ratios
    {" DEM./CAP.", "   SHEAR  ", " DEM./CAP.", "   SHEAR  ", UnitKind::kNone},
    {" ROTATION ", "   z-DIR  ", " ROTATION ", "   z-DIR  ", UnitKind::kRadians},
    {" ROTATION ", "   y-DIR  ", "", "", UnitKind::kRadians},
    {"  HINGE   ", "   z-DIR  ", "  HINGE   ", "   z-DIR  ", UnitKind::kNone},  // flags
    {"  HINGE   ", "   y-DIR  ", "", "", UnitKind::kNone},
}};

// Printed values are in output forces (kips with the force flag) but internal lengths (inches, metres).
std::string unit_line(const UnitLabels& u, UnitKind kind) {
  // The short labels have fixed widths of 3 and 2, which makes the longest forms fit exactly: "
  // KIP/IN**2" is ten characters, and so is " KIP-IN**2". A longer force or length label would
  // lose its end in the cut below.
  const std::string& f = u.force_output_short;
  const std::string& l = u.length_internal_short;
  std::string s;
  switch (kind) {
    case UnitKind::kNone: break;
    case UnitKind::kLength: s = "    " + l; break;
    case UnitKind::kForce: s = "    " + f; break;
    case UnitKind::kMoment: s = "  " + f + u.dash + l; break;
    case UnitKind::kForcePerLength: s = "  " + f + u.slash + l; break;
    case UnitKind::kStress: s = " " + f + u.slash + l + u.power + u.two; break;
    case UnitKind::kBendingStiffness: s = " " + f + u.dash + l + u.power + u.two; break;
    case UnitKind::kRadians: s = "   " + u.radians; break;
  }
  // Ratios and flags arrive here with an empty text and leave as ten blanks.
  return fixed(s, kColumnWidth);
}

}  // namespace

// Sets the marks and the unit texts. The widths given here are relied on by COLLAB, which joins
// these strings without measuring them.
void UNITS(UnitLabels& labels, int32_t system_code, int32_t force_unit_flag) {
  UnitLabels& u = labels;
  u.slash = fixed("/", 1);
  u.dash = fixed("-", 1);
  u.power = fixed("**", 2);
  u.two = fixed("2", 1);
  u.three = fixed("3", 3);
  u.four = fixed("4", 1);
  u.radians = fixed("RAD", 3);
  u.degrees = fixed("DEG", 3);
  u.caret = fixed("^", 1);
  u.blank_mark = fixed(" ", 1);
  u.star_mark = fixed("*", 1);

  // The sign of the code decides: negative is SI, positive is English and zero is the generic
  // system.
  const SystemTexts& t = system_code < 0 ? kSi : (system_code > 0 ? kEnglish : kGeneric);
  u.length_internal = fixed(t.length_internal, 3);
  u.force_internal = fixed(t.force_internal, 4);
  u.length_internal_short = fixed(t.length_internal_short, 2);
  u.force_internal_short = fixed(t.force_internal_short, 3);
  u.stress = fixed(t.stress, 5);
  u.length_output = fixed(t.length_output, 3);
  u.length_small = fixed(t.length_small, 3);
  u.length_output_short = fixed(t.length_output_short, 2);
  u.length_small_short = fixed(t.length_small_short, 2);
  // Printed forces are the internal ones, except in English units with the force flag: kips.
  if (system_code > 0 && force_unit_flag == 1) {
    // Only the output labels change to kips; the internal ones stay in pounds, so internal and
    // printed forces carry different units in this case.
    u.force_output = fixed("KIPS", 4);
    u.force_output_short = fixed("KIP", 3);
  } else {
    // Outside that case the flag has no effect, and output forces repeat the internal texts with
    // their widths.
    u.force_output = u.force_internal;
    u.force_output_short = u.force_internal_short;
  }
}

// Builds the headings for one dimension; a value other than 3 gives the two-dimensional ones.
void COLLAB(UnitLabels& labels, int32_t dimension) {
  UnitLabels& u = labels;
  const std::string blank(kColumnWidth, ' ');
  // Blanking first matters because the loop skips columns: without it a skipped column could keep
  // the heading of an earlier call.
  u.title.fill(blank);
  u.label.fill(blank);
  u.unit.fill(blank);

  u.first_title = fixed("     x", kColumnWidth);
  u.first_label = blank;
  // Four blanks, a two-character unit and four blanks fill the ten columns, as in "    FT    ".
  u.first_unit = fixed("    " + u.length_output_short + "    ", kColumnWidth);
  u.first_underline = std::string(kColumnWidth, '*');
  u.pile_title = fixed(" PILE", 12);
  // With inches this is " x(IN)", exactly the six characters that the underline below covers.
  u.pile_head = fixed(" x(" + u.length_internal_short + ")", 6);
  u.pile_underline = std::string(6, '*');

  const bool three_d = dimension == 3;
  // The label tables count from 1 and kColumns from 0, hence the shift by one.
  for (int i = 1; i <= static_cast<int>(kColumns.size()); ++i) {
    const Column& col = kColumns[static_cast<std::size_t>(i - 1)];
    if (three_d) {
      u.title(i) = fixed(col.title3, kColumnWidth);
      u.label(i) = fixed(col.label3, kColumnWidth);
    } else if (!col.title2.empty()) {
      // In two dimensions the third column, the z displacement, has no title2, so it is passed
      // over and its title, label and unit stay blank.
      u.title(i) = fixed(col.title2, kColumnWidth);
      u.label(i) = fixed(col.label2, kColumnWidth);
    } else {
      continue;
    }
    u.unit(i) = unit_line(u, col.unit);
  }
}

}  // namespace quorl
