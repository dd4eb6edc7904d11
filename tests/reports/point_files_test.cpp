// The records of the point files of a stiffness estimation: their layout, the records of a level carried, not
// converged or skipped, and the round trip through the reader the table and matrix writers use.
#include "reports/point_files.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace point_files_test {

using test::read_file;
using test::TempDir;

// Holds the two point files open on one file layer. pushover() and stiffness() close their channel
// before reading the text, so a test that wants to use the channel again has to open it anew.
class PointFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(files_.open(kPushoverPointFile, pushover_path()), 0);
    ASSERT_EQ(files_.open(kStiffnessPointFile, stiffness_path()), 0);
  }
  std::string pushover_path() const { return (dir_ / "pushover.txt").string(); }
  std::string stiffness_path() const { return (dir_ / "stiffness.txt").string(); }
  std::string pushover() {
    files_.close(kPushoverPointFile);
    return read_file(pushover_path());
  }
  std::string stiffness() {
    files_.close(kStiffnessPointFile);
    return read_file(stiffness_path());
  }

  TempDir dir_;
  FileLayer files_;
};

// Lines from the layout "(5X,I5,2X,7(1PG18.8,3X))" as the reference compiler writes it.
const std::string kCarried3D =
    "         1       2.0000000           0.50000000          -0.25000000           1.00000000E-03        "
    "0.0000000            4.0000000           3.00000000-120\n"
    "         1      0.25000000          -0.12500000           5.00000000E-04        0.0000000            "
    "2.0000000           1.50000000-120\n";
// Each value is the displacement divided by the load of 2: 0.5 gives 0.25 and 4 gives 2. The
// stiffness file gets this record alone, while the pushover file has it after the record with the
// load. A three-digit exponent takes the place of the letter E, so 1.5e-120 ends in -120.
const std::string kFlexibility3D =
    "         1      0.25000000          -0.12500000           5.00000000E-04        0.0000000            "
    "2.0000000           1.50000000-120\n";

TEST_F(PointFiles, ALevelCarriedGivesTheLoadTheDisplacementsAndTheFlexibilities) {
  const std::vector<double> d = {0.5, -0.25, 1.0e-3, 0.0, 4.0, 3.0e-120};
  write_level_points(files_, 2, 1, 6, 2.0, d);
  EXPECT_EQ(pushover(), kCarried3D);
  EXPECT_EQ(stiffness(), kFlexibility3D);
}

TEST_F(PointFiles, AZeroLoadGivesTheDisplacementsThemselvesInThePlaneModel) {
  const std::vector<double> d = {0.5, -0.25, 1.0e-3};
  // The load counts as zero, so the displacements are written undivided; dividing 0.5 by 9e-15
  // would give about 5.6e13. The pushover file still shows the load as it was passed.
  write_level_points(files_, 1, 2, 3, 9.0e-15, d);  // below the single-precision 1e-14
  const std::string raw = "         2      0.50000000          -0.25000000           1.00000000E-03\n";
  EXPECT_EQ(pushover(),
            "         2      9.00000000E-15       0.50000000          -0.25000000           1.00000000E-03\n" +
                raw);
  EXPECT_EQ(stiffness(), raw);
}

TEST_F(PointFiles, ALevelNotConvergedAndASkippedDegreeOfFreedom) {
  // Level 2 is written as -2 on the pushover file with zeros for the load and the displacements.
  // The stiffness file keeps the level positive and has 1 in place 3, the degree of freedom passed
  // first.
  write_level_not_converged(files_, 3, 2, 3);
  // Writes one record for each of the two levels, with 1 in place 4 of six. These go to the
  // stiffness file only; the pushover file gains nothing.
  write_skipped_dof_points(files_, 4, 2, 6);
  EXPECT_EQ(pushover(),
            "        -2       0.0000000            0.0000000            0.0000000            0.0000000    \n"
            "        -2       0.0000000            0.0000000            0.0000000    \n");
  const std::string e4 =
      "       0.0000000            0.0000000            0.0000000            1.0000000            0.0000000"
      "            0.0000000    \n";
  EXPECT_EQ(stiffness(), "         2       0.0000000            0.0000000            1.0000000    \n"
                         "         1" + e4 + "         2" + e4);
}

TEST_F(PointFiles, RecordsReadBackBitForBitAndWriteAgainAlike) {
  const double kInf = std::numeric_limits<double>::infinity();
  // Values of at most nine significant digits come back as the same double; any other value comes back as the
  // double of its printed digits, which prints the same record again.
  const std::vector<std::vector<double>> records = {
      {1.0e-100, -1.5e200, 0.0, 1.0, 123456789.0, 9.99999982e-15, 0.1},
      {2.5e-308, 4.9e-324, -1.0e+300, 99999999.5, 1.0e-5},
      {1.0 / 3.0, -2.0 / 3.0, 1.0e100 / 7.0, -kInf},
      {},
  };
  for (std::size_t r = 0; r < records.size(); ++r) {
    // The levels run from -1 to 2, so a negative level and a zero one make the round trip too.
    write_point_record(files_, kPushoverPointFile, static_cast<int32_t>(r) - 1, records[r]);
  }
  const std::string text = pushover();

  // pushover() closed the channel to read the text, so it is opened again here for the reader.
  ASSERT_EQ(files_.open(kPushoverPointFile, pushover_path()), 0);
  ListReader reader(files_, kPushoverPointFile, RealRange::kAnyDouble);
  for (std::size_t r = 0; r < records.size(); ++r) {
    SCOPED_TRACE(r);
    std::vector<double> back(records[r].size());
    // No record has level 99, so a level the reader failed to set would be noticed.
    int32_t level = 99;
    ASSERT_TRUE(read_point_record(reader, level, back));
    EXPECT_EQ(level, static_cast<int32_t>(r) - 1);
    // Only the first two records keep to nine significant digits. A third is cut when it is
    // printed, so the later records are checked through their text at the end.
    if (r < 2) {
      for (std::size_t k = 0; k < back.size(); ++k) {
        // Comparing the bits allows no tolerance and would also tell 0.0 from -0.0.
        EXPECT_EQ(std::bit_cast<uint64_t>(back[k]), std::bit_cast<uint64_t>(records[r][k])) << records[r][k];
      }
    }
    write_point_record(files_, kStiffnessPointFile, level, back);
  }
  int32_t level = 0;
  double extra = 0.0;
  // Once the four records are used up, a further read must report the end of the file and not an
  // error.
  EXPECT_EQ(read_point_record(reader, level, std::span<double>(&extra, 1)).kind, ReadResult::kEnd);
  // The values read back, written to the other file, must give the same text as the first writing.
  // This covers the rounded values, the infinity and the record without values.
  EXPECT_EQ(stiffness(), text);
}

}  // namespace point_files_test
}  // namespace
}  // namespace quorl
