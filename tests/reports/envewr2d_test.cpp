// The cap and pile report of a row of two pile groups in the two-dimensional model: the report of the current
// load on ResultsFile with its detailed pile-top lines, the minimum envelope of the combinations with its
// heading and cap table, and the same bytes on one thread and on eight.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "frame/workarrays.h"
#include "input/labels.h"
#include "lateral/envelopes.h"
#include "reports/envewr.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace envewr2d_test {

using test::read_file;
using test::TempDir;

constexpr std::array<int, 6> kReportFiles{kResultsFile, kSummaryFile, kCaseSummaryFile, kDetailedResultsFile,
                                          kStatusFile, kRuntimeFile};

// Pile-top values of the two rows, seven per set: displacements (in, rad), reactions (lb, lb-in) and the stress
// (psi; the pile-axes set's own stress is never printed).
using PlaneSet = std::array<double, 7>;
const std::array<PlaneSet, 2> kGlobal{{{0.5, 0.25, -1e-3, -50000.0, 12000.0, -240000.0, 1500.0},
                                       {0.5, 0.5, 5e-4, -60000.0, 8000.0, 240000.0, 2000.0}}};
const std::array<PlaneSet, 2> kLocal{{{0.75, 0.375, 2e-3, 51000.0, -11000.0, 300000.0, 999.0},
                                      {0.75, 0.5, -2e-3, 61000.0, -9000.0, -300000.0, 999.0}}};
// Along each row (nodes 4 to 6, 12 in apart): displacement y (column 2) and the moment (column 9, lb-in).
const std::array<std::array<double, 3>, 2> kDisplacementY{{{0.25, 0.125, -0.05}, {0.5, 0.25, 0.0}}};
const std::array<std::array<double, 3>, 2> kMoment{{{-240000.0, 60000.0, 0.0}, {240000.0, -30000.0, 1000.0}}};

class PlaneReport : public ::testing::Test {
 protected:
  void SetUp() override { start(dir_.path()); }

  void start(const std::filesystem::path& folder) {
    folder_ = folder;
    ctx_ = std::make_unique<RunContext>();
    RunContext& c = *ctx_;
    RunOptions& o = c.options;
    o.pile_rows = 2;
    o.dimension = 2;
    o.unit_system = 1;
    o.force_unit_flag = 1;
    Status s = 0;
    ALLOCA(c, s);
    ASSERT_EQ(s, 0);
    UNITS(c.labels, 1, 1);
    COLLAB(c.labels, 2);
    c.sections.type(1).length = 24.0;
    c.sections.type(1).increments = 2;
    for (int r = 1; r <= 2; ++r) {
      c.arrays.row.pile_property(r) = 1;
      c.arrays.row.axial_curve(r) = 1;
    }
    c.timers.processors_available = 8;
    c.case_control.threads = 1;
    c.state.current_case = 1;
    CaseTables& t = c.cases;
    t.cases(1).output(2) = t.cases(1).output(9) = 1;
    t.combinations(1).output(2) = t.combinations(1).output(9) = 1;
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

  // The two rows' values in one set of envelope records: 0 current, 1 minimum, 2 maximum.
  void record(int set) {
    WorkArrays& a = ctx_->arrays;
    auto& tops = set == 0 ? a.pile_top.current : set == 1 ? a.pile_top.minimum : a.pile_top.maximum;
    Table3<double>& nodes = set == 0 ? a.node_env.current : set == 1 ? a.node_env.minimum : a.node_env.maximum;
    for (int r = 1; r <= 2; ++r) {
      const auto i = static_cast<std::size_t>(r - 1);
      for (int v = 1; v <= 7; ++v) {
        tops[kGlobalAxes](r, v) = kGlobal[i][static_cast<std::size_t>(v - 1)];
        tops[kPileAxes](r, v) = kLocal[i][static_cast<std::size_t>(v - 1)];
      }
      for (int k = 4; k <= 6; ++k) {
        nodes(r, k, 2) = kDisplacementY[i][static_cast<std::size_t>(k - 4)];
        nodes(r, k, 9) = kMoment[i][static_cast<std::size_t>(k - 4)];
      }
    }
  }

  TempDir dir_;
  std::filesystem::path folder_;
  std::unique_ptr<RunContext> ctx_;
};

// The pile-top table of one row on ResultsFile: heads, then 6 blanks, six values of 12 columns, 4 blanks and
// the stress.
std::string pile_top_table(int row, const std::string& global, const std::string& local, const std::string& stress) {
  return "\n\n       * PILE GROUP *     " + std::to_string(row) +
         "\n\n        * PILE TOP DISPLACEMENTS AND REACTIONS *\n\n"
         "\n       THE GLOBAL STRUCTURAL COORDINATE SYSTEM\n       ---------------------------------------\n\n"
         "        DISP.X,IN   DISP.Y,IN     SLOPE     FOR.X,KIP   FOR.Y,KIP   BM,KIP-IN   STRESS,KIP/IN**2\n\n"
         "      " +
         global + "    " + stress +
         " \n"
         "\n\n       THE PILE COORDINATE SYSTEM (LOCAL AXES)\n       ---------------------------------------\n\n"
         "        DISP.x,IN   DISP.y,IN     SLOPE     AXIAL,KIP    LAT,KIP    BM,KIP-IN   STRESS,KIP/IN**2\n\n"
         "      " +
         local + "    " + stress + " \n";
}
std::string pile_top_table_1() {
  return pile_top_table(1, "      0.5000      0.2500 -1.0000E-03     -50.000      12.000     -240.00",
                        "      0.7500      0.3750  2.0000E-03      51.000     -11.000      300.00", "      1.5000");
}
std::string pile_top_table_2() {
  return pile_top_table(2, "      0.5000      0.5000  5.0000E-04     -60.000      8.0000      240.00",
                        "      0.7500      0.5000 -2.0000E-03      61.000     -9.0000     -300.00", "      2.0000");
}

// The heads of the table along a row: 2 blanks, then items of a blank, 10 characters and a blank.
const std::string kColumnHeads =
    "\n\n        * EFFECTS FOR LATERALLY LOADED PILE *   \n\n"
    " \n"
    "        x        DISPL.      BENDING   \n"
    "                  y-DIR      MOMENT    \n"
    "       FT          IN        KIP-IN    \n"
    "   **********  **********  **********  \n";

TEST_F(PlaneReport, CurrentLoad) {
  record(0);
  ENVEWR2D(*ctx_, 0, 0, {1, 1});

  EXPECT_EQ(written(kResultsFile), pile_top_table_1() + kColumnHeads +
                                       "       0.0000      0.2500     -240.00\n"
                                       "       1.0000      0.1250      60.000\n"
                                       "       2.0000 -5.0000E-02      0.0000\n" +
                                       pile_top_table_2() + kColumnHeads +
                                       "       0.0000      0.5000      240.00\n"
                                       "       1.0000      0.2500     -30.000\n"
                                       "       2.0000      0.0000      1.0000\n");
  // Unconverted values in fields of 15 with 8 decimals: three displacements, three reactions, the stress.
  const std::string detailed = written(kDetailedResultsFile);
  const std::string head =
      "* TABLE M *   COMPUTATION ON INDIVIDUAL PILE\n"
      "* PILE GROUP *     1\n"
      "       * PILE TOP DISP. AND REACT. GLOBAL\n"
      "          0.50000000       0.25000000  -1.00000000E-03           -50000.0000       12000.0000      "
      "-240000.000       1500.00000 \n"
      "       * PILE TOP DISP. AND REACT. LOCAL\n"
      "          0.75000000       0.37500000   2.00000000E-03            51000.0000      -11000.0000       "
      "300000.000       1500.00000 \n"
      "        * EFFECTS FOR LATERALLY LOADED PILE *   \n";
  EXPECT_EQ(detailed.substr(0, head.size()), head);
  EXPECT_NE(detailed.find("* PILE GROUP *     2\n"), std::string::npos);
  // No envelope heading, no cap table: the summary starts with the rows side by side; no status line.
  const std::string global_title = "\n\n       THE GLOBAL STRUCTURAL COORDINATE SYSTEM\n";
  EXPECT_EQ(written(kSummaryFile).substr(0, global_title.size()), global_title);
  EXPECT_EQ(written(kStatusFile), "");
  EXPECT_EQ(written(kRuntimeFile), "");
}

TEST_F(PlaneReport, MinimumEnvelopeOfTheCombinations) {
  ctx_->case_control.current_combination = 1;
  record(1);  // the current values stay 0: the report must read the minima
  CapEnvelope& cap = ctx_->cap_envelope;
  const std::array<double, 3> min_load{-150000.0, 2000.0, 1.0e6};  // lb, lb-in
  const std::array<double, 3> min_displacement{0.2, 0.05, -2e-3};  // in, rad
  for (int i = 1; i <= 6; ++i) cap.max_load(i) = cap.max_displacement(i) = 7.0;
  for (int i = 1; i <= 3; ++i) {
    cap.min_load(i) = min_load[static_cast<std::size_t>(i - 1)];
    cap.min_displacement(i) = min_displacement[static_cast<std::size_t>(i - 1)];
  }
  ENVEWR2D(*ctx_, 2, 1);

  const std::string cap_table =
      "\n\n\n     * TABLE L *   COMPUTATION ON PILE CAP\n"
      "\n\n     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
      "\n             VERT. LOAD,KIPS    HORI. LOAD,KIPS    MOMENT,KIP-IN\n"
      "                  -150.000           2.00000           1000.00 \n"
      "\n\n     * DISPLACEMENT OF GROUPED PILE FOUNDATION AT ORIGIN *\n"
      "\n                VERTICAL,IN      HORIZONTAL,IN    ROTATION,RAD\n"
      "                   0.20000         0.0500000      -2.00000E-03 \n";
  const std::string heading = "\n\n\n     LOAD COMB. ENV : 1\n     COMB. NAME     : MINIMUM ENVELOPE\n";
  const std::string table_m = "\n\n\n     * TABLE M *   COMPUTATION ON INDIVIDUAL PILE\n";
  // Print level 1 of the combination envelopes: the pile-top tables, not the tables along the rows.
  EXPECT_EQ(written(kResultsFile), heading + cap_table + table_m + pile_top_table_1() + pile_top_table_2());
  const std::string summary = written(kSummaryFile);
  EXPECT_EQ(summary.substr(0, heading.size() + cap_table.size() + table_m.size()), heading + cap_table + table_m);
  EXPECT_EQ(written(kStatusFile), "LOAD COMB. ENV : 1\n      MINIMUM ENVELOPE\n    1 CALCULATED AND PRINTED\n");
  // Unconverted, each value in 18 columns with 8 decimals followed by 5 blanks.
  const std::string detailed_cap =
      "LOAD COMB. ENV : 1\n"
      "     * TABLE L *   COMPUTATION ON PILE CAP\n"
      "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
      "       -150000.000             2000.00000             1000000.00      \n"
      "* DISPLACEMENT OF PILE CAP AT ORIGIN *\n"
      "        0.20000000           0.0500000000        -2.00000000E-03      \n"
      "* TABLE M *   COMPUTATION ON INDIVIDUAL PILE\n";
  EXPECT_EQ(written(kDetailedResultsFile).substr(0, detailed_cap.size()), detailed_cap);
}

// The heads of the pile-top table in each unit system: SI shows its force unit whole, pounds keep the cut of the
// four-character text in all but the stress of the pile axes.
TEST_F(PlaneReport, PileTopHeadsShowTheForceUnit) {
  struct Case {
    int32_t unit_system, system_code, force_unit_flag;
    std::string global, local;
  };
  const Case cases[] = {
      {2, -1, 0,
       "        DISP.X, M   DISP.Y, M     SLOPE     FOR.X, KN   FOR.Y, KN   BM, KN- M   STRESS, KN/ M**2\n\n",
       "        DISP.x, M   DISP.y, M     SLOPE     AXIAL, KN    LAT, KN    BM, KN- M   STRESS, KN/ M**2\n\n"},
      {1, 1, 0,
       "        DISP.X,IN   DISP.Y,IN     SLOPE     FOR.X, LB   FOR.Y, LB   BM, LB-IN   STRESS, LB/IN**2\n\n",
       "        DISP.x,IN   DISP.y,IN     SLOPE     AXIAL, LB    LAT, LB    BM, LB-IN   STRESS,LBS/IN**2\n\n"},
  };
  for (const Case& k : cases) {
    const std::filesystem::path folder = dir_ / ("units" + std::to_string(k.unit_system));
    std::filesystem::create_directory(folder);
    start(folder);
    ctx_->options.unit_system = k.unit_system;
    ctx_->options.force_unit_flag = k.force_unit_flag;
    UNITS(ctx_->labels, k.system_code, k.force_unit_flag);
    COLLAB(ctx_->labels, 2);
    record(0);
    ENVEWR2D(*ctx_, 0, 0, {1, 1});
    const std::string results = written(kResultsFile);
    const std::string global_title = "       ---------------------------------------\n\n";
    const std::size_t g = results.find(global_title);
    ASSERT_NE(g, std::string::npos) << k.unit_system;
    EXPECT_EQ(results.substr(g + global_title.size(), k.global.size()), k.global);
    const std::size_t l = results.find(global_title, g + global_title.size());
    ASSERT_NE(l, std::string::npos) << k.unit_system;
    EXPECT_EQ(results.substr(l + global_title.size(), k.local.size()), k.local);
  }
}

TEST_F(PlaneReport, TheSameReportOnOneThreadAndOnEight) {
  std::vector<std::string> files[2];
  for (int run = 0; run < 2; ++run) {
    const std::filesystem::path folder = dir_ / ("threads" + std::to_string(run));
    std::filesystem::create_directory(folder);
    start(folder);
    ctx_->case_control.threads = run == 0 ? 1 : 8;
    for (int set = 0; set < 3; ++set) record(set);
    ENVEWR2D(*ctx_, 0, 0, {2, 1});
    ENVEWR2D(*ctx_, 2, 1);
    ENVEWR2D(*ctx_, 2, 2);
    EXPECT_EQ(ctx_->timers.run_thread_max, run == 0 ? 1 : 2);  // one thread per pile row
    for (int ch : kReportFiles) files[run].push_back(written(ch));
    files[run].push_back(read_file(ctx_->names.line[17]));
  }
  for (std::size_t f = 0; f < files[0].size(); ++f) {
    if (f < 4) {
      EXPECT_FALSE(files[0][f].empty()) << f;
    }
    EXPECT_EQ(files[0][f], files[1][f]) << f;
  }
}

}  // namespace envewr2d_test
}  // namespace
}  // namespace quorl
