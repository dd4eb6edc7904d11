/*
 * Checks the unit texts and the report column heads held in a UnitLabels object. UNITS chooses the
 * texts from a system code and a force flag, and COLLAB then joins those texts into the unit lines
 * of the column heads, so the tests call UNITS first and COLLAB second on the same object. Two
 * helpers flatten the object into vectors, which lets a test compare a whole table at once. Blanks
 * inside the texts count, since the heads must keep fixed widths.
 */
#include "input/labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorl {
namespace {
namespace labels_test {

// The 22 unit texts in their stored order.
std::vector<std::string> unit_texts(const UnitLabels& u) {
  // The positions here must match the rows of the cases below; a text moved in one place has to
  // move in the other.
  return {u.length_internal, u.force_internal,  u.length_internal_short, u.force_internal_short,
          u.slash,           u.dash,            u.power,                 u.two,
          u.three,           u.four,            u.radians,               u.degrees,
          u.caret,           u.stress,          u.blank_mark,            u.star_mark,
          u.length_output,   u.length_small,    u.length_output_short,   u.length_small_short,
          u.force_output,    u.force_output_short};
}

// The sign of the code picks the system: 5 gives the texts of 1, and -7 those of -1. The force
// flag shows in the English rows, where 1 turns the last two texts into KIPS and KIP while the
// internal force texts stay LBS; a flag of 2 still gives pounds.
TEST(UNITS, TextsOfEachSystemAndForceFlag) {
  struct Case {
    int code, flag;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {1, 0, {" IN", " LBS", "IN", "LBS", "/", "-", "**", "2", "3  ", "4", "RAD", "DEG", "^", " PSI ", " ", "*",
              " FT", " IN", "FT", "IN", " LBS", "LBS"}},
      {1, 1, {" IN", " LBS", "IN", "LBS", "/", "-", "**", "2", "3  ", "4", "RAD", "DEG", "^", " PSI ", " ", "*",
              " FT", " IN", "FT", "IN", "KIPS", "KIP"}},
      {5, 2, {" IN", " LBS", "IN", "LBS", "/", "-", "**", "2", "3  ", "4", "RAD", "DEG", "^", " PSI ", " ", "*",
              " FT", " IN", "FT", "IN", " LBS", "LBS"}},
      {-1, 1, {"  M", "  KN", " M", " KN", "/", "-", "**", "2", "3  ", "4", "RAD", "DEG", "^", " KPA ", " ", "*",
               "  M", " MM", " M", "MM", "  KN", " KN"}},
      {-7, 0, {"  M", "  KN", " M", " KN", "/", "-", "**", "2", "3  ", "4", "RAD", "DEG", "^", " KPA ", " ", "*",
               "  M", " MM", " M", "MM", "  KN", " KN"}},
      {0, 1, {"  L", "   F", " L", "  F", "/", "-", "**", "2", "3  ", "4", "RAD", "DEG", "^", "F/L^2", " ", "*",
              "  L", "  L", " L", " L", "   F", "  F"}},
  };
  for (const Case& c : cases) {
    UnitLabels u;
    UNITS(u, 1, 1);  // texts of an earlier run must not show
    UNITS(u, c.code, c.flag);
    EXPECT_EQ(unit_texts(u), c.expected) << "code " << c.code << " flag " << c.flag;
  }
}

// Title, label and unit line of each column, joined by "|".
std::vector<std::string> column_heads(const UnitLabels& u) {
  std::vector<std::string> heads;
  // Columns are numbered from 1, so column i lands at index i - 1 of the result.
  for (int i = 1; i <= 29; ++i) heads.push_back(u.title(i) + "|" + u.label(i) + "|" + u.unit(i));
  return heads;
}

// The unit lines pair the output force text with the internal length text: moments read KIP-IN,
// although the internal force is LBS and the output length is FT.
TEST(COLLAB, ThreeDimensionalHeadsInEnglishUnitsWithKips) {
  UnitLabels u;
  UNITS(u, 1, 1);
  COLLAB(u, 3);
  const std::vector<std::string> expected = {
      "  DISPL.  |   x-DIR  |    IN    ",  //  1
      "  DISPL.  |   y-DIR  |    IN    ",
      "  DISPL.  |   z-DIR  |    IN    ",
      "  DISPL.  |  y-z-DIR |    IN    ",
      "  DISPL.  |   X-DIR  |    IN    ",  //  5
      "  DISPL.  |   Y-DIR  |    IN    ",
      "  DISPL.  |   Z-DIR  |    IN    ",
      "  DISPL.  |  Y-Z-DIR |    IN    ",
      "  MOMENT  |   z-DIR  |  KIP-IN  ",
      "  MOMENT  |   y-DIR  |  KIP-IN  ",  // 10
      "  MOMENT  |  y-z-DIR |  KIP-IN  ",
      "   SHEAR  |   y-DIR  |    KIP   ",
      "   SHEAR  |   z-DIR  |    KIP   ",
      "   SHEAR  |  y-z-DIR |    KIP   ",
      "SOIL REACT|   y-DIR  |  KIP/IN  ",  // 15
      "SOIL REACT|   z-DIR  |  KIP/IN  ",
      "SOIL REACT|  y-z-DIR |  KIP/IN  ",
      " AXIAL F. |   x-DIR  |    KIP   ",
      "   TOTAL  |  STRESS  | KIP/IN**2",
      "FLEX. RIG.|   z-DIR  | KIP-IN**2",  // 20
      "FLEX. RIG.|   y-DIR  | KIP-IN**2",
      "DIST. LOAD|   y-DIR  |  KIP/IN  ",
      "DIST. LOAD|   z-DIR  |  KIP/IN  ",
      " DEM./CAP.|  MOMENT  |          ",
      " DEM./CAP.|   SHEAR  |          ",  // 25
      " ROTATION |   z-DIR  |   RAD    ",
      " ROTATION |   y-DIR  |   RAD    ",
      "  HINGE   |   z-DIR  |          ",
      "  HINGE   |   y-DIR  |          ",
  };
  EXPECT_EQ(column_heads(u), expected);
}

// The three-dimensional run fills the 29 columns first. The two-dimensional run must then blank
// the 14 columns it does not use, such as 3, 4 and 29, and reword others, or the old heads would
// show through.
TEST(COLLAB, TwoDimensionalHeadsInSiAfterAThreeDimensionalRun) {
  UnitLabels u;
  UNITS(u, 1, 0);
  COLLAB(u, 3);
  UNITS(u, -1, 0);
  COLLAB(u, 2);
  const std::string blank = "          |          |          ";
  const std::vector<std::string> expected = {
      "  DISPL.  |   x-DIR  |     M    ",  //  1
      "  DISPL.  |   y-DIR  |     M    ",
      blank,
      blank,
      "  DISPL.  |   X-DIR  |     M    ",  //  5
      "  DISPL.  |   Y-DIR  |     M    ",
      blank,
      blank,
      "  BENDING |  MOMENT  |   KN- M  ",
      blank,  // 10
      blank,
      "   SHEAR  |   FORCE  |     KN   ",
      blank,
      blank,
      "   SOIL   | REACTION |   KN/ M  ",  // 15
      blank,
      blank,
      "   AXIAL  |   FORCE  |     KN   ",
      "   TOTAL  |  STRESS  |  KN/ M**2",
      " FLEXURAL | RIGIDITY |  KN- M**2",  // 20
      blank,
      "DISTRIBUT.|   LOAD   |   KN/ M  ",
      blank,
      " DEM./CAP.|  MOMENT  |          ",
      " DEM./CAP.|   SHEAR  |          ",  // 25
      " ROTATION |   z-DIR  |   RAD    ",
      blank,
      "  HINGE   |   z-DIR  |          ",
      blank,
  };
  EXPECT_EQ(column_heads(u), expected);
}

// Flags 0 and 2 both print pounds. The blank in "F- L" belongs to the stored text " L", so it
// shows up wherever that text is joined to another.
TEST(COLLAB, UnitLinesOfEnglishPoundsAndGenericUnits) {
  struct Case {
    int code, flag, column;
    const char* unit;
  };
  const Case cases[] = {
      {1, 0, 9, "  LBS-IN  "},   {1, 2, 9, "  LBS-IN  "},   {1, 0, 19, " LBS/IN**2"}, {1, 2, 19, " LBS/IN**2"},
      {1, 0, 12, "    LBS   "},  {1, 0, 1, "    IN    "},   {0, 0, 1, "     L    "}, {0, 1, 9, "    F- L  "},
      {0, 0, 19, "   F/ L**2"},  {0, 0, 20, "   F- L**2"},  {0, 0, 15, "    F/ L  "},
  };
  for (const Case& c : cases) {
    UnitLabels u;
    UNITS(u, c.code, c.flag);
    COLLAB(u, 3);
    EXPECT_EQ(u.unit(c.column), c.unit) << "code " << c.code << " flag " << c.flag << " column " << c.column;
  }
}

TEST(COLLAB, FirstColumnHeadsAndExactWidths) {
  struct Case {
    int code, dimension;
    const char* first_unit;
    const char* pile_head;
  };
  // The English case tells two length texts apart: the first column is headed by the output length
  // FT, the pile head by the internal length IN. In the other two systems both are the same unit.
  const Case cases[] = {{1, 3, "    FT    ", " x(IN)"}, {-1, 2, "     M    ", " x( M)"}, {0, 2, "     L    ", " x( L)"}};
  for (const Case& c : cases) {
    UnitLabels u;
    UNITS(u, c.code, 1);
    COLLAB(u, c.dimension);
    EXPECT_EQ(u.first_title, "     x    ");
    EXPECT_EQ(u.first_label, "          ");
    EXPECT_EQ(u.first_unit, c.first_unit);
    EXPECT_EQ(u.first_underline, "**********");
    EXPECT_EQ(u.pile_title, " PILE       ");
    EXPECT_EQ(u.pile_head, c.pile_head);
    EXPECT_EQ(u.pile_underline, "******");
    for (int i = 1; i <= 29; ++i) {
      EXPECT_EQ(u.title(i).size(), 10u) << i;
      EXPECT_EQ(u.label(i).size(), 10u) << i;
      EXPECT_EQ(u.unit(i).size(), 10u) << i;
    }
    // Demand ratios and hinge columns carry no unit, but their unit line still has ten blanks so
    // that the columns line up.
    for (int i : {24, 25, 28, 29}) EXPECT_EQ(u.unit(i), "          ") << i;
  }
}

}  // namespace labels_test
}  // namespace
}  // namespace quorl
