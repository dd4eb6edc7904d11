// The pile-top tables read back from a scratch file written here by hand: every table of three piles on the
// summary and the case summary with the piles that hold each extreme (ties keep the earlier pile), an empty
// group, and a scratch file that ends early or holds a damaged record.
#include "reports/pile_top_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "input/labels.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace pile_top_tables_test {

using test::read_file;
using test::TempDir;
using test::write_file;

// `text` right-aligned in `width` columns.
std::string right(const std::string& text, std::size_t width) {
  // A text wider than the field comes back whole and is never cut. The test on the sizes is needed
  // because they are unsigned: without it the subtraction would wrap round to a huge count of
  // blanks. right("0.5", 12) gives nine blanks and then 0.5.
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// Scratch records as the report writes them. Records 1 to 4: 5X I6 6X, then values of 12 columns each
// followed by 2 blanks.
std::string top_record(int row, const std::vector<std::string>& values) {
  // Five blanks, the six columns of the row number and six more blanks put the first value at
  // offset 17 of the line. The test of the damaged file counts on that offset.
  std::string s = "     " + right(std::to_string(row), 6) + "      ";
  // Each value takes 14 columns with its blanks. The count of values is left to the caller: six
  // displacements or seven reactions in three dimensions, three or four in two.
  for (const std::string& v : values) s += right(v, 12) + "  ";
  return s + "\n";
}

// Records 5 to 8: the row and 29 extremes (1X I8 2X 29(2X E12.5)), then the depth text and 29 depths
// (1X 4X A5 1X 29(3X F11.4)); the columns not given hold 0.
std::string along_records(int row, const std::vector<std::pair<int, std::string>>& extremes,
                          const std::vector<std::pair<int, std::string>>& depths) {
  // Finds the text given for column q, or `rest` when the list has no such column. The lists stay
  // short because a test names just the columns it cares about, in whatever order it likes.
  auto pick = [](const std::vector<std::pair<int, std::string>>& given, int q, const std::string& rest) {
    for (const auto& [c, text] : given) {
      // The first match wins, so a column listed twice would keep its earlier text.
      if (c == q) return text;
    }
    return rest;
  };
  // The lead is 11 columns wide here, and the depth line starts with 11 as well (5X, A5, 1X). Both
  // then add 14 columns per quantity, so an extreme and its depth stand one above the other.
  std::string s = " " + right(std::to_string(row), 8) + "  ";
  for (int q = 1; q <= kResultQuantities; ++q) s += "  " + right(pick(extremes, q, "0.0"), 12);
  // The line break ends the extremes record, so one call yields two scratch records. A pile needs
  // two calls, the first for its minima and the second for its maxima.
  s += "\n     x(FT) ";
  for (int q = 1; q <= kResultQuantities; ++q) s += "   " + right(pick(depths, q, "0.0"), 11);
  return s + "\n";
}

// Three piles: the pile-axes sets differ from the global ones (twice the displacements, reactions of the
// other sign, a stress of their own), so a table that read the wrong record shows it. Column 1 holds a value
// along every pile but is not flagged.
std::string three_piles() {
  // A pile takes eight lines in a fixed order: global displacements, global reactions with the
  // stress as seventh value, the same two in pile axes, then the minima, their depths, the maxima
  // and their depths. Three piles give 24 lines. The values hold ties on purpose: piles 1 and 2
  // share the global X displacement 0.5, and piles 1 and 3 share the minimum -0.05 in column 2.
  return top_record(1, {"0.5", "0.25", "-0.125", "1.0E-03", "-2.0E-03", "0.0"}) +
         top_record(1, {"-50.0", "12.0", "-3.0", "0.0", "150.0", "-240.0", "1.5"}) +
         top_record(1, {"1.0", "0.5", "-0.25", "2.0E-03", "-4.0E-03", "0.0"}) +
         top_record(1, {"50.0", "-12.0", "3.0", "0.0", "-150.0", "240.0", "3.0"}) +
         along_records(1, {{1, "7.0"}, {2, "-0.5E-01"}, {9, "-240.0"}, {24, "0.25"}}, {{2, "2.0"}, {24, "2.0"}}) +
         along_records(1, {{1, "9.0"}, {2, "0.25"}, {9, "60.0"}, {24, "0.75"}}, {{9, "1.0"}, {24, "1.0"}}) +
         top_record(2, {"0.5", "0.375", "0.125", "2.0E-03", "-2.0E-03", "5.0E-04"}) +
         top_record(2, {"-60.0", "8.0", "3.0", "0.0", "-150.0", "240.0", "2.0"}) +
         top_record(2, {"1.0", "0.75", "0.25", "4.0E-03", "-4.0E-03", "1.0E-03"}) +
         top_record(2, {"60.0", "-8.0", "-3.0", "0.0", "150.0", "-240.0", "1.0"}) +
         along_records(2, {{1, "7.0"}, {9, "-30.0"}, {24, "0.25"}}, {{2, "2.0"}, {9, "1.0"}}) +
         along_records(2, {{1, "9.0"}, {2, "0.5"}, {9, "240.0"}, {24, "0.25"}}, {}) +
         top_record(3, {"0.25", "-0.5", "0.0", "-1.0E-03", "4.0E-03", "0.0"}) +
         top_record(3, {"-40.0", "-4.0", "1.0", "0.5", "10.0", "20.0", "2.0"}) +
         top_record(3, {"0.5", "-1.0", "0.0", "-2.0E-03", "8.0E-03", "0.0"}) +
         top_record(3, {"40.0", "4.0", "-1.0", "-0.5", "-10.0", "-20.0", "2.5"}) +
         along_records(3, {{1, "7.0"}, {2, "-0.5E-01"}, {9, "-300.0"}, {24, "0.125"}},
                       {{2, "1.0"}, {9, "2.0"}, {24, "2.0"}}) +
         along_records(3, {{1, "9.0"}, {2, "0.5"}, {9, "100.0"}, {24, "1.5"}}, {{9, "1.0"}, {24, "2.0"}});
}

// Sets up a three-dimensional run with the three output files open in a scratch directory. A test
// writes the scratch file, calls a table writer, and then takes each output with written(), which
// closes that channel.
class PileTopTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new context on each call lets a test run SetUp again by hand and start without anything
    // left from its previous case.
    ctx_ = std::make_unique<RunContext>();
    RunContext& c = *ctx_;
    // The expected heads depend on the units chosen here: IN, KIP and KIP-IN in the tables, with
    // the depths along the pile in FT.
    c.options.unit_system = 1;
    c.options.force_unit_flag = 1;
    c.options.dimension = 3;
    UNITS(c.labels, 1, 1);
    // The column titles depend on the dimension passed here. With 3, column 9 is headed MOMENT
    // z-DIR; the two-dimensional test calls this again with 2 and gets BENDING MOMENT.
    COLLAB(c.labels, 3);
    // The writers get no path as an argument, so the scratch file has to be named in the context
    // before they run. scratch() writes to this same name.
    c.names.line[17] = (dir_ / "scratch.txt").string();
    for (int ch : {kSummaryFile, kCaseSummaryFile, kRuntimeFile}) {
      ASSERT_EQ(c.files.open(ch, path(ch)), 0);
    }
    // The flags are cleared first, so exactly three columns are chosen. Column 1 stays out
    // although three_piles() gives it 7.0 and 9.0; if it were printed, the whole-file comparison
    // would fail.
    flags_.fill(0);
    flags_(2) = flags_(9) = flags_(24) = 1;
  }
  std::string path(int channel) const { return (dir_ / ("ch" + std::to_string(channel) + ".txt")).string(); }
  std::string written(int channel) {
    // The channel is closed before the file is read, so the comparison sees everything the writer
    // put out. Call this after the last write to the channel.
    ctx_->files.close(channel);
    return read_file(path(channel));
  }
  // Needs the context that SetUp made, because the file name is taken from it.
  void scratch(const std::string& text) { write_file(ctx_->names.line[17], text); }

  // Declared ahead of ctx_, so it is destroyed after it: the context that holds the output files
  // goes first, then the directory they lie in.
  TempDir dir_;
  std::unique_ptr<RunContext> ctx_;
  ColumnFlags flags_;
};

// The heads of the tables of pile-top values, as the summary writes them and as the case summary does (no
// pile column title, no leading empty line, no asterisks under the pile column).
const std::string kStars = "  ***********  ***********  ***********  ***********  ***********  ***********\n";
// Capital axis letters mark the global system and small ones the pile axes. Apart from the
// reaction heads this is the only difference between the two sets, so a table printed under the
// wrong head shows up here.
const std::string kGlobalDisplacementHead =
    " DISP. X,IN   DISP. Y,IN   DISP. Z,IN   ROT. X,RAD   ROT. Y,RAD   ROT. Z,RAD\n";
const std::string kLocalDisplacementHead =
    " DISP. x,IN   DISP. y,IN   DISP. z,IN   ROT. x,RAD   ROT. y,RAD   ROT. z,RAD\n";
const std::string kGlobalReactionHead =
    " FOR. X,KIP   FOR. Y,KIP   FOR. Z,KIP MOM X,KIP-IN MOM Y,KIP-IN MOM Z,KIP-IN\n";
// In pile axes the first force is headed AXIAL and the other two LAT., where the global head has
// FOR. for all three. This head starts with two blanks where the others have one, which its
// shorter lead makes up for.
const std::string kLocalReactionHead =
    "  AXIAL,KIP    LAT. y,KIP   LAT. z,KIP MOM x,KIP-IN MOM y,KIP-IN MOM z,KIP-IN\n";

// `lead` is a parameter because the pile-axes reactions use a title one blank shorter. The first
// label still starts in the same column: 5 + 13 + 1 = 19 columns stand before DISP., and 5 + 12 +
// 2 = 19 before AXIAL.
std::string summary_head(const std::string& lead, const std::string& head) {
  return "\n     " + lead + head + "      **********" + kStars;
}
// Puts as many blanks as the lead is long, and blanks for the pile column's asterisks too, so the
// value columns stay where the summary has them.
std::string case_head(const std::string& lead, const std::string& head) {
  return "     " + std::string(lead.size(), ' ') + head + "                " + kStars;
}

// The minimum and maximum rows of a table of pile-top values: 13-column values, then the piles in I6 7X.
std::string top_extremes(const std::string& minima, const std::string& min_piles, const std::string& maxima,
                         const std::string& max_piles) {
  // The label with its blanks fills 16 columns, as the pile number does in the rows above, so the
  // extremes line up under the values. The value rows end in a blank before the line break and the
  // pile rows do not. The arguments are pasted in unchanged, so the caller has to space them.
  return "       MINIMUM  " + minima + " \n       Pile N.     " + min_piles + "\n       MAXIMUM  " + maxima +
         " \n       Pile N.     " + max_piles + "\n";
}

// The column heads of the tables along the piles (columns 2, 9 and 24) on SummaryFile and CaseSummaryFile.
const std::string kColumnHeads =
    " \n"
    "     PILE     DISPL.      MOMENT     DEM./CAP.  \n"
    "               y-DIR       z-DIR      MOMENT    \n"
    "                IN        KIP-IN                \n"
    "    ******  **********  **********  **********  \n";

// Runs the full report on a sound scratch file and compares all three outputs whole, so a stray
// blank or a table out of order fails as well as a wrong number.
TEST_F(PileTopTables, EveryTableOfThreePilesWithThePilesHoldingTheExtremes) {
  scratch(three_piles());
  PTOPWR(*ctx_, 3, flags_);

  // The number of decimals follows the size of the value: 0.5 prints 0.5000, 12 prints 12.000 and
  // 150 prints 150.00. The small rotations go to exponent form, 0.001 as 1.0000E-03, while an
  // exact zero prints 0.0000.
  const std::string global_displacements =
      "          1            0.5000       0.2500      -0.1250   1.0000E-03  -2.0000E-03       0.0000 \n"
      "          2            0.5000       0.3750       0.1250   2.0000E-03  -2.0000E-03   5.0000E-04 \n"
      "          3            0.2500      -0.5000       0.0000  -1.0000E-03   4.0000E-03       0.0000 \n";
  // X holds 0.5, 0.5 and 0.25: the minimum is at pile 3, and the maximum is a tie that stays with
  // pile 1. The rotation about Y holds -0.002, -0.002 and 0.004, so its minimum stays with pile 1
  // too. The rotation about Z is zero at piles 1 and 3, and again the minimum is put at pile 1.
  const std::string global_displacement_extremes = top_extremes(
      "       0.2500      -0.5000      -0.1250  -1.0000E-03  -2.0000E-03       0.0000",
      "     3            3            1            3            1            1",
      "       0.5000       0.3750       0.1250   2.0000E-03   4.0000E-03   5.0000E-04",
      "     1            2            2            2            3            2");
  // The seventh value of these records, the stresses 1.5, 2.0 and 2.0, must not appear in this
  // table or anywhere else in the three-dimensional report.
  const std::string global_reactions =
      "          1           -50.000       12.000      -3.0000       0.0000       150.00      -240.00 \n"
      "          2           -60.000       8.0000       3.0000       0.0000      -150.00       240.00 \n"
      "          3           -40.000      -4.0000       1.0000       0.5000       10.000       20.000 \n";
  // The moment about X is 0, 0 and 0.5. Its minimum is the zero of pile 1, and its maximum is at
  // pile 3.
  const std::string global_reaction_extremes = top_extremes(
      "      -60.000      -4.0000      -3.0000       0.0000      -150.00      -240.00",
      "     2            3            1            1            2            1",
      "      -40.000       12.000       3.0000       0.5000       150.00       240.00",
      "     3            1            2            3            1            2");
  const std::string local_displacements =
      "          1            1.0000       0.5000      -0.2500   2.0000E-03  -4.0000E-03       0.0000 \n"
      "          2            1.0000       0.7500       0.2500   4.0000E-03  -4.0000E-03   1.0000E-03 \n"
      "          3            0.5000      -1.0000       0.0000  -2.0000E-03   8.0000E-03       0.0000 \n";
  // Each value is twice the global one, so the piles holding the extremes are the same as in the
  // global table and only the numbers tell the two apart.
  const std::string local_displacement_extremes = top_extremes(
      "       0.5000      -1.0000      -0.2500  -2.0000E-03  -4.0000E-03       0.0000",
      "     3            3            1            3            1            1",
      "       1.0000       0.7500       0.2500   4.0000E-03   8.0000E-03   1.0000E-03",
      "     1            2            2            2            3            2");
  const std::string local_reactions =
      "          1            50.000      -12.000       3.0000       0.0000      -150.00       240.00 \n"
      "          2            60.000      -8.0000      -3.0000       0.0000       150.00      -240.00 \n"
      "          3            40.000       4.0000      -1.0000      -0.5000      -10.000      -20.000 \n";
  // With the signs turned, minima and maxima change places: the axial minimum 40 is at pile 3,
  // where the global maximum was -40. The moment about x is 0, 0 and -0.5, so its maximum is now
  // the tied zero, kept by pile 1.
  const std::string local_reaction_extremes = top_extremes(
      "       40.000      -12.000      -3.0000      -0.5000      -150.00      -240.00",
      "     3            1            2            3            1            2",
      "       60.000       4.0000       3.0000       0.0000       150.00       240.00",
      "     2            3            1            1            2            1");
  // Column 2 has the minima -0.05, 0 and -0.05, the zero being the filler for pile 2, and the tie
  // stays with pile 1. Column 9 has -240, -30 and -300, and column 24 has 0.25, 0.25 and 0.125, so
  // both give pile 3. Unlike the pile-top tables, this one prints -0.05 without an exponent.
  const std::string min_rows =
      "      Min.   -0.050000     -300.00      0.1250 \n"
      "   Pile N.       1           3           3       \n";
  // Column 2 has the maxima 0.25, 0.5 and 0.5: piles 2 and 3 tie and pile 2 keeps it. Column 9
  // peaks at 240 on pile 2 and column 24 at 1.5 on pile 3.
  const std::string max_rows =
      "      Max.      0.5000      240.00      1.5000 \n"
      "   Pile N.       2           2           3       \n";

  // The summary takes the global tables first, then those in pile axes, the stress, and the minima
  // and maxima along the piles. Each table lists its piles before its extremes. The stresses 3, 1
  // and 2.5 come from the pile-axes reaction record, and each row along the pile is followed by
  // the depths from the next scratch record.
  EXPECT_EQ(written(kSummaryFile),
            "\n\n"
            "       THE GLOBAL STRUCTURAL COORDINATE SYSTEM\n"
            "       ---------------------------------------\n\n"
            "       * PILE TOP DISPLACEMENTS *\n" +
                summary_head(" PILE GROUP  ", kGlobalDisplacementHead) + global_displacements + "\n" +
                global_displacement_extremes +
                "\n"
                "       * PILE TOP REACTIONS *\n" +
                summary_head(" PILE GROUP  ", kGlobalReactionHead) + global_reactions + "\n" +
                global_reaction_extremes +
                "\n\n"
                "       THE PILE COORDINATE SYSTEM (LOCAL AXES)\n"
                "       ---------------------------------------\n\n"
                "       * PILE TOP DISPLACEMENTS *\n" +
                summary_head(" PILE GROUP  ", kLocalDisplacementHead) + local_displacements + "\n" +
                local_displacement_extremes +
                "\n"
                "       * PILE TOP REACTIONS *\n" +
                summary_head(" PILE GROUP ", kLocalReactionHead) + local_reactions + "\n" +
                local_reaction_extremes +
                "\n"
                "      PILE GROUP   STRESS,KIP/IN**2\n"
                "      **********  ****************\n"
                "          1            3.0000 \n"
                "          2            1.0000 \n"
                "          3            2.5000 \n"
                "\n" +
                top_extremes("       1.0000", "     2", "       3.0000", "     1") +
                "\n"
                "       * EFFECTS FOR LATERALLY LOADED PILE *   \n"
                "\n"
                "       * MINIMUM VALUES AND LOCATIONS *\n" +
                kColumnHeads +
                "        1    -0.050000     -240.00      0.2500 \n"
                "     x(FT)      2.0000      0.0000      2.0000 \n"
                "        2       0.0000     -30.000      0.2500 \n"
                "     x(FT)      2.0000      1.0000      0.0000 \n"
                "        3    -0.050000     -300.00      0.1250 \n"
                "     x(FT)      1.0000      2.0000      2.0000 \n"
                "\n" +
                min_rows +
                "\n"
                "       * MAXIMUM VALUES AND LOCATIONS *\n" +
                kColumnHeads +
                "        1       0.2500      60.000      0.7500 \n"
                "     x(FT)      0.0000      1.0000      1.0000 \n"
                "        2       0.5000      240.00      0.2500 \n"
                "     x(FT)      0.0000      0.0000      0.0000 \n"
                "        3       0.5000      100.00      1.5000 \n"
                "     x(FT)      0.0000      1.0000      2.0000 \n"
                "\n" +
                max_rows);

  // The case summary keeps the extremes and leaves out the rows of the piles, the depths and the
  // whole stress table. The column heads of the tables along the piles stand once, above the
  // minimum rows, and serve the maximum rows too.
  EXPECT_EQ(written(kCaseSummaryFile),
            "\n"
            "       * PILE TOP DISPLACEMENTS, GLOBAL *\n" +
                case_head(" PILE GROUP  ", kGlobalDisplacementHead) + global_displacement_extremes +
                "\n"
                "       * PILE TOP REACTIONS, GLOBAL *\n" +
                case_head(" PILE GROUP  ", kGlobalReactionHead) + global_reaction_extremes +
                "\n"
                "       * PILE TOP DISPLACEMENTS, LOCAL *\n" +
                case_head(" PILE GROUP  ", kLocalDisplacementHead) + local_displacement_extremes +
                "\n"
                "       * PILE TOP REACTIONS, LOCAL *\n" +
                case_head(" PILE GROUP ", kLocalReactionHead) + local_reaction_extremes +
                "\n"
                "       * EFFECTS FOR LATERALLY LOADED PILE *   \n" +
                kColumnHeads + min_rows + max_rows);
  // A complete scratch file must not leave any line on RuntimeFile, since the warnings of the
  // tables go there.
  EXPECT_EQ(written(kRuntimeFile), "");
}

// With no pile read there is nothing to start the extremes from, so zero at pile 1 is expected
// rather than some start value of the search. The scratch file is empty but present.
TEST_F(PileTopTables, WithoutPilesTheExtremesAreZeroAtPileOne) {
  scratch("");
  // Calls the table writer directly with a pile count of 0, which leaves out the headings PTOPWR
  // puts round the tables. The first call gives the stress table and the second the maxima along
  // the piles, in that order on the summary.
  REACTW(*ctx_, 2, 3, 0, flags_);
  REACTW(*ctx_, 3, 2, 0, flags_);
  EXPECT_EQ(written(kSummaryFile),
            "\n"
            "      PILE GROUP   STRESS,KIP/IN**2\n"
            "      **********  ****************\n"
            "\n" +
                top_extremes("       0.0000", "     1", "       0.0000", "     1") +
                "\n"
                "       * MAXIMUM VALUES AND LOCATIONS *\n" +
                kColumnHeads +
                "\n"
                "      Max.      0.0000      0.0000      0.0000 \n"
                "   Pile N.       1           1           1       \n");
  // Only the maximum rows reach this file: the stress table is not written to it, and the column
  // heads belong to the table of minima, which is not asked for here.
  EXPECT_EQ(written(kCaseSummaryFile),
            "      Max.      0.0000      0.0000      0.0000 \n"
            "   Pile N.       1           1           1       \n");
}

// A scratch file that ends early, or holds a record that is no number, ends the table at the pile it stands
// on with one RuntimeFile line; the lines of the piles before it stay, and every other table is written whole.
TEST_F(PileTopTables, AShortOrDamagedScratchFileEndsItsTableWithOneLine) {
  const std::string full = three_piles();
  std::size_t after_two_rows = 0;
  for (int i = 0; i < 16; ++i) after_two_rows = full.find('\n', after_two_rows) + 1;
  std::string damaged = full;
  const std::size_t record9 = [&] {
    std::size_t at = 0;
    for (int i = 0; i < 8; ++i) at = full.find('\n', at) + 1;
    return at;
  }();
  // The new text has the same 12 columns as the value it replaces, so the rest of the line and all
  // later records stay in place. Only the table that reads this record as numbers should notice.
  damaged.replace(record9 + 17, 12, "    0.3?    ");  // the first value of pile 2's global displacements

  // One scratch file with the warnings it must give and the counts that show how far each table
  // got.
  struct Case {
    const char* what;
    std::string scratch;
    std::string runtime;
    int summary_rows;  // pile lines written in the tables of pile-top values
    int complete;      // tables of pile-top values that end with their extremes
  };
  const std::vector<Case> cases{
      {"short", full.substr(0, after_two_rows),
       "     ** WARNING **  TABLE PILE TOP DISPLACEMENTS, GLOBAL ENDS AT PILE      3: THE PILE-TOP SCRATCH FILE "
       "ENDS AFTER LINE       16\n"
       "     ** WARNING **  TABLE PILE TOP REACTIONS, GLOBAL ENDS AT PILE      3: THE PILE-TOP SCRATCH FILE ENDS "
       "AFTER LINE       16\n"
       "     ** WARNING **  TABLE PILE TOP DISPLACEMENTS, LOCAL ENDS AT PILE      3: THE PILE-TOP SCRATCH FILE "
       "ENDS AFTER LINE       16\n"
       "     ** WARNING **  TABLE PILE TOP REACTIONS, LOCAL ENDS AT PILE      3: THE PILE-TOP SCRATCH FILE ENDS "
       "AFTER LINE       16\n"
       "     ** WARNING **  TABLE PILE TOP STRESS ENDS AT PILE      3: THE PILE-TOP SCRATCH FILE ENDS AFTER LINE "
       "      16\n"
       "     ** WARNING **  TABLE MINIMUM VALUES AND LOCATIONS ENDS AT PILE      3: THE PILE-TOP SCRATCH FILE "
       "ENDS AFTER LINE       16\n"
       "     ** WARNING **  TABLE MAXIMUM VALUES AND LOCATIONS ENDS AT PILE      3: THE PILE-TOP SCRATCH FILE "
       "ENDS AFTER LINE       16\n",
       2 * 5, 0},
      {"damaged", damaged,
       "     ** WARNING **  TABLE PILE TOP DISPLACEMENTS, GLOBAL ENDS AT PILE      2: NO NUMBER WHERE ONE IS DUE "
       "IN LINE        9 OF THE PILE-TOP SCRATCH FILE\n",
       1 + 3 * 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old context goes before its output files are removed, so none of them is still held by
    // it. This matters in the first pass too, because the test framework has already run SetUp
    // once.
    ctx_.reset();
    for (int ch : {kSummaryFile, kCaseSummaryFile, kRuntimeFile}) std::filesystem::remove(path(ch));
    // Opens the three channels again on new files and sets the names and flags anew. The scratch
    // text can only be written after this, since its path lies in the new context.
    SetUp();
    scratch(c.scratch);
    // Three piles are asked for in both cases, also where the file holds just two; that difference
    // is what ends the tables.
    PTOPWR(*ctx_, 3, flags_);
    EXPECT_EQ(written(kRuntimeFile), c.runtime);
    // Kept in a variable because three checks below search the same text.
    const std::string summary = written(kSummaryFile);
    // Each table of pile-top values shows a line for every pile read, and its extremes only when it ends whole.
    int rows = 0;
    // The line break, ten blanks and five blanks after the number fit the pile rows of the
    // pile-top tables alone. The rows along the piles have only eight blanks before the number, so
    // they are not counted.
    for (const char* pile : {"\n          1     ", "\n          2     ", "\n          3     "}) {
      for (std::size_t at = summary.find(pile); at != std::string::npos; at = summary.find(pile, at + 1)) ++rows;
    }
    EXPECT_EQ(rows, c.summary_rows);
    int minima = 0;
    // The two blanks after the word matter: the title MINIMUM VALUES AND LOCATIONS has one blank
    // there and so is not counted as a row of extremes.
    for (std::size_t at = summary.find("MINIMUM  "); at != std::string::npos; at = summary.find("MINIMUM  ", at + 1)) {
      ++minima;
    }
    EXPECT_EQ(minima, c.complete);
    // The tables after the one cut short are still there.
    EXPECT_NE(summary.find("* MAXIMUM VALUES AND LOCATIONS *"), std::string::npos);
  }
}

// The two-dimensional tables: three displacements and four reactions (the stress with them) per pile row, rows
// of 11-column values each followed by 2 blanks, and the extremes with their "Pile G." rows on both files.
std::string row_2d(int row, const std::vector<std::string>& fields) {
  // The lead takes 7 + 6 + 6 = 19 columns and each value 13 with its blanks. The fields are the
  // printed texts, not numbers, so a test states the exact digits it expects.
  std::string s = "       " + right(std::to_string(row), 6) + "      ";
  for (const std::string& f : fields) s += right(f, 11) + "  ";
  return s + " \n";
}
std::string extremes_2d(const std::vector<std::string>& minima, const std::string& min_rows,
                        const std::vector<std::string>& maxima, const std::string& max_rows) {
  // Both labels are ten characters long with their blanks, which makes the lead 19 columns again
  // and puts the extremes under the columns of row_2d.
  const auto values = [](const std::string& label, const std::vector<std::string>& v) {
    std::string s = "       " + label + "  ";
    for (const std::string& f : v) s += right(f, 11) + "  ";
    return s + " \n";
  };
  return values("  MINIMUM ", minima) + "         Pile G.   " + min_rows + "\n" + values("  MAXIMUM ", maxima) +
         "         Pile G.   " + max_rows + "\n";
}

TEST_F(PileTopTables, TwoDimensionalTablesOfTwoRows) {
  // SetUp has already prepared a three-dimensional run, so the dimension, the column titles and
  // the flags are all changed before the writer is called.
  ctx_->options.dimension = 2;
  COLLAB(ctx_->labels, 2);
  // Clearing drops column 24, which SetUp had flagged; only columns 2 and 9 are to be printed.
  flags_.fill(0);
  flags_(2) = flags_(9) = 1;
  // A pile still takes eight lines, but with three displacements and four reaction values, the
  // last being the stress. Pile 2 has no minimum for column 2, which therefore reads as 0 at the
  // depth of 2 that is given.
  scratch(top_record(1, {"0.5", "0.25", "-1.0E-03"}) + top_record(1, {"-50.0", "12.0", "-240.0", "1.5"}) +
          top_record(1, {"1.0", "0.5", "2.0E-03"}) + top_record(1, {"50.0", "-12.0", "240.0", "3.0"}) +
          along_records(1, {{2, "-0.5E-01"}, {9, "-240.0"}}, {{2, "2.0"}}) +
          along_records(1, {{2, "0.25"}, {9, "60.0"}}, {{9, "1.0"}}) +
          top_record(2, {"0.5", "0.375", "5.0E-04"}) + top_record(2, {"-60.0", "8.0", "240.0", "2.0"}) +
          top_record(2, {"0.75", "0.75", "-4.0E-03"}) + top_record(2, {"60.0", "-8.0", "-240.0", "1.0"}) +
          along_records(2, {{9, "-30.0"}}, {{2, "2.0"}, {9, "1.0"}}) +
          along_records(2, {{2, "0.5"}, {9, "240.0"}}, {}));
  PTOPWR2D(*ctx_, 2, flags_);

  const std::string displacement_heads = " DISP. X,IN   DISP. Y,IN   ROT. Z,RAD\n";
  const std::string local_displacement_heads = " DISP. x,IN   DISP. y,IN   ROT. z,RAD\n";
  // The stress is a fourth column of the reaction table here, and there is no separate stress
  // table. It is printed for the global axes as well, where the three-dimensional report leaves it
  // out.
  const std::string reaction_heads = " FOR. X,KIP   FOR. Y,KIP   MOM Z,KIP-IN  STRESS,KIP/IN**2\n";
  const std::string local_reaction_heads = "  AXIAL,KIP   LAT. y,KIP   MOM z,KIP-IN  STRESS,KIP/IN**2\n";
  const std::string three_stars = "  ***********  ***********  ***********\n";
  const std::string four_stars = "  ***********  ***********  ************  ****************\n";
  const auto summary = [](const std::string& heads, const std::string& stars) {
    return "\n       PILE GROUP " + heads + "       **********" + stars;
  };
  // Blanks take the place of the pile title and its asterisks, so the heads stand in the same
  // columns on both files.
  const auto case_summary = [](const std::string& heads, const std::string& stars) {
    return "                  " + heads + "                 " + stars;
  };
  // Both piles have the X displacement 0.5, so pile 1 holds the minimum and the maximum at once.
  const std::string global_displacement_extremes =
      extremes_2d({"0.5000", "0.2500", "-1.0000E-03"}, "     1            1            1",
                  {"0.5000", "0.3750", "5.0000E-04"}, "     1            2            2");
  // The fourth column is the stress of the global record, 1.5 and 2.0. The pile-axes table has 3.0
  // and 1.0 instead, which shows that each table reads its own record.
  const std::string global_reaction_extremes =
      extremes_2d({"-60.000", "8.0000", "-240.00", "1.5000"}, "     2            2            1            1",
                  {"-50.000", "12.000", "240.00", "2.0000"}, "     1            1            2            2");
  // The rotation is 0.002 at pile 1 and -0.004 at pile 2. The sign counts in the comparison: the
  // minimum is at pile 2 although that value is the larger in size.
  const std::string local_displacement_extremes =
      extremes_2d({"0.7500", "0.5000", "-4.0000E-03"}, "     2            1            2",
                  {"1.0000", "0.7500", "2.0000E-03"}, "     1            2            1");
  const std::string local_reaction_extremes =
      extremes_2d({"50.000", "-12.000", "-240.00", "1.0000"}, "     1            1            2            2",
                  {"60.000", "-8.0000", "240.00", "3.0000"}, "     2            2            1            1");
  const std::string column_heads =
      " \n"
      "     PILE     DISPL.      BENDING   \n"
      "               y-DIR      MOMENT    \n"
      "                IN        KIP-IN    \n"
      "    ******  **********  **********  \n";
  // Pile 1 holds both minima, -0.05 against the filler 0 and -240 against -30. Pile 2 holds both
  // maxima, 0.5 against 0.25 and 240 against 60.
  const std::string min_rows =
      "      Min.   -0.050000     -240.00 \n"
      "   Pile N.       1           1       \n";
  const std::string max_rows =
      "      Max.      0.5000      240.00 \n"
      "   Pile N.       2           2       \n";

  // The order of the parts is that of the three-dimensional summary without the stress table, so
  // the effects along the pile follow the pile-axes reactions directly.
  EXPECT_EQ(written(kSummaryFile),
            "\n\n"
            "       THE GLOBAL STRUCTURAL COORDINATE SYSTEM\n"
            "       ---------------------------------------\n\n"
            "       * PILE TOP DISPLACEMENTS *\n" +
                summary(displacement_heads, three_stars) + row_2d(1, {"0.5000", "0.2500", "-1.0000E-03"}) +
                row_2d(2, {"0.5000", "0.3750", "5.0000E-04"}) + "\n" + global_displacement_extremes +
                "\n"
                "       * PILE TOP REACTIONS *\n" +
                summary(reaction_heads, four_stars) + row_2d(1, {"-50.000", "12.000", "-240.00", "1.5000"}) +
                row_2d(2, {"-60.000", "8.0000", "240.00", "2.0000"}) + "\n" + global_reaction_extremes +
                "\n\n"
                "       THE PILE COORDINATE SYSTEM (LOCAL AXES)\n"
                "       ---------------------------------------\n\n"
                "       * PILE TOP DISPLACEMENTS *\n" +
                summary(local_displacement_heads, three_stars) + row_2d(1, {"1.0000", "0.5000", "2.0000E-03"}) +
                row_2d(2, {"0.7500", "0.7500", "-4.0000E-03"}) + "\n" + local_displacement_extremes +
                "\n"
                "       * PILE TOP REACTIONS *\n" +
                summary(local_reaction_heads, four_stars) + row_2d(1, {"50.000", "-12.000", "240.00", "3.0000"}) +
                row_2d(2, {"60.000", "-8.0000", "-240.00", "1.0000"}) + "\n" + local_reaction_extremes +
                "\n"
                "       * EFFECTS FOR LATERALLY LOADED PILE *   \n"
                "\n"
                "       * MINIMUM VALUES AND LOCATIONS *\n" +
                column_heads +
                "        1    -0.050000     -240.00 \n"
                "     x(FT)      2.0000      0.0000 \n"
                "        2       0.0000     -30.000 \n"
                "     x(FT)      2.0000      1.0000 \n"
                "\n" +
                min_rows +
                "\n"
                "       * MAXIMUM VALUES AND LOCATIONS *\n" +
                column_heads +
                "        1       0.2500      60.000 \n"
                "     x(FT)      0.0000      1.0000 \n"
                "        2       0.5000      240.00 \n"
                "     x(FT)      0.0000      0.0000 \n"
                "\n" +
                max_rows);
  // As in three dimensions, only the heads and extremes go to this file, and the minimum and
  // maximum rows along the piles share one set of column heads.
  EXPECT_EQ(written(kCaseSummaryFile),
            "\n"
            "       * PILE TOP DISPLACEMENTS, GLOBAL *\n" +
                case_summary(displacement_heads, three_stars) + global_displacement_extremes +
                "\n"
                "       * PILE TOP REACTIONS, GLOBAL *\n" +
                case_summary(reaction_heads, four_stars) + global_reaction_extremes +
                "\n"
                "       * PILE TOP DISPLACEMENTS, LOCAL *\n" +
                case_summary(local_displacement_heads, three_stars) + local_displacement_extremes +
                "\n"
                "       * PILE TOP REACTIONS, LOCAL *\n" +
                case_summary(local_reaction_heads, four_stars) + local_reaction_extremes +
                "\n"
                "       * EFFECTS FOR LATERALLY LOADED PILE *   \n" +
                column_heads + min_rows + max_rows);
  EXPECT_EQ(written(kRuntimeFile), "");
}

}  // namespace pile_top_tables_test
}  // namespace
}  // namespace quorl
