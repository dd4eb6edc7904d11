// The command-line front end, run as a separate program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

struct Outcome {
  int exit_code;
  std::string output;
};

Outcome run_cli(const std::string& args, const fs::path& cwd) {
  std::string cmd = "cd '" + cwd.string() + "' && '" + QUORL_CLI_PATH + "' " + args + " 2>&1";
  Outcome o{-1, ""};
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return o;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) o.output.append(buf, n);
  int st = ::pclose(p);
  o.exit_code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return o;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    out.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  return out;
}

TEST(FrontEnd, RunsAnInputAndWritesTheFileList) {
  TempDir dir;
  write_file(dir / "pile group.in", test::kMinimalInput);
  Outcome o = run_cli("'pile group.in'", dir.path());
  EXPECT_EQ(o.exit_code, 0) << o.output;
  EXPECT_NE(o.output.find("ANALYSIS COMPLETED"), std::string::npos) << o.output;
  const fs::path out = dir / "pile group";
  EXPECT_NE(o.output.find((out / "runtime.txt").string()), std::string::npos) << o.output;
  auto names = lines(read_file(out / "Names.dat"));
  ASSERT_EQ(names.size(), 28u);
  EXPECT_EQ(names[4], (dir / "pile group.in").string());
  EXPECT_EQ(names[26], (dir / "pile group.mcv").string());
  EXPECT_EQ(names[9], (out / "runtime.txt").string());
  for (int n = 5; n <= 28; ++n) EXPECT_TRUE(fs::path(names[n - 1]).is_absolute()) << n;
  EXPECT_EQ(read_file(out / "stop-flag.txt"), "0\n");
  EXPECT_EQ(read_file(dir / "pile group.in"), test::kMinimalInput);
}

TEST(FrontEnd, ARunAfterAStoppedOneStartsClean) {
  TempDir dir;
  write_file(dir / "a.in", test::kMinimalInput);
  fs::create_directories(dir / "out");
  write_file(dir / "out" / "stop-flag.txt", "1\n");
  write_file(dir / "out" / "results.txt", "an earlier run's results, much longer than anything a stopped run writes\n");
  Outcome o = run_cli("a.in -o out", dir.path());
  EXPECT_EQ(o.exit_code, 0) << o.output;
  // The run header opens the new results; nothing of the earlier run's is left.
  EXPECT_EQ(read_file(dir / "out" / "results.txt").find("an earlier run"), std::string::npos);
}

TEST(FrontEnd, NamesModeChangesNothingBeforeTheCall) {
  TempDir dir;
  write_file(dir / "a.in", test::kMinimalInput);
  ASSERT_EQ(run_cli("a.in -o out", dir.path()).exit_code, 0);
  // The caller that wrote "Names.dat" left a stop request: the front end must not clear it.
  write_file(dir / "out" / "stop-flag.txt", "1\n");
  Outcome o = run_cli("--names", dir / "out");
  EXPECT_EQ(o.exit_code, 4) << o.output;
  EXPECT_NE(o.output.find("*** ANALYSIS STOPPED BY USER ***"), std::string::npos) << o.output;
}

TEST(FrontEnd, AMistypedInputCreatesNoFile) {
  TempDir dir;
  Outcome o = run_cli("mistyped.in", dir.path());
  EXPECT_NE(o.exit_code, 0);
  EXPECT_NE(o.output.find("THE INPUT DATA FILE DOES NOT EXIST"), std::string::npos) << o.output;
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(FrontEnd, RefusesPathsLongerThanTheEngineTakes) {
  TempDir dir;
  write_file(dir / "a.in", test::kMinimalInput);
  Outcome o = run_cli("a.in -o " + std::string(250, 'o'), dir.path());
  EXPECT_NE(o.exit_code, 0);
  EXPECT_NE(o.output.find("longer than 256"), std::string::npos) << o.output;
  EXPECT_FALSE(fs::exists(dir / std::string(250, 'o')));
}

}  // namespace
}  // namespace quorl
