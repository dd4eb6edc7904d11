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

namespace quorl {
namespace {

namespace fs = std::filesystem;

using Outcome = test::CliOutcome;

// The run writes into `out` beside the input.
Outcome run_cli(const std::string& input, const fs::path& cwd) { return test::run_cli(input + " -o out", cwd); }

std::string example() {
  return test::read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / "pipe-group-sand.in");
}

// The example with plate mode 1 and a cap plate of 2 by 2 elements.
std::string example_with_plate() {
  std::string input = example();
  const std::size_t at = input.find("1 3 0 0 0 0 0 1 0 0 0 0 0 0 0 1 0 1 0 1 0 0 0 0");
  EXPECT_NE(at, std::string::npos);
  input[at + 6] = '1';
  const std::string cap = "13.0 13.0 4.0 0.0 0.0 0\n";
  input.insert(input.find(cap) + cap.size(), "0.0 0.0 2 2 3600000.0 0.2\n");
  return input;
}

// A 4 x 4 plate under 1e7 lb at its centre on the nine piles, which carry about 3.5e6 lb: the march from 0 to 2
// in steps of 0.5 (DTMIN 0.5) carries the first step, a quarter of the load, and stops at the second.
std::string overloaded_plate() {
  std::ostringstream s;
  s << "OVERLOADED CAP\n25 16 1 4 2 0 1 0 0 0 0 0 0 0 9 1\n0.5 0.0 2.0 0.5 20 0.0001\n";
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const int e = j * 4 + i + 1, n1 = j * 5 + i + 1;
      s << e << ' ' << e << " 1 " << n1 << ' ' << n1 + 1 << ' ' << n1 + 6 << ' ' << n1 + 5 << "\n";
    }
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i) s << j * 5 + i + 1 << ' ' << j * 5 + i + 1 << ' ' << -78 + 39 * i << ' ' << -78 + 39 * j << "\n";
  s << "1 3600000.0 0.2 48.0\n13 0.0 0.0 -1.0E7 0.0 0.0 0.0\n";
  for (const double y : {-54.0, 0.0, 54.0})
    for (const double z : {-54.0, 0.0, 54.0}) s << z << ' ' << y << "\n";
  return s.str();
}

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
      if (name == "Names.dat" || name == "stop-flag.txt" || fs::file_size(e.path()) == 0) {
        EXPECT_FALSE(listed) << name << "\n" << o.out;
      } else {
        EXPECT_TRUE(listed) << name << "\n" << o.out;
      }
      if (listed && (e.path().extension() == ".prp" || name == "qslab.dat")) ++plate_files;
    }
    // The plate report and the list of the plate files; without a plate input only the list is written.
    const std::size_t expected = c.input == example() ? 0u : c.pin.empty() ? 1u : 2u;
    EXPECT_EQ(plate_files, expected) << o.out;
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

}  // namespace
}  // namespace quorl
