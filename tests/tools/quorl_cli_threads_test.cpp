// The front end and the threading run-time's environment: the thread count that OMP_NUM_THREADS gives a run, and
// the waiting policy of the engine's threads.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_fixture.h"
#include "support/test_support.h"
#include "tools/cli_run.h"

namespace quorl {
namespace {
namespace quorl_cli_threads_test {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;

using Outcome = test::CliOutcome;

std::vector<std::string> lines_with(const std::string& text, const std::string& part) {
  std::vector<std::string> found;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(at, nl - at);
    if (line.find(part) != std::string::npos) found.push_back(line);
    at = nl + 1;
  }
  return found;
}

// A file of a run without the header's date and time and the elapsed times; the processor lines are kept.
std::string without_times(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size() - 1;
    const std::string line = text.substr(at, nl + 1 - at);
    const bool time = line.find("Execution Time") != std::string::npos ||
                      line.find(" processing :") != std::string::npos ||
                      (line.find("Date:") != std::string::npos && line.find("Time:") != std::string::npos);
    if (!time) out += line;
    at = nl + 1;
  }
  return out;
}

// OMP_NUM_THREADS bounds the run's threads as in any program of the threading run-time: the group example on one
// thread and on the rule's two of four, every output file the same bytes apart from the run log's processor
// lines, which show that the count really differed.
TEST(FrontEndRunTime, OmpNumThreadsSetsTheProcessorsAndChangesNothingElse) {
  TempDir dir;
  fs::copy_file(fs::path(QUORL_SOURCE_DIR) / "examples" / "pipe-group-sand.in", dir / "group.in");
  std::vector<std::pair<std::string, std::string>> files[2];
  std::string console[2];
  for (int run = 0; run < 2; ++run) {
    const Outcome o = test::run_cli("group.in -o out", dir.path(), run == 0 ? "OMP_NUM_THREADS=1" : "OMP_NUM_THREADS=4");
    ASSERT_EQ(o.exit_code, 0) << o.out << o.err;
    console[run] = o.out;
    for (const auto& e : fs::directory_iterator(dir / "out")) {
      files[run].emplace_back(e.path().filename().string(), without_times(read_file(e.path())));
    }
    std::sort(files[run].begin(), files[run].end());
  }
  // Two load cases and the run.
  const std::vector<std::string> one(3, "     Number Processors :  1/ 1");
  const std::vector<std::string> four(3, "     Number Processors :  2/ 4");
  ASSERT_EQ(files[0].size(), files[1].size());
  for (std::size_t f = 0; f < files[0].size(); ++f) {
    const auto& [name, text] = files[0][f];
    SCOPED_TRACE(name);
    ASSERT_EQ(files[1][f].first, name);
    const std::string& other = files[1][f].second;
    if (name == "runtime.txt") {
      EXPECT_EQ(lines_with(text, "Number Processors"), one);
      EXPECT_EQ(lines_with(other, "Number Processors"), four);
      EXPECT_TRUE(test::without_timing(text) == test::without_timing(other));
    } else {
      EXPECT_TRUE(text == other);
    }
  }
  EXPECT_NE(read_file(dir / "out" / "results.txt").find("COMPUTATION"), std::string::npos);
  EXPECT_EQ(console[0], console[1]);
}

// The engine's threads wait without spinning unless the user chose a policy. The run-time shows the waiting it
// took when asked to (OMP_DISPLAY_ENV), each in its own words: GCC's run-time its spin count (0 for passive
// waiting, 300000 for its default, 30000000000 for active waiting), clang's its block time in milliseconds (0
// for passive waiting, 200 for its default, 2147483647 for active waiting). Both print the policy line
// "OMP_WAIT_POLICY" as passive for their default too, so that line alone cannot tell the default from passive.
TEST(FrontEndRunTime, WaitingIsPassiveUnlessTheUserChoseAPolicy) {
  TempDir dir;
  test::write_file(dir / "a.in", test::kMinimalInput);
  const struct {
    const char* env;
    const char* gcc_spin;
    const char* clang_block;
  } cases[] = {
      {"-u OMP_WAIT_POLICY", "  GOMP_SPINCOUNT = '0'", "KMP_BLOCKTIME='0'"},
      {"OMP_WAIT_POLICY=active", "  GOMP_SPINCOUNT = '30000000000'", "KMP_BLOCKTIME='2147483647'"},
      {"OMP_WAIT_POLICY=passive", "  GOMP_SPINCOUNT = '0'", "KMP_BLOCKTIME='0'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env);
    const Outcome o = test::run_cli("a.in -o out", dir.path(), std::string(c.env) + " OMP_DISPLAY_ENV=verbose");
    EXPECT_EQ(o.exit_code, 0) << o.out << o.err;
    // The program that ran the engine shows its environment last; the one run-time it was built with shows it.
    const std::vector<std::string> spins = lines_with(o.err, "GOMP_SPINCOUNT");
    const std::vector<std::string> blocks = lines_with(o.err, "KMP_BLOCKTIME");
    ASSERT_NE(spins.empty(), blocks.empty()) << o.err;
    if (!spins.empty()) {
      EXPECT_EQ(spins.back(), c.gcc_spin);
    }
    if (!blocks.empty()) {
      // "  [host] KMP_BLOCKTIME='0'": the device prefix aside.
      const std::string& line = blocks.back();
      EXPECT_EQ(line.substr(line.find("KMP_BLOCKTIME")), c.clang_block) << line;
    }
    EXPECT_NE(o.out.find("ANALYSIS COMPLETED"), std::string::npos) << o.out;
  }
}

}  // namespace quorl_cli_threads_test
}  // namespace
}  // namespace quorl
