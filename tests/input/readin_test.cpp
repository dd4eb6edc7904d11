// Reading the input data file: sections, their presence, the records of each, and the refusal of bad input.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/channels.h"
#include "frame/status.h"
#include "frame/workarrays.h"
#include "input/readin.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace readin_test {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

// A run context with the files READIN writes open in a scratch folder.
class Reader {
 public:
  Reader() : ctx_(std::make_unique<RunContext>()) {
    for (int n = 5; n <= 28; ++n) ctx_->names.line[n] = (dir_ / ("f" + std::to_string(n) + ".txt")).string();
    ctx_->names.line[5] = (dir_ / "run.in").string();
    Status s = 0;
    ALLOCA(*ctx_, s);
  }
  // Writes the text to run.in, opens the input and the five output channels, runs READIN and hands
  // back its status. The context keeps what was read, so tests check it through ctx() afterwards.
  Status read(const std::string& text) {
    write_file(dir_ / "run.in", text);
    FileLayer& f = ctx_->files;
    // The input is opened as an existing file, so the write above has to come first.
    f.open(kInputDataFile, ctx_->names.InputDataFile(), {OpenStatus::kOld});
    for (int channel : {kRuntimeFile, kResultsFile, kDetailedResultsFile, kEchoFile, kSummaryFile})
      f.open(channel, ctx_->names.line[line_of(channel)]);
    Status status = 0;
    READIN(*ctx_, status);
    return status;
  }
  // The channel is still open after read(), so it is flushed before the file is read back. Without
  // the flush, lines still buffered could be missing from the returned text.
  std::string runtime() {
    ctx_->files.flush(kRuntimeFile);
    return read_file(ctx_->names.RuntimeFile());
  }
  RunContext& ctx() { return *ctx_; }

 private:
  // Maps a channel to its index in names.line, which is not the channel number. The default branch
  // serves kDetailedResultsFile, the one channel in the list of read() without a case of its own.
  static int line_of(int channel) {
    switch (channel) {
      case kEchoFile: return 6;
      case kResultsFile: return 7;
      case kSummaryFile: return 8;
      case kRuntimeFile: return 10;
      default: return 12;
    }
  }
  // Declared before ctx_ because members are built in this order and destroyed in reverse. The
  // constructor needs the folder for the file names, and the context with its open files goes away
  // before the folder does.
  test::TempDir dir_;
  std::unique_ptr<RunContext> ctx_;
};

// The sections of an input file. The optional ones are written only when given; each gets the heading
// "SECTION n".
struct Input {
  // Index 0 is a filler so that indexes match the item numbers. The defaults are item 1 = 1 and
  // item 2 = 2, the model dimension; items 3 to 24 are 0.
  std::array<int, 25> item{{0, 1, 2}};  // item[1..24] of the run options
  std::string direction;                 // the record after the run options
  std::array<std::string, 23> section{};

  // Fills the sections that a two-dimensional file needs, each with zero counts, so a test
  // overrides only what it is about. Section 2 needs six values and sections 3 and 4 five each.
  // Strings left empty mean that the section is absent, and indexes 0 and 1 are not used.
  Input() {
    for (int s : {2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 17}) section[s] = "0\n";
    section[2] = "0.0 0.0 0.0 0.0 0.0 0\n";
    section[3] = section[4] = "0 0 0 0 0\n";
  }
  // Builds the file in reading order: two title lines, section 1 from item and direction, then
  // sections 2 to 22 in ascending order. An empty section loses its heading too, so it is truly
  // missing from the file, not present with a count of zero.
  std::string text() const {
    std::string t = "TITLE LINE ONE\nTITLE LINE TWO\nSECTION 1\n";
    for (int k = 1; k <= 24; ++k) t += std::to_string(item[k]) + (k < 24 ? " " : "\n");
    t += direction;
    for (int s = 2; s <= 22; ++s) {
      if (!section[s].empty()) t += "SECTION " + std::to_string(s) + "\n" + section[s];
    }
    return t;
  }
};

// Appends blanks up to the width, as the fixed-width names and log lines have them. The text must
// not be longer than the width, because the subtraction is unsigned and would wrap around.
std::string padded(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }

TEST(ReadIn, MinimalTwoDimensionalFileHoldsExactlyItsSections) {
  Reader r;
  ASSERT_EQ(r.read(Input().text()), status::kOk) << r.ctx().status_detail;
  std::string expected = "\n" + std::string(12, ' ') + padded("TITLE LINE ONE", 80) + "\n\n\n" +
                         "     READING * TITLE AND VERSION\n";
  // These are the sections that Input fills by default plus section 1. Optional sections that are
  // not in the file must leave no line in the log.
  for (int s : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 17})
    expected += "     READING " + padded("SECTION " + std::to_string(s), 80) + "\n";
  const std::string log = r.runtime();
  // The line with the date and time changes from run to run, so the comparison starts after the
  // line break that ends it. From there on the log must match exactly, which also catches an extra
  // heading at the end.
  const std::size_t date = log.find("Time:  ");
  ASSERT_NE(date, std::string::npos) << log;
  EXPECT_EQ(log.substr(log.find('\n', date) + 1), expected);

  const RunContext& ctx = r.ctx();
  // This is 3.14159 rounded to single precision and widened to double, so it differs from the true
  // pi in the sixth decimal. The comparison is exact, and a more precise constant would fail it.
  EXPECT_EQ(ctx.constants.pi, 3.141590118408203);
  EXPECT_EQ(ctx.constants.tol3, 1e-14);
  // The four characters are taken with an explicit length, so the check does not depend on a
  // terminating null.
  EXPECT_EQ(std::string(ctx.constants.title_terminator.data(), 4), "END ");
  EXPECT_EQ(ctx.arrays.reduction.y_use(kRowSlots), 1.0);
  EXPECT_EQ(ctx.arrays.reduction.p_y(1), 1.0);
  EXPECT_EQ(ctx.title.line2[1], "E LI");  // words of four characters
  EXPECT_EQ(ctx.curve_file.spring_curve_points, 19);
  // Reader::read() does not open this file itself, so its existence shows that the code under test
  // creates it even when no section 22 is given.
  EXPECT_TRUE(fs::exists(ctx.names.CurveFile()));
  EXPECT_EQ(ctx.soil_movement.points, 0);
}

TEST(ReadIn, DirectionRecordOnlyForReductionOptionsThreeAndFour) {
  // Options 0 and 2 lie outside the pair that has the record. For them no record is written and
  // both directions must come out as 1.0, while 3 and 4 must yield 0.6 and 0.8.
  for (int option : {0, 2, 3, 4}) {
    Reader r;
    Input in;
    in.item[8] = option;
    const bool present = option == 3 || option == 4;
    if (present) in.direction = "0.6 0.8\n";
    ASSERT_EQ(r.read(in.text()), status::kOk) << option << ": " << r.ctx().status_detail;
    EXPECT_EQ(r.ctx().options.movement_direction1, present ? 0.6 : 1.0) << option;
    EXPECT_EQ(r.ctx().options.movement_direction2, present ? 0.8 : 1.0) << option;
  }
}

// Reads the same pile row in two layouts and compares every value. In the split form the seven
// integers come from "2 3", "1 0,0" and "0 1", so the blank line is passed over, the comma
// separates values, and the two 99s are dropped. The nine reals come as 1 + 4 + 4, and the
// trailing 7.0 is dropped.
TEST(ReadIn, RecordSplitOverLinesReadsAsOnOneLine) {
  Input one, split;
  one.section[7] = "1\n2 3 1 0 0 0 1\n0.0 1.8 1.0 1.0 1.0\n0.0 -2.25 0.0 0.5\n";
  // Values spread over lines, and what stands on a record's last line after its values is skipped.
  split.section[7] = "1\n2 3\n\n1 0,0\n0 1 99 99\n0.0\n1.8 1.0 1.0 1.0\n0.0 -2.25 0.0 0.5 7.0\n";
  Reader a, b;
  ASSERT_EQ(a.read(one.text()), status::kOk) << a.ctx().status_detail;
  ASSERT_EQ(b.read(split.text()), status::kOk) << b.ctx().status_detail;
  const PileRowInput& x = a.ctx().arrays.row_input;
  const PileRowInput& y = b.ctx().arrays.row_input;
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(x.int2d(1, k), y.int2d(1, k)) << "I" << k;
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(x.real2d(1, k), y.real2d(1, k)) << "R" << k;
  EXPECT_EQ(y.int2d(1, 2), 3);
  EXPECT_EQ(y.int2d(1, 7), 1);
  EXPECT_EQ(y.real2d(1, 7), -2.25);
  EXPECT_EQ(y.real2d(1, 9), 0.5);
  // The row counts as a two-dimensional one because item 2 keeps its default of 2; the
  // three-dimensional count must stay 0.
  EXPECT_EQ(b.ctx().options.pile_rows_2d, 1);
  EXPECT_EQ(b.ctx().options.pile_rows_3d, 0);
}

// One load case: the name line between the two records around it, and every record that follows.
std::string load_case(const std::string& name, const std::string& record4, const std::string& record5,
                      const std::string& rest) {
  // The caller supplies the records that vary. The fixed part keeps the order the reader expects,
  // with the 25 flags closing it, so rest must start with the count of loads.
  return "1 2 0 1 0 100 100\n1.0E-5 1.0E-5 1.0 0.05\n" + name + "\n" + record4 + "\n" + record5 + "\n0\n" +
         "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n" + rest;
}

// The names contain commas, quotes, a slash and a star, some of which would separate values in a
// numeric record. They must come back unchanged, leading blanks included, and padded to 80
// characters.
TEST(ReadIn, CaseAndCombinationNamesAreWholeLinesKeptVerbatim) {
  const std::string name = "DEAD, 'LIVE' AND \"WIND\" / 1.2*D, ,";
  Input in;
  in.section[3] = "1 0 1 5 0\n" + load_case(name, "1 0 0 0 0 0 0 0", "1 5 1.0 0 0.0 0.0 0 0 0 0 0", "0\n0\n0\n0\n0\n");
  in.section[4] = "1 0 1 5 0\n1 1 0 1 0 100 100\n1.0E-5 1.0E-5 1.0 0.05\n  ULS, \"A\"\n0.9 0.75 0\n"
                  "1 10 0 0.0 0.0 0 0 0\n0\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n0\n";
  Reader r;
  ASSERT_EQ(r.read(in.text()), status::kOk) << r.ctx().status_detail;
  EXPECT_EQ(r.ctx().cases.cases(1).name, padded(name, 80));
  EXPECT_EQ(r.ctx().cases.combinations(1).name, padded("  ULS, \"A\"", 80));
}

TEST(ReadIn, CasesAndCombinationsReadTheRecordsTheirSwitchesAsk) {
  Input in;
  in.item[2] = 3;
  // The default Input leaves section 14 out because it describes a two-dimensional file; with item
  // 2 set to 3 it is supplied with a zero count.
  in.section[14] = "0\n";
  // Case 1: switch 2 reads no specified loads; a pushover count of 3 in record 5 is replaced by 0, so no
  // factors and no flags follow. Case 2: every optional record.
  const std::string case1 = load_case("CASE ONE", "1 0 0 0 0 0 0 2", "1 5 1.0 0 0.0 0.0 0 0 0 1 3",
                                      "1\n100.0 2.0 3.0 4.0 5.0 6.0 7.0 8.0 9.0\n0\n0\n0\n0\n");
  const std::string case2 = load_case(
      "CASE TWO", "1 1 0 0 0 0 1 1", "1 5 2.5 1 0.01 0.02 0 0 0 1 1",
      "0\n1\n0 1 1 4 1 2 0.5 3 0.25\n2\n1000.0\n2000.0\n1 0 1 0 0 0\n0.1 10.0 0.2 20.0 0.3 30.0\n"
      "0.4 40.0 0.5 50.0 0.6 60.0\n1.0 2.0 3.0\n2\n0.5\n1.0\n1 0 0 0 0 0 1 0\n1\n0 1 2 5 1 1 1.5 0 0.0\n");
  // The first record announces two load cases. The 25 twos after it belong to the envelope of the
  // cases, and checking output(25) below shows that the record was read to its last value.
  in.section[3] = "2 1 1 5 0\n" + std::string("2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2\n") + case1 + case2;
  // The load count of record 4 (2) is replaced by that of record 8 (3).
  in.section[4] = "1 0 1 5 0\n1 1 0 1 0 100 100\n1.0E-5 1.0E-5 1.0 0.05\nCOMBINATION\n0.9 0.75 2\n"
                  "1 10 0 0.0 0.0 0 0 0\n0\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n3\n1 1.35\n2 1.5\n2 0.5\n";
  Reader r;
  ASSERT_EQ(r.read(in.text()), status::kOk) << r.ctx().status_detail;
  const CaseTables& t = r.ctx().cases;
  EXPECT_EQ(r.ctx().options.load_cases, 2);
  EXPECT_EQ(t.case_envelope.output(25), 2);
  const LoadCase& c1 = t.cases(1);
  EXPECT_EQ(c1.load_count, 1);
  EXPECT_EQ(c1.loads(1, 9), 9.0);
  // The last value of record 4. With 2 here, the records for flags, displacements and loads are
  // absent from case 1, whereas case 2 has 1 and supplies them.
  EXPECT_EQ(c1.specified_switch, 2);
  EXPECT_EQ(c1.point_x, 0.0);
  EXPECT_EQ(c1.pushover_count, 0);
  EXPECT_EQ(c1.keep_constant(1), 0);
  const LoadCase& c2 = t.cases(2);
  EXPECT_EQ(c2.scale, 2.5);
  EXPECT_EQ(c2.alt_tol_rotation, 0.02);
  EXPECT_EQ(c2.distributed_count, 1);
  // The distributed load is the record "0 1 1 4 1 2 0.5 3 0.25": the fourth value is the last
  // pile, and the ninth is the factor along z.
  EXPECT_EQ(c2.distributed(1).last_pile, 4);
  EXPECT_EQ(c2.distributed(1).factor_z, 0.25);
  EXPECT_EQ(c2.stiffness(2), 2000.0);
  EXPECT_EQ(c2.specified_flags(3), 1);
  // The record holds six pairs of displacement and load spread over two lines. Pair 6 is "0.6
  // 60.0" and pair 4 is "0.4 40.0", so reading all displacements first and then all loads would
  // fail here.
  EXPECT_EQ(c2.specified_displacement(6), 0.6);
  EXPECT_EQ(c2.specified_load(4), 40.0);
  EXPECT_EQ(c2.point_z, 3.0);
  // Record 5 gave a count of 1, but the count in front of the factors is 2 and wins, as the 0 does
  // in case 1.
  EXPECT_EQ(c2.pushover_count, 2);
  EXPECT_EQ(c2.pushover_factors(2), 1.0);
  EXPECT_EQ(c2.keep_constant(7), 1);
  EXPECT_EQ(c2.movement_count, 1);
  EXPECT_EQ(c2.movement(1).factor_y, 1.5);
  const LoadCombination& m = t.combinations(1);
  EXPECT_EQ(m.load_count, 3);
  // Case 2 appears twice in the combination, with factors 1.5 and 0.5. Both entries are kept as
  // separate loads and are not merged.
  EXPECT_EQ(m.case_number(3), 2);
  EXPECT_EQ(m.factor(3), 0.5);
  EXPECT_EQ(m.shear_factor, 0.75);
}

TEST(ReadIn, CapRecordsFollowTheCapAndPlateOptions) {
  struct Case {
    int cap_option, plate_option;
    std::string text;
  };
  // The text is the whole body of section 2, so each entry also shows which records follow the
  // first one for its options. A record too many or too few would make the reader meet the next
  // heading at the wrong place.
  const Case cases[] = {
      // Option 1 with a plate: the first record, the discarded table (2 blocks of 1 and 0 values), the plate.
      {1, 1, "20.0 10.0 3.0 0.0 0.0 1\n2\n1\n5.5\n0\n1.0 2.0 4 3 3.0E6 0.2\n"},
      // Options above 2: six values, whether the three reals stand on the integers' line or on the next.
      {3, 0, "20.0 10.0 3.0 0.0 0.0 0\n1 2 4\n100.0 200.0 0.5\n"},
      {3, 0, "20.0 10.0 3.0 0.0 0.0 0\n1 2 4 100.0 200.0 0.5\n"},
      {2, 0, "20.0 10.0 3.0 0.0 0.0 0\n1 4\n"},
  };
  for (const Case& c : cases) {
    // A new Input and Reader for each entry keep cap values of one entry from showing up in the
    // next.
    Input in;
    in.item[3] = c.cap_option;
    in.item[4] = c.plate_option;
    in.section[2] = c.text;
    Reader r;
    ASSERT_EQ(r.read(in.text()), status::kOk) << c.text << r.ctx().status_detail;
    const PileCap& cap = r.ctx().cap;
    EXPECT_EQ(cap.thickness, 3.0);
    EXPECT_EQ(cap.cap_option, c.cap_option);
    EXPECT_EQ(cap.lateral_springs, c.cap_option >= 2 ? 1 : 0) << c.text;
    // The position of the count depends on the option: it is the second value of "1 4" with option
    // 2, and the third of "1 2 4" with option 3, where the soil model stands between.
    EXPECT_EQ(cap.spring_increments, c.cap_option >= 2 ? 4 : 2) << c.text;
    EXPECT_EQ(cap.Y_MAX, c.cap_option > 2 ? 0.5 : 0.0) << c.text;
    EXPECT_EQ(cap.soil_model, c.cap_option > 2 ? 2 : 0) << c.text;
    EXPECT_EQ(cap.plate_elements_width, c.plate_option > 0 ? 3 : 0) << c.text;
    EXPECT_EQ(cap.plate_poisson, c.plate_option > 0 ? 0.2 : 0.0) << c.text;
  }
}

// A three-dimensional file with every optional section, the non-symmetric switch and the edge cases of the
// sets, sections, layers and curves.
TEST(ReadIn, EveryOptionalSectionIntoItsRecords) {
  Input in;
  // Index 0 is a filler, as in Input. Item 2 is 3 for three dimensions, and item 8 is 2, so no
  // direction record is needed after the run options.
  const int items[25] = {0, 1, 3, 0, 0, 1, 1, 1, 2, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0};
  for (int k = 1; k <= 24; ++k) in.item[k] = items[k];
  in.section[5] = "2\n0\n2\n0.0 1.0\n10.0 2.0\n";  // the first set has no points
  in.section[6] = "1\n1\n5.0 0.1\n";
  // A three-dimensional row has ten integers and fourteen reals, against seven and nine in two
  // dimensions. The reals continue over the second line: real 9 is -4.5 and real 14 is 0.5.
  in.section[7] = "1\n2 2 1 0 0 0 0 0 1 1\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 -4.5 4.5 1.0 2.0 3.0 0.5\n";
  in.section[8] = "1\n0 2\n100 60.0 1\n0.0 20.0 1\n20.0 60.0 2\n";
  // Two cross sections of different kinds, with different records after their names. The "2" that
  // opens a record near the end announces the two extra values 7.0 and 8.0, and the closing
  // integers end with a 1 so that the last position can be checked.
  in.section[9] =
      "2\n"
      "9 1 1 0\n'PIPE 24\"X1/2\"'\n24.0 23.0 0 0 0 0 0 0\n"
      "11.2E6 36.9 2550.0 2550.0 0.0 5.7E10 1.0E7 5.0E5 2.9E7 0.0 75.4 1 1.1E7 5.1E5 0\n0 0 0.5 1 0 0\nHSS24X0.5\n"
      "7 8 0 1\nRC36\n36.0 1017.9 82448.0 82448.0 1.0E10 2.0E7 6.0E5 3.6E6 113.1\n"
      "1 0 0 36.0 0 0 0 0 0 0 0\n0 4000 0 0 29.0E6 60000 1 0 0 0\nNONE\n0 0 0 0 0 0 0 0 0 0 0\n"
      "0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0\n2 0 0 0.0 0.0\n7.0\n8.0\n"
      "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1\n";
  in.section[10] = "1\n0 4\n0.0 80.0\n1 9\n115 0 32 90 0 0 0 0 0\n";  // one row: no bottom values
  in.section[11] = "2\n1 5.0\n0\n1 10.0\n3\n0.1 0.2\n0.3\n";   // the second request's list runs over two lines
  // The first set has no curves and so takes one record only. The second has one curve with two
  // points, which must land in set 2 and not in the empty set before it.
  in.section[12] = "2\n0 0\n0 1\n12.0\n2\n0.0 0.0\n100.0 0.5\n";
  in.section[13] = "1\n1\n";
  in.section[14] = "1\n1\n";
  in.section[15] = "1\n0 2\n0.0 0.0\n5000.0 0.1\n";
  in.section[16] = "1\n0 1\n300.0 0.01\n";
  in.section[17] = "1\n0 1\n500.0\n0 2\n0.0 0.0\n1.0E6 1.0E-4\n";
  // Non-symmetric switch 1: four records before the points of a section curve, six before those of a
  // characteristic curve; the break-point indexes belong to each curve.
  in.section[18] = "1\n0 1\n700.0\n0.0\n-9.0\n0 2\n1.0 0.1\n2.0 0.2\n0 0\n";
  in.section[19] = "1\n0 2\n0.0\n0.0\n-5.0\n2\n3\n0 1\n4.0 0.4\n0.0\n0.0\n-6.0\n4\n5\n0 1\n7.0 0.7\n0 0\n";
  in.section[20] = "1\n0 2\n0.0 1.0 1.0\n10.0 0.5 0.8\n";
  in.section[21] = "2\n0.0 1.0 2.0\n10.0 0.5 0.0\n";
  in.section[22] = "10 1 1\n2\n0.1\n0.2\n1\n5.0\n";
  Reader r;
  ASSERT_EQ(r.read(in.text()), status::kOk) << r.ctx().status_detail;
  const RunContext& ctx = r.ctx();

  EXPECT_EQ(ctx.options.load_sets, 2);
  EXPECT_EQ(ctx.arrays.curve_sets.load_points(1), 0);
  // The last index tells the two sections apart: values of section 5 are stored under 1 and those
  // of section 6 under 2. The empty first set still takes its number, so these points belong to
  // set 2.
  EXPECT_EQ(ctx.arrays.curve_sets.load(2, 2, 1), 10.0);
  EXPECT_EQ(ctx.arrays.curve_sets.movement(1, 1, 2), 0.1);
  EXPECT_EQ(ctx.options.pile_rows_3d, 1);
  EXPECT_EQ(ctx.arrays.row_input.int3d(1, 10), 1);
  EXPECT_EQ(ctx.arrays.row_input.real3d(1, 9), -4.5);
  EXPECT_EQ(ctx.arrays.row_input.real3d(1, 14), 0.5);
  EXPECT_EQ(ctx.pile_types.input(1).bottom(2), 60.0);
  EXPECT_EQ(ctx.pile_types.input(1).cross_section(2), 2);

  const CrossSection& pipe = ctx.pile_types.cross_sections(1);
  EXPECT_EQ(pipe.CSI(1), 1);  // the second of the first two integers
  // The enclosing single quotes are removed and the double quotes inside are kept. This differs
  // from the names of load cases, where quotes stay as written.
  EXPECT_EQ(pipe.name1, padded("PIPE 24\"X1/2\"", 80));
  EXPECT_EQ(pipe.name2, padded("HSS24X0.5", 80));
  EXPECT_EQ(pipe.CSI(10), 1);
  // The file gives the properties once. For a constant section the reader copies values 1 to 18 to
  // 19 to 36, so both groups must be equal.
  for (int k = 1; k <= 18; ++k) EXPECT_EQ(pipe.CSR(18 + k), pipe.CSR(k)) << k;  // constant section
  EXPECT_EQ(pipe.CSR(43), 5.1E5);
  EXPECT_EQ(pipe.CSR(37), 0.5);
  EXPECT_EQ(pipe.CSI(7), 1);
  const CrossSection& rc = ctx.pile_types.cross_sections(2);
  EXPECT_EQ(rc.CSI(4), 1);
  EXPECT_EQ(rc.CSR(39), 113.1);
  EXPECT_EQ(rc.CSR(35), 3.6E6);
  EXPECT_EQ(rc.NR(3), 36.0);
  EXPECT_EQ(rc.NR(16), 60000.0);
  EXPECT_EQ(rc.NI(2), 1);
  EXPECT_EQ(rc.NI(23), 2);
  EXPECT_EQ(rc.extra(2), 8.0);
  EXPECT_EQ(rc.NI(36), 1);

  EXPECT_EQ(ctx.options.soil_layers, 1);
  EXPECT_EQ(ctx.soil.input(1).value(1, 4), 90.0);
  // The layer has a single row of values, so the second row must be zero and not repeat the first.
  EXPECT_EQ(ctx.soil.input(1).value(2, 1), 0.0);

  EXPECT_EQ(ctx.py_requests.request(1).points, 0);
  EXPECT_EQ(ctx.py_requests.request(2).deflection(3), 0.3);
  EXPECT_EQ(ctx.py_input.set(1).curves, 0);
  EXPECT_EQ(ctx.py_input.set(2).curve(1).point(2, 1), 100.0);
  EXPECT_EQ(ctx.options.generated_torque_rows, 1);
  EXPECT_EQ(ctx.axial_input.point(1)(2, 2), 0.1);
  EXPECT_EQ(ctx.torque_input.point(1)(1, 1), 300.0);

  const MomentCurvatureInput& mc = ctx.moment_input;
  EXPECT_EQ(mc.user.curvature(1, 1, 2), 1.0E-4);
  EXPECT_EQ(mc.section[0].point0_moment(1, 1), -9.0);
  EXPECT_EQ(mc.section[0].moment(1, 1, 2), 2.0);
  // The closing "0 0" of section 18 gives the second direction zero curves. It must be read even
  // so, or the next section would start in the wrong place.
  EXPECT_EQ(mc.section[1].curves(1), 0);
  EXPECT_EQ(mc.characteristic[0].curves(1), 2);
  // The two curves carry the indexes 2, 3 and 4, 5. Different numbers for each curve show that the
  // second does not overwrite the first.
  EXPECT_EQ(mc.characteristic[0].break_a(1, 1), 2);
  EXPECT_EQ(mc.characteristic[0].break_c(1, 1), 3);
  EXPECT_EQ(mc.characteristic[0].break_a(1, 2), 4);
  EXPECT_EQ(mc.characteristic[0].break_c(1, 2), 5);
  EXPECT_EQ(mc.characteristic[0].point0_moment(1, 2), -6.0);
  EXPECT_EQ(mc.characteristic[0].moment(1, 2, 1), 7.0);

  EXPECT_EQ(ctx.depth_factors.point(1)(2, 3), 0.8);
  EXPECT_EQ(ctx.soil_movement.points, 2);
  // One table fills several arrays: the second value of row 2, 0.5, is expected both in the input
  // and in the step array, and the third value of row 1 in the array for z.
  EXPECT_EQ(ctx.soil_movement.input_y(2), 0.5);
  EXPECT_EQ(ctx.soil_movement.step_y(2), 0.5);
  EXPECT_EQ(ctx.soil_movement.case_z(1), 2.0);
  EXPECT_EQ(ctx.curve_file.deflection_count, 2);
  EXPECT_EQ(ctx.curve_file.deflection(2), 0.2);
  EXPECT_EQ(ctx.curve_file.second(1), 5.0);
}

// With the run options at their defaults, the curves have fewer leading records than in the test
// before: three for a section curve and four for a characteristic one, with a single break-point
// index. No record for a second direction follows, and its count must be 0.
TEST(ReadIn, TwoDimensionalCurvesHaveNoCurvesAboutY) {
  Input in;
  in.section[9] = "1\n1 1 0 0\nROUND\n0.6 0 0 0 0 0 0 0\n1 2 3 3 0 4 0 0 5 0 6 0 0 0 0\n0 0 0 0 0 0\nNONE\n";
  in.section[18] = "1\n0 1\n10.0\n0.0\n0 1\n1.0 0.1\n";
  in.section[19] = "1\n0 1\n0.0\n0.0\n1\n0 1\n1.0 0.1\n";
  Reader r;
  ASSERT_EQ(r.read(in.text()), status::kOk) << r.ctx().status_detail;
  EXPECT_EQ(r.ctx().moment_input.section[1].curves(1), 0);
  EXPECT_EQ(r.ctx().moment_input.characteristic[0].break_a(1, 1), 1);
  EXPECT_EQ(r.ctx().moment_input.characteristic[0].point0_moment(1, 1), 0.0);
}

TEST(ReadIn, ShippedExamplesReadCompletely) {
  for (const char* name : {"pipe-group-sand.in", "pile-row-clay.in", "single-pile-clay.in"}) {
    Reader r;
    ASSERT_EQ(r.read(read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / name)), status::kOk)
        << name << ": " << r.ctx().status_detail;
  }
}

// A UTF-8 byte-order mark, as some editors save files, is skipped: the title starts after it.
TEST(ReadIn, ByteOrderMarkIsNotPartOfTheTitle) {
  Reader r;
  ASSERT_EQ(r.read("\xEF\xBB\xBF" + std::string(test::kMinimalInput)), status::kOk) << r.ctx().status_detail;
  // The title is stored in words of four characters. A mark left in place would take up three
  // bytes of the first word and shift all the others.
  EXPECT_EQ(r.ctx().title.line1[0], "MINI");
  EXPECT_EQ(r.ctx().title.line1[1], "MAL ");
}

// Runs the engine on `input`: it returns `status`, and RuntimeFile ends with the error header, `lines` (the code's
// lines and the detail) and the timing.
void expect_run_ends(const char* what, const std::string& input, int status, const std::string& lines) {
  // Uses a run folder and the whole engine instead of Reader, since the error header and the
  // timing are checked along with the reader's own message.
  test::RunFolder run;
  run.write(test::RunFolder::kInput, input);
  EXPECT_EQ(run.call(), status) << what;
  const std::string log = run.read(test::RunFolder::kRuntime);
  const std::string tail = "     \n     * ERROR IN ANALYSIS *\n" + lines + "     Execution Time";
  EXPECT_NE(log.find(tail), std::string::npos) << what << "\n" << log;
}

// Bad input through the whole run: the run stops with the reader's status, RuntimeFile ends with the code's
// lines and the detail naming the section and the line, and nothing else breaks.
TEST(ReadIn, BadInputStopsTheRunWithItsStatusAndMessage) {
  const std::string min = test::kMinimalInput;
  // Changes the first occurrence in a copy of the minimal input. The searched text must be
  // present, because replacing at npos throws.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string t = min;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    const char* what;
    std::string input;
    int status;
    std::string lines;
  };
  // Line numbers in the expected details refer to the minimal input, so a change to it means
  // changing them here. When the file ends early, the detail names the last line read. The cut
  // inside the record leaves ten characters, "1 2 0 0 0 ", which are five items, so item 6 is
  // reported.
  const Case cases[] = {
      {"malformed value", replace("PILE CAP\n0.0 0.0", "PILE CAP\n0.0 1.2.3"), 51,
       "     A VALUE IN THE INPUT DATA FILE CANNOT BE READ\n     SECTION 2 (PILE CAP), LINE 6: expected a real for item 2, found '1.2.3'\n"},
      {"text for a number", replace("PILE ROWS\n0", "PILE ROWS\nNONE"), 51,
       "     A VALUE IN THE INPUT DATA FILE CANNOT BE READ\n     SECTION 7 (PILE ROWS), LINE 16: expected an integer for item 1, found 'NONE'\n"},
      {"early end", min.substr(0, min.find("SOIL LAYERS")), 50,
       "     THE INPUT DATA FILE ENDS BEFORE\n     ITS LAST SECTION IS COMPLETE\n"
       "     SECTION 10 (SOIL LAYERS), AFTER LINE 20: expected the heading of the section, found the end of the file\n"},
      {"empty file", "", 50,
       "     THE INPUT DATA FILE ENDS BEFORE\n     ITS LAST SECTION IS COMPLETE\n"
       "     TITLE, AT THE START OF THE FILE: expected a line of text, found the end of the file\n"},
      {"early end inside a record", replace("LOAD CASES\n0 0 0 0 0", "LOAD CASES\n0 0 0 0 0").substr(0, min.find("1 2 0 0") + 10), 50,
       "     THE INPUT DATA FILE ENDS BEFORE\n     ITS LAST SECTION IS COMPLETE\n"
       "     SECTION 1 (RUN OPTIONS), AFTER LINE 4: expected an integer for item 6, found the end of the file\n"},
      {"count above capacity", replace("PILE ROWS\n0", "PILE ROWS\n2501"), 52,
       "     A COUNT IN THE INPUT DATA FILE EXCEEDS\n     THE CAPACITY OF ITS TABLE\n"
       "     SECTION 7 (PILE ROWS), LINE 16: 2501 pile rows, at most 2500\n"},
      {"dimension", replace("1 2 0 0", "1 4 0 0"), 53,
       "     THE MODEL DIMENSION IN THE INPUT DATA FILE\n     IS NEITHER 2 NOR 3\n"
       "     SECTION 1 (RUN OPTIONS), LINE 4: dimension (item 2) 4, expected 2 or 3\n"},
  };
  for (const Case& c : cases) expect_run_ends(c.what, c.input, c.status, c.lines);
}

// Edits of the shipped examples that ran to completion with infinities and NaN in the echo and the curve file, or
// wrote a curve file without end: each is refused where it stands, with the section, the line and the item.
TEST(ReadIn, NonFiniteOrAbsurdRealsAndAnEndlessCurveFileAreRefusedWhereTheyStand) {
  const std::string clay = read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / "pile-row-clay.in");
  const std::string sand = read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / "pipe-group-sand.in");
  // Requires the searched text to occur exactly once, so an edit cannot hit another record of the
  // example unnoticed. If it is missing, the failure is recorded and the text is returned
  // unchanged.
  auto edited = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  const std::string layers = "SECTION 10 (SOIL LAYERS)";
  const std::string finite = ": expected a finite real of at most 1E+30 in magnitude for item ";
  // The clay example with its curve file asked for (item 23) in segments of the given count.
  auto curve_file = [&](const std::string& segments) {
    // The line holds items 15 to 24, so its ninth value is item 23. The section it asks for is
    // appended at the end of the file, where the example has none.
    return edited(clay, "0 1 0 1 0 0 0 0 0 0\n", "0 1 0 1 0 0 0 0 1 0\n") + "CURVE FILE CONTROL\n" + segments +
           " 0 0\n";
  };
  struct Case {
    const char* what;
    std::string input;
    int status;
    std::string detail;
  };
  // The reals are refused on reading, by one limit for all: NaN and infinities, -1e309, which no
  // double can hold, and also 1e308 and 3.3E31, which are ordinary doubles but above 1E+30.
  const Case cases[] = {
      {"NaN as a clay strain", edited(clay, "6.0 18.0 0.0 0.0 0.0 0.02", "6.0 18.0 0.0 0.0 0.0 NaN"), 51,
       layers + ", LINE 84" + finite + "6, found 'NaN'"},
      {"a subgrade modulus beyond the range of a double",
       edited(sand, "0.0 10.0\n2 9\n115.0 0.0 32.0 90.0", "0.0 10.0\n2 9\n115.0 0.0 32.0 -1e309"), 51,
       layers + ", LINE 90" + finite + "4, found '-1e309'"},
      {"an infinite load step", edited(clay, "1.0E-6 1.0E-6 1.0 0.05", "1.0E-6 1.0E-6 1.0 -Inf"), 51,
       "SECTION 3 (LOAD CASES), LINE 10" + finite + "4, found '-Inf'"},
      {"a finite load whose resultant overflows", edited(sand, "1800000.0 0.0", "1e308 0.0"), 51,
       "SECTION 3 (LOAD CASES), LINE 18" + finite + "1, found '1e308'"},
      {"a modulus just above the largest magnitude", edited(clay, "3.3E7 0.0 1885.0", "3.3E31 0.0 1885.0"), 51,
       "SECTION 9 (CROSS SECTIONS), LINE 76" + finite + "9, found '3.3E31'"},
      {"curve-file segments without end", curve_file("10000"), 52,
       "SECTION 22 (CURVE-FILE CONTROL), LINE 103: 10000 segments of the curve file, at most 200"},
  };
  for (const Case& c : cases) {
    std::string lines;
    // The code's lines are taken from the engine's own table, each with one leading blank; only
    // the detail is spelled out in the cases.
    for (std::string_view line : status_lines(c.status)) lines += " " + std::string(line) + "\n";
    expect_run_ends(c.what, c.input, c.status, lines + "     " + c.detail + "\n");
  }
  // The largest magnitude itself is a value, and so is the largest segment count.
  for (const std::string& input : {edited(clay, "3.3E7 0.0 1885.0", "1.0E+30 0.0 1885.0"), curve_file("200")}) {
    test::RunFolder run;
    run.write(test::RunFolder::kInput, input);
    EXPECT_TRUE(test::input_accepted(run.call())) << run.read(test::RunFolder::kRuntime);
  }
}

// Counts that decide how far a table is written are refused above their capacity, wherever they stand.
TEST(ReadIn, EveryTableCountIsCheckedBeforeItsTableIsWritten) {
  struct Case {
    int section;
    std::string text;
    std::string what;
  };
  // Each count is one above its limit, which fixes the limit itself. The text stops right after
  // the count, so the refusal must come before any value of the table is read; a reader that went
  // on would meet the next heading and report another status.
  const Case cases[] = {
      {3, "101 0 0 0 0\n", "101 load cases, at most 100"},
      {5, "1\n202\n", "202 points in the set, at most 201"},
      {8, "1\n0 21\n", "21 sections of the pile type, at most 20"},
      {9, "101\n", "101 cross sections, at most 100"},
      {10, "1\n0 1\n0.0 10.0\n2 11\n", "11 values per row of the layer, at most 10"},
      {10, "1\n0 1\n0.0 10.0\n3 9\n", "3 value rows of the layer, at most 2"},
      {13, "2501\n", "2501 rows with generated curves, at most 2500"},
      {17, "1\n0 26\n", "26 moment-curvature curves, at most 25"},
      {17, "1\n0 1\n0.0\n0 401\n", "401 points of the moment-curvature curve, at most 400"},
  };
  for (const Case& c : cases) {
    Input in;
    in.section[c.section] = c.text;
    Reader r;
    EXPECT_EQ(r.read(in.text()), status::kInputCapacity) << c.what;
    // The opening parenthesis belongs to the search so that the section number is matched whole.
    EXPECT_NE(r.ctx().status_detail.find("SECTION " + std::to_string(c.section) + " ("), std::string::npos)
        << r.ctx().status_detail;
    EXPECT_NE(r.ctx().status_detail.find(c.what), std::string::npos) << r.ctx().status_detail;
  }
}

}  // namespace readin_test
}  // namespace
}  // namespace quorl
