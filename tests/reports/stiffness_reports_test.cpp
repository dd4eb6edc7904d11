// The reports of the stiffness estimations: the headings, the point tables of one degree of freedom read back
// from the pushover-point file and the cap stiffness matrix read back from the stiffness-point file. Expected
// blocks are written from the layouts (gfortran gave the lines of the format-driven records).
#include "reports/stiffness_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "input/labels.h"
#include "reports/point_files.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace stiffness_reports_test {

using test::read_file;
using test::TempDir;

constexpr std::array<int, 5> kChannels = {kResultsFile, kSummaryFile, kDetailedResultsFile, kRuntimeFile,
                                          kStatusFile};

enum class Units { kSi, kKips };

class StiffnessReports : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    for (int ch : kChannels) ASSERT_EQ(ctx_->files.open(ch, path(ch)), 0);
    ctx_->names.line[15] = path(kStiffnessPointFile);
    ctx_->names.line[16] = path(kPushoverPointFile);
    use(Units::kSi);
  }
  void use(Units units) {
    const bool si = units == Units::kSi;
    ctx_->options.unit_system = si ? 2 : 1;
    ctx_->options.force_unit_flag = si ? 0 : 1;
    UNITS(ctx_->labels, si ? -1 : 1, ctx_->options.force_unit_flag);
  }
  std::string path(int channel) const { return (dir_ / ("ch" + std::to_string(channel) + ".txt")).string(); }
  std::string written(int channel) {
    ctx_->files.close(channel);
    return read_file(path(channel));
  }
  // A new run context over empty files.
  void fresh() {
    ctx_.reset();
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove(entry.path());
    SetUp();
  }
  // Opens a point file for writing, as the driver connects it.
  void connect(int channel) { ASSERT_EQ(ctx_->files.open(channel, path(channel)), 0); }
  // The full matrix of one level whose flexibility columns are `flexibility` (row k of column i, per kN or kN-m),
  // the columns of `unresolved` (bit i for degree of freedom i) marked as the closure did not resolve them:
  // results.txt as written.
  std::string one_level_matrix(const std::array<std::array<double, 6>, 6>& flexibility, std::uint8_t unresolved) {
    EXPECT_EQ(ctx_->files.open(kStiffnessPointFile, path(kStiffnessPointFile)), 0);
    for (int i = 1; i <= 6; ++i) {
      std::array<double, 6> d{};
      for (std::size_t k = 0; k < 6; ++k) d[k] = flexibility[k][static_cast<std::size_t>(i - 1)] * 2.0;
      write_level_points(ctx_->files, i, 1, 6, 2.0, d);
    }
    const std::array<double, 1> factors = {1.0};
    std::array<LevelNotes, 1> notes{};
    notes[0].unresolved = unresolved;
    STFMAT(*ctx_, 1, 0, 1, 6, 6, factors, notes);
    return written(kResultsFile);
  }

  TempDir dir_;
  std::unique_ptr<RunContext> ctx_;
};

// ---------------------------------------------------------------------------------------------------------------
// Headings

const std::string kTitle = "     * PILE CAP STIFFNESS ESTIMATION *\n";

TEST_F(StiffnessReports, HeadingOfThePlaneModelInSiUnitsUnderTheTotalLoad) {
  STFHEAD(*ctx_, 0, 2);
  const std::string report =
      "\n\n" + kTitle +
      "     - BASED ON TOTAL APPLIED LOAD  \n"
      "\n"
      "    UNITS, LOAD AND DISP\n"
      "   LOAD          KN             KN           KN- M\n"
      "   DISP          M              M             RAD\n"
      "\n"
      "    UNITS, STIFFNESS\n"
      "    DOF          1              2              3\n"
      "      1        KN/ M          KN/ M          KN/RAD\n"
      "      2        KN/ M          KN/ M          KN/RAD\n"
      "      3          KN             KN         KN- M/RAD\n";
  EXPECT_EQ(written(kResultsFile), report);
  EXPECT_EQ(written(kSummaryFile), report);
  EXPECT_EQ(written(kDetailedResultsFile), kTitle);
  EXPECT_EQ(written(kRuntimeFile), "\n" + kTitle);
}

// Any basis but 0 is a target deflection; any dimension but 2 gives the six degrees of freedom.
TEST_F(StiffnessReports, HeadingOfTheSpaceModelInKipsForATargetDeflection) {
  use(Units::kKips);
  STFHEAD(*ctx_, -1, 3);
  const std::string report =
      "\n\n" + kTitle +
      "     - BASED ON TARGET DEFLECTION   \n"
      "\n"
      "    UNITS, LOAD AND DISP\n"
      "   LOAD         KIP            KIP            KIP          KIP-IN         KIP-IN         KIP-IN\n"
      "   DISP         IN             IN             IN             RAD            RAD            RAD\n"
      "\n"
      "    UNITS, STIFFNESS\n"
      "    DOF          1              2              3              4              5              6\n"
      "      1       KIP/IN         KIP/IN         KIP/IN         KIP/RAD        KIP/RAD        KIP/RAD\n"
      "      2       KIP/IN         KIP/IN         KIP/IN         KIP/RAD        KIP/RAD        KIP/RAD\n"
      "      3       KIP/IN         KIP/IN         KIP/IN         KIP/RAD        KIP/RAD        KIP/RAD\n"
      "      4         KIP            KIP            KIP        KIP-IN/RAD     KIP-IN/RAD     KIP-IN/RAD\n"
      "      5         KIP            KIP            KIP        KIP-IN/RAD     KIP-IN/RAD     KIP-IN/RAD\n"
      "      6         KIP            KIP            KIP        KIP-IN/RAD     KIP-IN/RAD     KIP-IN/RAD\n";
  EXPECT_EQ(written(kResultsFile), report);
  EXPECT_EQ(written(kSummaryFile), report);
}

// A degree of freedom with no cap force: its heading, the note, then per level the two status lines, the unit
// vector on the stiffness-point file and a row marked with the negated level.
TEST_F(StiffnessReports, ADegreeOfFreedomWithoutCapForceIsSkippedWithPlaceholders) {
  connect(kStiffnessPointFile);
  const std::array<double, 6> load = {100.0, 0.0, 50.0, 0.0, 0.0, 0.0};
  int32_t skipped = -7;
  STFDOFH(*ctx_, 2, 3, 3, 6, load, skipped);
  EXPECT_EQ(skipped, 1);
  const std::string report =
      "\n"
      "     DOF   : 2 (FORCE Y)\n"
      "\n"
      "             DOF NOT CONSIDERED SINCE APPLIED FORCE AT CAP IS ZERO\n";
  EXPECT_EQ(written(kResultsFile), report);
  EXPECT_EQ(written(kSummaryFile), report);
  EXPECT_EQ(written(kDetailedResultsFile),
            "     CAP FLEX., 2, FORCE Y\n"
            "        -1            0.00000000 \n"
            "        -2            0.00000000 \n"
            "        -3            0.00000000 \n");
  std::string status;
  for (int j = 1; j <= 3; ++j) {
    status += "      DOF :     2 POINT :     " + std::to_string(j) + "\n" +
              "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n";
  }
  EXPECT_EQ(written(kStatusFile), status);
  const std::string e2 =
      "       0.0000000            1.0000000            0.0000000            0.0000000            0.0000000"
      "            0.0000000    \n";
  EXPECT_EQ(written(kStiffnessPointFile), "         1" + e2 + "         2" + e2 + "         3" + e2);
  EXPECT_EQ(written(kRuntimeFile), "");
}

// Degree of freedom 3 is the moment about Z in the plane model and the force along Z in space; a load of exactly
// the single-precision 1e-12 is analysed, one just below it is skipped.
TEST_F(StiffnessReports, DegreeOfFreedomThreeAndTheZeroLoadThreshold) {
  struct Case {
    int32_t dimension;
    int32_t ndof;
    double load;
    const char* line;
    const char* short_line;
    int32_t skipped;
  };
  const std::array<Case, 4> cases = {{
      {2, 3, -250.0, "     DOF   : 3 (MOMENT Z)\n", "     CAP FLEX., 3, MOMENT Z\n", 0},
      {3, 6, 250.0, "     DOF   : 3 (FORCE Z)\n", "     CAP FLEX., 3, FORCE Z\n", 0},
      {3, 6, static_cast<double>(1e-12f), "     DOF   : 3 (FORCE Z)\n", "     CAP FLEX., 3, FORCE Z\n", 0},
      {2, 3, -9.99e-13, "     DOF   : 3 (MOMENT Z)\n", "     CAP FLEX., 3, MOMENT Z\n", 1},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load);
    fresh();
    connect(kStiffnessPointFile);
    std::array<double, 6> load{};
    load[2] = c.load;
    int32_t skipped = -1;
    STFDOFH(*ctx_, 3, c.dimension, 1, c.ndof, std::span<const double>(load.data(), 6), skipped);
    EXPECT_EQ(skipped, c.skipped);
    const std::string results = written(kResultsFile);
    EXPECT_EQ(results.substr(0, results.find('\n', 1) + 1), std::string("\n") + c.line);
    const std::string detailed = written(kDetailedResultsFile);
    EXPECT_EQ(detailed.substr(0, detailed.find('\n') + 1), c.short_line);
    // An analysed degree of freedom leaves its records to the cap iteration.
    EXPECT_EQ(written(kStatusFile).empty(), c.skipped == 0);
    EXPECT_EQ(written(kStiffnessPointFile).empty(), c.skipped == 0);
  }
}


// ---------------------------------------------------------------------------------------------------------------
// Point tables of one degree of freedom

// Moment about Y at two levels in kips, the second without convergence: the loads divided by 1000 and the
// flexibilities multiplied by 1000 on the report files, internal values on the detailed file.
TEST_F(StiffnessReports, PointTablesOfAMomentWithALevelWithoutConvergence) {
  use(Units::kKips);
  connect(kPushoverPointFile);
  const std::array<double, 6> d = {0.75, -0.5, 0.375, 0.002, 0.0125, -0.005};
  write_level_points(ctx_->files, 5, 1, 6, 2500.0, d);
  write_level_not_converged(ctx_->files, 5, 2, 6);
  int32_t open_flag = 1;
  PNTTAB(*ctx_, 2, 5, 2, 3, 6, open_flag);
  EXPECT_EQ(open_flag, 0);
  EXPECT_FALSE(ctx_->files.is_open(kPushoverPointFile));
  const std::string no_convergence = "         2     NO CONVERGENCE ON PILE CAP\n";
  const std::string flexibility =
      "\n"
      "         N         S15            S25            S35            S45            S55            S65\n"
      "              IN/IN-KIP      IN/IN-KIP      IN/IN-KIP      RAD/IN-KIP     RAD/IN-KIP     RAD/IN-KIP\n"
      "         1        0.30000       -0.20000        0.15000    8.00000E-04    5.00000E-03   -2.00000E-03 \n" +
      no_convergence;
  EXPECT_EQ(written(kResultsFile),
            "\n"
            "         N  MOMENT,KIP-IN\n"
            "               DISP X,IN      DISP Y,IN      DISP Z,IN      ROT X,RAD      ROT Y,RAD      ROT Z,RAD\n"
            "         1        2.50000 \n"
            "                  0.75000       -0.50000        0.37500    2.00000E-03      0.0125000   -5.00000E-03 \n" +
                no_convergence + flexibility);
  EXPECT_EQ(written(kSummaryFile), flexibility);
  EXPECT_EQ(written(kDetailedResultsFile),
            "         1            2500.00000          0.0125000000            0.75000000           -0.50000000"
            "            0.37500000        2.00000000E-03          0.0125000000       -5.00000000E-03     \n"
            "        -2            0.00000000            0.00000000            0.00000000            0.00000000"
            "            0.00000000            0.00000000            0.00000000            0.00000000     \n");
  EXPECT_EQ(written(kRuntimeFile), "");
}

// The plane model puts the load on one line and the displacements under their heads on the next, from column 30.
TEST_F(StiffnessReports, PointTablesOfTheVerticalForceInThePlaneModel) {
  connect(kPushoverPointFile);
  const std::array<double, 3> d = {0.012, 0.003, -0.0004};
  write_level_points(ctx_->files, 1, 1, 3, 150.0, d);
  int32_t open_flag = 1;
  PNTTAB(*ctx_, 2, 1, 1, 2, 3, open_flag);
  EXPECT_EQ(open_flag, 0);
  const std::string flexibility =
      "\n"
      "         N           S11               S21               S31\n"
      "                     M/ KN             M/ KN           RAD/ KN\n"
      "         1          8.00000E-05       2.00000E-05      -2.66667E-06     \n";
  EXPECT_EQ(written(kResultsFile),
            "\n"
            "         N       FORCE, KN     VERT. DISP, M    HOR. DISP Y, M    ROTATION Z,RAD\n"
            "         1              150.000 \n"
            "                                  0.0120000       3.00000E-03      -4.00000E-04     \n" +
                flexibility);
  EXPECT_EQ(written(kSummaryFile), flexibility);
}

// The heads of a force in space and of the moment of the plane model, with no level: both headings are written
// from the empty file the driver connected, and the file is left closed.
TEST_F(StiffnessReports, PointTableHeadsOfAForceInSpaceAndOfTheMomentInThePlane) {
  struct Case {
    int32_t dimension;
    int32_t dof;
    int32_t ndof;
    std::string load_head;
    std::string flexibility_head;
  };
  const std::array<Case, 2> cases = {{
      {3, 2, 6,
       "\n"
       "         N     FORCE, KN\n"
       "               DISP X, M      DISP Y, M      DISP Z, M      ROT X,RAD      ROT Y,RAD      ROT Z,RAD\n",
       "\n"
       "         N         S12            S22            S32            S42            S52            S62\n"
       "                 M/ KN          M/ KN          M/ KN        RAD/ KN        RAD/ KN        RAD/ KN\n"},
      {2, 3, 3,
       "\n"
       "         N     MOMENT, KN- M   VERT. DISP, M    HOR. DISP Y, M    ROTATION Z,RAD\n",
       "\n"
       "         N           S13               S23               S33\n"
       "                    M/ M- KN          M/ M- KN        RAD/ M- KN\n"},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dimension);
    fresh();
    connect(kPushoverPointFile);
    int32_t open_flag = 1;
    PNTTAB(*ctx_, 2, c.dof, 0, c.dimension, c.ndof, open_flag);
    EXPECT_EQ(open_flag, 0);
    EXPECT_FALSE(ctx_->files.is_open(kPushoverPointFile));
    EXPECT_EQ(written(kResultsFile), c.load_head + c.flexibility_head);
    EXPECT_EQ(written(kSummaryFile), c.flexibility_head);
    EXPECT_EQ(written(kDetailedResultsFile), "");
  }
}

// Any form but 2 is a point of another analysis: nothing is read or written and the flag stays as it was.
TEST_F(StiffnessReports, PointTablesActOnlyInAnEstimationByDegreeOfFreedom) {
  connect(kPushoverPointFile);
  for (int32_t form : {0, 1, -2}) {
    int32_t open_flag = 1;
    PNTTAB(*ctx_, form, 1, 2, 3, 6, open_flag);
    EXPECT_EQ(open_flag, 1);
  }
  EXPECT_TRUE(ctx_->files.is_open(kPushoverPointFile));
  EXPECT_EQ(written(kResultsFile), "");
  EXPECT_EQ(written(kDetailedResultsFile), "");
}

// A file that holds fewer records than the levels need, the records of other levels, or no file at all: no
// table, one line on RuntimeFile, the file closed and the flag cleared.
TEST_F(StiffnessReports, AShortOrForeignPointFileGivesOneRuntimeLineAndNoTable) {
  const std::array<double, 3> d = {0.012, 0.003, -0.0004};
  struct Case {
    const char* what;
    int first_level;      // levels written from this one on
    int records_written;  // -1: no file
    int32_t levels;
  };
  const std::array<Case, 4> cases = {{
      {"truncated", 1, 3, 2},       // level 2 lacks its record B
      {"fewer levels", 1, 2, 3},    // one level where three are expected
      {"other levels", 2, 4, 2},    // levels 2 and 3 where 1 and 2 are expected
      {"missing file", 1, -1, 1},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    if (c.records_written >= 0) {
      connect(kPushoverPointFile);
      for (int r = 0; 2 * r < c.records_written; ++r) {
        write_level_points(ctx_->files, 2, c.first_level + r, 3, 150.0, d);
      }
      ctx_->files.close(kPushoverPointFile);
      if (c.records_written % 2 == 1) {
        // Cut the last record B.
        std::string text = read_file(path(kPushoverPointFile));
        text.erase(text.rfind('\n', text.size() - 2) + 1);
        test::write_file(path(kPushoverPointFile), text);
      }
    } else {
      ctx_->names.line[16] = path(kPushoverPointFile) + ".none";
    }
    int32_t open_flag = 1;
    PNTTAB(*ctx_, 2, 2, c.levels, 2, 3, open_flag);
    EXPECT_EQ(open_flag, 0);
    EXPECT_FALSE(ctx_->files.is_open(kPushoverPointFile));
    EXPECT_EQ(written(kResultsFile), "");
    EXPECT_EQ(written(kSummaryFile), "");
    EXPECT_EQ(written(kDetailedResultsFile), "");
    const std::string runtime = written(kRuntimeFile);
    EXPECT_EQ(std::count(runtime.begin(), runtime.end(), '\n'), 1) << runtime;
    EXPECT_EQ(runtime.rfind("     NO POINT TABLES FOR DOF 2: ", 0), 0u) << runtime;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Cap stiffness matrix

// `text` right-aligned in `width` columns.
std::string right(const std::string& text, std::size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// The fields of one row, each right-aligned in `width` columns and followed by `gap` blanks.
std::string fields(const std::vector<std::string>& texts, std::size_t width, std::size_t gap) {
  std::string row;
  for (const std::string& t : texts) row += right(t, width) + std::string(gap, ' ');
  return row;
}

// The flexibility columns of a group symmetric about both horizontal axes: the vertical and torsional degrees of
// freedom uncoupled, each lateral translation coupled with the rotation that bends it (Y with rotation about Z,
// Z with rotation about Y, of opposite signs). Its inverse, in kN and m:
//   K11 = 4000, K44 = 8e5, K22 = K33 = 4000, K55 = K66 = 2e5, K26 = -2e4, K35 = 2e4, every other entry zero.
constexpr std::array<std::array<double, 6>, 6> kFlexibility = {{
    {0.00025, 0.0, 0.0, 0.0, 0.0, 0.0},
    {0.0, 0.0005, 0.0, 0.0, 0.0, 0.00005},
    {0.0, 0.0, 0.0005, 0.0, -0.00005, 0.0},
    {0.0, 0.0, 0.0, 1.25e-6, 0.0, 0.0},
    {0.0, 0.0, -0.00005, 0.0, 0.00001, 0.0},
    {0.0, 0.00005, 0.0, 0.0, 0.0, 0.00001},
}};

// Two levels of the symmetric group written by the cap iteration's writer; at level 2 the torsion did not
// converge, so its column is the placeholder and K44 prints as 1.0 with a warning.
TEST_F(StiffnessReports, CapStiffnessMatrixOfASymmetricGroupWithAPlaceholder) {
  connect(kStiffnessPointFile);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 2; ++j) {
      if (i == 4 && j == 2) {
        write_level_not_converged(ctx_->files, 4, 2, 6);
        continue;
      }
      const double p = 2.0 * j;  // a power of two keeps d / p exactly the column
      std::array<double, 6> d{};
      const auto column = static_cast<std::size_t>(i - 1);
      for (std::size_t k = 0; k < 6; ++k) d[k] = kFlexibility[k][column] * p;
      write_level_points(ctx_->files, i, j, 6, p, d);
    }
  }
  const std::array<double, 2> factors = {0.5, 1.0};
  STFMAT(*ctx_, 1, 0, 2, 6, 6, factors);
  EXPECT_FALSE(ctx_->files.is_open(kStiffnessPointFile));

  const std::string header =
      "    DOF          1              2              3              4              5              6\n";
  const std::string units =
      "\n"
      "    UNITS\n" +
      header +
      "      1        KN/ M          KN/ M          KN/ M          KN/RAD         KN/RAD         KN/RAD\n"
      "      2        KN/ M          KN/ M          KN/ M          KN/RAD         KN/RAD         KN/RAD\n"
      "      3        KN/ M          KN/ M          KN/ M          KN/RAD         KN/RAD         KN/RAD\n"
      "      4          KN             KN             KN         KN- M/RAD      KN- M/RAD      KN- M/RAD\n"
      "      5          KN             KN             KN         KN- M/RAD      KN- M/RAD      KN- M/RAD\n"
      "      6          KN             KN             KN         KN- M/RAD      KN- M/RAD      KN- M/RAD\n";
  const std::string z5 = "0.00000";
  const std::string z8 = "0.00000000";
  // The matrix rows, as 15.5 and as 18.8 values; k44 is the torsional entry.
  const auto rows15 = [&](const std::string& k44) {
    return std::vector<std::vector<std::string>>{
        {"4000.00", z5, z5, z5, z5, z5},
        {z5, "4000.00", z5, z5, z5, "-20000.0"},
        {z5, z5, "4000.00", z5, "20000.0", z5},
        {z5, z5, z5, k44, z5, z5},
        {z5, z5, "20000.0", z5, "2.00000E+05", z5},
        {z5, "-20000.0", z5, z5, z5, "2.00000E+05"},
    };
  };
  const auto rows18 = [&](const std::string& k44) {
    return std::vector<std::vector<std::string>>{
        {"4000.00000", z8, z8, z8, z8, z8},
        {z8, "4000.00000", z8, z8, z8, "-20000.0000"},
        {z8, z8, "4000.00000", z8, "20000.0000", z8},
        {z8, z8, z8, k44, z8, z8},
        {z8, z8, "20000.0000", z8, "200000.000", z8},
        {z8, "-20000.0000", z8, z8, z8, "200000.000"},
    };
  };
  const auto report_level = [&](int n, const std::string& factor, const std::string& k44) {
    std::string text = "\n       N:    " + std::to_string(n) + "  FACTOR :    " + factor + "\n" + header;
    const auto rows = rows15(k44);
    for (std::size_t i = 1; i <= 6; ++i) text += "      " + std::to_string(i) + fields(rows[i - 1], 15, 0) + " \n";
    return text;
  };
  const auto detailed_level = [&](int n, const std::string& factor, const std::string& k44) {
    const auto rows = rows18(k44);
    std::string text = "       N:    " + std::to_string(n) + "  FACTOR :    " + factor + "\n" +
                       std::string(14, ' ') +
                       fields({"4000.00000", "4000.00000", "4000.00000", k44, "200000.000", "200000.000"}, 18, 4) +
                       " \n";
    for (std::size_t i = 1; i <= 6; ++i) {
      text += "         " + std::to_string(i) + "    " + fields(rows[i - 1], 18, 4) + " \n";
    }
    return text;
  };
  const std::string warning =
      "\n"
      "     WARNING : STIFFNESS VALUES FOR COMPONENT(S): K44  \n"
      "     WERE NOT ESTIMATED SINCE THERE WAS NO CONVERGENCE ON PILE CAP OR APPLIED FORCE AT CAP IS ZERO\n"
      "     VALUE OF 1.0 IS PRINTED FOR THE STIFFNESS(ES)\n"
      "\n";
  const std::string report = "\n\n" + kTitle + units + report_level(1, "0.5000", "8.00000E+05") +
                             report_level(2, "1.0000", "1.00000") + warning;
  EXPECT_EQ(written(kResultsFile), report);
  EXPECT_EQ(written(kSummaryFile), report);
  EXPECT_EQ(written(kDetailedResultsFile),
            kTitle + detailed_level(1, "0.5000", "800000.000") + detailed_level(2, "1.0000", "1.00000000"));
  EXPECT_EQ(written(kRuntimeFile), kTitle);
}

// The full matrix's stiffnesses are the inverse's, so a column the piles' closure could not resolve moves every
// stiffness its degree of freedom couples with: the warning names those that couple with it by more than a thirtieth
// of their direct stiffnesses (Y with rotation about Z: 2e4 x 2e4 against 4000 x 2e5), not the uncoupled ones.
TEST_F(StiffnessReports, AnUnresolvedColumnNamesTheStiffnessesItCouplesWith) {
  const struct {
    std::uint8_t unresolved;  // bit i: degree of freedom i
    const char* named;
  } cases[] = {
      {0b0000100, "K22, K66"},
      {0b1000000, "K22, K66"},
      {0b0010000, "K44"},
      {0b0000010, "K11"},
      {0b0100010, "K11, K33, K55"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    fresh();
    const std::string text = one_level_matrix(kFlexibility, c.unresolved);
    const std::string warning = std::string("     WARNING : STIFFNESS VALUES FOR COMPONENT(S): ") + c.named +
                                "  \n     WERE NOT RESOLVED SINCE THE CAP MOVED TOO LITTLE AGAINST THE PILE TOLERANCE\n";
    EXPECT_NE(text.find(warning), std::string::npos) << text;
  }
}

// Columns that nearly repeat each other: Y's column moves the rotation about Z by -0.002 rad per kN, against the
// 0.00005 m per kN-m the rotation's column moves Y, so the inverse couples the two by twenty times their direct
// stiffnesses, and each column's closure, though resolved, moves K22 and K66 by a fiftieth: both are named.
TEST_F(StiffnessReports, ColumnsThatNearlyRepeatEachOtherAreNamedThoughResolved) {
  auto flexibility = kFlexibility;
  flexibility[5][1] = -0.002;
  const std::string text = one_level_matrix(flexibility, 0);
  EXPECT_NE(text.find("     WARNING : STIFFNESS VALUES FOR COMPONENT(S): K22, K66  \n"
                      "     WERE NOT RESOLVED SINCE THE CAP MOVED TOO LITTLE AGAINST THE PILE TOLERANCE\n"),
            std::string::npos)
      << text;
}

// Diagonal only, in kips, with degree of freedom 2 skipped: its placeholder prints 1.0 on every file (scaled
// against the conversion on the report files), the genuine stiffnesses divided by 1000 there. With every column
// marked as one the piles' closure could not resolve and as taken at a part of the level's load, those with an
// estimate are named after the placeholder's warning, the parts with their percentages first; the placeholder's
// is named only as a placeholder.
TEST_F(StiffnessReports, DiagonalStiffnessesInKipsWithASkippedDegreeOfFreedom) {
  for (const std::uint8_t marked : {0b0000, 0b1110}) {  // bit i: degree of freedom i unresolved
    fresh();
    use(Units::kKips);
    connect(kStiffnessPointFile);
    write_level_points(ctx_->files, 1, 1, 3, 1.0, std::array<double, 3>{0.0004, 0.0001, 0.0});
    write_skipped_dof_points(ctx_->files, 2, 1, 3);
    write_level_points(ctx_->files, 3, 1, 3, 1.0, std::array<double, 3>{0.0, 0.0, 2e-7});
    const std::array<double, 1> factors = {1.0};
    std::array<LevelNotes, 1> notes{};
    notes[0].unresolved = marked;
    if (marked != 0) notes[0].carried = {1.0, 0.4375, 0.25, 0.999, 1.0, 1.0, 1.0};
    STFMAT(*ctx_, 1, 1, 1, 3, 6, factors, notes);
    const std::string labels = "                    K11               K22               K33\n";
    const std::string report =
        "\n\n" + kTitle +
        "\n"
        "    UNITS\n" +
        labels +
        "                  KIP/IN            KIP/IN          KIP-IN/RAD\n"
        "\n"
        "       N:    1  FACTOR :    1.0000\n" +
        labels +
        "                               2.50000           1.00000           5000.00     \n"
        "\n"
        "     WARNING : STIFFNESS VALUES FOR COMPONENT(S): K22  \n"
        "     WERE NOT ESTIMATED SINCE THERE WAS NO CONVERGENCE ON PILE CAP OR APPLIED FORCE AT CAP IS ZERO\n"
        "     VALUE OF 1.0 IS PRINTED FOR THE STIFFNESS(ES)\n"
        "\n" +
        std::string(marked == 0 ? ""
                                : "\n"
                                  "     WARNING : STIFFNESS VALUES FOR COMPONENT(S): K11, K33  \n"
                                  "     WERE TAKEN AT PART OF THE LOAD OF THE LEVEL: QUORL COULD NOT GET SOLUTION "
                                  "FOR 100% OF IT\n"
                                  "     K11 AT    43.75% OF THE LOAD OF THE LEVEL\n"
                                  "     K33 AT    99.90% OF THE LOAD OF THE LEVEL\n"
                                  "     THESE STIFFNESS(ES) ARE SECANTS OF THE PART CARRIED\n"
                                  "\n"
                                  "\n"
                                  "     WARNING : STIFFNESS VALUES FOR COMPONENT(S): K11, K33  \n"
                                  "     WERE NOT RESOLVED SINCE THE CAP MOVED TOO LITTLE AGAINST THE PILE TOLERANCE\n"
                                  "     THESE STIFFNESS(ES) AND THEIR COUPLING TERMS MAY BE MOSTLY CLOSURE ERROR\n"
                                  "\n");
    EXPECT_EQ(written(kResultsFile), report);
    EXPECT_EQ(written(kSummaryFile), report);
    EXPECT_EQ(written(kDetailedResultsFile),
              kTitle +
              "       N:    1  FACTOR :    1.0000\n"
              "                      2500.00000            1.00000000            5000000.00     \n"
              "         1            2500.00000            0.00000000            0.00000000     \n"
              "         2            0.00000000            1.00000000            0.00000000     \n"
              "         3            0.00000000            0.00000000            5000000.00     \n");
  }
}

// Level 1 has two equal columns: its flexibility matrix cannot be inverted, so it gets the note and no table;
// level 2 prints the full plane-model matrix.
TEST_F(StiffnessReports, ASingularLevelGetsANoteInPlaceOfItsMatrix) {
  connect(kStiffnessPointFile);
  const std::array<std::array<double, 3>, 6> columns = {{
      {0.001, 0.001, 0.0}, {0.0025, 0.0, 0.0},   // degree of freedom 1, levels 1 and 2
      {0.001, 0.001, 0.0}, {0.0, 0.005, 0.0},    // 2
      {0.0, 0.0, 0.0001}, {0.0, 0.0, 0.0002},    // 3
  }};
  for (std::size_t r = 0; r < columns.size(); ++r) {
    write_level_points(ctx_->files, static_cast<int>(r / 2 + 1), static_cast<int>(r % 2 + 1), 3, 1.0, columns[r]);
  }
  const std::array<double, 2> factors = {0.5, 1.0};
  STFMAT(*ctx_, 1, 0, 2, 3, 6, factors);
  const std::string header = "      DOF             1                 2                 3\n";
  const std::string note = "     NO STIFFNESS MATRIX FOR THIS LEVEL: THE FLEXIBILITY MATRIX IS SINGULAR\n";
  const std::string report =
      "\n\n" + kTitle +
      "\n"
      "    UNITS\n" +
      header +
      "         1         KN/ M             KN/ M              KN/RAD\n"
      "         2         KN/ M             KN/ M              KN/RAD\n"
      "         3           KN                KN            KN- M/RAD\n"
      "\n"
      "       N:    1  FACTOR :    0.5000\n" +
      note +
      "\n"
      "       N:    2  FACTOR :    1.0000\n" +
      header +
      "         1           400.000           0.00000           0.00000     \n"
      "         2           0.00000           200.000           0.00000     \n"
      "         3           0.00000           0.00000           5000.00     \n";
  EXPECT_EQ(written(kResultsFile), report);
  EXPECT_EQ(written(kSummaryFile), report);
  const std::string detailed = written(kDetailedResultsFile);
  EXPECT_EQ(detailed.substr(0, detailed.find("    N:    2")),
            kTitle + "       N:    1  FACTOR :    0.5000\n" + note + "   ");
}

// A switch other than 1 writes nothing and leaves the stiffness-point file as the driver left it; a file short
// of one record gives the title, one line on RuntimeFile and no matrix, and is left closed.
TEST_F(StiffnessReports, MatrixReportSwitchAndAShortStiffnessPointFile) {
  connect(kStiffnessPointFile);
  const std::array<double, 1> factors = {1.0};
  for (int32_t report_switch : {0, 2, -1}) STFMAT(*ctx_, report_switch, 0, 1, 6, 6, factors);
  EXPECT_TRUE(ctx_->files.is_open(kStiffnessPointFile));
  EXPECT_EQ(written(kResultsFile), "");
  EXPECT_EQ(written(kRuntimeFile), "");

  fresh();
  connect(kStiffnessPointFile);
  for (int i = 1; i <= 5; ++i) write_skipped_dof_points(ctx_->files, i, 1, 6);
  STFMAT(*ctx_, 1, 0, 1, 6, 6, factors);
  EXPECT_FALSE(ctx_->files.is_open(kStiffnessPointFile));
  EXPECT_EQ(written(kResultsFile), "\n\n" + kTitle);
  EXPECT_EQ(written(kDetailedResultsFile), kTitle);
  const std::string runtime = written(kRuntimeFile);
  ASSERT_EQ(runtime.rfind(kTitle, 0), 0u);
  const std::string after = runtime.substr(kTitle.size());
  EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 1) << after;
  EXPECT_EQ(after.rfind("     NO STIFFNESS MATRIX REPORTED: ", 0), 0u) << after;
}

}  // namespace stiffness_reports_test
}  // namespace
}  // namespace quorl
