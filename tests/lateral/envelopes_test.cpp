// The envelope rule of the pile-top and node recorders: the first load of a series sets both bounds, later loads
// widen them, the current values are always the last load's, and nothing outside the row's nodes 4..last moves.
#include "lateral/envelopes.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorl {
namespace {
namespace envelopes_test {

constexpr int kRows = 3;
constexpr double kUntouched = -777.0;

class Envelopes : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    ctx_->options.pile_rows = kRows;
    for (Table3<double>* t : {&nodes_.minimum, &nodes_.maximum, &nodes_.current}) {
      ASSERT_TRUE(t->allocate(kRows + 1, kMaxNodes, kResultQuantities));
      for (int r = 1; r <= kRows + 1; ++r)
        for (int k = 1; k <= kMaxNodes; ++k)
          for (int q = 1; q <= kResultQuantities; ++q) (*t)(r, k, q) = kUntouched;
    }
    for (int s = 0; s < 2; ++s) {
      for (auto* set : {&tops_.minimum, &tops_.maximum, &tops_.current}) {
        Table2<double>& t = (*set)[static_cast<std::size_t>(s)];
        ASSERT_TRUE(t.allocate(kRows + 1, kPileTopValues));
        for (int r = 1; r <= kRows + 1; ++r)
          for (int v = 1; v <= kPileTopValues; ++v) t(r, v) = kUntouched;
      }
    }
  }

  // A record whose quantity q at node k is scale * (100 q + k).
  static void fill(PileResultRecord& rec, double scale) {
    for (int q = 1; q <= kResultQuantities; ++q)
      for (int k = 1; k <= kMaxNodes; ++k) rec(q)(k) = scale * (100.0 * q + k);
  }

  void nod(int row, int last, double scale, int first_load) {
    auto rec = std::make_unique<PileResultRecord>();
    fill(*rec, scale);
    ctx_->state.first_load = first_load;
    ENVNOD(*ctx_, nodes_, row, last, *rec);
  }

  // Expects (min, max, current) = (lo, hi, now) times (100 q + k) at nodes 4..last of `row` and the untouched
  // marker everywhere else in every row.
  void expect_nodes(int row, int last, double lo, double hi, double now) {
    for (int r = 1; r <= kRows + 1; ++r) {
      for (int k = 1; k <= kMaxNodes; ++k) {
        for (int q = 1; q <= kResultQuantities; ++q) {
          const bool in = r == row && k >= 4 && k <= last;
          const double base = 100.0 * q + k;
          ASSERT_EQ(nodes_.minimum(r, k, q), in ? lo * base : kUntouched) << r << ' ' << k << ' ' << q;
          ASSERT_EQ(nodes_.maximum(r, k, q), in ? hi * base : kUntouched) << r << ' ' << k << ' ' << q;
          ASSERT_EQ(nodes_.current(r, k, q), in ? now * base : kUntouched) << r << ' ' << k << ' ' << q;
        }
      }
    }
  }

  std::unique_ptr<RunContext> ctx_;
  NodeEnvelope nodes_;
  PileTopEnvelope tops_;
};

TEST_F(Envelopes, NodeSeriesSetsWidensAndOverwrites) {
  // Loads of one series on row 2 (last node 9): the first sets both bounds, later ones widen them on either
  // side, and a load inside the bounds changes only the current values.
  struct Load {
    double scale;
    int flag;
    double lo, hi;
  };
  const Load loads[] = {
      {2.0, 1, 2.0, 2.0},    // first load
      {3.0, 2, 2.0, 3.0},    // above
      {-1.0, 3, -1.0, 3.0},  // below
      {0.5, 4, -1.0, 3.0},   // inside
  };
  for (const Load& l : loads) {
    nod(2, 9, l.scale, l.flag);
    expect_nodes(2, 9, l.lo, l.hi, l.scale);
  }
  // A new series (flag back to 1) starts from the load alone, even inside the old bounds.
  nod(2, 9, 0.25, 1);
  expect_nodes(2, 9, 0.25, 0.25, 0.25);
}

TEST_F(Envelopes, NodeRangeByLastNode) {
  // A last node below 4 records nothing; a pile of no increments (last node 4) records the head only; the
  // largest pile reaches the last slot.
  const int lasts[] = {3, 0, -5};
  for (int last : lasts) {
    nod(1, last, 1.0, 1);
    expect_nodes(1, 3, 0.0, 0.0, 0.0);
  }
  nod(3, 4, -2.0, 1);
  expect_nodes(3, 4, -2.0, -2.0, -2.0);
}

TEST_F(Envelopes, NodeLargestPileReachesTheLastSlot) {
  nod(1, kMaxNodes, 1.5, 1);
  expect_nodes(1, kMaxNodes, 1.5, 1.5, 1.5);
}

TEST_F(Envelopes, PileTopValuesInTheirPlacesOfBothSets) {
  using V6 = std::array<double, 6>;
  auto record = [&](double s, int flag) {
    ctx_->state.first_load = flag;
    const V6 gd{1 * s, 2 * s, 3 * s, 4 * s, 5 * s, 6 * s}, ld{11 * s, 12 * s, 13 * s, 14 * s, 15 * s, 16 * s};
    const V6 gf{21 * s, 22 * s, 23 * s, 24 * s, 25 * s, 26 * s}, lf{31 * s, 32 * s, 33 * s, 34 * s, 35 * s, 36 * s};
    ENVTOP(*ctx_, tops_, 2, 99.0 * s, gd, ld, gf, lf);
  };
  // Value v of the global set is (v <= 6 ? v : v + 14) times the load's scale, 99 for the stress; the pile-axis
  // set is 10 more on the displacements and forces.
  auto expect = [&](double lo, double hi, double now) {
    for (int set : {kGlobalAxes, kPileAxes}) {
      const auto s = static_cast<std::size_t>(set);
      for (int r = 1; r <= kRows + 1; ++r) {
        for (int v = 1; v <= kPileTopValues; ++v) {
          double base = v == 13 ? 99.0 : v <= 6 ? v : v + 14.0;
          if (set == kPileAxes && v != 13) base += 10.0;
          const bool in = r == 2;
          EXPECT_EQ(tops_.minimum[s](r, v), in ? lo * base : kUntouched) << set << ' ' << r << ' ' << v;
          EXPECT_EQ(tops_.maximum[s](r, v), in ? hi * base : kUntouched) << set << ' ' << r << ' ' << v;
          EXPECT_EQ(tops_.current[s](r, v), in ? now * base : kUntouched) << set << ' ' << r << ' ' << v;
        }
      }
    }
  };
  record(2.0, 1);
  expect(2.0, 2.0, 2.0);
  record(-1.0, 2);
  expect(-1.0, 2.0, -1.0);
  record(1.0, 3);
  expect(-1.0, 2.0, 1.0);
  // While the flag stays 1 (points that do not step it) each load overwrites both bounds.
  record(0.5, 1);
  expect(0.5, 0.5, 0.5);
}

}  // namespace envelopes_test
}  // namespace
}  // namespace quorl
