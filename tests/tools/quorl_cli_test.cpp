// The command-line front end, run as a separate program in scratch folders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/run_fixture.h"
#include "support/test_support.h"
#include "tools/cli_run.h"

namespace quorl {
namespace {
namespace quorl_cli_test {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

using Outcome = test::CliOutcome;
using test::run_cli;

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

std::set<std::string> listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(FrontEnd, RunsAnInputAndWritesTheFileList) {
  TempDir dir;
  write_file(dir / "pile group.in", test::kMinimalInput);
  Outcome o = run_cli("'pile group.in'", dir.path());
  EXPECT_EQ(o.exit_code, 0) << o.output();
  EXPECT_TRUE(contains(o.out, "ANALYSIS COMPLETED")) << o.output();
  const fs::path out = dir / "pile group";
  EXPECT_TRUE(contains(o.out, (out / "runtime.txt").string())) << o.output();
  auto names = lines(read_file(out / "Names.dat"));
  ASSERT_EQ(names.size(), 28u);
  EXPECT_EQ(names[4], (dir / "pile group.in").string());
  // No moment-curvature file beside the input: the engine gets one in the output folder, not in the input's.
  EXPECT_EQ(names[26], (out / "pile group.mcv").string());
  EXPECT_EQ(names[9], (out / "runtime.txt").string());
  for (int n = 5; n <= 28; ++n) EXPECT_TRUE(fs::path(names[n - 1]).is_absolute()) << n;
  EXPECT_EQ(read_file(out / "stop-flag.txt"), "0\n");
  EXPECT_EQ(read_file(dir / "pile group.in"), test::kMinimalInput);
  EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"pile group.in", "pile group"}));
}

TEST(FrontEnd, AMomentCurvatureFileBesideTheInputIsUsed) {
  TempDir dir;
  write_file(dir / "a.in", test::kMinimalInput);
  write_file(dir / "a.mcv", "");
  ASSERT_EQ(run_cli("a.in -o out", dir.path()).exit_code, 0);
  EXPECT_EQ(lines(read_file(dir / "out" / "Names.dat"))[26], (dir / "a.mcv").string());
}

// The input in a folder nobody may write: the run needs nothing there, and leaves nothing there.
TEST(FrontEnd, RunsFromAReadOnlyInputFolder) {
  TempDir dir;
  const fs::path in = dir / "shipped";
  fs::create_directories(in);
  write_file(in / "a.in", test::kMinimalInput);
  fs::permissions(in, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // As root the permission does not bite (the superuser writes anywhere); the folder's unchanged contents still
  // show that the run wrote nothing into it.
  const bool permissions_bite = ::geteuid() != 0 && ::access(in.c_str(), W_OK) != 0;
  if (!permissions_bite) std::printf("[ NOTE     ] running as root: the read-only folder is checked by its contents\n");
  Outcome o = run_cli("shipped/a.in -o out", dir.path());
  fs::permissions(in, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(o.exit_code, 0) << o.output();
  EXPECT_EQ(listing(in), std::set<std::string>{"a.in"});
  EXPECT_TRUE(fs::exists(dir / "out" / "echo.txt"));
}

TEST(FrontEnd, ARunAfterAStoppedOneStartsClean) {
  TempDir dir;
  write_file(dir / "a.in", test::kMinimalInput);
  ASSERT_EQ(run_cli("a.in -o out", dir.path()).exit_code, 0);
  write_file(dir / "out" / "stop-flag.txt", "1\n");
  write_file(dir / "out" / "results.txt", "an earlier run's results, much longer than anything a stopped run writes\n");
  // A plate report that the earlier run moved into the folder: this run writes none, so it goes.
  write_file(dir / "out" / "a.prp", "an earlier run's plate report\n");
  write_file(dir / "out" / "moved-files.txt", read_file(dir / "out" / "moved-files.txt") + "a.prp\n");
  Outcome o = run_cli("a.in -o out", dir.path());
  EXPECT_EQ(o.exit_code, 0) << o.output();
  // The run header opens the new results; nothing of the earlier run's is left.
  EXPECT_FALSE(contains(read_file(dir / "out" / "results.txt"), "an earlier run"));
  EXPECT_FALSE(fs::exists(dir / "out" / "a.prp"));
}

// Files the front end did not write are never deleted or overwritten: the run is refused, naming them, and the
// folder is left as it was.
TEST(FrontEnd, RefusesToRunOverFilesItDidNotWrite) {
  struct Case {
    const char* what;
    const char* input;  // the input's file name, in the scratch folder
    const char* args;
    std::vector<const char*> user_files;  // in the scratch folder
    const char* named;                    // the file the message names
  };
  const Case cases[] = {
      {"the input under a report name", "results.txt", "results.txt -o .", {"summary.txt"}, "results.txt"},
      {"the user's summary in the output folder", "a.in", "a.in -o .", {"summary.txt"}, "summary.txt"},
      {"another program's file list", "a.in", "a.in -o .", {"Names.dat"}, "Names.dat"},
      {"a plate file of the run", "a.in", "a.in -o .", {"qslab.dat", "a.pdk"}, "a.pdk"},
      {"the input is the file list", "Names.dat", "Names.dat -o .", {}, "Names.dat"},
      {"the input is its own moment-curvature file", "a.mcv", "a.mcv -o out", {}, "a.mcv"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / c.input, test::kMinimalInput);
    for (const char* f : c.user_files) write_file(dir / f, std::string("the user's own ") + f + "\n");
    const std::set<std::string> before = listing(dir.path());
    Outcome o = run_cli(c.args, dir.path());
    EXPECT_EQ(o.exit_code, 100) << c.what << "\n" << o.output();
    EXPECT_TRUE(contains(o.err, (dir / c.named).string())) << c.what << "\n" << o.output();
    EXPECT_EQ(listing(dir.path()), before) << c.what;
    EXPECT_EQ(read_file(dir / c.input), test::kMinimalInput) << c.what;
    for (const char* f : c.user_files) {
      EXPECT_EQ(read_file(dir / f), std::string("the user's own ") + f + "\n") << c.what;
    }
  }
}

TEST(FrontEnd, NamesModeChangesNothingBeforeTheCall) {
  TempDir dir;
  write_file(dir / "a.in", test::kMinimalInput);
  ASSERT_EQ(run_cli("a.in -o out", dir.path()).exit_code, 0);
  // The caller that wrote "Names.dat" left a stop request: the front end must not clear it.
  write_file(dir / "out" / "stop-flag.txt", "1\n");
  Outcome o = run_cli("--names", dir / "out");
  EXPECT_EQ(o.exit_code, 4) << o.output();
  EXPECT_TRUE(contains(o.out, "*** ANALYSIS STOPPED BY USER ***")) << o.output();
}

// A Ctrl-C after the engine's last read of the stop flag cannot stop the run; the front end must not leave its 1
// in the flag, or the next run in the folder would stop at once. The echo file is a pipe of one page: the engine
// blocks writing the echo, long after it read the flag, until the test reads the pipe.
TEST(FrontEnd, ALateStopRequestIsWithdrawn) {
  TempDir dir;
  write_file(dir / "run.in", read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / "pipe-group-sand.in"));
  std::string list = "1\n2\n3\n4\nrun.in\necho.fifo\n";
  for (int n = 7; n <= 28; ++n) list += (n == 18 ? std::string("stop-flag.txt") : "f" + std::to_string(n)) + "\n";
  write_file(dir / "Names.dat", list);
  write_file(dir / "stop-flag.txt", "0\n");
  const fs::path fifo = dir / "echo.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ASSERT_GT(::fcntl(fd, F_SETPIPE_SZ, 4096), 0);

  const std::string out_file = (dir / "out.txt").string();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int o = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (o < 0 || ::chdir(dir.path().c_str()) != 0) _exit(127);
    ::dup2(o, STDOUT_FILENO);
    ::dup2(o, STDERR_FILENO);
    ::execl(QUORL_CLI_PATH, "quorl", "--names", static_cast<char*>(nullptr));
    _exit(127);
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(120);
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 120000), 1) << "the engine wrote no echo";
  ASSERT_EQ(::kill(pid, SIGINT), 0);
  while (read_file(dir / "stop-flag.txt") != "1\n" && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(read_file(dir / "stop-flag.txt"), "1\n") << "the stop request was not passed on";
  int st = 0;
  char buf[4096];
  while (::waitpid(pid, &st, WNOHANG) == 0 && Clock::now() < deadline) {
    if (::read(fd, buf, sizeof buf) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::close(fd);
  ASSERT_TRUE(WIFEXITED(st)) << read_file(out_file);
  EXPECT_EQ(WEXITSTATUS(st), 0) << read_file(out_file);
  EXPECT_EQ(read_file(dir / "stop-flag.txt"), "0\n");
  EXPECT_TRUE(contains(read_file(out_file), "did not take effect")) << read_file(out_file);
}

TEST(FrontEnd, AMistypedInputCreatesNoFile) {
  TempDir dir;
  Outcome o = run_cli("mistyped.in", dir.path());
  EXPECT_EQ(o.exit_code, 45);
  EXPECT_TRUE(contains(o.err, "THE INPUT DATA FILE DOES NOT EXIST")) << o.output();
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(FrontEnd, AFolderGivenAsTheInputIsNamedSo) {
  TempDir dir;
  fs::create_directories(dir / "data");
  Outcome o = run_cli("data", dir.path());
  EXPECT_EQ(o.exit_code, 45);
  EXPECT_TRUE(contains(o.err, (dir / "data").string() + " is a folder")) << o.output();
  EXPECT_EQ(listing(dir.path()), std::set<std::string>{"data"});
}

// Without an extension the stem is the whole name: the default folder must still differ from the input.
TEST(FrontEnd, AnInputWithoutAnExtensionGetsItsOwnFolder) {
  TempDir dir;
  write_file(dir / "pier", test::kMinimalInput);
  Outcome o = run_cli("pier", dir.path());
  EXPECT_EQ(o.exit_code, 0) << o.output();
  EXPECT_TRUE(fs::exists(dir / "pier.out" / "echo.txt"));
  EXPECT_EQ(read_file(dir / "pier"), test::kMinimalInput);
}

// Codes the engine returns without a run log print their message all the same, and a log left by an earlier run
// is not taken for this run's.
TEST(FrontEnd, StatusesWithoutARunLogPrintTheirMessage) {
  auto names = [](int dup_line, int blank_line) {
    std::string list = "1\n2\n3\n4\n";
    for (int n = 5; n <= 28; ++n) {
      std::string name = n == 5 ? "run.in" : n == 10 ? "runtime.txt" : "f" + std::to_string(n);
      if (n == dup_line) name = "run.in";
      if (n == blank_line) name = "   ";
      list += name + "\n";
    }
    return list;
  };
  struct Case {
    std::string list;  // empty: no Names.dat
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"", 41, "THE FILE LIST Names.dat IS MISSING, UNREADABLE OR SHORTER THAN 28 LINES"},
      {names(0, 12), 42, "A FILE NAME IN Names.dat IS BLANK"},
      {names(8, 0), 43, "TWO LINES OF Names.dat NAME THE SAME FILE"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / "run.in", test::kMinimalInput);
    write_file(dir / "runtime.txt", "     \n     ANALYSIS COMPLETED\n     Execution Time    :    1 ms\n");
    if (!c.list.empty()) write_file(dir / "Names.dat", c.list);
    Outcome o = run_cli("--names", dir.path());
    EXPECT_EQ(o.exit_code, c.status) << o.output();
    EXPECT_EQ(lines(o.out).at(0), c.message) << o.output();
    EXPECT_FALSE(contains(o.out, "ANALYSIS COMPLETED")) << o.output();
  }
}

// A run file the engine cannot open, or a run log it cannot write whole: the console names the file and says what
// happened to the run log, and the run never ends as a success.
TEST(FrontEnd, AFileThatCannotBeWrittenIsNamed) {
  struct Case {
    const char* what;
    const char* runtime;  // line 10, the run log
    const char* echo;     // line 6, the first run file opened
    const char* env;      // before the front end
    int status;
    std::vector<std::string> said;  // on standard output, with the folder's path for {}
    std::vector<std::string> not_said;
  };
  // Two blocks of sh's ulimit, 1 KiB: room for the 1 KiB registration file in shared memory that the OpenMP
  // run-time of clang's builds sizes when it starts (under a smaller limit it cannot, and ends the process before
  // the front end can report), and less than the run log of the run below (about 1.6 KiB).
  const std::string limit = "sh -c 'ulimit -f 2; trap \"\" XFSZ; exec \"$0\" \"$@\"'";
  const Case cases[] = {
      {"the run log is a folder", "runtime.txt", "echo.txt", "", 44,
       {"A RUN FILE CANNOT BE OPENED\n", "status 44; no run log was written", "{}/runtime.txt: Is a directory\n"},
       {}},
      {"the run files in a folder that is not there", "gone/runtime.txt", "gone/echo.txt", "", 44,
       {"A RUN FILE CANNOT BE OPENED\n", "{}/gone/echo.txt: No such file or directory\n"}, {}},
      // No file may grow past the limit, less than the run log: the engine opens the run log and cannot write it
      // whole (the console's few lines fit).
      {"the run log opened but not written", "runtime.txt", "echo.txt", "limit", 47,
       {"A RUN FILE COULD NOT BE WRITTEN\n",
        "status 47; the run log {}/runtime.txt holds no status message: it could not be written whole\n"},
       {"no run log was written"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "run.in", test::kMinimalInput);
    std::string list = "1\n2\n3\n4\nrun.in\n";
    for (int n = 6; n <= 28; ++n) {
      list += (n == 6 ? std::string(c.echo) : n == 10 ? std::string(c.runtime) : "f" + std::to_string(n)) + "\n";
    }
    write_file(dir / "Names.dat", list);
    if (std::string(c.what) == "the run log is a folder") fs::create_directory(dir / "runtime.txt");
    Outcome o = run_cli("--names", dir.path(), std::string(c.env) == "limit" ? limit : std::string(c.env));
    EXPECT_EQ(o.exit_code, c.status) << o.output();
    for (std::string part : c.said) {
      if (const auto at = part.find("{}"); at != std::string::npos) part.replace(at, 2, dir.path().string());
      EXPECT_TRUE(contains(o.out, part)) << part << "\n" << o.output();
    }
    for (const std::string& part : c.not_said) EXPECT_FALSE(contains(o.out, part)) << part << "\n" << o.output();
  }
}

TEST(FrontEnd, HelpVersionAndUsageErrors) {
  TempDir dir;
  Outcome help = run_cli("--help", dir.path());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.err, "");
  for (const char* part : {"usage: quorl INPUT [-o OUTDIR]", "quorl --names", "results.txt", "runtime.txt",
                           "Exit codes", "64 ", "100 "}) {
    EXPECT_TRUE(contains(help.out, part)) << part << "\n" << help.out;
  }
  Outcome version = run_cli("--version", dir.path());
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out.rfind("quorl ", 0), 0u) << version.out;
  EXPECT_TRUE(contains(version.out, "20260101")) << version.out;

  write_file(dir / "a.in", test::kMinimalInput);
  for (const char* args : {"", "a.in -o x -o y", "a.in -o", "a.in b.in", "a.in --frobnicate", "--names a.in"}) {
    Outcome o = run_cli(args, dir.path());
    EXPECT_EQ(o.exit_code, 64) << args;
    EXPECT_EQ(o.out, "") << args;
    EXPECT_TRUE(contains(o.err, "usage: quorl")) << args << "\n" << o.err;
  }
  EXPECT_EQ(listing(dir.path()), std::set<std::string>{"a.in"});
}

TEST(FrontEnd, RefusesPathsLongerThanTheEngineTakes) {
  TempDir dir;
  write_file(dir / "a.in", test::kMinimalInput);
  Outcome o = run_cli("a.in -o " + std::string(250, 'o'), dir.path());
  EXPECT_NE(o.exit_code, 0);
  EXPECT_TRUE(contains(o.err, "longer than 256")) << o.output();
  EXPECT_FALSE(fs::exists(dir / std::string(250, 'o')));
}

}  // namespace quorl_cli_test
}  // namespace
}  // namespace quorl
