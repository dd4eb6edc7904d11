// The cap and pile report of a group of two piles: the report of the current load on every file it writes,
// the minimum envelope of the combinations with its headings and cap table, which tables each kind of report
// prints at each print level, and the same bytes, the piles in order, on any number of threads.
#include "reports/envewr.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "frame/workarrays.h"
#include "input/labels.h"
#include "lateral/envelopes.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace envewr_test {

using test::read_file;
using test::TempDir;

using TopSet = std::array<double, kPileTopValues>;

constexpr std::array<int, 6> kReportFiles{kResultsFile, kSummaryFile, kCaseSummaryFile, kDetailedResultsFile,
                                          kStatusFile, kRuntimeFile};

// Pile-top values of the two piles: displacements (in, rad), reactions (lb, lb-in), the stress (psi; the
// pile-axes set's own stress is never printed).
const std::array<TopSet, 2> kGlobal{{
    {0.5, 0.25, -0.125, 1e-3, -2e-3, 0.0, -50000.0, 12000.0, -3000.0, 0.0, 150000.0, -240000.0, 1500.0},
    {0.5, 0.5, 0.125, 2e-3, -2e-3, 5e-4, -60000.0, 8000.0, 3000.0, 0.0, -150000.0, 240000.0, 2000.0},
}};
const std::array<TopSet, 2> kLocal{{
    {0.75, 0.375, -0.25, 1.5e-3, 0.0, -1e-3, 51000.0, -11000.0, 2500.0, 200.0, 200000.0, -300000.0, 999.0},
    {0.75, 0.5, 0.25, 1.5e-3, 0.0, 1e-3, 61000.0, -9000.0, -2500.0, -200.0, 200000.0, 300000.0, 999.0},
}};
// Along each pile (nodes 4 to 6, 12 in apart): displacement y (column 2) and moment z (column 9, lb-in); every
// other column 0, and node 7 beyond the pile.
const std::array<std::array<double, 3>, 2> kDisplacementY{{{0.25, 0.125, -0.05}, {0.5, 0.25, 0.0}}};
const std::array<std::array<double, 3>, 2> kMomentZ{{{-240000.0, 60000.0, 0.0}, {240000.0, -30000.0, 1000.0}}};

class CapAndPileReport : public ::testing::Test {
 protected:
  void SetUp() override { start(dir_.path()); }

  void start(const std::filesystem::path& folder, int rows = 2) {
    folder_ = folder;
    ctx_ = std::make_unique<RunContext>();
    RunContext& c = *ctx_;
    RunOptions& o = c.options;
    o.pile_rows = rows;
    o.dimension = 3;
    o.unit_system = 1;
    o.force_unit_flag = 1;
    Status s = 0;
    ALLOCA(c, s);
    ASSERT_EQ(s, 0);
    UNITS(c.labels, 1, 1);
    COLLAB(c.labels, 3);
    c.sections.type(1).length = 24.0;
    c.sections.type(1).increments = 2;
    for (int r = 1; r <= rows; ++r) {
      c.arrays.row.pile_property(r) = 1;
      c.arrays.row.axial_curve(r) = 1;
    }
    c.timers.processors_available = 8;
    c.case_control.threads = 1;
    c.state.current_case = 1;
    CaseTables& t = c.cases;
    t.cases(1).output(2) = t.cases(1).output(9) = 1;
    t.combinations(1).output(2) = t.combinations(1).output(9) = t.combinations(1).output(24) = 1;
    t.case_envelope.envelope_switch = 1;
    t.case_envelope.print_option = 1;
    t.case_envelope.node_interval = 2;
    t.case_envelope.output = t.cases(1).output;
    t.combination_envelope.envelope_switch = 1;
    t.combination_envelope.print_option = 1;
    t.combination_envelope.node_interval = 1;
    t.combination_envelope.output = t.combinations(1).output;
    c.names.line[17] = (folder / "scratch.txt").string();
    for (int ch : kReportFiles) ASSERT_EQ(c.files.open(ch, path(ch)), 0);
  }

  std::string path(int channel) const { return (folder_ / ("ch" + std::to_string(channel) + ".txt")).string(); }
  std::string written(int channel) {
    ctx_->files.close(channel);
    return read_file(path(channel));
  }

  // The piles' values in one set of envelope records: 0 current, 1 minimum, 2 maximum. Piles beyond the
  // first two repeat them, scaled so that every pair of piles differs.
  void record(int set) {
    WorkArrays& a = ctx_->arrays;
    auto& tops = set == 0 ? a.pile_top.current : set == 1 ? a.pile_top.minimum : a.pile_top.maximum;
    Table3<double>& nodes = set == 0 ? a.node_env.current : set == 1 ? a.node_env.minimum : a.node_env.maximum;
    for (int r = 1; r <= ctx_->options.pile_rows; ++r) {
      const auto i = static_cast<std::size_t>((r - 1) % 2);
      const double scale = 1.0 + 0.5 * ((r - 1) / 2);
      for (int v = 1; v <= kPileTopValues; ++v) {
        tops[kGlobalAxes](r, v) = scale * kGlobal[i][static_cast<std::size_t>(v - 1)];
        tops[kPileAxes](r, v) = scale * kLocal[i][static_cast<std::size_t>(v - 1)];
      }
      for (int k = 4; k <= 6; ++k) {
        nodes(r, k, 2) = scale * kDisplacementY[i][static_cast<std::size_t>(k - 4)];
        nodes(r, k, 9) = scale * kMomentZ[i][static_cast<std::size_t>(k - 4)];
      }
      nodes(r, 7, 2) = nodes(r, 7, 9) = 99.0;
    }
  }

  TempDir dir_;
  std::filesystem::path folder_;
  std::unique_ptr<RunContext> ctx_;
};

// The pile-top table of one pile on ResultsFile, with the value fields (13 columns each) as written.
std::string pile_top_table(int pile, const std::string& global_displacements, const std::string& global_reactions,
                           const std::string& stress, const std::string& local_displacements,
                           const std::string& local_reactions) {
  const std::string stress_block = "\n     STR,KIP/IN**2\n   " + stress + " \n";
  return "\n\n       * PILE GROUP *     " + std::to_string(pile) +
         "\n\n        * PILE TOP DISPLACEMENTS AND REACTIONS *\n\n"
         "\n       THE GLOBAL STRUCTURAL COORDINATE SYSTEM\n       ---------------------------------------\n\n"
         "\n      DISP. X,IN   DISP. Y,IN   DISP. Z,IN   ROT. X,RAD   ROT. Y,RAD   ROT. Z,RAD\n   " +
         global_displacements +
         " \n"
         "\n      FOR. X,KIP   FOR. Y,KIP   FOR. Z,KIP  MOM X,KIP-IN MOM Y,KIP-IN MOM Z,KIP-IN\n   " +
         global_reactions + " \n" + stress_block +
         "\n\n       THE PILE COORDINATE SYSTEM (LOCAL AXES)\n       ---------------------------------------\n\n"
         "\n      DISP. x,IN   DISP. y,IN   DISP. z,IN   ROT. x,RAD   ROT. y,RAD   ROT. z,RAD\n   " +
         local_displacements +
         " \n"
         "\n       AXIAL,KIP   LAT. y,KIP   LAT. z,KIP  MOM x,KIP-IN MOM y,KIP-IN MOM z,KIP-IN\n   " +
         local_reactions + " \n" + stress_block;
}

std::string pile_top_table_1() {
  return pile_top_table(1, "       0.5000       0.2500      -0.1250   1.0000E-03  -2.0000E-03       0.0000",
                        "      -50.000       12.000      -3.0000       0.0000       150.00      -240.00",
                        "       1.5000",
                        "       0.7500       0.3750      -0.2500   1.5000E-03       0.0000  -1.0000E-03",
                        "       51.000      -11.000       2.5000       0.2000       200.00      -300.00");
}
std::string pile_top_table_2() {
  return pile_top_table(2, "       0.5000       0.5000       0.1250   2.0000E-03  -2.0000E-03   5.0000E-04",
                        "      -60.000       8.0000       3.0000       0.0000      -150.00       240.00",
                        "       2.0000",
                        "       0.7500       0.5000       0.2500   1.5000E-03       0.0000   1.0000E-03",
                        "       61.000      -9.0000      -2.5000      -0.2000       200.00       300.00");
}

// The occurrences of `what` in `text`.
int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A text item of a column head: one blank, the text, one blank.
std::string item(const std::string& text) { return " " + text + " "; }

// The heads of the columns 2 and 9 led by `lead` blanks and the first column's texts, ended by a blank.
std::string column_heads(const std::string& lead, const std::array<std::string, 4>& first) {
  return " \n" + lead + item(first[0]) + item("  DISPL.  ") + item("  MOMENT  ") + " \n" + lead + item(first[1]) +
         item("   y-DIR  ") + item("   z-DIR  ") + " \n" + lead + item(first[2]) + item("    IN    ") +
         item("  KIP-IN  ") + " \n" + lead + item(first[3]) + item("**********") + item("**********") + " \n";
}

// Where the tables of the piles side by side begin on SummaryFile.
const std::string kGlobalTitle = "\n\n       THE GLOBAL STRUCTURAL COORDINATE SYSTEM\n";

// The fields of the detailed table along a pile (G16.8): the depth, then columns 2-4, 9-17, 19-23, 26-29.
const std::string kZero = "   0.0000000    ";
std::string detailed_node(const std::string& depth, const std::string& displacement_y, const std::string& moment_z) {
  std::string s = "      " + depth + displacement_y + kZero + kZero + moment_z;
  for (int i = 0; i < 17; ++i) s += kZero;
  return s + "\n";
}

TEST_F(CapAndPileReport, CurrentLoadOnEveryFile) {
  record(0);
  ENVEWR(*ctx_, 0, 0, {2, 1});

  EXPECT_EQ(written(kResultsFile),
            pile_top_table_1() + "\n\n        * EFFECTS FOR LATERALLY LOADED PILE *   \n\n" +
                column_heads("  ", {"     x    ", "          ", "    FT    ", "**********"}) +
                "       0.0000      0.2500     -240.00\n"
                "       1.0000      0.1250      60.000\n"
                "       2.0000 -5.0000E-02      0.0000\n" +
                pile_top_table_2() + "\n\n        * EFFECTS FOR LATERALLY LOADED PILE *   \n\n" +
                column_heads("  ", {"     x    ", "          ", "    FT    ", "**********"}) +
                "       0.0000      0.5000      240.00\n"
                "       1.0000      0.2500     -30.000\n"
                "       2.0000      0.0000      1.0000\n");

  // Unconverted values: fields of 15 with 8 decimals; the flags drop the axial columns (the piles have input
  // load-settlement curves) and the demand over capacity (a load case).
  const std::string flags =
      "        29    0    1    1    1    0    0    0    0    1    1    1    1    1    1    1    1    1    0    1"
      "    1    1    1    1    0    0    1    1    1    1\n";
  EXPECT_EQ(written(kDetailedResultsFile),
            "* TABLE M *   COMPUTATION ON INDIVIDUAL PILE\n"
            "* PILE GROUP *     1\n"
            "       * PILE TOP DISP. AND REACT. GLOBAL\n"
            "          0.50000000       0.25000000      -0.12500000   1.00000000E-03  -2.00000000E-03       "
            "0.00000000           -50000.0000       12000.0000      -3000.00000       0.00000000       150000.000   "
            "   -240000.000       1500.00000 \n"
            "       * PILE TOP DISP. AND REACT. LOCAL\n"
            "          0.75000000       0.37500000      -0.25000000   1.50000000E-03       0.00000000  "
            "-1.00000000E-03            51000.0000      -11000.0000       2500.00000       200.000000       "
            "200000.000      -300000.000       1500.00000 \n"
            "        * EFFECTS FOR LATERALLY LOADED PILE *   \n" +
                flags + detailed_node(kZero, "  0.25000000    ", "  -240000.00    ") +
                detailed_node("   12.000000    ", "  0.12500000    ", "   60000.000    ") +
                detailed_node("   24.000000    ", " -5.00000000E-02", kZero) +
                "* PILE GROUP *     2\n"
                "       * PILE TOP DISP. AND REACT. GLOBAL\n"
                "          0.50000000       0.50000000       0.12500000   2.00000000E-03  -2.00000000E-03   "
                "5.00000000E-04           -60000.0000       8000.00000       3000.00000       0.00000000      "
                "-150000.000       240000.000       2000.00000 \n"
                "       * PILE TOP DISP. AND REACT. LOCAL\n"
                "          0.75000000       0.50000000       0.25000000   1.50000000E-03       0.00000000   "
                "1.00000000E-03            61000.0000      -9000.00000      -2500.00000      -200.000000       "
                "200000.000       300000.000       2000.00000 \n"
                "        * EFFECTS FOR LATERALLY LOADED PILE *   \n" +
                flags + detailed_node(kZero, "  0.50000000    ", "   240000.00    ") +
                detailed_node("   12.000000    ", "  0.25000000    ", "  -30000.000    ") +
                detailed_node("   24.000000    ", kZero, "   1000.0000    "));

  // The case summary: the extremes over the two piles, the first pile on a tie.
  const std::string stars = "  ***********  ***********  ***********  ***********  ***********  ***********\n";
  EXPECT_EQ(written(kCaseSummaryFile),
            "\n"
            "       * PILE TOP DISPLACEMENTS, GLOBAL *\n"
            "                   DISP. X,IN   DISP. Y,IN   DISP. Z,IN   ROT. X,RAD   ROT. Y,RAD   ROT. Z,RAD\n"
            "                " +
                stars +
                "       MINIMUM         0.5000       0.2500      -0.1250   1.0000E-03  -2.0000E-03       0.0000 \n"
                "       Pile N.          1            1            1            1            1            1\n"
                "       MAXIMUM         0.5000       0.5000       0.1250   2.0000E-03  -2.0000E-03   5.0000E-04 \n"
                "       Pile N.          1            2            2            2            1            2\n"
                "\n"
                "       * PILE TOP REACTIONS, GLOBAL *\n"
                "                   FOR. X,KIP   FOR. Y,KIP   FOR. Z,KIP MOM X,KIP-IN MOM Y,KIP-IN MOM Z,KIP-IN\n"
                "                " +
                stars +
                "       MINIMUM        -60.000       8.0000      -3.0000       0.0000      -150.00      -240.00 \n"
                "       Pile N.          2            2            1            1            2            1\n"
                "       MAXIMUM        -50.000       12.000       3.0000       0.0000       150.00       240.00 \n"
                "       Pile N.          1            1            2            1            1            2\n"
                "\n"
                "       * PILE TOP DISPLACEMENTS, LOCAL *\n"
                "                   DISP. x,IN   DISP. y,IN   DISP. z,IN   ROT. x,RAD   ROT. y,RAD   ROT. z,RAD\n"
                "                " +
                stars +
                "       MINIMUM         0.7500       0.3750      -0.2500   1.5000E-03       0.0000  -1.0000E-03 \n"
                "       Pile N.          1            1            1            1            1            1\n"
                "       MAXIMUM         0.7500       0.5000       0.2500   1.5000E-03       0.0000   1.0000E-03 \n"
                "       Pile N.          1            2            2            1            1            2\n"
                "\n"
                "       * PILE TOP REACTIONS, LOCAL *\n"
                "                   AXIAL,KIP    LAT. y,KIP   LAT. z,KIP MOM x,KIP-IN MOM y,KIP-IN MOM z,KIP-IN\n"
                "                " +
                stars +
                "       MINIMUM         51.000      -11.000      -2.5000      -0.2000       200.00      -300.00 \n"
                "       Pile N.          1            1            2            2            1            1\n"
                "       MAXIMUM         61.000      -9.0000       2.5000       0.2000       200.00       300.00 \n"
                "       Pile N.          2            2            1            1            1            2\n"
                "\n"
                "       * EFFECTS FOR LATERALLY LOADED PILE *   \n" +
                column_heads("   ", {" PILE ", "      ", "      ", "******"}) +
                "      Min.   -0.050000     -240.00 \n"
                "   Pile N.       1           1       \n"
                "      Max.      0.5000      240.00 \n"
                "   Pile N.       2           2       \n");

  // No envelope heading, no cap table and no TABLE M heading of its own: the summary starts with the tables of
  // the piles side by side, and the status file is untouched.
  EXPECT_EQ(written(kSummaryFile).substr(0, kGlobalTitle.size()), kGlobalTitle);
  EXPECT_EQ(written(kStatusFile), "");
  EXPECT_EQ(written(kRuntimeFile), "");
}

TEST_F(CapAndPileReport, MinimumEnvelopeOfTheCombinations) {
  ctx_->case_control.current_combination = 1;
  record(1);  // the current values stay 0: the report must read the minima
  CapEnvelope& cap = ctx_->cap_envelope;
  const std::array<double, 6> min_load{-150000.0, 2000.0, -500.0, 1.0e6, -250000.0, 0.0};  // lb, lb-in
  const std::array<double, 6> min_displacement{0.2, 0.05, -0.02, 3e-4, -2e-3, 0.0};      // in, rad
  for (int i = 1; i <= 6; ++i) {
    cap.min_load(i) = min_load[static_cast<std::size_t>(i - 1)];
    cap.min_displacement(i) = min_displacement[static_cast<std::size_t>(i - 1)];
    cap.max_load(i) = cap.max_displacement(i) = 7.0;
  }
  ENVEWR(*ctx_, 2, 1);

  const std::string heading = "\n\n\n     LOAD COMB. ENV : 1\n     COMB. NAME     : MINIMUM ENVELOPE\n";
  const auto cap_table = [](const std::string& lead, const std::array<std::string, 4>& values) {
    return "\n\n\n     * TABLE L *   COMPUTATION ON PILE CAP\n"
           "\n\n     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
           "\n\n           VERT. LOAD,KIPS    HOR. LOAD Y,KIPS   HOR. LOAD Z,KIPS\n" +
           lead + values[0] +
           " \n"
           "\n          MOMENT X ,KIP-IN    MOMENT Y,KIP-IN    MOMENT Z,KIP-IN\n" +
           lead + values[1] +
           " \n"
           "\n\n     * DISPLACEMENT OF GROUPED PILE FOUNDATION AT ORIGIN *\n"
           "\n\n            VERTICAL ,IN      HORIZONTAL Y,IN     HORIZONTAL Z,IN\n" +
           lead + values[2] +
           " \n"
           "\n          ANGLE ROT. X,RAD    ANGLE ROT. Y,RAD    ANGLE ROT. Z,RAD\n" +
           lead + values[3] +
           " \n"
           "\n\n\n     * TABLE M *   COMPUTATION ON INDIVIDUAL PILE\n";
  };
  // A combination envelope at print level 1: the pile-top tables, no tables along the piles.
  EXPECT_EQ(written(kResultsFile),
            heading +
                cap_table("        ", {"          -150.000           2.00000          -0.50000",
                                       "           1000.00          -250.000           0.00000",
                                       "           0.20000         0.0500000        -0.0200000",
                                       "       3.00000E-04      -2.00000E-03           0.00000"}) +
                pile_top_table_1() + pile_top_table_2());
  const std::string summary = written(kSummaryFile);
  const std::string summary_cap =
      heading + cap_table("     ", {"            -150.00             2.0000            -0.5000",
                                   "             1000.0            -250.00             0.0000",
                                   "             0.2000           0.050000          -0.020000",
                                   "         3.0000E-04        -2.0000E-03             0.0000"});
  EXPECT_EQ(summary.substr(0, summary_cap.size()), summary_cap);
  EXPECT_EQ(summary.substr(summary_cap.size(), kGlobalTitle.size()), kGlobalTitle);
  EXPECT_EQ(written(kStatusFile), "LOAD COMB. ENV : 1\n      MINIMUM ENVELOPE\n    1 CALCULATED AND PRINTED\n");
  const std::string detailed = written(kDetailedResultsFile);
  const std::string detailed_cap =
      "LOAD COMB. ENV : 1\n"
      "     * TABLE L *   COMPUTATION ON PILE CAP\n"
      "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
      "       -150000.000             2000.00000            -500.000000             1000000.00            "
      "-250000.000             0.00000000      \n"
      "* DISPLACEMENT OF PILE CAP AT ORIGIN *\n"
      "        0.20000000           0.0500000000          -0.0200000000         3.00000000E-04        "
      "-2.00000000E-03             0.00000000      \n"
      "* TABLE M *   COMPUTATION ON INDIVIDUAL PILE\n"
      "* PILE GROUP *     1\n";
  EXPECT_EQ(detailed.substr(0, detailed_cap.size()), detailed_cap);
  // The combination's tables along the piles keep the demand over capacity (column 24).
  EXPECT_NE(written(kCaseSummaryFile).find(" DEM./CAP. "), std::string::npos);
}

// Which tables of a pile reach ResultsFile, by the kind of report and its print level: the pile-top table from
// level 1, the table along the pile from level 1 for the current load and the case envelopes but only at level
// 2 for the combination envelopes; a kind outside 0 to 2 prints neither. The scratch file and the tables of
// the piles side by side are written at every level.
TEST_F(CapAndPileReport, PrintLevelsDecideThePileTablesOfEachKind) {
  struct Case {
    int kind, ext, level;
    int top_tables, along_tables;
  };
  const std::vector<Case> cases{
      {0, 0, 0, 0, 0}, {0, 0, 1, 2, 2}, {0, 0, 2, 2, 2}, {1, 2, 0, 0, 0}, {1, 2, 1, 2, 2},
      {2, 2, 1, 2, 0}, {2, 2, 2, 2, 2}, {3, 0, 2, 0, 0},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + ", level " + std::to_string(c.level));
    const std::filesystem::path folder = dir_ / std::to_string(++i);
    std::filesystem::create_directory(folder);
    start(folder);
    for (int set = 0; set < 3; ++set) record(set);
    ctx_->cases.case_envelope.print_option = ctx_->cases.combination_envelope.print_option = c.level;
    if (c.kind == 2) ctx_->case_control.current_combination = 1;
    ENVEWR(*ctx_, c.kind, c.ext, {c.level, 1});
    const std::string results = written(kResultsFile);
    EXPECT_EQ(count(results, "* PILE TOP DISPLACEMENTS AND REACTIONS *"), c.top_tables);
    EXPECT_EQ(count(results, "* EFFECTS FOR LATERALLY LOADED PILE *"), c.along_tables);
    EXPECT_EQ(count(read_file(ctx_->names.line[17]), "x(FT)"), 4);
    EXPECT_EQ(count(written(kSummaryFile), "* MAXIMUM VALUES AND LOCATIONS *"), 1);
  }
}

std::string right(const std::string& s, std::size_t w) { return std::string(w > s.size() ? w - s.size() : 0, ' ') + s; }

// More piles than threads: each thread formats its piles apart, and the files must still receive every pile
// once, in order, the same bytes on one, three and eight threads.
TEST_F(CapAndPileReport, TheSameReportOnAnyNumberOfThreads) {
  constexpr int kRows = 131;  // more than the rows formatted before the files receive them
  const std::array<int, 3> threads{1, 3, 8};
  std::array<std::vector<std::string>, threads.size()> files;
  for (std::size_t run = 0; run < threads.size(); ++run) {
    const std::filesystem::path folder = dir_ / ("threads" + std::to_string(threads[run]));
    std::filesystem::create_directory(folder);
    start(folder, kRows);
    ctx_->case_control.threads = threads[run];
    for (int set = 0; set < 3; ++set) record(set);
    ENVEWR(*ctx_, 0, 0, {2, 1});
    ENVEWR(*ctx_, 1, 1);
    ENVEWR(*ctx_, 1, 2);
    EXPECT_EQ(ctx_->timers.run_thread_max, threads[run]);
    for (int ch : kReportFiles) files[run].push_back(written(ch));
    files[run].push_back(read_file(ctx_->names.line[17]));
  }
  for (std::size_t run = 1; run < threads.size(); ++run) {
    ASSERT_EQ(files[run].size(), files[0].size());
    for (std::size_t f = 0; f < files[0].size(); ++f) EXPECT_EQ(files[run][f], files[0][f]) << threads[run] << " " << f;
  }
  for (std::size_t f = 0; f < 4; ++f) EXPECT_FALSE(files[0][f].empty()) << f;

  // Every pile once per report, in order: three reports on DetailedResultsFile, the last one's rows on the
  // scratch file (eight records each).
  const std::string& detailed = files[0][3];
  std::size_t at = 0;
  for (int report = 0; report < 3; ++report) {
    for (int r = 1; r <= kRows; ++r) {
      const std::string head = "* PILE GROUP *" + right(std::to_string(r), 6) + "\n";
      const std::size_t next = detailed.find(head, at);
      ASSERT_NE(next, std::string::npos) << report << " " << r;
      at = next + head.size();
    }
  }
  EXPECT_EQ(count(detailed, "* PILE GROUP *"), 3 * kRows);
  std::istringstream scratch(files[0].back());
  std::string line;
  int lines = 0;
  for (; std::getline(scratch, line); ++lines) {
    if (lines % 8 == 0) {
      EXPECT_EQ(line.substr(5, 6), right(std::to_string(lines / 8 + 1), 6)) << lines;
    }
  }
  EXPECT_EQ(lines, 8 * kRows);
  // The case envelope's node interval of 2 on a pile of 2 increments prints the head and the tip.
  EXPECT_NE(files[0][0].find("       0.0000      0.2500     -240.00\n       2.0000 -5.0000E-02      0.0000\n"),
            std::string::npos);
}

}  // namespace envewr_test
}  // namespace
}  // namespace quorl
