// Loads the small group of four pipes carries only in part, over whole inputs in both models: every report of
// such a load, an ordinary load or a pushover step, shows pile-top reactions that balance the load it prints, as
// the report of a load carried whole does. The attempt that failed after the last converged step must leave
// nothing of its own in the evaluation that writes the reports: not the p-multipliers that follow the cap's
// direction of movement, not the soil-movement table scaled by the fraction it tried.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pilegroup/report_group_fixture.h"
#include "support/run_fixture.h"

namespace quorl {
namespace {
namespace partial_balance_run_test {

using test::DetailedBlock;
using test::DetailedReport;
using test::Group;
using test::GroupCase;
using test::RunFolder;

struct PartialRun {
  const char* what;
  int dimension;
  int reduction_option;
  bool movement_table;
  std::vector<GroupCase> cases;
};

GroupCase lateral_case(const char* load, std::vector<double> pushover = {}) {
  GroupCase c;
  c.load = load;
  c.pushover = std::move(pushover);
  return c;
}

TEST(PartialLoadRun, ReportsOfALoadCarriedInPartBalanceTheLoadTheyPrint) {
  // Lateral loads (lb, along Y and Z) beyond what the group carries: the load steps of 1.0 down to 0.05 stop
  // short of the whole load.
  const char* skew = "400000.0 500000.0 0.0 250000.0 0.0 0.0 0.0 0.0 0.0";
  const PartialRun runs[] = {
      {"3-D, multipliers by the direction of movement: a load and a pushover step", 3, 1, false,
       {lateral_case(skew), lateral_case("400000.0 250000.0 0.0 125000.0 0.0 0.0 0.0 0.0 0.0", {1.0, 2.0})}},
      {"3-D, soil-movement table", 3, 0, true, {lateral_case(skew)}},
      {"2-D, soil-movement table: a pushover step", 2, 0, true,
       {lateral_case("400000.0 200000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0", {1.0, 2.5})}},
  };
  for (const PartialRun& run : runs) {
    SCOPED_TRACE(run.what);
    Group g;
    g.dimension = run.dimension;
    g.reduction_option = run.reduction_option;
    g.envelopes = false;
    g.cases = run.cases;
    if (run.movement_table) g.movement_table = "2\n0.0 0.5 0.2\n40.0 0.0 0.0\n";  // 0.5 and 0.2 in at the heads
    RunFolder folder;
    folder.write(RunFolder::kInput, test::group_input(g));
    ASSERT_EQ(folder.call(), 0) << folder.read(RunFolder::kRuntime);
    EXPECT_NE(folder.read(RunFolder::kStatus).find("2 SOLUTION AT"), std::string::npos)
        << folder.read(RunFolder::kStatus);

    int reports = 0, partial = 0;
    const std::vector<DetailedBlock> blocks = test::detailed_blocks(folder.read(RunFolder::kDetailed));
    ASSERT_EQ(blocks.size(), run.cases.size());
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      // The lateral load along Y of the case, or of its last pushover step.
      const GroupCase& c = run.cases[k];
      const double whole = std::stod(c.load.substr(c.load.find(' '))) * (c.pushover.empty() ? 1.0 : c.pushover.back());
      for (const DetailedReport& r : blocks[k].reports) {
        SCOPED_TRACE(r.head);
        ASSERT_EQ(r.load.size(), run.dimension == 3 ? 6u : 3u);
        const test::Residual res = test::residual(g, r);
        for (std::size_t i = 0; i < res.r.size(); ++i) EXPECT_NEAR(res.r[i], 0.0, 1e-8 * res.scale[i] + 1e-9) << i + 1;
        ++reports;
        // A step or a load whose report prints less than its lateral load.
        if (r.head.find(c.pushover.empty() ? "TABLE L" : "N:    " + std::to_string(c.pushover.size())) !=
                std::string::npos &&
            r.load[1] < 0.999 * whole) {
          ++partial;
        }
      }
    }
    EXPECT_GE(reports, 1);
    EXPECT_EQ(partial, static_cast<int>(run.cases.size()));
  }
}

}  // namespace partial_balance_run_test
}  // namespace
}  // namespace quorl
