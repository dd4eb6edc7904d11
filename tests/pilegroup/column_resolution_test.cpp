// What solves of a stiffness level at closures a decade apart say of the finer one's error: on one vertical pile
// row at the origin of the plane model, where the heads move by hypot(axial, lateral) of the cap displacement.
#include "pilegroup/column_resolution.h"

#include <gtest/gtest.h>

#include <vector>

#include "pilegroup/row_group_fixture.h"

namespace quorl {
namespace {
namespace column_resolution_test {

class ColumnResolution : public test::RowGroupFixture {
 protected:
  void SetUp() override {
    RowGroupFixture::SetUp();
    rows({{0.0}});
  }
  // A cap displacement that moves the heads laterally by `lateral`.
  static CapVector moved(double lateral) { return CapVector{0.0, lateral, 0.0, 0.0, 0.0, 0.0}; }
};

// Heads moving 1e-6 in the finer solve (closed to 1e-10, the coarser to 1e-9): the difference over the error's
// least fall less one (half of it) against a hundredth of the movement; two solves under a hundredth of the finer
// closure apart stopped at one state; no evidence where the finer closure is over a fifth of the movement, or the
// two carried different parts of the level.
TEST_F(ColumnResolution, APairOfSolvesJudgesTheFinerOneOnlyWhereItMoved) {
  const struct {
    const char* what;
    double difference, coarse_carried, fine_tolerance;
    PairReading reading;
  } cases[] = {
      {"half the difference within a hundredth", 1.9e-8, 1.0, 1e-10, PairReading::kResolved},
      {"half the difference beyond a hundredth", 2.1e-8, 1.0, 1e-10, PairReading::kUnresolved},
      {"one state: nothing said", 0.9e-12, 1.0, 1e-10, PairReading::kStuck},
      {"the same state, closures near the movement", 0.0, 1.0, 3e-7, PairReading::kNoEvidence},
      {"different parts carried", 1e-9, 0.5, 1e-10, PairReading::kNoEvidence},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const double movement = 1e-6;
    EXPECT_EQ(read_pair(*ctx_, moved(movement + c.difference), c.coarse_carried, 10.0 * c.fine_tolerance,
                        moved(movement), 1.0, c.fine_tolerance, movement),
              c.reading);
  }
}

// Three solves a decade apart each: the finest one's error is the last difference over the fall the two
// differences show, less one, the fall believed up to threefold. A fall of 1.5 leaves twice the last difference,
// one of 10 is taken as 3: half of it.
TEST_F(ColumnResolution, ThreeSolvesJudgeTheFinestByTheFallTheyShow) {
  const struct {
    const char* what;
    double first, last;  // the differences, coarsest to middle and middle to finest
    PairReading reading;
  } cases[] = {
      {"a fast fall, taken as threefold", 2e-7, 1.9e-8, PairReading::kResolved},
      {"a fast fall, the last difference beyond two hundredths", 2e-7, 2.1e-8, PairReading::kUnresolved},
      {"a slow fall: the last difference over two thirds", 7.5e-9, 4.5e-9, PairReading::kResolved},
      {"a slow fall beyond", 9e-9, 6e-9, PairReading::kUnresolved},
      {"no fall", 5e-9, 5e-9, PairReading::kUnresolved},
      {"the finest stays: closed", 5e-9, 0.0, PairReading::kStuck},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const double movement = 1e-6;
    EXPECT_EQ(read_three(*ctx_, moved(movement + c.last + c.first), 1.0, moved(movement + c.last), 1.0,
                         moved(movement), 1.0, 1e-10, movement),
              c.reading);
  }
}

}  // namespace column_resolution_test
}  // namespace
}  // namespace quorl
