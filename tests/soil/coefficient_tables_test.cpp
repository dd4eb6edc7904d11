// The coefficient tables read at the pile diameter of the row's pile type.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "frame/workarrays.h"
#include "soil/soil_lookup.h"

namespace quorl {
namespace {
namespace coefficient_tables_test {

TEST(CoefficientTablesByDiameter, NormaliseByTheDiameterOfThePileTypeAtTheDepth) {
  auto ctx = std::make_unique<RunContext>();
  Status s = 0;
  ALLOCA(*ctx, s);
  ASSERT_EQ(s, 0);
  // Row 2 with its head at 5 and the ground level at 25; a pile of diameter 10, 100 long.
  ctx->arrays.row.head_level(2) = 5.0;
  ctx->arrays.layer_nodes.ground_below_head(2) = 25.0;
  ctx->sections.type_count = 1;
  PileTypeSections& t = ctx->sections.type(1);
  t.sections = 1;
  t.length = 100.0;
  t.bottom(1) = 100.0;
  t.diameter.top(1) = 10.0;
  t.diameter.bottom(1) = 10.0;
  EXPECT_EQ(CFTAB1(*ctx, 2, 1, 25.0 + 25.0), 0.5699999928474426);
  EXPECT_EQ(CFTAB1(*ctx, 2, 1, 25.0 + 70.0), static_cast<double>(0.6f));
  EXPECT_EQ(CFTAB2(*ctx, 2, 1, 25.0 + 5.0), 0.24499999731779099);
  const std::array<double, 10> values = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::array<double, 10> depths = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_DOUBLE_EQ(CFTABU(*ctx, 2, 1, 25.0 + 35.0, values, depths), 3.5);
  // Tapered from 10 to 30: the diameter at the depth, 19 at 45 below the head.
  t.diameter.bottom(1) = 30.0;
  EXPECT_DOUBLE_EQ(CFTABU(*ctx, 2, 1, 50.0, values, depths), 25.0 / 19.0);
}

}  // namespace coefficient_tables_test
}  // namespace
}  // namespace quorl
