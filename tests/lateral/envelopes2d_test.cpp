// The pile-top recorder of the two-dimensional model: each of its thirteen values lands in its place of the
// global or the pile-axes set (seven values each, the stress in both), the envelope rule holds, and nothing
// outside values 1..7 of the row moves.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "lateral/envelopes.h"

namespace quorl {
namespace {
namespace envelopes2d_test {

constexpr int kRows = 3;
constexpr int kRow = 2;
constexpr double kUntouched = -777.0;

class Envelopes2d : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    ctx_->options.pile_rows = kRows;
    for (int s = 0; s < 2; ++s) {
      for (auto* set : {&tops_.minimum, &tops_.maximum, &tops_.current}) {
        Table2<double>& t = (*set)[static_cast<std::size_t>(s)];
        ASSERT_TRUE(t.allocate(kRows + 1, kPileTopValues));
        for (int r = 1; r <= kRows + 1; ++r)
          for (int v = 1; v <= kPileTopValues; ++v) t(r, v) = kUntouched;
      }
    }
  }

  // Argument j (1..13 after the row) is j times the load's scale.
  void record(double scale, int first_load) {
    ctx_->state.first_load = first_load;
    const double s = scale;
    ENVTOP2D(*ctx_, tops_, kRow, 1 * s, 2 * s, 3 * s, 4 * s, 5 * s, 6 * s, 7 * s, 8 * s, 9 * s, 10 * s, 11 * s,
             12 * s, 13 * s);
  }

  // Expects (min, max, current) = (lo, hi, now) times the argument each value comes from, and the marker
  // everywhere else.
  void expect(double lo, double hi, double now) {
    // The argument that feeds value v of each set: global X, Y, rotation, forces X, Y, moment, stress; local
    // axial, lateral, rotation, axial and lateral force, moment, stress.
    const std::array<std::array<int, 7>, 2> from{{{1, 2, 3, 7, 8, 9, 13}, {4, 5, 6, 10, 11, 12, 13}}};
    for (int set : {kGlobalAxes, kPileAxes}) {
      const auto s = static_cast<std::size_t>(set);
      for (int r = 1; r <= kRows + 1; ++r) {
        for (int v = 1; v <= kPileTopValues; ++v) {
          const bool in = r == kRow && v <= 7;
          const double base = in ? from[s][static_cast<std::size_t>(v - 1)] : 0.0;
          EXPECT_EQ(tops_.minimum[s](r, v), in ? lo * base : kUntouched) << set << ' ' << r << ' ' << v;
          EXPECT_EQ(tops_.maximum[s](r, v), in ? hi * base : kUntouched) << set << ' ' << r << ' ' << v;
          EXPECT_EQ(tops_.current[s](r, v), in ? now * base : kUntouched) << set << ' ' << r << ' ' << v;
        }
      }
    }
  }

  std::unique_ptr<RunContext> ctx_;
  PileTopEnvelope tops_;
};

TEST_F(Envelopes2d, PileTopValuesInTheirPlacesOfBothSets) {
  struct Load {
    double scale;
    int flag;
    double lo, hi;
  };
  const Load loads[] = {
      {2.0, 1, 2.0, 2.0},    // first load of a series
      {-1.0, 2, -1.0, 2.0},  // below
      {3.0, 3, -1.0, 3.0},   // above
      {1.0, 4, -1.0, 3.0},   // inside: the current values only
      {0.5, 1, 0.5, 0.5},    // a new series starts from the load alone
  };
  for (const Load& l : loads) {
    SCOPED_TRACE(l.scale);
    record(l.scale, l.flag);
    expect(l.lo, l.hi, l.scale);
  }
}

}  // namespace envelopes2d_test
}  // namespace
}  // namespace quorl
