// The outcome of a target-search trial that ends as a load: a trial with piles failing that was carried whole
// says in its status line whether its deflection missed the target, and leaves the point without a stiffness;
// a trial carried in part that goes on with the search enters the history with the factor it actually carried.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/channels.h"
#include "frame/run_context.h"
#include "pilegroup/cap_iteration_common.h"
#include "pilegroup/target_search.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace target_outcome_test {

class TargetOutcome : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();  // too large for the stack
    ++run_;
    ctx_->constants.tol3 = 1e-14;
    for (int channel : {kStatusFile, kRuntimeFile, kResultsFile, kSummaryFile}) {
      ASSERT_EQ(ctx_->files.open(channel, file(channel).string()), 0);
    }
    TargetControl& tc = ctx_->target;
    tc.target_flag = 1;
    tc.search_mode = 1;
    tc.dof = 2;
    tc.target = 0.2;
    tc.tolerance = 1.0;
  }
  std::string status() {
    ctx_->files.close(kStatusFile);
    return test::read_file(file(kStatusFile));
  }
  std::filesystem::path file(int channel) const {
    return dir_.path() / (std::to_string(run_) + "-" + std::to_string(channel) + ".txt");
  }

  test::TempDir dir_;
  std::unique_ptr<RunContext> ctx_;
  int run_ = 0;
};

// A search failed by piles failing axially (state -1) whose trial was carried whole, reported as a load.
TEST_F(TargetOutcome, TrialWithPilesFailingCarriedWholeTellsWhetherItMissedTheTarget) {
  struct Case {
    const char* name;
    int mode;
    double computed;
    const char* line;
  };
  const Case cases[] = {
      {"missed", 1, 0.1, "    10 ANALYSIS COMPLETED\n"},
      {"within the tolerance", 1, 0.2015, "    1 ANALYSIS COMPLETED\n"},
      {"no search: no target to miss", 0, 0.1, "    1 ANALYSIS COMPLETED\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    TargetControl& tc = ctx_->target;
    tc.search_mode = c.mode;
    tc.search_state = -1;
    tc.computed = c.computed;
    carried_outcome(*ctx_, LoadOutcome::kCompleted, 1.0);
    EXPECT_EQ(status(), c.line);
    EXPECT_EQ(tc.carried_part, 1);  // the point has no stiffness
  }
}

TEST_F(TargetOutcome, TrialCarriedInPartEntersTheHistoryWithTheFactorCarried) {
  TargetControl& tc = ctx_->target;
  tc.search_state = 2;
  tc.factor = 2.0;
  const std::array<double, 6> displacement{0.0, 0.05, 0.0, 0.0, 0.0, 0.0};
  EXPECT_EQ(target_trial_verdict(*ctx_, displacement, 0.25), TrialVerdict::kNextTrial);
  record_target_trial(tc);
  ASSERT_EQ(tc.history_count, 1);
  EXPECT_EQ(tc.history_deflection(1), 0.05);
  EXPECT_EQ(tc.history_factor(1), 0.5);
  // A trial carried whole keeps its factor.
  tc.factor = 3.0;
  EXPECT_EQ(target_trial_verdict(*ctx_, displacement, 1.0), TrialVerdict::kNextTrial);
  record_target_trial(tc);
  EXPECT_EQ(tc.history_factor(2), 3.0);
}

}  // namespace target_outcome_test
}  // namespace
}  // namespace quorl
