// Loads well within a group's reach that the cap iterations once failed to carry whole, or carried to a state the
// piles do not balance, over whole inputs: each is carried whole at every first step it is given, every report
// balances its printed load (with the embedded cap's printed resistance), and a symmetric group under a symmetric load
// ends with mirror piles carrying equal forces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pilegroup/carried_balance.h"
#include "pilegroup/report_group_fixture.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace cap_solver_cases_run_test {

namespace fs = std::filesystem;
using test::load_status;
using test::RunFolder;

// `text` with every `from` (or only the first) replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to, bool all = true) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  for (; at != std::string::npos; at = all ? text.find(from, at + to.size()) : std::string::npos)
    text.replace(at, from.size(), to);
  return text;
}

struct Fixture {
  const char* name;
  std::string input;
  test::GroupGeometry geometry;
  std::vector<std::pair<int, int>> mirrors;  // piles (or rows) whose axial forces must agree, 1-based
  std::size_t symmetric_blocks = 0;          // the first blocks, whose load is symmetric
};

std::string data(const char* file) {
  return test::read_file(fs::path(QUORL_SOURCE_DIR) / "tests" / "data" / file);
}

// Every load carried whole; every report balanced within 1e-3 (the same measure as carried_state_run_test); mirror
// piles of a symmetric block carrying axial forces equal within 1e-6 of the largest.
void expect_carried_whole(const Fixture& f) {
  SCOPED_TRACE(f.name);
  RunFolder run;
  run.write(RunFolder::kInput, f.input);
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  const std::vector<std::string> status = load_status(run.read(RunFolder::kStatus));
  ASSERT_FALSE(status.empty());
  for (const std::string& s : status) EXPECT_EQ(s, "    1 ANALYSIS COMPLETED");
  std::size_t block_number = 0, reports = 0;
  const std::size_t axial = f.geometry.dimension == 3 ? 6 : 3;
  for (const test::DetailedBlock& block : test::detailed_blocks(run.read(RunFolder::kDetailed))) {
    if (block.head.find("ENV") != std::string::npos) continue;
    ++block_number;
    for (const test::DetailedReport& r : block.reports) {
      ++reports;
      const double unbalance = test::relative_unbalance(f.geometry, r);
      EXPECT_GE(unbalance, 0.0) << block.head;
      EXPECT_LE(unbalance, 1e-3) << block.head;
      if (block_number > f.symmetric_blocks) continue;
      double largest = 0.0;
      for (const test::DetailedPile& p : r.piles) {
        ASSERT_GT(p.global.size(), axial);
        largest = std::max(largest, std::abs(p.global[axial]));
      }
      for (const auto& [a, b] : f.mirrors) {
        EXPECT_NEAR(r.piles[static_cast<std::size_t>(a - 1)].global[axial],
                    r.piles[static_cast<std::size_t>(b - 1)].global[axial], 1e-6 * largest)
            << block.head << ": piles " << a << " and " << b;
      }
    }
  }
  EXPECT_EQ(reports, status.size());
}

// Rows at Y = +-7.461997 and +-2.487332 ft of two fixed-head pipes in stiff clay under a cap embedded 3.7 ft, under a
// vertical load with the axial-load variation off and on (the reduction factors follow the direction of movement).
test::GroupGeometry stiff_clay_rows() {
  const double a = 89.543964, b = 29.847984;  // in
  return {2, false, {{0.0, -a, 0.0}, {0.0, -b, 0.0}, {0.0, b, 0.0}, {0.0, a, 0.0}}, {2.0, 2.0, 2.0, 2.0}};
}

// A 3 x 3 group of 18 in pipes in soft clay at 4.5 ft, the outer rows along Y battered 10 degrees inward, under a cap
// embedded 3 ft, with p-multipliers of its own (0.8 for the middle row of each direction, 0.9 for the outer ones),
// under a vertical load of a fifth of the group's axial capacity.
test::GroupGeometry battered_group() {
  test::GroupGeometry g{3, false, {}, {}};
  for (int iy = -1; iy <= 1; ++iy) {
    for (int iz = -1; iz <= 1; ++iz) g.heads.push_back({0.0, 54.0 * iy, 54.0 * iz});
  }
  return g;
}
const std::vector<std::pair<int, int>> kBatteredMirrors{{1, 7}, {2, 8}, {3, 9}, {1, 3}, {4, 6}, {7, 9}};

// A 3 x 3 group of pipes at 1.412596 m along Y and 1.111982 m along Z (SI).
test::GroupGeometry soil_movement_group() {
  test::GroupGeometry g{3, true, {}, {}};
  for (int iy = -1; iy <= 1; ++iy) {
    for (int iz = -1; iz <= 1; ++iz) g.heads.push_back({0.0, 1.412596 * iy, 1.111982 * iz});
  }
  return g;
}

// The two-dimensional example: four rows of two bored piles in soft over stiff clay at Y = +-0.75 and +-2.25 m.
test::GroupGeometry example_rows() {
  return {2, true, {{0.0, -2.25, 0.0}, {0.0, -0.75, 0.0}, {0.0, 0.75, 0.0}, {0.0, 2.25, 0.0}}, {2.0, 2.0, 2.0, 2.0}};
}

// Four pipes at Y = +-2.341765 ft and Z = +-2.316146 ft.
test::GroupGeometry token_load_group() {
  const double y = 28.10118, z = 27.793752;  // in
  return {3, false, {{0.0, -y, -z}, {0.0, -y, z}, {0.0, y, -z}, {0.0, y, z}}, {}};
}

TEST(CapSolverCasesRun, LoadsWithinReachAreCarriedWholeBalancedAndSymmetric) {
  const std::string stiff = data("rows-2d-embedded-cap-stiff-clay.in");
  const std::string example = test::read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / "pile-row-clay.in");
  const std::string token_load = data("pipes-3d-stiff-clay-soil-movement-embedded-cap-token-load.in");
  const Fixture fixtures[] = {
      // Under a vertical load in tenths the rotation once swung about zero: "NO CONVERGENCE ON PILE CAP" for both
      // cases. In one step, and in tenths, both are carried whole, to a symmetric state.
      {"stiff-clay rows, embedded cap, first step 0.1", stiff, stiff_clay_rows(), {{1, 4}, {2, 3}}, 2},
      {"stiff-clay rows, embedded cap, first step 1.0", replaced(stiff, "1e-05 1e-05 0.1 0.05", "1e-05 1e-05 1.0 0.05"),
       stiff_clay_rows(), {{1, 4}, {2, 3}}, 2},
      // Five rows of three pinned 18 in pipes in soft clay at 4 ft under a cap embedded 3 ft, vertical load in halves:
      // the steep start of the clay's curves leaves a lateral movement within the tolerance, against which the cap
      // pushes back; the report balances with the cap's printed resistance, and the mirror rows agree.
      {"soft-clay rows, embedded cap", data("rows-2d-embedded-cap-soft-clay.in"),
       {2, false, {{0.0, -96.0, 0.0}, {0.0, -48.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 48.0, 0.0}, {0.0, 96.0, 0.0}},
        {3.0, 3.0, 3.0, 3.0, 3.0}},
       {{1, 5}, {2, 4}},
       1},
      // Two fixed-head 18 in pipes at Y = +-1.5 ft in soft clay whose soil moves 0.044 in (at 60 degrees from Y) over
      // the whole depth, under a vertical load in quarters: once "NO CONVERGENCE ON PILES" (no closure of a lateral
      // pile analysis after 100 iterations).
      {"3-D pipes under a soil movement", data("pipes-3d-soft-clay-soil-movement.in"),
       {3, false, {{0.0, -18.0, 0.0}, {0.0, 18.0, 0.0}}, {}},
       {},
       0},
      {"battered 3 x 3 group, embedded cap, own p-multipliers, one step", data("group-3x3-battered-embedded-cap.in"),
       battered_group(), kBatteredMirrors, 1},
      {"battered 3 x 3 group, embedded cap, own p-multipliers, first step 0.1",
       replaced(data("group-3x3-battered-embedded-cap.in"), "1.0E-5 1.0E-5 1.0 0.05", "1.0E-5 1.0E-5 0.1 0.05"),
       battered_group(), kBatteredMirrors, 1},
      // Two rows of three fixed-head bored piles in soft clay under a lateral load and a moment in tenths, and nine
      // fixed-head pipes in soft clay under a soil movement and a lateral load in one step: the first iteration's
      // tangent, far from symmetric, has a symmetric form whose increment went back against the load many times as
      // far as the step ("2 SOLUTION AT 80.00 %", "2 SOLUTION AT 93.75 %").
      {"bored-pile rows, lateral load in tenths", data("rows-2d-soft-clay-bored-lateral-tenths.in"),
       {2, true, {{0.0, -1.172779, 0.0}, {0.0, 1.172779, 0.0}}, {3.0, 3.0}},
       {},
       0},
      // Eight pipes in soft clay under an embedded cap, the top 3 m of soil moving 18.6 mm nearly across the lateral
      // load, in tenths: read at the difference of the resultants of the pile's and the soil's deflections,
      // the piles' curves were stiffest where a pile crossed the movement, and their analyses never closed ("6 NO
      // CONVERGENCE ON PILES").
      {"8 pipes under a soil movement across the load, embedded cap",
       data("group-3d-soft-clay-soil-movement-embedded-cap.in"),
       {3,
        true,
        {{0.0, -0.8016, -2.4049},
         {0.0, -0.8016, -0.8016},
         {0.0, -0.8016, 0.8016},
         {0.0, -0.8016, 2.4049},
         {0.0, 0.8016, -2.4049},
         {0.0, 0.8016, -0.8016},
         {0.0, 0.8016, 0.8016},
         {0.0, 0.8016, 2.4049}},
        {}},
       {},
       0},
      {"3 x 3 pipes under a soil movement, lateral load", data("group-3x3-soft-clay-soil-movement-lateral.in"),
       soil_movement_group(),
       {},
       0},
      // Four rows of three pinned pipes in stiff clay under a soil movement and a lateral load in one step: the half
      // step once ended at a cap moved 200 in sideways on piles 433 in long, a collapse of the soil on both sides
      // that adds up, from which the next step never closed ("NO CONVERGENCE ON PILES").
      {"pinned rows under a soil movement, lateral load", data("rows-2d-stiff-clay-pinned-soil-movement.in"),
       {2, false, {{0.0, -63.92004, 0.0}, {0.0, -21.306684, 0.0}, {0.0, 21.306684, 0.0}, {0.0, 63.92004, 0.0}},
        {3.0, 3.0, 3.0, 3.0}},
       {},
       0},
      // Three fixed-head pipes in a row along Z in stiff clay whose top 8 m moves 18 mm, under a lateral load and a
      // moment in quarters with the axial-load variation on: forces closed at the case's pile tolerance scatter enough
      // that the second step's attempt ran out of iterations, and the load failed on to "NO CONVERGENCE ON PILES".
      {"3-D pipes under a soil movement, lateral load in quarters",
       data("pipes-3d-stiff-clay-soil-movement-lateral.in"),
       {3, true, {{0.0, -0.5491552, -1.483844}, {0.0, -0.5491552, 0.0}, {0.0, -0.5491552, 1.483844}}, {}},
       {},
       0},
      // Four pinned bored piles in stiff clay whose soil moves, under a vertical load in quarters with an iteration
      // limit of 30: at the case's pile tolerance the steps halve down to the minimum at 6.25 % of the load, and a
      // retry of the last step with the piles closed finer fails too; going on finer from there carried it whole.
      // Read at the piles' deflection relative to the soil as a vector, with the line search under a moving soil, it
      // is carried whole in one run at the case's tolerance.
      {"3-D pinned piles under a soil movement, vertical load going on finer",
       data("piles-3d-stiff-clay-soil-movement-pinned.in"),
       {3,
        false,
        {{0.0, -44.229084, -118.057836},
         {0.0, -44.229084, 118.057836},
         {0.0, 44.229084, -118.057836},
         {0.0, 44.229084, 118.057836}},
        {}},
       {},
       0},
      // Six fixed-head 600 mm bored piles in stiff clay without a cap under a lateral load and a moment that take
      // every pile past its axial ultimate, in bearing or in pull-out, in halves: near the balance the tangent is
      // singular at states an increment passes through, which once failed each attempt and halved the step down to
      // its minimum ("2 SOLUTION AT 93.75 %").
      {"bored piles past their axial ultimate, lateral load and moment in halves",
       data("group-3d-stiff-clay-bored-large-moment.in"),
       {3, true,
        {{0.0, -0.2169583, -0.9072782}, {0.0, -0.2169583, 1.617304}, {0.0, 2.224446, -0.9072782},
         {0.0, 2.224446, 1.617304}, {0.0, 4.665851, -0.9072782}, {0.0, 4.665851, 1.617304}},
        {}},
       {},
       0},
      // Two rows of two pipes in stiff clay whose soil moves 0.48 ft, under a vertical and a lateral load in one step:
      // at the case's pile tolerance the path turns on the scatter of the piles' forces and the load ended
      // "2 SOLUTION AT 65.62 %"; run once more with its piles closed finer it was carried whole. With the line search
      // under a moving soil it is carried whole in one run.
      {"rows under a soil movement, run again finer",
       data("rows-2d-stiff-clay-soil-movement-finer.in"),
       {2, false, {{0.0, -20.883216, 0.0}, {0.0, 20.883216, 0.0}}, {2.0, 2.0}},
       {},
       0},
      // Six pipes in stiff clay (cyclic) whose top 17.6 ft moves 0.24 ft, under a load and a moment near the group's
      // capacity in one step: at the case's pile tolerance the path walked onto a branch of the falling curves far out
      // ("2 SOLUTION AT 75.00 %" at 28 in sideways); run once more with its piles closed finer it was carried whole.
      // Read at the piles' deflection relative to the soil as a vector, it is carried whole in one run.
      {"3-D pipes under a soil movement near capacity, run again finer",
       data("pipes-3d-stiff-clay-cyclic-soil-movement-finer.in"),
       {3, false,
        {{0.0, -66.983592, -29.224644}, {0.0, -66.983592, 29.224644}, {0.0, 0.0, -29.224644}, {0.0, 0.0, 29.224644},
         {0.0, 66.983592, -29.224644}, {0.0, 66.983592, 29.224644}},
        {}},
       {},
       0},
      // Four fixed-head pipes in soft clay whose top 62 ft moves 0.57 in sideways, under a vertical load in tenths
      // with the axial-load variation on: at the third step the cap's lateral movement wanted by the last 190 lb out
      // of balance lies below the piles' tolerance, their forces stay where they are, and the attempt stalls out of
      // balance; the load started over under a growing movement and ended "RESULTS ARE FOR 88.75% OF THE TOTAL
      // LOAD". Run again with that attempt retried with its piles closed finer, it was carried whole; read at the
      // piles' deflection relative to the soil as a vector, the cap follows the soil into a balance whose force grows
      // as the square root of the distance from it, and the line search carries the load whole in one run.
      {"3-D pipes under a soil movement, vertical load, stalled attempt retried finer",
       data("pipes-3d-soft-clay-soil-movement-retried-finer.in"),
       {3,
        false,
        {{0.0, -28.804764, -27.363852},
         {0.0, -28.804764, 27.363852},
         {0.0, 28.804764, -27.363852},
         {0.0, 28.804764, 27.363852}},
        {}},
       {},
       0},
      // Four fixed-head pipes in stiff clay (fourth-root curves) whose top 22.7 ft moves 0.095 in, under an embedded
      // cap and a token vertical load: the soil's movement alone has a balance, a cap moving with most of the soil.
      // With the cap's passive resistance read at the pile heads' deflection relative to the soil while it pushes
      // against the cap's own move, it fell as the cap went with the soil: in one step case 1 was reported complete
      // 6 % out of balance and case 2 ended "3 NO CONVERGENCE ON PILE CAP", in quarters both ended so.
      {"pipes under a soil movement alone, embedded cap, one step",
       replaced(token_load, "1e-05 1e-05 0.1 0.01", "1e-05 1e-05 1.0 0.01"), token_load_group(), {}, 0},
      {"pipes under a soil movement alone, embedded cap, first step 0.25",
       replaced(token_load, "1e-05 1e-05 0.1 0.01", "1e-05 1e-05 0.25 0.01"), token_load_group(), {}, 0},
      // In tenths, the axial-load variation on, the tangent's difference step shrank with Newton's increments to
      // 1e-11 in, where the clay's steep start stands a thousand times stiffer than over the fixed step: the
      // increments shrank with it, out of balance ("2 SOLUTION AT 75.00 %" once the cap was read at its own move).
      {"pipes under a soil movement alone, embedded cap, first step 0.1", token_load, token_load_group(), {}, 0},
      // The example's first case in 200 steps (each step costs about 4 ms: a first step of the minimum, 1e-6, runs
      // a million steps, about an hour); its vertical load ends symmetric.
      {"example, first step 0.005",
       replaced(example, "1.0E-6 1.0E-6 1.0 0.05", "1.0E-6 1.0E-6 5.0E-3 1.0E-6", false), example_rows(),
       {{1, 4}, {2, 3}}, 1},
  };
  for (const Fixture& f : fixtures) expect_carried_whole(f);
}

// A 3 x 3 group whose top 4.6 m of soil moves 1.3 mm (the rows' soil-movement curves), under a vertical load near its
// capacity in tenths with at most 2 cap iterations: no step of the first case is carried within the limit (once
// started over with the movement growing with the load, it failed its first step again), so the load is not
// carried at all (one once read "2 SOLUTION AT 0.00 %", with tables at a state far out of balance): its status line,
// the lines in place of its tables, and no report. (At 8 iterations both cases carry 70 % of the load, balanced.)
TEST(CapSolverCasesRun, LoadUnderASoilMovementWhoseFirstStepFailsIsNotCarried) {
  RunFolder run;
  run.write(RunFolder::kInput, replaced(data("group-3x3-soil-movement-restart.in"), "1 1 0 1 0 8 100", "1 1 0 1 0 2 100"));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  const std::vector<std::string> status = load_status(run.read(RunFolder::kStatus));
  ASSERT_EQ(status.size(), 2u);
  EXPECT_EQ(status[0], "    3 NO CONVERGENCE ON PILE CAP");
  const std::string results = run.read(RunFolder::kResults);
  const std::size_t case1 = results.find("     LOAD CASE :     1");
  const std::size_t case2 = results.find("     LOAD CASE :     2");
  ASSERT_NE(case1, std::string::npos);
  ASSERT_NE(case2, std::string::npos);
  const std::size_t not_achieved = results.find("    ** SOLUTION NOT ACHIEVED \n    ** NO CONVERGENCE ON PILE CAP\n", case1);
  EXPECT_LT(not_achieved, case2);
  EXPECT_GT(results.find("RESULTS ARE FOR", case1), case2);
  const std::vector<test::DetailedBlock> blocks = test::detailed_blocks(run.read(RunFolder::kDetailed));
  ASSERT_FALSE(blocks.empty());
  EXPECT_TRUE(blocks[0].reports.empty()) << blocks[0].head;
}

// A symmetric battered group whose embedded cap resists a lateral movement with its whole passive resistance in the
// sign of that movement, however small: at the symmetric state the cap's force jumps across zero, and the steps of a
// small first step once passed their test only at states 0.7 % out of balance, the load ending at 75 %.
TEST(CapSolverCasesRun, BatteredGroupWithEmbeddedCapCarriedWholeAtASmallFirstStep) {
  expect_carried_whole(
      {"battered 3 x 3 group, embedded cap, own p-multipliers, first step 0.25",
       replaced(data("group-3x3-battered-embedded-cap.in"), "1.0E-5 1.0E-5 1.0 0.05", "1.0E-5 1.0E-5 0.25 0.05"),
       battered_group(), kBatteredMirrors, 1});
}

// A symmetric 3 x 3 group of pipes at 6.3 ft, its outer rows battered 14 degrees inward, under a cap embedded in stiff
// clay, a vertical load in twentieths (and a lateral load and moment in quarters). Settling, the battered rows' heads
// move across their own axes; the cap's passive resistance once took its size from that movement and its direction
// from the cap's lateral movement, so a cap that only settled met about 9 kips of it in the direction of a lateral
// movement of 1e-14 in, and no state near zero balanced: "NO CONVERGENCE ON PILE CAP" at first steps of 0.25 and
// below. A battered row's cap-level curve is read at the cap's horizontal movement at its head: carried whole, the
// mirror piles alike.
TEST(EmbeddedCapRun, BatteredGroupUnderACapThatOnlySettlesCarriedWholeAtASmallFirstStep) {
  test::GroupGeometry g{3, false, {}, {}};
  for (int iy = -1; iy <= 1; ++iy) {
    for (int iz = -1; iz <= 1; ++iz) g.heads.push_back({0.0, 75.6 * iy, 75.6 * iz});
  }
  expect_carried_whole({"battered 3 x 3 group settling under an embedded cap, first step 0.05",
                        replaced(data("group-3x3-battered-settling-embedded-cap.in"), "1.0E-5 1.0E-5 0.1 0.01",
                                 "1.0E-5 1.0E-5 0.05 0.01"),
                        g, kBatteredMirrors, 1});
}

// Twelve pipes in three rows of four, the outer rows battered 11.6 degrees inward, pinned under a cap embedded in stiff
// clay, a vertical load of 8213 kN off the origin along Y and Z in twentieths. The cap settles and tilts, moving its
// heads 1.36 m below the origin sideways while the origin itself moves a hair's breadth either way. The cap's passive
// resistance, of the size the heads' moves give, once took its direction from the origin's move: it flipped by
// by 20 to 30 kN from one iteration to the next and no state balanced ("NO CONVERGENCE ON PILE CAP" at this first step).
// It acts against the heads' moves: carried whole.
TEST(EmbeddedCapRun, TiltingCapOverBatteredRowsCarriedWholeAtASmallFirstStep) {
  test::GroupGeometry g{3, true, {}, {}};
  for (double y : {-2.019885, 0.0, 2.019885}) {
    for (double z : {-3.643573, -1.214524, 1.214524, 3.643573}) g.heads.push_back({0.0, y, z});
  }
  expect_carried_whole({"battered 3 x 4 group tilting under an embedded cap, first step 0.05",
                        data("group-3x4-battered-eccentric-embedded-cap.in"), g, {}, 0});
}

// Six pinned 16 in pipes in two rows under a cap embedded in stiff clay, a moment about Z alone at about a quarter of
// the group's capacity: the cap turns about its heads, which stand still sideways. The cap's passive resistance once
// took each head's whole reaction from the first hair's breadth of move, on a clay's curve with no finite slope at
// zero: it flipped by its full size across still and no state balanced ("NO CONVERGENCE ON PILE CAP" in English units,
// "SOLUTION AT 12.50 %" in SI units or turned a quarter about the vertical axis). A head moving less than the piles'
// closure pushes that share: the same problem is carried whole in every form.
TEST(EmbeddedCapRun, MomentAboutTheHeadsOfPinnedPilesCarriedWholeInEveryForm) {
  const std::string english = data("group-2x3-pinned-embedded-cap-moment.in");
  std::string turned = replaced(english, "8.666666667 12.66666667 4", "12.66666667 8.666666667 4");
  turned = replaced(turned, "0 0 12878016.61 0 0 0 0 0 0", "0 0 0 0 12878016.61 0 0 0 0");
  for (const char* y : {"-2", "2"}) {
    for (const char* z : {"-4", "0", "4"}) {
      turned = replaced(turned, "4 " + std::string(y) + " " + z + " 0.0", "4 " + std::string(z) + " " + y + " 0.0*");
    }
  }
  turned = replaced(turned, " 0.0* ", " 0.0 ");
  test::GroupGeometry feet{3, false, {}, {}}, metres{3, true, {}, {}}, across{3, false, {}, {}};
  for (double y : {-1.0, 1.0}) {
    for (double z : {-2.0, 0.0, 2.0}) {
      feet.heads.push_back({48.0, 24.0 * y, 24.0 * z});
      metres.heads.push_back({1.2192, 0.6096 * y, 0.6096 * z});
      across.heads.push_back({48.0, 24.0 * z, 24.0 * y});
    }
  }
  const Fixture fixtures[] = {
      {"English units", english, feet, {}, 0},
      {"SI units", data("group-2x3-pinned-embedded-cap-moment-si.in"), metres, {}, 0},
      {"turned a quarter, the moment about Y", turned, across, {}, 0},
  };
  for (const Fixture& f : fixtures) expect_carried_whole(f);
}

// Four pinned 18-inch pipes in stiff clay under an embedded cap, a moment about Z alone, the piles closed to 1e-9 of
// their diameter. The cap turns about the heads, which stand still sideways where the clay's curves have no finite
// slope. 4.69 m apart: about that balance Newton's increments swing between two states a few 1e-14 m apart at the
// heads, far within the piles' closure, the unbalanced force of each the other's flipped, and no tangent reaches
// between them ("SOLUTION AT 40.00 %"); the balance is sought on the segment between the two. 1.56 m apart: the
// cap's push was differenced over head moves of 1.2e-13 m for a turn and 2.5e-13 m for a sideways move, two slopes
// of a curve with none at zero, and its tangent resisted the turn about the heads some 30 times beyond the piles:
// increments of 2e-11 rad crept towards the balance ("NO CONVERGENCE ON PILE CAP"). Each carried whole, balanced.
TEST(EmbeddedCapRun, MomentAboutTheHeadsCarriedWholeAtAFineClosure) {
  for (const auto& [file, apart] : {std::pair{"group-2x2-pinned-embedded-cap-moment-fine-closure.in", 2.3454},
                                    std::pair{"group-2x2-pinned-embedded-cap-moment-fine-closure-inner.in", 0.7818}}) {
    test::GroupGeometry metres{3, true, {}, {}};
    for (double y : {-1.0, 1.0}) {
      for (double z : {-1.0, 1.0}) metres.heads.push_back({1.2192, apart * y, apart * z});
    }
    expect_carried_whole({file, data(file), metres, {}, 0});
  }
}

// Four fixed 610 mm pipes in soft clay under a distributed load along the piles alone (200 kN/m along Y from the
// heads to 3 m, to 0 at 6 m, half of it along Z), nothing at the cap, at first steps 1, 0.25 and 0.1. The load acts
// whole at every step; the cap's load of 0 was once the only scale of its balance and a state with piles past
// their axial curves was refused as under a load of nothing: "NO CONVERGENCE ON PILE CAP" at every first step. Its
// balance is read against the push the piles put on the cap: carried whole, the pile-top forces adding up to
// nothing within a thousandth of the distributed load's resultant (4 x 900 kN along Y), on a lever of a metre.
TEST(CapSolverCasesRun, DistributedLoadAlongThePilesAloneCarriedWholeAtEveryFirstStep) {
  RunFolder run;
  run.write(RunFolder::kInput, data("group-2x2-distributed-load-alone.in"));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  const std::vector<std::string> status = load_status(run.read(RunFolder::kStatus));
  ASSERT_EQ(status.size(), 3u);
  for (const std::string& s : status) EXPECT_EQ(s, "    1 ANALYSIS COMPLETED");
  const double scale = 3600.0;  // kN; moments on a lever of 1 m
  const double heads[4][2] = {{-0.9, -0.9}, {-0.9, 0.9}, {0.9, -0.9}, {0.9, 0.9}};  // (Y, Z), X = 0
  std::size_t reports = 0;
  for (const test::DetailedBlock& block : test::detailed_blocks(run.read(RunFolder::kDetailed))) {
    if (block.head.find("ENV") != std::string::npos) continue;
    for (const test::DetailedReport& r : block.reports) {
      ++reports;
      ASSERT_EQ(r.piles.size(), 4u);
      double S[6] = {};
      for (std::size_t p = 0; p < 4; ++p) {
        const std::vector<double>& g = r.piles[p].global;
        ASSERT_GE(g.size(), 12u);
        const double y = heads[p][0], z = heads[p][1];
        for (int k = 0; k < 3; ++k) S[k] += g[6 + static_cast<std::size_t>(k)];
        S[3] += g[9] + y * g[8] - z * g[7];
        S[4] += g[10] + z * g[6];
        S[5] += g[11] - y * g[6];
      }
      // The piles carry the cap with them: it moves 0.64 m along Y.
      EXPECT_GT(r.piles[0].global[1], 0.5) << block.head;
      for (double v : S) EXPECT_LE(std::abs(v), 1e-3 * scale) << block.head;
    }
  }
  EXPECT_EQ(reports, 3u);
}

// The example's first case at 1e-5 of its load in fifths, the displacements of its first steps at a first step of 1e-6:
// the clay's curves are far stiffer at 1e-10 m than over the tangent's difference steps, the rotation, zero by
// symmetry, grows from round-off, and the last step once passed its test at 9e-12 rad, 1.7 % out of balance, ending
// at 80 %.
TEST(CapSolverCasesRun, ExampleCarriedWholeAtATinyLoad) {
  expect_carried_whole(
      {"example's first case, a small load in fifths",
       replaced(replaced(test::read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / "pile-row-clay.in"),
                         "1.0E-6 1.0E-6 1.0 0.05", "1.0E-6 1.0E-6 0.2 1.0E-6", false),
                "1 10 1.0 0 0.0 0.0 0 0 0 0 0", "1 10 1.0E-5 0 0.0 0.0 0 0 0 0 0", false),
       example_rows(), {{1, 4}, {2, 3}}, 1});
}

}  // namespace cap_solver_cases_run_test
}  // namespace
}  // namespace quorl
