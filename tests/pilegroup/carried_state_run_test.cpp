// Whole inputs whose loads were once reported carried at states the piles do not balance: each report now balances its
// printed load, loads beyond the group end carried in part (or not at all), and the single pile carries its load at the
// deflection it has on its curves (two other programs on the same curves agree on 30.9 mm). Loads within the group's
// reach are carried whole: near a pile's capacity, and under a soil movement, where an iteration's increment can
// overshoot to a state at which a pile's analysis does not close, and where a first step of a tenth moves the cap
// by little more than the piles' own tolerance.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "pilegroup/carried_balance.h"
#include "pilegroup/report_group_fixture.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace carried_state_run_test {

namespace fs = std::filesystem;
using test::load_status;
using test::RunFolder;

struct Fixture {
  const char* input;
  test::GroupGeometry geometry;
  const char* status;  // the start of every load's status line
  double deflection;   // of the cap along Y, when not 0 (within 0.2 %)
};

TEST(CarriedStateRun, EveryReportedStateBalancesItsLoadAndLoadsBeyondTheGroupAreCarriedInPart) {
  const double a = 37.74, b = 40.38, c = 121.14;  // in
  const double y1 = 165.69192, y2 = 55.230648, z1 = 70.285656;  // in
  const double y3 = 1.084776, z3 = 0.4922735;                   // m
  const Fixture fixtures[] = {
      // m: the free-head pipe's deflection on its p-y curves under 100 kN, not 14.7 mm
      {"single-pile-soft-clay-free-100kN.in", {3, true, {{0.0, 0.0, 0.0}}, {}}, "    1 ANALYSIS COMPLETED", 0.0309},
      {"group-3d-soft-clay-above-capacity.in",
       {3, false, {{0.0, -a, -a}, {0.0, -a, a}, {0.0, a, -a}, {0.0, a, a}}, {}},
       "    2 SOLUTION AT",
       0.0},
      {"rows-2d-above-capacity.in",
       {2, false, {{0.0, -c, 0.0}, {0.0, -b, 0.0}, {0.0, b, 0.0}, {0.0, c, 0.0}}, {1.0, 1.0, 1.0, 1.0}},
       "    2 SOLUTION AT",
       0.0},
      {"single-row-2d-partial.in", {2, false, {{0.0, 0.0, 0.0}}, {1.0}}, "    2 SOLUTION AT", 0.0},
      // near its capacity the pipe's tangent flattens and an increment overshoots to where its analysis fails
      {"single-pile-soft-clay-free-295kN.in", {3, true, {{0.0, 0.0, 0.0}}, {}}, "    1 ANALYSIS COMPLETED", 0.0},
      {"group-3d-soft-clay-soil-movement.in",
       {3,
        false,
        {{0.0, -y1, -z1},
         {0.0, -y1, z1},
         {0.0, -y2, -z1},
         {0.0, -y2, z1},
         {0.0, y2, -z1},
         {0.0, y2, z1},
         {0.0, y1, -z1},
         {0.0, y1, z1}},
        {}},
       "    1 ANALYSIS COMPLETED",
       0.0},
      // rows not symmetric about the origin move sideways by less than the difference step of the stiffness under a
      // vertical load, and the steep start of the clay's curves makes that movement carry force
      {"group-2d-soft-clay-vertical-not-symmetric.in",
       {2, false, {{0.0, -53.701008, 0.0}, {0.0, -4.0031412, 0.0}, {0.0, 28.834608, 0.0}}, {1.0, 2.0, 3.0}},
       "    1 ANALYSIS COMPLETED",
       0.0},
      // a stall under a soil movement whose push on the piles is far above the load: its state balances the
      // forces in play, and must balance the load the report prints
      {"group-3d-stiff-clay-soil-push-above-load.in",
       {3,
        true,
        {{0.0, -y3, -z3}, {0.0, -y3, z3}, {0.0, 0.0, -z3}, {0.0, 0.0, z3}, {0.0, y3, -z3}, {0.0, y3, z3}},
        {}},
       "    2 SOLUTION AT",
       0.0},
      // a tenth of a lateral load moves the cap a hundredth of a millimetre, within ten times the piles' tolerance:
      // their forces scatter by a few thousandths of the load, and the iteration stalls on the scatter
      {"rows-2d-stiff-clay-lateral-first-step-tenth.in",
       {2, true, {{0.0, -2.360435, 0.0}, {0.0, -0.7868117, 0.0}, {0.0, 0.7868117, 0.0}, {0.0, 2.360435, 0.0}},
        {1.0, 1.0, 1.0, 1.0}},
       "    1 ANALYSIS COMPLETED",
       0.0},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.input);
    RunFolder run;
    run.write(RunFolder::kInput, test::read_file(fs::path(QUORL_SOURCE_DIR) / "tests" / "data" / f.input));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    const std::vector<std::string> status = load_status(run.read(RunFolder::kStatus));
    ASSERT_FALSE(status.empty());
    for (const std::string& s : status) EXPECT_EQ(s.rfind(f.status, 0), 0u) << s;
    int reports = 0;
    for (const test::DetailedBlock& block : test::detailed_blocks(run.read(RunFolder::kDetailed))) {
      if (block.head.find("ENV") != std::string::npos) continue;
      for (const test::DetailedReport& r : block.reports) {
        const double unbalance = test::relative_unbalance(f.geometry, r);
        EXPECT_GE(unbalance, 0.0) << block.head;
        EXPECT_LE(unbalance, 1e-3) << block.head;
        ++reports;
        if (f.deflection != 0.0) {
          ASSERT_GE(r.displacement.size(), 2u);
          EXPECT_NEAR(r.displacement[1], f.deflection, 0.002 * f.deflection);
        }
      }
    }
    EXPECT_EQ(reports, static_cast<int>(status.size()));
  }
}

}  // namespace carried_state_run_test
}  // namespace
}  // namespace quorl
