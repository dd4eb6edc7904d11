// Axial solution for a prescribed head movement: the search closes on the head movement within the tolerance of
// its pass or gives up after 26 passes with the warning code, a pile without side friction carries its tip load
// unchanged and shortens elastically, the ends of the curve give a single pass, and each row starts from its own
// generated curve.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "loadtransfer/axsolv.h"
#include "loadtransfer/curve_echo.h"
#include "loadtransfer/transfer_walk.h"
#include "loadtransfer/tzprep.h"
#include "transfer_fixture.h"

namespace quorl {
namespace {
namespace axsolv_test {

using test::LayerValues;
using test::TransferFixture;
using test::TypeValues;

class Axsolv : public TransferFixture {
 protected:
  void SetUp() override {
    TransferFixture::SetUp();
    ASSERT_TRUE(work_.allocate());
  }

  void generate(int rows) {
    ctx_->options.generated_axial_rows = rows;
    for (int r = 1; r <= rows; ++r) ctx_->arrays.row_input.gen_axial_rows(r) = r;
    Status s = 0;
    echo_axial_curves(*ctx_, s);
    ASSERT_EQ(s, 0);
  }

  void solve(int row, double w) {
    movement_ = {};
    force_ = {};
    ctx_->state.lateral_warning = 0;
    Status s = 0;
    const LogSink log(ctx_->files);
    TZPREP(*ctx_, row, 1, w, s, work_, log);
    QWPREP(*ctx_, row, 1, w, s, work_, log);
    ASSERT_EQ(s, 0);
    end_ = AXSOLV(*ctx_, ctx_->state.lateral_warning, row, 1, w, s, movement_, force_, work_);
  }

  AxialTransferWork work_;
  NodeValues movement_, force_;
  TipSearchEnd end_;
};

TEST_F(Axsolv, PileWithoutSideFrictionCarriesItsTipLoadAndShortensElastically) {
  LayerValues soil;
  soil.tip = 100.0;
  layer(soil);
  TypeValues t;
  t.increments = 4;
  t.diameter = 24.0;
  type(t);
  row(1);
  generate(1);
  const double EA = t.E * t.area;
  const AxialCurveTable& c = ctx_->arrays.axial_curves;
  struct Case {
    double w;
    bool single;  // beyond the curve: one pass at its end tip movement
  };
  const Case cases[] = {{0.0, false}, {0.3, false}, {2.0, false}, {-0.001, false}, {-0.3, false},
                        {1e3, true},  {-1e3, true}};
  for (const Case& k : cases) {
    solve(1, k.w);
    const int n = t.increments;
    const double F = force_(4);
    const double head = movement_(4), tip = movement_(n + 4);
    EXPECT_EQ(ctx_->state.lateral_warning.load(), 0) << k.w;
    for (int slot = 4; slot <= n + 4; ++slot) {
      EXPECT_EQ(force_(slot), F) << k.w;
      EXPECT_NEAR(movement_(slot), tip + F * (n + 4 - slot) * (t.length / n) / EA, 1e-12) << k.w;
      if (k.w != 0.0) {
        EXPECT_EQ(std::signbit(movement_(slot)), k.w < 0.0);
      }
    }
    EXPECT_EQ(movement_(3), 0.0);
    EXPECT_EQ(movement_(n + 5), 0.0);
    if (k.single) {
      EXPECT_EQ(tip, k.w > 0 ? c.companion[2](1, 19) : c.companion[2](1, 1)) << k.w;
      EXPECT_NEAR(head, k.w > 0 ? c.companion[0](1, 19) : c.companion[0](1, 1), 1e-9) << k.w;
    } else if (k.w == 0.0) {
      EXPECT_EQ(head, 0.0);
      EXPECT_EQ(F, 0.0);
    } else {
      EXPECT_LE(std::abs(head - k.w), 1e-4 * std::abs(k.w)) << k.w;
    }
  }
}

// Two rows of one type whose ground lies at different depths below the head: the second row's curve must not
// steer the first row's search.
TEST_F(Axsolv, EachRowSearchesOnItsOwnGeneratedCurve) {
  LayerValues soil;
  soil.side = 2.0;
  soil.tip = 50.0;
  layer(soil);
  TypeValues t;
  t.increments = 20;
  t.diameter = 24.0;
  t.perimeter = 75.0;
  t.E = 4e6;
  t.area = 450.0;
  t.length = 600.0;
  type(t);
  row(1, 1, 0.0, 0.0, 1);
  row(2, 1, 0.0, 300.0, 2);
  generate(2);
  const AxialCurveTable& c = ctx_->arrays.axial_curves;
  for (int r = 1; r <= 2; ++r) {
    for (int p : {3, 12, 15, 18}) {
      const double w = c.displacement(r, p);
      solve(r, w);
      EXPECT_EQ(ctx_->state.lateral_warning.load(), 0) << r << " " << p;
      EXPECT_LE(std::abs(movement_(4) - w), 1e-3 * std::abs(w)) << r << " " << p;
      // The node curves differ from the curve's only near the head.
      EXPECT_NEAR(force_(4), c.load(r, p), 0.1 * std::abs(c.load(r, p))) << r << " " << p;
    }
  }
  // Between the two curves' largest compressions: within the stiffer row's curve, beyond the other's.
  const int stiff = c.displacement(1, 19) > c.displacement(2, 19) ? 1 : 2;
  ASSERT_NE(c.displacement(1, 19), c.displacement(2, 19));
  const double w = 0.5 * (c.displacement(1, 19) + c.displacement(2, 19));
  solve(stiff, w);
  EXPECT_LE(std::abs(movement_(4) - w), 1e-3 * w);
}

// The search on its own, with a walk whose head movement misses the target by a fixed share r at every tip
// movement: the tolerance of 1e-4 closes the first pass, from the twelfth pass on ten times the single-precision
// 1e-4 closes (a share of exactly 1e-3 lies above that, below the single-precision 1e-3), and otherwise the
// search gives up after 26 passes.
TEST(AxialSearch, ClosesWithinTheToleranceOfItsPassOrGivesUpAfterTwentySixPasses) {
  struct Case {
    double target, r;
    int passes;
    bool closed;
  };
  const Case cases[] = {
      {2.0, 0.5e-4, 1, true},    {2.0, 2e-4, 12, true},      {-2.0, 5e-4, 12, true},  {2.0, 1e-3, 26, false},
      {2.0, 0.01, 26, false},    {0.0, 0.5e-4, 1, true},     {0.0, 2e-4, 26, false},
  };
  for (const Case& c : cases) {
    int walks = 0;
    const HeadTipPoint lo{c.target - 1.0, c.target - 1.0}, hi{c.target + 1.0, c.target + 1.0};
    const TipSearchEnd end = search_tip_movement(c.target, 0.0, false, lo, hi, {}, [&](double, double, double) {
      ++walks;
      PassHeads h;
      // Away from 0 the share is relative; at a target of 0 the miss is r itself.
      h.Wc = c.target == 0.0 ? c.r : c.target * (1.0 + c.r);
      h.K = h.J = h.Wc;
      return h;
    });
    EXPECT_EQ(end.passes, c.passes) << c.target << " " << c.r;
    EXPECT_EQ(walks, c.passes);
    EXPECT_EQ(end.closed, c.closed) << c.target << " " << c.r;
  }
  // A start beyond the curve makes one pass at the given tip movement, whatever it reaches.
  double tip = 0.0;
  const TipSearchEnd single = search_tip_movement(5.0, -3.0, true, {}, {}, {}, [&](double a, double d, double w) {
    tip = w;
    EXPECT_EQ(a, 3.0);
    EXPECT_EQ(d, static_cast<double>(1e-6f));
    return PassHeads{};
  });
  EXPECT_EQ(single.passes, 1);
  EXPECT_FALSE(single.closed);
  EXPECT_EQ(tip, -3.0);
}

// Below the difference step the pass differentiates over half the tip movement; the first tip movement is the
// regula falsi of the bracket, a bracket of one head movement its middle.
TEST(AxialSearch, FirstPassStartsFromTheBracket) {
  struct Case {
    HeadTipPoint lo, hi;
    double target, w, d;
  };
  const Case cases[] = {{{0.0, 0.0}, {1.0, 4e-7}, 0.5, 2e-7, 1e-7},
                        {{0.0, 1.0}, {4.0, 3.0}, 1.0, 1.5, static_cast<double>(1e-6f)},
                        {{1.0, 1.0}, {1.0, 3.0}, 1.0, 2.0, static_cast<double>(1e-6f)}};
  for (const Case& c : cases) {
    (void)search_tip_movement(c.target, 0.0, false, c.lo, c.hi, {}, [&](double a, double d, double w) {
      EXPECT_DOUBLE_EQ(w, c.w);
      EXPECT_DOUBLE_EQ(a, c.w);
      EXPECT_DOUBLE_EQ(d, c.d);
      return PassHeads{c.target, c.target, c.target};
    });
  }
}

// A pile without side friction whose tip load jumps by J at a tip movement of 1 (L / EA = 1): no tip movement
// gives a head movement between 1 and 1 + J. The curve's point claims that the tip movement 1 ends at the target,
// which the head there misses by the share r. A target in that gap brings every pass back there (the bracket
// closes on it), so the share decides the outcome: within the late tolerance the search closes after twelve
// passes, else the pile warning code is 4, and the node values are those of the last pass either way. A target
// below the gap is reached below the jump, however wrong the curve's point.
TEST_F(Axsolv, SearchThatCannotCloseSetsTheWarningCode) {
  TypeValues t;
  t.increments = 1;
  type(t);
  row(1);
  ctx_->arrays.row.axial_curve(1) = -1;
  const double L = t.length, J = 0.01;
  work_.nodes = 2;
  work_.depth(1) = 0.0;
  work_.depth(2) = L;
  for (int k = 1; k <= 2; ++k) work_.points(k) = 10;
  work_.sections = 1;
  work_.extent(1) = 0.0;
  work_.extent(2) = L;
  work_.axial_stiffness(1) = work_.axial_stiffness(2) = L;
  // No double lies between the second point and the third: the jump has no slope to follow.
  const double qw[10][2] = {{0.0, 0.0},  {std::nextafter(1.0, 0.0), 0.0}, {1.0, J},  {10.0, J}, {20.0, J},
                            {30.0, J},   {40.0, J},                        {50.0, J}, {60.0, J}, {70.0, J}};
  for (int j = 1; j <= 10; ++j) {
    work_.tip_movement(j) = qw[j - 1][0];
    work_.tip_load(j) = qw[j - 1][1];
  }
  struct Case {
    double r;
    int32_t warning;
    bool in_gap;
  };
  const Case cases[] = {{0.5e-4, 0, true}, {5e-4, 0, true}, {1e-3, 4, true}, {0.02, 0, false}};
  // Held for the row, a second solution for the same head movement returns the first one's outcome.
  const AxialPreparedHold hold(work_, 1);
  for (int twice = 0; twice < 8; ++twice) {
    const Case& c = cases[twice / 2];
    const double target = (1.0 + J) / (1.0 + c.r);
    ctx_->transfer_curves.generated_axial_points = 3;
    AxialCurveTable& table = ctx_->arrays.axial_curves;
    const double H[3] = {0.0, target, 100.0}, T[3] = {0.0, 1.0, 100.0};
    for (int k = 1; k <= 3; ++k) {
      table.companion[0](1, k) = H[k - 1];
      table.companion[2](1, k) = T[k - 1];
    }
    movement_ = {};
    force_ = {};
    ctx_->state.lateral_warning = 0;
    AXSOLV(*ctx_, ctx_->state.lateral_warning, 1, 1, target, 0, movement_, force_, work_);
    EXPECT_EQ(ctx_->state.lateral_warning.load(), c.warning) << c.r;
    const double tip = c.in_gap ? 1.0 : target, load = c.in_gap ? J : 0.0;
    EXPECT_DOUBLE_EQ(movement_(5), tip) << c.r;
    EXPECT_DOUBLE_EQ(force_(5), load) << c.r;
    EXPECT_DOUBLE_EQ(movement_(4), tip + load) << c.r;
    EXPECT_DOUBLE_EQ(force_(4), load) << c.r;
  }
}

// The head force the cap iterations difference: wherever the search ends on another walk (the number of passes
// or the bracket changes) the walk's own head movement misses the prescribed one by another share of the
// tolerance; the returned force must still follow the head movement smoothly. Across each such switch,
// narrowed to an interval far below a difference step, the force changes by far less than the smallest step
// of the cap iterations would change it (a rotation of 1e-8 over a lever of 40 in), in compression and uplift.
// The walk itself must not jump either where a segment needs one pass more to close: every closed search counts.
TEST_F(Axsolv, HeadForceHasNoJumpWhereTheSearchEndsOnAnotherWalk) {
  LayerValues soil;
  soil.side = 2.0;
  soil.tip = 50.0;
  layer(soil);
  TypeValues t;
  t.increments = 20;
  t.diameter = 24.0;
  t.perimeter = 75.0;
  t.E = 4e6;
  t.area = 450.0;
  t.length = 600.0;
  type(t);
  row(1);
  generate(1);
  const double kStepEffect = 1e-8 * 40.0;  // in
  struct Point {
    double miss;  // the last walk's head movement minus the prescribed one
    double F;
    bool smooth;  // a closed search
  };
  const auto at = [&](double w) {
    solve(1, w);
    const PassHeads& h = end_.last;
    const bool smooth = ctx_->state.lateral_warning.load() == 0;
    // The head reaches the prescribed movement itself.
    if (smooth) {
      EXPECT_NEAR(movement_(4), w, 1e-12 * std::abs(w)) << w;
    }
    return Point{h.Wc - w, force_(4), smooth};
  };
  const AxialCurveTable& c = ctx_->arrays.axial_curves;
  int switches = 0;
  for (const int sign : {1, -1}) {
    const double from = std::abs(c.displacement(1, 10 + 2 * sign)), to = std::abs(c.displacement(1, 10 + 7 * sign));
    constexpr int kSteps = 400;
    const double ratio = std::pow(to / from, 1.0 / kSteps);
    double a = sign * from;
    Point pa = at(a);
    for (int i = 1; i <= kSteps; ++i) {
      const double b = sign * from * std::pow(ratio, i);
      const Point pb = at(b);
      // A switch: the miss changes by more than a smooth miss would over the step.
      if (std::abs(pb.miss - pa.miss) > 1e-3 * std::abs(b - a)) {
        double lo = a, hi = b;
        Point plo = pa, phi = pb;
        while (std::abs(hi - lo) > 1e-3 * kStepEffect) {
          const double mid = 0.5 * (lo + hi);
          const Point pm = at(mid);
          if (std::abs(pm.miss - plo.miss) > std::abs(phi.miss - pm.miss)) {
            hi = mid;
            phi = pm;
          } else {
            lo = mid;
            plo = pm;
          }
        }
        // A real switch: the walk the search stops at jumped by far more than the interval.
        if (std::abs(phi.miss - plo.miss) > 1e3 * std::abs(hi - lo) && plo.smooth && phi.smooth) {
          ++switches;
          const double stiffness = std::abs((pb.F - pa.F) / (b - a));
          EXPECT_LT(std::abs(phi.F - plo.F), 0.01 * stiffness * kStepEffect)
              << "at " << lo << ": the miss changes from " << plo.miss << " to " << phi.miss;
        }
      }
      a = b;
      pa = pb;
    }
  }
  EXPECT_GE(switches, 10);
}


// The search starts from the row's generated curve, whose walks end a little apart from the solution's (their
// segments are not carried to their fixed points): just beyond a point of the curve the solution's head at that
// point's tip movement may already lie past the target, and a search held by the point then stalled short of it,
// returning one walk's force for a whole range of head movements and jumping where the range ends. Sampled finely
// around every point of both branches of a stiff-clay pile's curve, the search closes everywhere and the force
// steps by no more than the curve's slope allows.
TEST_F(Axsolv, HeadForceFollowsTheHeadMovementAroundEveryPointOfTheCurve) {
  layer({.code = 2, .weight = 0.035, .cohesion = 10.0, .e50 = 0.007});
  type({.length = 300.0, .increments = 10, .diameter = 20.0, .area = 23.06, .E = 2.9e7, .perimeter = 62.83});
  row(1);
  generate(1);
  const AxialCurveTable& c = ctx_->arrays.axial_curves;
  const auto H = [&](int k) { return c.displacement(1, k); };
  const auto slope = [&](int k) { return std::abs((c.load(1, k + 1) - c.load(1, k)) / (H(k + 1) - H(k))); };
  constexpr int kSamples = 200;
  constexpr double kSpan = 0.03;  // share of the point's head movement sampled on each side
  int closed = 0;
  for (int k = 2; k <= 18; ++k) {
    if (k == 10) continue;
    // The curve flattens away from the origin: its steepest stretch near the point is the one nearer the origin.
    const double steepest = k > 10 ? slope(k - 1) : slope(k);
    const double from = H(k) * (1.0 - kSpan), step = 2.0 * kSpan * H(k) / kSamples;
    double before = 0.0;
    for (int i = 0; i <= kSamples; ++i) {
      const double w = from + i * step;
      solve(1, w);
      closed += ctx_->state.lateral_warning.load() == 0;
      EXPECT_EQ(ctx_->state.lateral_warning.load(), 0) << "point " << k << " at " << w;
      if (i > 0) {
        EXPECT_LE(std::abs(force_(4) - before), 3.0 * steepest * std::abs(step))
            << "point " << k << " from " << w - step << " to " << w;
      }
      before = force_(4);
    }
  }
  EXPECT_EQ(closed, 16 * (kSamples + 1));
}

// The solution as the load-transfer walk gives it, one walk after another on the node curves read afresh at every
// pass: the solution's own walks must give these values to the bit.
TipSearchEnd walked_solution(const RunContext& ctx, int32_t row, int32_t type, double target, bool& converged,
                             NodeValues& movement, NodeValues& force, const AxialTransferWork& work) {
  const WalkSetup setup = axial_solution_walk(ctx, row, type);
  const int curve = -ctx.arrays.row.axial_curve(row);
  const SearchStart start =
      search_start(ctx.arrays.axial_curves, curve, ctx.transfer_curves.generated_axial_points, target);
  const bool single = start.single;
  NodeValues dm, dq;
  converged = true;
  const auto walk = [&](double u, double s, auto&& emit) {
    const WalkEnd end = transfer_walk(work, setup, tip_load(work.tip_movement, work.tip_load, u), u,
                                      [&](int j, double Q, double m) { emit(setup.n + 5 - j, s * m, s * Q); });
    if (!end.converged) converged = false;
    emit(4, s * end.movement, s * end.force);
    return s * end.movement;
  };
  const TipSearchEnd end = search_tip_movement(
      target, start.tip, single, start.lo, start.hi, search_lengths(ctx.options.unit_system),
      [&](double a, double d, double tip) {
        const double s = tip > 0.0 ? 1.0 : -1.0;
        PassHeads heads;
        heads.K = walk(a - d, s, [&](int k, double m, double q) { dm(k) = m, dq(k) = q; });
        heads.J = walk(a + d, s, [&](int k, double m, double q) { dm(k) = m - dm(k), dq(k) = q - dq(k); });
        heads.Wc = walk(a, s, [&](int k, double m, double q) { movement(k) = m, force(k) = q; });
        return heads;
      });
  if (!single && !end.closed) converged = false;
  const PassHeads& h = end.last;
  if (converged && !single && h.J != h.K && std::abs(h.Wc - 0.5 * (h.J + h.K)) <= 0.05 * std::abs(h.J - h.K)) {
    const double c = (target - h.Wc) / (h.J - h.K);
    for (int k = 4; k <= setup.n + 4; ++k) {
      movement(k) += c * dm(k);
      force(k) += c * dq(k);
    }
  }
  return end;
}

// Piles of both kinds in layered soil (sand over clay, clay over sand), with the head above the ground, battered
// with the depth rule, in two sections of different perimeter and stiffness, over the whole load-settlement curve
// in compression and uplift and beyond its ends: the same node values, search passes and warning, bit for bit.
TEST_F(Axsolv, SolutionIsTheLoadTransferWalksToTheBit) {
  struct Pile {
    int kind;
    int upper_code, lower_code;
    double ground;  // head above the ground surface
    double batter;  // radians, with the depth rule
    int increments;
    bool two_sections;
  };
  const Pile piles[] = {{1, 4, 1, 0.0, 0.0, 30, false},  {2, 1, 4, 36.0, 0.0, 23, true},
                        {1, 2, 8, 12.0, 0.2, 40, true},   {2, 4, 4, 0.0, 0.0, 7, false},
                        {1, 1, 1, 60.0, 0.0, 12, false}};
  int compared = 0;
  for (const Pile& pile : piles) {
    SoilCurves& soil = ctx_->soil_curves;
    soil.layers = 2;
    soil.points = soil.weight_points = 4;
    const double bounds[3] = {0.0, 300.0, 3000.0};
    for (int m = 1; m <= 2; ++m) {
      soil.code(m) = m == 1 ? pile.upper_code : pile.lower_code;
      soil.top(m) = bounds[m - 1];
      soil.bottom(m) = bounds[m];
      const bool sand = soil.code(m) == 4 || soil.code(m) == 8;
      for (int p = 2 * m - 1; p <= 2 * m; ++p) {
        const double z = bounds[p - m];
        soil.depth(p) = soil.weight_depth(p) = z;
        soil.weight(p) = 0.04 + 1e-5 * z;
        soil.cohesion(p) = sand ? (soil.code(m) == 8 ? 2.0 : 0.0) : 5.0 + 0.01 * z;
        soil.friction(p) = sand ? 0.55 + 1e-4 * z : 0.0;
        soil.e50(p) = sand ? 0.0 : 0.01;
        soil.side(p) = 0.0;
        soil.tip(p) = 0.0;
      }
    }
    ctx_->options.soil_layers = 2;
    ctx_->options.batter_depth_switch = pile.batter != 0.0 ? 1 : 0;
    type({.kind = pile.kind, .length = 720.0, .increments = pile.increments, .diameter = 18.0, .area = 254.0,
          .E = 4e6, .perimeter = 56.5});
    if (pile.two_sections) {
      PileTypeSections& p = ctx_->sections.type(1);
      p.sections = 2;
      p.bottom(1) = 300.0;
      p.top(2) = 300.0;
      p.bottom(2) = 720.0;
      p.top(3) = 864.0;
      p.E.top(2) = 3e6;
      p.E.bottom(2) = 2e6;
      p.area.top(2) = p.area.bottom(2) = 200.0;
      p.diameter.top(2) = p.diameter.bottom(2) = 16.0;
      p.perimeter.top(2) = 50.3;
      p.perimeter.bottom(2) = 40.0;
    }
    row(1, 1, 0.0, pile.ground);
    ctx_->arrays.row.batter_angle(1) = pile.batter;
    generate(1);
    ctx_->arrays.row.axial_curve(1) = -1;
    const AxialCurveTable& c = ctx_->arrays.axial_curves;
    for (int k = 1; k <= 19; ++k) {
      for (const double share : {0.0, 0.37, 1.0}) {
        const double H0 = c.companion[0](1, k), H1 = k < 19 ? c.companion[0](1, k + 1) : 1.5 * H0;
        const double w = k == 1 && share == 0.0 ? 1.5 * H0 : H0 + share * (H1 - H0);
        solve(1, w);
        bool converged = true;
        NodeValues movement{}, force{};
        const TipSearchEnd end = walked_solution(*ctx_, 1, 1, w, converged, movement, force, work_);
        EXPECT_EQ(ctx_->state.lateral_warning.load() == 4, !converged) << pile.kind << " " << w;
        EXPECT_EQ(end_.passes, end.passes) << pile.kind << " " << w;
        EXPECT_EQ(std::memcmp(&movement, &movement_, sizeof movement), 0) << pile.kind << " " << w;
        EXPECT_EQ(std::memcmp(&force, &force_, sizeof force), 0) << pile.kind << " " << w;
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 5 * 19 * 3);
}

// A strongly softening curve under a soft segment: the segment's mid movement jumps between two values for ever
// (the search's first tip movement 0.2 gives 0.6, 1.1, 0.6 ...). The solution goes on with the last pass at the
// pass bound, as the walk does, to the bit, and raises the warning code.
TEST_F(Axsolv, SegmentThatNeverClosesGoesOnWithItsLastPassAsTheWalkDoes) {
  TypeValues t;
  t.increments = 1;
  t.length = 1.0;
  type(t);
  row(1);
  ctx_->arrays.row.axial_curve(1) = -1;
  work_.nodes = 2;
  work_.depth(1) = 0.0;
  work_.depth(2) = 1.0;
  for (int k = 1; k <= 2; ++k) {
    work_.points(k) = 10;
    for (int p = 1; p <= 10; ++p) work_.movement(k, p) = p == 1 ? 0.0 : p == 2 ? 0.5 : p - 1.5;
    work_.resistance(k, 2) = 200.0;
  }
  work_.sections = 1;
  work_.extent(1) = 0.0;
  work_.extent(2) = 1.0;
  work_.axial_stiffness(1) = work_.axial_stiffness(2) = 25.0;
  work_.perimeter(1) = work_.perimeter(2) = 1.0;
  ctx_->transfer_curves.generated_axial_points = 3;
  const double H[3] = {0.0, 10.0, 100.0}, T[3] = {0.0, 0.4, 100.0};
  for (int k = 1; k <= 3; ++k) {
    ctx_->arrays.axial_curves.companion[0](1, k) = H[k - 1];
    ctx_->arrays.axial_curves.companion[2](1, k) = T[k - 1];
  }
  // Within the curve the segment never closes; far beyond it, the flat end of the curve closes at once.
  for (const double target : {5.0, 200.0}) {
    movement_ = {};
    force_ = {};
    ctx_->state.lateral_warning = 0;
    end_ = AXSOLV(*ctx_, ctx_->state.lateral_warning, 1, 1, target, 0, movement_, force_, work_);
    bool converged = true;
    NodeValues movement{}, force{};
    const TipSearchEnd end = walked_solution(*ctx_, 1, 1, target, converged, movement, force, work_);
    EXPECT_EQ(converged, target > 100.0) << target;
    EXPECT_EQ(ctx_->state.lateral_warning.load(), converged ? 0 : 4) << target;
    EXPECT_EQ(end_.passes, end.passes) << target;
    EXPECT_EQ(std::memcmp(&movement, &movement_, sizeof movement), 0) << target;
    EXPECT_EQ(std::memcmp(&force, &force_, sizeof force), 0) << target;
  }
}

// The solutions of a held row keep the node curves the first one prepared and the tip curve of each sign: the
// same bits as solutions prepared in full, in compression and uplift in turn. A preparation that warns is made
// again at every solution of the held row, its warning and status each time.
TEST_F(Axsolv, HeldPreparationGivesTheSameBitsAndRepeatsAPreparationThatWarns) {
  layer({.side = 2.0, .tip = 50.0});
  type({.length = 600.0, .increments = 20, .diameter = 24.0, .area = 450.0, .E = 4e6, .perimeter = 75.0});
  row(1);
  generate(1);
  const AxialCurveTable& c = ctx_->arrays.axial_curves;
  AxialTransferWork held;
  ASSERT_TRUE(held.allocate());
  {
    const AxialPreparedHold hold(held, 1);
    for (const int p : {12, 12, 4, 17, 17, 13, 2, 6, 6}) {
      const double w = c.displacement(1, p);
      solve(1, w);
      NodeValues movement{}, force{};
      Status s = 0;
      prepare_axial_solution(*ctx_, 1, 1, w, s, held, LogSink(ctx_->files));
      ASSERT_EQ(s, 0);
      AXSOLV(*ctx_, ctx_->state.lateral_warning, 1, 1, w, s, movement, force, held);
      EXPECT_EQ(std::memcmp(&movement, &movement_, sizeof movement), 0) << w;
      EXPECT_EQ(std::memcmp(&force, &force_, sizeof force), 0) << w;
    }
    EXPECT_TRUE(held.held_curves && held.held_tip[0] && held.held_tip[1]);
  }
  EXPECT_EQ(held.held_row, 0);

  // A driven pile's clay tip without cohesion: no tip capacity.
  layer({.code = 1, .cohesion = 0.0, .e50 = 0.01});
  type({.kind = 1, .length = 600.0, .increments = 20, .diameter = 24.0, .area = 450.0, .E = 4e6, .perimeter = 75.0});
  const AxialPreparedHold hold(held, 1);
  for (int i = 1; i <= 3; ++i) {
    Status s = 0;
    prepare_axial_solution(*ctx_, 1, 1, 0.1, s, held, LogSink(ctx_->files));
    EXPECT_EQ(s, status::kAxialCohesionZero);
  }
  const std::string results = file(kResultsFile, "results.txt");
  int warnings = 0;
  for (std::size_t at = results.find("COHESION AT TIP"); at != std::string::npos;
       at = results.find("COHESION AT TIP", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 3);
}

}  // namespace axsolv_test
}  // namespace
}  // namespace quorl
