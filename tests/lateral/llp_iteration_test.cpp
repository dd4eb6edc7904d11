// The pass loop of the laterally loaded pile: closure on the second pass of a linear soil, the pass limit and a
// zero tolerance ending in non-closure, a pass with a deflection that is not finite ending it at once, a soil
// update that stops the loop, a softening soil closing on its own secant moduli in two planes; and the
// non-closure warning on its files.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "frame/channels.h"
#include "lateral/llp_iteration.h"
#include "loadtransfer/transfer_fixture.h"

namespace quorl {
namespace {
namespace llp_iteration_test {

constexpr int kIncrements = 100;
constexpr double kH = 12.0;
constexpr double kEI = 1.0e10;
const double kSubgrade = 4.0 * kEI * std::pow(8.0 / (kIncrements * kH), 4);

// Two fixed-head planes of one pile; the soil modulus softens with the resultant deflection as
// Es = k / (1 + rho / y0), or stays k when y0 is 0.
struct Pile {
  std::array<BeamColumnPlane, 2> work{};
  std::array<NodeValues, 2> yold{};
  NodeValues EI{}, P{}, q{}, Es{};
  double y0 = 0.0;
  int updates = 0;
  bool poison = false;  // the first pass gives a deflection that is not a number
  bool stop = false;    // the soil update reports a failure

  Pile(double v1, double v2) {
    for (int i = 3; i <= kIncrements + 6; ++i) EI(i) = kEI;
    for (int i = 4; i <= kIncrements + 4; ++i) Es(i) = kSubgrade;
    beam_column_head_rows(work[0], {2, v1, 0.0, 0.0}, kH, kEI);
    beam_column_head_rows(work[1], {2, v2, 0.0, 0.0}, kH, kEI);
  }
  void before_pass() {}
  void after_pass() {
    if (poison) work[1].y(50) = std::numeric_limits<double>::quiet_NaN();
  }
  bool update_soil() {
    ++updates;
    if (stop) return false;
    for (int i = 4; i <= kIncrements + 4; ++i) {
      const double rho = std::hypot(work[0].y(i), work[1].y(i));
      Es(i) = y0 > 0.0 ? kSubgrade / (1.0 + rho / y0) : kSubgrade;
    }
    return true;
  }
  LlpOutcome run(int32_t limit, double tolerance, int32_t& counter, double at_limit = 0.0) {
    std::array<LlpPlane, 2> planes{{{&work[0], &yold[0], &EI, &P, &q}, {&work[1], &yold[1], &EI, &P, &q}}};
    return llp_iterate(limit, tolerance, kIncrements, kH, std::span<LlpPlane>(planes), Es, *this, counter, at_limit);
  }
};

TEST(LlpIteration, OutcomesAndPassCounts) {
  struct Case {
    const char* what;
    double y0;
    bool poison, stop;
    int32_t limit;
    double tolerance;
    LlpOutcome outcome;
    int32_t counter, updates;
    double at_limit = 0.0;
  };
  const Case cases[] = {
      {"linear soil closes on pass 2", 0.0, false, false, 50, 1e-6, LlpOutcome::kClosed, 2, 1},
      {"a limit of 1 never closes", 0.0, false, false, 1, 1e-6, LlpOutcome::kNoClosure, 2, 0},
      {"tolerance 0 never closes", 0.0, false, false, 5, 0.0, LlpOutcome::kNoClosure, 6, 4},
      {"not a number ends at once", 0.0, true, false, 50, 1e-6, LlpOutcome::kNoClosure, 1, 0},
      {"a failed soil update stops", 0.0, false, true, 50, 1e-6, LlpOutcome::kStopped, 2, 1},
      // A closure finer than the passes reach: at the limit, the coarser one closes them.
      {"tolerance 0 closes at the limit on a coarser one", 0.0, false, false, 5, 0.0, LlpOutcome::kClosed, 6, 4, 1e-6},
      {"a limit of 1 still never closes", 0.0, false, false, 1, 0.0, LlpOutcome::kNoClosure, 2, 0, 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pile pile(0.3, 0.4);
    pile.y0 = c.y0;
    pile.poison = c.poison;
    pile.stop = c.stop;
    int32_t counter = 0;
    EXPECT_EQ(pile.run(c.limit, c.tolerance, counter, c.at_limit), c.outcome);
    EXPECT_EQ(counter, c.counter);
    EXPECT_EQ(pile.updates, c.updates);
  }
}

TEST(LlpIteration, SofteningSoilClosesOnItsOwnSecantModuli) {
  const double y0 = 0.2;
  Pile pile(0.3, 0.4);
  pile.y0 = y0;
  int32_t counter = 0;
  ASSERT_EQ(pile.run(100, 1e-9, counter), LlpOutcome::kClosed);
  EXPECT_GT(counter, 3);
  // The closing pass used the moduli of the deflections it reproduced.
  for (int i = 4; i <= kIncrements + 4; ++i) {
    const double rho = std::hypot(pile.work[0].y(i), pile.work[1].y(i));
    ASSERT_NEAR(pile.Es(i), kSubgrade / (1.0 + rho / y0), 1e-6 * kSubgrade) << i;
  }
  // One modulus for both planes: the deflected shapes stay in proportion to the head deflections.
  for (int i = 4; i <= kIncrements + 4; ++i) ASSERT_NEAR(0.4 * pile.work[0].y(i), 0.3 * pile.work[1].y(i), 1e-12);
  // Softer soil than the linear one carries less shear.
  Pile linear(0.3, 0.4);
  ASSERT_EQ(linear.run(100, 1e-9, counter), LlpOutcome::kClosed);
  EXPECT_LT(beam_column_head_shear(kIncrements, kH, pile.Es, pile.work[0].y, pile.q),
            beam_column_head_shear(kIncrements, kH, linear.Es, linear.work[0].y, linear.q));
}

// Written by hand from the layout: two empty lines, 5X, "** WARNING **  ", "NO CLOSURE OF A LLP AFTER ", I5,
// 2X, "ITERATIONS", 10X, "PILE GROUP", I5.
class LlpWarning : public test::TransferFixture {};

TEST_F(LlpWarning, GoesToResultsOnlyForTotalLoadOutsidePushover) {
  const std::string unit =
      "\n\n     ** WARNING **  NO CLOSURE OF A LLP AFTER    25  ITERATIONS          PILE GROUP   12\n";
  ctx_->case_control.max_pile_iterations = 25;
  struct Case {
    int32_t kind, pushover;
    bool results;
  };
  const Case cases[] = {{0, 0, true}, {-1, 0, true}, {3, 0, false}, {0, 1, false}};
  std::string results, runtime;
  RowLog log(12);
  for (const Case& c : cases) {
    ctx_->case_control.analysis_kind = c.kind;
    ctx_->case_control.pushover_step = c.pushover;
    llp_no_closure_warning(*ctx_, LogSink(log, 12), 12);
    if (c.results) results += unit;
    runtime += unit;
  }
  log.flush(ctx_->files);
  EXPECT_EQ(file(kResultsFile, "results.txt"), results);
  EXPECT_EQ(file(kRuntimeFile, "runtime.txt"), runtime);
}

}  // namespace llp_iteration_test
}  // namespace
}  // namespace quorl
