// Loads that leave a degree of freedom of the cap at rest, over whole inputs: a load of nothing, a vertical load on
// a symmetric row whose rotation symmetry holds at zero, and a torsion alone. Each is carried whole, balanced, with
// the components at rest where the load leaves them and no pile past the end of its axial curve.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "pilegroup/carried_balance.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace at_rest_run_test {

namespace fs = std::filesystem;
using test::RunFolder;

std::string data(const char* file) {
  return test::read_file(fs::path(QUORL_SOURCE_DIR) / "tests" / "data" / file);
}

struct Carried {
  std::string runtime, results;
  test::DetailedReport report;
};

// The input run whole: its one load carried whole, its report balanced within 1e-3 on the geometry g.
Carried carried_whole(const std::string& input, const test::GroupGeometry& g) {
  RunFolder run;
  run.write(RunFolder::kInput, input);
  Carried c;
  EXPECT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  c.runtime = run.read(RunFolder::kRuntime);
  c.results = run.read(RunFolder::kResults);
  EXPECT_EQ(test::load_status(run.read(RunFolder::kStatus)), std::vector<std::string>{"    1 ANALYSIS COMPLETED"});
  for (const test::DetailedBlock& b : test::detailed_blocks(run.read(RunFolder::kDetailed))) {
    if (b.head.find("ENV") != std::string::npos || b.reports.empty()) continue;
    c.report = b.reports[0];
    break;
  }
  const double unbalance = test::relative_unbalance(g, c.report);
  EXPECT_GE(unbalance, 0.0);
  EXPECT_LE(unbalance, 1e-3);
  return c;
}

// Nine 406 mm pipes in sand at 1.3564 m under an embedded cap, a load case of all zeros: each step is carried at its
// first iteration at exactly no movement (it once ran five attempts to the iteration limit, the rotations halving at
// 1e-21 rad against a balance of nothing).
TEST(AtRestRun, ALoadOfNothingIsCarriedAtOnceWithNoMovement) {
  test::GroupGeometry g{3, true, {}, {}};
  for (double y : {-1.3564, 0.0, 1.3564}) {
    for (double z : {-1.3564, 0.0, 1.3564}) g.heads.push_back({1.2192, y, z});
  }
  const Carried c = carried_whole(data("group-3x3-sand-embedded-cap-zero-load.in"), g);
  EXPECT_EQ(c.report.displacement, std::vector<double>(6, 0.0));
  EXPECT_NE(c.results.find("NUMBER OF GLOBAL ITERATIONS =    1\n"), std::string::npos);
  EXPECT_EQ(c.runtime.find("ATTEMPT ENDED"), std::string::npos);
  // The run log says by which test each of its four steps was carried.
  std::size_t named = 0, every = 0;
  for (std::size_t at = c.runtime.find("STEP CARRIED"); at != std::string::npos;
       at = c.runtime.find("STEP CARRIED", at + 1)) {
    ++named;
    every += c.runtime.compare(at, 38, "STEP CARRIED: EVERY COMPONENT AT REST\n") == 0;
  }
  EXPECT_EQ(named, 4u);
  EXPECT_EQ(every, 4u);
}

// Four 18 in pipes in a row at 4.03 ft under an embedded cap, a vertical load alone in tenths: the rotation, zero
// by symmetry, wanders on the steep start of the clay's curves by the scatter of the piles' closure (it once ended
// "3 NO CONVERGENCE ON PILE CAP", each attempt taken for a cycle). The row settles without turning.
TEST(AtRestRun, AVerticalLoadOnASymmetricRowIsCarriedWithoutTurningIt) {
  const double a = 6.045 * 12.0, b = 2.015 * 12.0;  // in
  const test::GroupGeometry g{2, false, {{0.0, -a, 0.0}, {0.0, -b, 0.0}, {0.0, b, 0.0}, {0.0, a, 0.0}}, {1, 1, 1, 1}};
  const Carried c = carried_whole(data("row-4-embedded-cap-vertical-tenths.in"), g);
  ASSERT_EQ(c.report.displacement.size(), 3u);
  EXPECT_GT(c.report.displacement[0], 0.0);
  // Within the pile tolerance (1e-5 in) at the farthest head.
  EXPECT_LE(std::abs(c.report.displacement[1]), 1e-5);
  EXPECT_LE(std::abs(c.report.displacement[2]) * a, 1e-5);
}

// Three fixed 610 mm pipes under a torsion alone: a step whose iteration jumped to a settlement of 0.3 m, every pile
// past the end of its axial curve and carrying nothing axially, was once carried (nothing balances nothing however
// far the cap settles). Such a state is not: in quarters at a tolerance of 1e-5 of the diameter an attempt still
// reaches one and is halved. In tenths at 1e-8 of the diameter and in quarters alike the torsion is carried with the
// cap settled by a few thousandths of a millimetre.
TEST(AtRestRun, ATorsionAloneDrivesNoPilePastItsAxialCurve) {
  const double a = 1.2177;
  const test::GroupGeometry g{3, true, {{0.0, -a, a}, {0.0, a, -a}, {0.0, a, a}}, {}};
  const struct {
    const char* input;
    bool halved;  // an attempt reached piles past their curves
  } rows[] = {{"three-piles-soft-clay-torsion-fine-closure.in", false},
              {"three-piles-soft-clay-torsion-quarter-steps.in", true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.input);
    const Carried c = carried_whole(data(r.input), g);
    ASSERT_EQ(c.report.displacement.size(), 6u);
    EXPECT_LE(std::abs(c.report.displacement[0]), 1e-4);
    EXPECT_GT(std::abs(c.report.displacement[3]), 1e-3);
    EXPECT_EQ(c.results.find("APPARENT FAILURE"), std::string::npos);
    EXPECT_EQ(c.runtime.find("ATTEMPT ENDED: PILES PAST THEIR CURVES; NEXT: STEP HALVED") != std::string::npos,
              r.halved);
  }
}

// Four fixed 610 mm pipes in stiff clay at 1.64 m under a torsion alone, their tolerance 1e-5 of the diameter: the
// stiffness's differences read forces closed only that far as stiffness against the translations, which Newton's
// increments then carried sideways by millimetres, and the torsion ended "2 SOLUTION AT 62.50 %" (whole at 1e-8 of
// the diameter). The cap turns as at the finest closures (-0.01712 rad, to 0.2 %) and stays within 1e-3 of that
// turn at the heads in every translation.
TEST(AtRestRun, ATorsionAloneIsCarriedWholeAtACoarseClosure) {
  const double a = 0.8184;
  const test::GroupGeometry g{3, true, {{0.0, -a, -a}, {0.0, -a, a}, {0.0, a, -a}, {0.0, a, a}}, {}};
  const Carried c = carried_whole(data("group-2x2-stiff-clay-torsion.in"), g);
  ASSERT_EQ(c.report.displacement.size(), 6u);
  const double turn = c.report.displacement[3];
  EXPECT_NEAR(turn, -0.01712, 3.5e-5);
  const double at_heads = std::abs(turn) * a * std::sqrt(2.0);
  for (std::size_t i : {0u, 1u, 2u}) EXPECT_LE(std::abs(c.report.displacement[i]), 1e-3 * at_heads) << i;
}

}  // namespace at_rest_run_test
}  // namespace
}  // namespace quorl
