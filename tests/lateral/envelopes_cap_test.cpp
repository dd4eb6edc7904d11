// The cap recorders and the clears before a series: the cap bounds follow the envelope rule in the elements of
// their model; a clear zeroes the bounds of the run's rows only and leaves the current values and the first-load
// flag alone; after a clear, a series of one load holds that load as both bounds.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>

#include "lateral/envelopes.h"

namespace quorl {
namespace {
namespace envelopes_cap_test {

constexpr int kRows = 3;           // the run's rows
constexpr int kSlots = kRows + 2;  // the cap's pseudo-row and one more stay out of reach
constexpr double kMark = -777.0;

using V6 = std::array<double, 6>;
using V3 = std::array<double, 3>;

class CapEnvelopes : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    ctx_->options.pile_rows = kRows;
    NodeEnvelope& nodes = ctx_->arrays.node_env;
    for (Table3<double>* t : {&nodes.minimum, &nodes.maximum, &nodes.current}) {
      ASSERT_TRUE(t->allocate(kSlots, kMaxNodes, kResultQuantities));
      for (int r = 1; r <= kSlots; ++r)
        for (int k = 1; k <= kMaxNodes; ++k)
          for (int q = 1; q <= kResultQuantities; ++q) (*t)(r, k, q) = kMark;
    }
    PileTopEnvelope& tops = ctx_->arrays.pile_top;
    for (auto* set : {&tops.minimum, &tops.maximum, &tops.current}) {
      for (Table2<double>& t : *set) {
        ASSERT_TRUE(t.allocate(kSlots, kPileTopValues));
        for (int r = 1; r <= kSlots; ++r)
          for (int v = 1; v <= kPileTopValues; ++v) t(r, v) = kMark;
      }
    }
    for (Array1<double, 6>* v : cap_vectors()) v->fill(kMark);
  }

  std::array<Array1<double, 6>*, 4> cap_vectors() {
    CapEnvelope& c = ctx_->cap_envelope;
    return {&c.max_load, &c.max_displacement, &c.min_load, &c.min_displacement};
  }

  std::unique_ptr<RunContext> ctx_;
};

TEST_F(CapEnvelopes, ThreeDimensionalSeriesSetsThenWidens) {
  // Load j of a load's scale s is s * j, displacement j is s * (10 + j) / 1000; both bounds move independently.
  struct Load {
    double scale;
    int flag;
    double lo, hi;
  };
  const Load loads[] = {
      {-2.0, 1, -2.0, -2.0},  // first load: both bounds, though negative and the bounds hold other values
      {3.0, 2, -2.0, 3.0},    // above
      {1.0, 3, -2.0, 3.0},    // inside: nothing moves
      {-4.0, 4, -4.0, 3.0},   // below
      {0.5, 1, 0.5, 0.5},     // the flag back at 1: a new series starts from this load alone
  };
  for (const Load& l : loads) {
    ctx_->state.first_load = l.flag;
    V6 load{}, displacement{};
    for (int j = 1; j <= 6; ++j) {
      load[j - 1] = l.scale * j;
      displacement[j - 1] = l.scale * (10 + j) / 1000.0;
    }
    ENVCP(*ctx_, ctx_->cap_envelope, load, displacement);
    const CapEnvelope& c = ctx_->cap_envelope;
    // Every element grows with the scale, so its bounds are those of the smallest and the largest scale.
    for (int j = 1; j <= 6; ++j) {
      EXPECT_EQ(c.min_load(j), l.lo * j) << l.scale << ' ' << j;
      EXPECT_EQ(c.max_load(j), l.hi * j) << l.scale << ' ' << j;
      EXPECT_EQ(c.min_displacement(j), l.lo * (10 + j) / 1000.0) << l.scale << ' ' << j;
      EXPECT_EQ(c.max_displacement(j), l.hi * (10 + j) / 1000.0) << l.scale << ' ' << j;
    }
    EXPECT_EQ(ctx_->state.first_load, l.flag);
  }
}

TEST_F(CapEnvelopes, TwoDimensionalTouchesThreeElements) {
  ctx_->state.first_load = 1;
  ENVCP2D(*ctx_, ctx_->cap_envelope, V3{5.0, -6.0, 7.0}, V3{0.01, -0.02, 0.003});
  ctx_->state.first_load = 2;
  ENVCP2D(*ctx_, ctx_->cap_envelope, V3{-5.0, -1.0, 8.0}, V3{0.02, -0.03, 0.001});
  const CapEnvelope& c = ctx_->cap_envelope;
  const double min_load[] = {-5.0, -6.0, 7.0}, max_load[] = {5.0, -1.0, 8.0};
  const double min_disp[] = {0.01, -0.03, 0.001}, max_disp[] = {0.02, -0.02, 0.003};
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(c.min_load(j), min_load[j - 1]) << j;
    EXPECT_EQ(c.max_load(j), max_load[j - 1]) << j;
    EXPECT_EQ(c.min_displacement(j), min_disp[j - 1]) << j;
    EXPECT_EQ(c.max_displacement(j), max_disp[j - 1]) << j;
  }
  for (Array1<double, 6>* v : cap_vectors())
    for (int j = 4; j <= 6; ++j) EXPECT_EQ((*v)(j), kMark) << j;
}

struct ClearCase {
  const char* name;
  void (*clear)(RunContext&);
  int rows;      // the run's rows
  int values;    // pile-top values cleared
  int elements;  // cap elements cleared
};

void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }

class Clears : public CapEnvelopes, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(Clears, BoundsOfTheRunsRowsOnly) {
  const ClearCase& c = GetParam();
  ctx_->options.pile_rows = c.rows;
  for (int flag : {1, 3}) {
    ctx_->state.first_load = flag;
    c.clear(*ctx_);
    EXPECT_EQ(ctx_->state.first_load, flag);
  }
  const NodeEnvelope& nodes = ctx_->arrays.node_env;
  for (int r = 1; r <= kSlots; ++r) {
    const double bound = r <= c.rows ? 0.0 : kMark;
    for (int k = 1; k <= kMaxNodes; ++k) {
      for (int q = 1; q <= kResultQuantities; ++q) {
        ASSERT_EQ(nodes.minimum(r, k, q), bound) << r << ' ' << k << ' ' << q;
        ASSERT_EQ(nodes.maximum(r, k, q), bound) << r << ' ' << k << ' ' << q;
        ASSERT_EQ(nodes.current(r, k, q), kMark) << r << ' ' << k << ' ' << q;
      }
    }
  }
  PileTopEnvelope& tops = ctx_->arrays.pile_top;
  for (int set : {kGlobalAxes, kPileAxes}) {
    const auto s = static_cast<std::size_t>(set);
    for (int r = 1; r <= kSlots; ++r) {
      for (int v = 1; v <= kPileTopValues; ++v) {
        const double bound = r <= c.rows && v <= c.values ? 0.0 : kMark;
        EXPECT_EQ(tops.minimum[s](r, v), bound) << set << ' ' << r << ' ' << v;
        EXPECT_EQ(tops.maximum[s](r, v), bound) << set << ' ' << r << ' ' << v;
        EXPECT_EQ(tops.current[s](r, v), kMark) << set << ' ' << r << ' ' << v;
      }
    }
  }
  for (Array1<double, 6>* v : cap_vectors())
    for (int j = 1; j <= 6; ++j) EXPECT_EQ((*v)(j), j <= c.elements ? 0.0 : kMark) << j;
}

INSTANTIATE_TEST_SUITE_P(Envelopes, Clears,
                         ::testing::Values(ClearCase{"ThreeDimensional", ENVCLR, kRows, 13, 6},
                                           ClearCase{"TwoDimensional", ENVCLR2D, kRows, 7, 3},
                                           ClearCase{"OneRow", ENVCLR, 1, 13, 6},
                                           ClearCase{"NoRows", ENVCLR2D, 0, 7, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(CapEnvelopes, SingleLoadSeriesHoldsThatLoadAsBothBounds) {
  // A cleared series of one load of mixed signs: the clear's zeros must not survive as a bound on either side.
  ctx_->state.first_load = 1;
  ENVCLR(*ctx_);
  const V6 load{-10.0, 20.0, -30.0, 40.0, -50.0, 60.0}, displacement{0.1, -0.2, 0.3, -0.4, 0.5, -0.6};
  ENVCP(*ctx_, ctx_->cap_envelope, load, displacement);
  const V6 gd{-1, 2, -3, 4, -5, 6}, ld{7, -8, 9, -10, 11, -12}, gf{-13, 14, -15, 16, -17, 18},
      lf{19, -20, 21, -22, 23, -24};
  ENVTOP(*ctx_, ctx_->arrays.pile_top, 2, -25.0, gd, ld, gf, lf);
  auto rec = std::make_unique<PileResultRecord>();
  for (int q = 1; q <= kResultQuantities; ++q)
    for (int k = 1; k <= kMaxNodes; ++k) rec->operator()(q)(k) = (q % 2 == 0 ? -1.0 : 1.0) * (q + k);
  ENVNOD(*ctx_, ctx_->arrays.node_env, 2, 9, *rec);

  const CapEnvelope& c = ctx_->cap_envelope;
  for (int j = 1; j <= 6; ++j) {
    EXPECT_EQ(c.min_load(j), load[j - 1]);
    EXPECT_EQ(c.max_load(j), load[j - 1]);
    EXPECT_EQ(c.min_displacement(j), displacement[j - 1]);
    EXPECT_EQ(c.max_displacement(j), displacement[j - 1]);
  }
  const PileTopEnvelope& tops = ctx_->arrays.pile_top;
  for (int set : {kGlobalAxes, kPileAxes}) {
    const auto s = static_cast<std::size_t>(set);
    for (int v = 1; v <= kPileTopValues; ++v) {
      EXPECT_EQ(tops.minimum[s](2, v), tops.current[s](2, v)) << set << ' ' << v;
      EXPECT_EQ(tops.maximum[s](2, v), tops.current[s](2, v)) << set << ' ' << v;
    }
    EXPECT_EQ(tops.minimum[s](2, 13), -25.0);
  }
  const NodeEnvelope& nodes = ctx_->arrays.node_env;
  for (int k = 4; k <= 9; ++k) {
    for (int q = 1; q <= kResultQuantities; ++q) {
      const double value = (q % 2 == 0 ? -1.0 : 1.0) * (q + k);
      EXPECT_EQ(nodes.minimum(2, k, q), value) << k << ' ' << q;
      EXPECT_EQ(nodes.maximum(2, k, q), value) << k << ' ' << q;
    }
  }
}

}  // namespace envelopes_cap_test
}  // namespace
}  // namespace quorl
