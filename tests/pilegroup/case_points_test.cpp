// The points of a load case by its analysis kind, and of a combination.
#include "pilegroup/case_points.h"

#include <gtest/gtest.h>

namespace quorl {
namespace {
namespace case_points_test {

// Runs a table of control settings through case_points, each row on its own CaseControl, and
// compares the result with the row's last number.
TEST(CasePoints, ByAnalysisKindPushoverAndModel) {
  const struct {
    const char* what;
    int kind, stiffness_count, pushover_flag, pushover_count, combination, dimension;
    // Includes the closing total load: four flagged pushover steps give 5, and stiffness counts 14
    // and 17 under kinds 11 and 12 give 3 and 6, the count less 11.
    int points;
  } cases[] = {
      {"the total load", 0, 0, 0, 0, 0, 3, 1},
      {"a negative kind is the total load", -2, 5, 0, 0, 0, 3, 1},
      {"pushover steps then the total load", 0, 0, 1, 4, 0, 3, 5},
      {"a pushover count without the flag", 0, 0, 0, 4, 0, 3, 1},
      {"six degrees of freedom then the total load", 1, 3, 0, 0, 0, 3, 7},
      {"three degrees of freedom in the plane model", 10, 3, 0, 0, 0, 2, 4},
      {"target levels then the total load", 11, 14, 0, 0, 0, 3, 3},
      {"target levels in the plane model", 12, 17, 0, 0, 0, 2, 6},
      {"a combination", 0, 0, 1, 4, 2, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CaseControl cc;
    cc.analysis_kind = c.kind;
    cc.stiffness_count = c.stiffness_count;
    cc.pushover_flag = c.pushover_flag;
    cc.pushover_count = c.pushover_count;
    // A nonzero combination outweighs the pushover fields: the last row expects 1, where the same
    // flag and count without it give 5.
    cc.current_combination = c.combination;
    EXPECT_EQ(case_points(cc, c.dimension), c.points);
  }
}

}  // namespace case_points_test
}  // namespace
}  // namespace quorl
