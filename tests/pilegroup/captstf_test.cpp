// The target line of the group stiffness report.
#include "pilegroup/captstf.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/channels.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace captstf_test {

// Runs TARGOUT once per case into a fresh results file and compares the whole file with the
// expected text, so a stray blank or newline fails too. Displacements carry the length label and
// rotations none; degree of freedom 3 is displacement Z in 3-D but rotation Z in 2-D.
TEST(Targout, LabelAndLengthLabelByDegreeOfFreedom) {
  struct Case {
    double mode, d;
    int dimension;
    std::string line;  // empty: nothing written
  };
  // These figures must match the 1.25 and 1.5 passed to the call below. For d of 0 or 7 only the
  // computed part is expected, so the line starts at its comma.
  const std::string target = "  TARGET =      1.50000", computed = " , COMPUTED =      1.25000";
  const Case cases[] = {
      {1.0, 1.0, 3, "       DISPLACEMENT X," + target + " IN" + computed + " IN \n"},
      {2.0, 2.9, 2, "       DISPLACEMENT Y," + target + " IN" + computed + " IN \n"},  // truncated to 2
      {1.0, 3.0, 3, "       DISPLACEMENT Z," + target + " IN" + computed + " IN \n"},
      {1.0, 3.0, 2, "           ROTATION Z," + target + computed + " \n"},
      {1.0, 4.0, 3, "           ROTATION X," + target + computed + " \n"},
      {1.0, 5.0, 3, "           ROTATION Y," + target + computed + " \n"},
      {1.0, 6.0, 2, "           ROTATION Z," + target + computed + " \n"},
      {1.0, 0.0, 3, computed + " IN \n"},
      {1.0, 7.0, 3, computed + " \n"},
      {0.0, 1.0, 3, ""},
  };
  UnitLabels labels;
  labels.length_internal_short = "IN";
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::string path = (dir / "results.txt").string();
    FileLayer files;
    ASSERT_EQ(files.open(kResultsFile, path), 0);
    Array1<double, kMaxStiffnessData> L{};
    // Mode and degree of freedom go in the two entries just after the index 4 passed to the call.
    L(5) = c.mode;
    L(6) = c.d;
    TARGOUT(files, kResultsFile, labels, 4, c.dimension, 1.25, 1.5, L);
    // Closed before reading, so that buffered output has reached the file.
    files.close(kResultsFile);
    EXPECT_EQ(test::read_file(path), c.line) << c.d << ' ' << c.dimension;
  }
}

}  // namespace captstf_test
}  // namespace
}  // namespace quorl
