// The front end's last lines: after the engine returns it tells, from the status file, how many loads were carried
// whole, in part and not at all, and which; the exit status stays the engine's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "support/test_support.h"
#include "tools/cli_run.h"
#include "support/flexible_cap_inputs.h"

namespace quorl {
namespace {
namespace quorl_load_summary_test {

namespace fs = std::filesystem;

using Outcome = test::CliOutcome;
using test::example;
using test::example_with_plate;
using test::overloaded_plate;

// The run writes into `out` beside the input.
Outcome run_cli(const std::string& input, const fs::path& cwd) { return test::run_cli(input + " -o out", cwd); }

TEST(FrontEndLoadSummary, CountsTheLoadsAfterTheStatusMessage) {
  char percent[16];
  std::snprintf(percent, sizeof percent, "%.2f", 100.0 * 0.5 / 2.0);
  const std::string stopped = std::string(": 2 SOLUTION AT ") + percent +
                              " % OF THE TOTAL LOAD; PLATE ANALYSIS STOPPED AT LOAD FACTOR 0.5000: INCREMENT BELOW "
                              "MINIMUM\n";
  const std::string failed =
      ": 903 PLATE ANALYSIS FAILED AT 0.00 % OF THE TOTAL LOAD\n";
  struct Case {
    const char* name;
    std::string input, pin;  // pin empty: no plate input beside the input
    std::string block;       // the lines between the status message and the reports
  };
  const Case cases[] = {
      {"rigid cap, both loads carried", example(), "",
       "loads (status.txt): 2 carried whole, 0 carried in part, 0 not carried\n"},
      {"overloaded plate", example_with_plate(), overloaded_plate(),
       "loads (status.txt): 0 carried whole, 2 carried in part, 0 not carried\n"
       "plate analyses of the flexible cap: 2 stopped short, 0 failed\n"
       "  load case 1" + stopped + "  load case 2" + stopped},
      {"no plate input", example_with_plate(), "",
       "loads (status.txt): 0 carried whole, 0 carried in part, 2 not carried\n"
       "plate analyses of the flexible cap: 0 stopped short, 2 failed\n"
       "  load case 1" + failed + "  load case 2" + failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::write_file(dir / "run.in", c.input);
    if (!c.pin.empty()) test::write_file(dir / "run.pin", c.pin);
    const Outcome o = run_cli("run.in", dir.path());
    EXPECT_EQ(o.exit_code, 0) << o.out;  // the engine's status: the run completed
    EXPECT_NE(o.out.find("ANALYSIS COMPLETED\n" + c.block + "reports:\n"), std::string::npos) << o.out;
    // The list names every file the run wrote, the plate files among them; the front end's own two are not listed.
    std::size_t plate_files = 0;
    for (const auto& e : fs::directory_iterator(dir / "out")) {
      const std::string name = e.path().filename().string();
      const bool listed = o.out.find(" " + e.path().string() + "\n") != std::string::npos;
      if (name == "Names.dat" || name == "moved-files.txt" || name == "stop-flag.txt" || fs::file_size(e.path()) == 0) {
        EXPECT_FALSE(listed) << name << "\n" << o.out;
      } else {
        EXPECT_TRUE(listed) << name << "\n" << o.out;
      }
      if (listed && (e.path().extension() == ".prp" || name == "qslab.dat")) ++plate_files;
    }
    // The plate report and the list of the plate files; without a plate input only the list is written.
    const std::size_t expected = c.input == example() ? 0u : c.pin.empty() ? 1u : 2u;
    EXPECT_EQ(plate_files, expected) << o.out;
    // The list of the plate files, moved out of the work folder, names them as seen from the output folder: the
    // plot file there and the plate model beside the input, one folder up.
    if (expected > 0) {
      auto field = [](std::string name) {
        name.resize(75, ' ');
        return name + "\n";
      };
      EXPECT_EQ(test::read_file(dir / "out" / "qslab.dat"), field((dir / "out" / "plot.txt").string()) +
                                                                 field("../run.pin") + field("run.prp") +
                                                                 field("run.pst") + field("run.plg"));
    }
  }
}

// No load analysed (an input without cases), or a run that stops before its loads: no count is printed.
TEST(FrontEndLoadSummary, NoCountWithoutLoads) {
  test::TempDir dir;
  std::string input = example();
  const std::size_t cases = input.find("LOAD CASES\n");
  ASSERT_NE(cases, std::string::npos);
  test::write_file(dir / "run.in", input.substr(0, cases) + "LOAD CASES\n2 0 0 0\n");  // cut short: status 50
  const Outcome o = run_cli("run.in", dir.path());
  EXPECT_EQ(o.exit_code, 50) << o.out;
  EXPECT_EQ(o.out.find("loads ("), std::string::npos) << o.out;
}

}  // namespace quorl_load_summary_test
}  // namespace
}  // namespace quorl
