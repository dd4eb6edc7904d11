// The resultant of a case's concentrated loads at the cap origin, the load-type names, and the copies of a
// case's or combination's controls into the current-case record.
#include "input/case_loads.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/control_copies.h"

namespace quorl {
namespace {
namespace case_loads_test {

// A load as stored: V, Hy, Mz, Hz, My, Mx, then the point X, Y, Z.
using Load = std::array<double, 9>;

// Fills only case c, with the load count taken from the list. Cases, loads and components count
// from 1 in the tables but from 0 in the vectors, hence the k - 1 and j - 1.
std::unique_ptr<CaseTables> tables_with(int c, const std::vector<Load>& loads, double scale, int32_t switch_) {
  auto t = std::make_unique<CaseTables>();
  LoadCase& lc = t->cases(c);
  lc.scale = scale;
  lc.specified_switch = switch_;
  lc.load_count = static_cast<int32_t>(loads.size());
  for (int k = 1; k <= lc.load_count; ++k) {
    for (int j = 1; j <= 9; ++j) lc.loads(k, j) = loads[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(j - 1)];
  }
  return t;
}

// Values in halves and small integers, so every sum below is exact whatever the order of the additions.
const std::vector<Load> kLoads = {
    {100.0, 20.0, 5.0, 10.0, 3.0, 1.0, 1.0, 2.0, 0.5},
    {-40.0, 6.0, -2.0, -8.0, 0.5, 4.0, -3.0, 1.5, 2.0},
    {7.5, -12.0, 0.0, 2.5, -1.0, -6.0, 0.0, -4.0, -1.0},
};

TEST(SUMLDC, ThreeDimensionalResultantIsTheForcesAndTheirMomentsAboutTheOriginScaled) {
  const double scale = 1.5;
  auto t = tables_with(7, kLoads, scale, 2);  // a switch other than 1 keeps the concentrated loads
  std::array<double, 6> expected{};
  for (const Load& l : kLoads) {
    // The stored order differs from the resultant's, which is V, Hy, Hz, Mx, My, Mz.
    const double V = l[0], Hy = l[1], Mz = l[2], Hz = l[3], My = l[4], Mx = l[5], X = l[6], Y = l[7], Z = l[8];
    expected[0] += V;
    expected[1] += Hy;
    expected[2] += Hz;
    // The moments are the cross product of the point and the force, with V along X, Hy along Y and
    // Hz along Z. The first load gives Mx = 1 + 10*2 - 20*0.5 = 11, My = 3 + 100*0.5 - 10*1 = 43
    // and Mz = 5 + 20*1 - 100*2 = -175.
    expected[3] += Mx + Hz * Y - Hy * Z;
    expected[4] += My + V * Z - Hz * X;
    expected[5] += Mz + Hy * X - V * Y;
  }
  for (double& e : expected) e *= scale;
  std::array<double, 6> R{};
  SUMLDC(*t, 3, 7, R);
  EXPECT_EQ(R, expected);
  std::array<double, 6> E{};
  // SUMLDE takes the same arguments and must agree with SUMLDC exactly for this case.
  SUMLDE(*t, 3, 7, E);
  EXPECT_EQ(E, expected);
}

TEST(SUMLDC, TwoDimensionalResultantUsesTheVerticalHorizontalAndMomentOnly) {
  const double scale = -2.0;
  auto t = tables_with(1, kLoads, scale, 0);
  std::array<double, 6> expected{};
  for (const Load& l : kLoads) {
    expected[0] += l[0];
    expected[1] += l[1];
    // Same Mz formula as in three dimensions; Hz, My, Mx and Z are ignored although the loads
    // carry them.
    expected[5] += l[2] + l[1] * l[6] - l[0] * l[7];
  }
  for (double& e : expected) e *= scale;
  // Starting from 9 shows that the call overwrites all six entries, including the three
  // out-of-plane ones that must become 0.
  std::array<double, 6> R{9, 9, 9, 9, 9, 9};
  SUMLDC(*t, 2, 1, R);
  EXPECT_EQ(R, expected);

  // A vertical force of 10 at (0, 2) turns about the origin with a moment of -20, then the scale.
  auto single = tables_with(3, {{10.0, 0, 0, 0, 0, 0, 0.0, 2.0, 0}}, 2.0, 0);
  SUMLDC(*single, 2, 3, R);
  EXPECT_EQ(R, (std::array<double, 6>{20.0, 0, 0, 0, 0, -40.0}));
}

TEST(SUMLDC, NoResultantForACaseGivenAtAPointOrWithoutLoads) {
  std::array<double, 6> R{};
  for (int dimension : {2, 3}) {
    // The nonzero fill proves that the result is cleared rather than left alone when there is
    // nothing to sum.
    R.fill(5.0);
    // A specified switch of 1 drops the concentrated loads even though the case holds three.
    SUMLDC(*tables_with(2, kLoads, 3.0, 1), dimension, 2, R);
    EXPECT_EQ(R, (std::array<double, 6>{})) << dimension;
    R.fill(5.0);
    SUMLDC(*tables_with(2, {}, 3.0, 0), dimension, 2, R);
    EXPECT_EQ(R, (std::array<double, 6>{})) << dimension;
  }
  // A scale factor of 0 removes the loads as well.
  SUMLDC(*tables_with(4, kLoads, 0.0, 0), 3, 4, R);
  // A negative sum times 0 is -0.0 in floating point, which still compares equal to 0.0.
  for (double r : R) EXPECT_EQ(r, 0.0);
}

TEST(LDTYPNM, NamesOfTheCodesPaddedTo32) {
  // Codes outside 0 to 10, negative ones included, share the name of code 11.
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {0, "Dead, DL"},   {1, "Live, LL"},   {2, "Seismic, EQ"},  {3, "Impact, IM"},      {4, "Wind, WN"},
      {5, "Water, WT"},  {6, "Ice, IC"},    {7, "Soils, Hsl"},   {8, "Roof Live, Lr"},   {9, "Rain, Rn"},
      {10, "Temperature, Tm"}, {11, "Special, Sp"}, {-1, "Special, Sp"}, {2147483647, "Special, Sp"},
  };
  for (const auto& [code, name] : cases) {
    std::string expected = name;
    // Padding the expected text makes the comparison check the full length of 32 as well.
    expected.resize(32, ' ');
    EXPECT_EQ(LDTYPNM(code), expected) << code;
  }
}

// Distinct values in every control a case or combination carries.
void fill_controls(CaseControls& c, int base) {
  // Whole-number fields get offsets 1 to 10 and real ones distinct multiples of 1/8, which are
  // exact in binary. Two fields swapped in a copy therefore show up as unequal.
  c.threads = base + 1;
  c.loading = base + 2;
  c.cycles = base + 3;
  c.max_cap_iterations = base + 4;
  c.max_pile_iterations = base + 5;
  c.tol_cap = base + 0.25;
  c.tol_pile = base + 0.5;
  c.first_increment = base + 0.75;
  c.min_increment = base + 0.125;
  c.print_option = base + 6;
  c.node_interval = base + 7;
  c.max_test = base + 8;
  c.alt_tol_deflection = base + 0.375;
  c.alt_tol_rotation = base + 0.625;
  c.axial_variation = base + 9;
  c.ei_reuse = base + 10;
}

// Repeats the offsets of fill_controls, so a control added or changed there needs the same change
// here.
void expect_shared(const CaseControl& cc, int base) {
  EXPECT_EQ(cc.threads, base + 1);
  EXPECT_EQ(cc.loading, base + 2);
  EXPECT_EQ(cc.cycles, static_cast<double>(base + 3));
  EXPECT_EQ(cc.max_cap_iterations, base + 4);
  EXPECT_EQ(cc.max_pile_iterations, base + 5);
  EXPECT_EQ(cc.tol_cap, base + 0.25);
  EXPECT_EQ(cc.tol_pile, base + 0.5);
  EXPECT_EQ(cc.first_increment, base + 0.75);
  EXPECT_EQ(cc.min_increment, base + 0.125);
  EXPECT_EQ(cc.print_option, base + 6);
  EXPECT_EQ(cc.node_interval, base + 7);
  EXPECT_EQ(cc.max_test, base + 8);
  EXPECT_EQ(cc.alt_tol_deflection, base + 0.375);
  EXPECT_EQ(cc.alt_tol_rotation, base + 0.625);
  EXPECT_EQ(cc.axial_variation, base + 9);
  EXPECT_EQ(cc.ei_reuse, base + 10);
}

TEST(CaseControlCopy, SharedControlsLeaveTheRestOfTheRecord) {
  LoadCase c;
  fill_controls(c, 10);
  CaseControl cc;
  // These three fields are not among the shared controls; their odd values must survive the copy.
  cc.analysis_kind = 77;
  cc.bending_factor = 0.5;
  cc.current_point = 4;
  copy_shared_controls(c, cc);
  expect_shared(cc, 10);
  EXPECT_EQ(cc.analysis_kind, 77);
  EXPECT_EQ(cc.bending_factor, 0.5);
  EXPECT_EQ(cc.current_point, 4);
}

// One record goes through three copies in turn: a full case, a plain case and a combination. Later
// expectations depend on what the earlier copies left in it, so the order of the blocks matters.
TEST(CaseControlCopy, CaseTakesItsKindStiffnessAndPushoverDataAndACombinationItsFactors) {
  auto c = std::make_unique<LoadCase>();
  fill_controls(*c, 20);
  c->stiffness_option = 3;
  c->stiffness_report1 = 1;
  c->stiffness_report2 = 2;
  c->stiffness_count = 2;
  c->stiffness(1) = 0.5, c->stiffness(2) = 1.0;
  c->pushover_flag = 1;
  c->pushover_count = 3;
  c->pushover_factors(1) = 0.25, c->pushover_factors(2) = 0.5, c->pushover_factors(3) = 1.0;
  for (int k = 1; k <= 8; ++k) c->keep_constant(k) = k % 2;

  CaseControl cc;
  // Stale values are planted in the factors and position fields so that each reset by the copy is
  // visible.
  cc.current_combination = 9, cc.bending_factor = 0.3, cc.shear_factor = 0.4;
  cc.current_point = 5, cc.current_loop = 6, cc.point_kind = 2, cc.pushover_step = 1, cc.points = 7;
  copy_case_control(*c, cc);
  expect_shared(cc, 20);
  // A case carries no reduction of its own here, so both factors return to 1.0 from 0.3 and 0.4.
  EXPECT_EQ(cc.bending_factor, 1.0);
  EXPECT_EQ(cc.shear_factor, 1.0);
  // The record's analysis kind comes from the case's stiffness_option, set to 3 above.
  EXPECT_EQ(cc.analysis_kind, 3);
  EXPECT_EQ(cc.stiffness_report1, 1);
  EXPECT_EQ(cc.stiffness_report2, 2);
  EXPECT_EQ(cc.current_combination, 0);
  EXPECT_EQ(cc.stiffness_count, 2);
  EXPECT_EQ(cc.stiffness(1), 0.5);
  EXPECT_EQ(cc.stiffness(2), 1.0);
  EXPECT_EQ(cc.pushover_flag, 1);
  EXPECT_EQ(cc.pushover_count, 3);
  EXPECT_EQ(cc.pushover_factors(3), 1.0);
  EXPECT_EQ(cc.keep_constant.v, c->keep_constant.v);
  // The position starts over: one point, first point, first loop, with the point kind and pushover
  // step at 0.
  EXPECT_EQ(cc.points, 1);
  EXPECT_EQ(cc.current_point, 1);
  EXPECT_EQ(cc.current_loop, 1);
  EXPECT_EQ(cc.point_kind, 0);
  EXPECT_EQ(cc.pushover_step, 0);

  // Without a stiffness estimation or a pushover analysis their values are not taken.
  auto plain = std::make_unique<LoadCase>();
  // The stiffness option and pushover flag stay at their defaults here, so the 9.0 values serve as
  // markers that must not reach the record.
  plain->stiffness_count = 1;
  plain->stiffness(1) = 9.0;
  plain->pushover_count = 2;
  plain->pushover_factors(1) = 9.0;
  plain->keep_constant(1) = 9;
  copy_case_control(*plain, cc);
  EXPECT_EQ(cc.analysis_kind, 0);
  // Still the first case's 0.5, and likewise its pushover count of 3, factor 0.25 and constant
  // flag 1 % 2 = 1 remain below.
  EXPECT_EQ(cc.stiffness(1), 0.5);
  EXPECT_EQ(cc.pushover_flag, 0);
  EXPECT_EQ(cc.pushover_count, 3);
  EXPECT_EQ(cc.pushover_factors(1), 0.25);
  EXPECT_EQ(cc.keep_constant(1), 1);

  auto m = std::make_unique<LoadCombination>();
  fill_controls(*m, 30);
  m->bending_factor = 0.9;
  m->shear_factor = 0.75;
  // Planted again, because the previous copy had already reset these fields and a combination must
  // reset them itself.
  cc.point_kind = 2, cc.current_loop = 3;
  copy_combination_control(*m, 12, cc);
  expect_shared(cc, 30);
  EXPECT_EQ(cc.bending_factor, 0.9);
  EXPECT_EQ(cc.shear_factor, 0.75);
  // The kind and both report fields go to 0 for a combination, and its number, 12, comes from the
  // argument rather than from the combination itself.
  EXPECT_EQ(cc.analysis_kind, 0);
  EXPECT_EQ(cc.stiffness_report1, 0);
  EXPECT_EQ(cc.stiffness_report2, 0);
  EXPECT_EQ(cc.current_combination, 12);
  EXPECT_EQ(cc.points, 1);
  EXPECT_EQ(cc.current_point, 1);
  EXPECT_EQ(cc.current_loop, 1);
  EXPECT_EQ(cc.point_kind, 0);
  // A combination has no stiffness or pushover data of its own: the fields keep what they held.
  EXPECT_EQ(cc.stiffness_count, 1);
  EXPECT_EQ(cc.pushover_count, 3);
}

}  // namespace case_loads_test
}  // namespace
}  // namespace quorl
