// The cap iterations with the axial-load variation on read the pile-head axial force over difference steps far
// below the tolerance of the axial solution. A close two-dimensional group with an embedded cap under a vertical
// load and a moment, whose values put pile heads near the points where the axial solution's search and walk end
// on another pass, once cycled just above the cap tolerance at every step and stopped at 93.75 % of the load.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace axial_variation_run_test {

namespace fs = std::filesystem;
using test::RunFolder;

struct CapDisplacement {
  double vertical = 0.0, horizontal = 0.0, rotation = 0.0;
};

CapDisplacement cap_displacement(const std::string& results) {
  const std::string head = "     * DISPLACEMENT OF GROUPED PILE FOUNDATION AT ORIGIN *\n";
  const std::size_t at = results.find(head);
  EXPECT_NE(at, std::string::npos);
  CapDisplacement d;
  if (at == std::string::npos) return d;
  std::istringstream values(results.substr(results.find('\n', at + head.size() + 1) + 1));
  values >> d.vertical >> d.horizontal >> d.rotation;
  return d;
}

TEST(AxialVariationRun, CloseGroupWithAnEmbeddedCapCompletesAsWithTheVariationOff) {
  const std::string on = test::read_file(fs::path(QUORL_SOURCE_DIR) / "tests" / "data" /
                                         "close-group-sand-pinned-moment.in");
  const std::string switch_on = "\n1 5 1.0 0 0.0 0.0 1 0 0 0 0\n";
  const std::size_t at = on.find(switch_on);
  ASSERT_NE(at, std::string::npos);
  std::string off = on;
  off.replace(at, switch_on.size(), "\n1 5 1.0 0 0.0 0.0 0 0 0 0 0\n");

  CapDisplacement with, without;
  for (const bool variation : {true, false}) {
    RunFolder run;
    run.write(RunFolder::kInput, variation ? on : off);
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    const std::string status = run.read(RunFolder::kStatus);
    EXPECT_NE(status.find("    1 ANALYSIS COMPLETED\n"), std::string::npos) << variation << "\n" << status;
    const std::string runtime = run.read(RunFolder::kRuntime);
    EXPECT_EQ(runtime.find("DOES NOT CONVERGE"), std::string::npos) << variation;
    // One step, a few iterations, as without the variation (the cycling run took 521).
    EXPECT_EQ(runtime.find("STEP     2"), std::string::npos) << variation;
    EXPECT_EQ(runtime.find("ITERATION   10"), std::string::npos) << variation;
    (variation ? with : without) = cap_displacement(run.read(RunFolder::kResults));
  }
  // The settlement is the piles' mean; the variation redistributes the load between the rows, which turns the
  // cap by a few per cent more.
  EXPECT_NEAR(with.vertical, without.vertical, 5e-3 * without.vertical);
  EXPECT_NEAR(with.rotation, without.rotation, 0.1 * without.rotation);
}

}  // namespace axial_variation_run_test
}  // namespace
}  // namespace quorl
