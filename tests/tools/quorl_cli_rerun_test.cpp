// The front end's run folder: a run that does not complete keeps the earlier reports, and a folder a run is
// writing into is held for it alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "support/run_fixture.h"
#include "support/test_support.h"
#include "tools/cli_run.h"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

using Outcome = test::CliOutcome;
using test::run_cli;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every file of a folder with its bytes; folders by name only.
std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    files[e.path().filename().string()] = e.is_directory() ? std::string("(folder)") : read_file(e.path());
  }
  return files;
}

// The minimal input cut after its first lines: the engine refuses it while reading, with status 50.
std::string cut_input() {
  const std::string full = test::kMinimalInput;
  std::size_t at = 0;
  for (int line = 0; line < 6; ++line) at = full.find('\n', at) + 1;
  return full.substr(0, at);
}

TEST(FrontEndRerun, ARunThatDoesNotCompleteKeepsTheEarlierReports) {
  TempDir dir;
  const fs::path out = dir / "out";
  const fs::path work = out / "unfinished-run";

  // Into a new folder: nothing earlier to keep, and the run's own files are in the work folder.
  write_file(dir / "a.in", cut_input());
  Outcome first = run_cli("a.in -o out", dir.path());
  EXPECT_EQ(first.exit_code, 50) << first.output();
  std::set<std::string> names;
  for (const auto& [name, text] : contents(out)) names.insert(name);
  // The moment-curvature file is input, named in OUTDIR (the engine creates it empty), not a report.
  EXPECT_EQ(names, (std::set<std::string>{"unfinished-run", "a.mcv"}));
  EXPECT_TRUE(contains(read_file(work / "runtime.txt"), "THE INPUT DATA FILE ENDS")) << read_file(work / "runtime.txt");

  // A completed run replaces them; its reports are in place and the work folder is gone.
  write_file(dir / "a.in", test::kMinimalInput);
  Outcome good = run_cli("a.in -o out", dir.path());
  ASSERT_EQ(good.exit_code, 0) << good.output();
  EXPECT_FALSE(fs::exists(work));
  EXPECT_TRUE(contains(good.out, "reports:\n")) << good.output();
  EXPECT_TRUE(contains(good.out, (out / "results.txt").string())) << good.output();
  EXPECT_TRUE(contains(read_file(out / "Names.dat"), (out / "results.txt").string() + "\n"));
  const auto reports = contents(out);
  ASSERT_FALSE(reports.at("results.txt").empty());

  // A re-run refused at an input line leaves every report byte for byte and says where its run log is.
  write_file(dir / "a.in", cut_input());
  Outcome failed = run_cli("a.in -o out", dir.path());
  EXPECT_EQ(failed.exit_code, 50) << failed.output();
  auto after = contents(out);
  EXPECT_EQ(after.erase("unfinished-run"), 1u);
  EXPECT_EQ(after, reports);
  EXPECT_TRUE(contains(failed.out, "the reports in " + out.string() + " are left as they were")) << failed.output();
  EXPECT_TRUE(contains(failed.out, "(run log: " + (work / "runtime.txt").string() + ")")) << failed.output();
  EXPECT_TRUE(contains(failed.out, "files of this run:\n")) << failed.output();
  EXPECT_FALSE(contains(failed.out, "reports:")) << failed.output();

  // The next completed run clears the work folder of the one that failed.
  write_file(dir / "a.in", test::kMinimalInput);
  ASSERT_EQ(run_cli("a.in -o out", dir.path()).exit_code, 0);
  EXPECT_FALSE(fs::exists(work));
  EXPECT_EQ(contents(out).size(), reports.size());
}

// A run whose files cannot be written whole (a full disk) ends with the engine's code for it, and the reports of
// the earlier run stay as they were, byte for byte. The disk fills here by a limit on the size of the files the
// program writes, with the limit's signal ignored so that the writes fail as on a full disk: 64 blocks of the
// shell's ulimit (32 or 64 KB), above the file list and the run log of the group below, under its largest reports.
TEST(FrontEndRerun, ARunThatCannotWriteItsFilesKeepsTheEarlierReports) {
  TempDir dir;
  const fs::path out = dir / "out";
  write_file(dir / "a.in", test::kMinimalInput);
  ASSERT_EQ(run_cli("a.in -o out", dir.path()).exit_code, 0);
  const auto reports = contents(out);

  fs::copy_file(fs::path(QUORL_SOURCE_DIR) / "tests" / "data" / "close-group-sand-pinned-moment.in", dir / "a.in",
                fs::copy_options::overwrite_existing);
  // env starts the shell, which runs the front end (its $0) with the arguments after it.
  const Outcome full = run_cli("a.in -o out", dir.path(), "sh -c 'ulimit -f 64; trap \"\" XFSZ; exec \"$0\" \"$@\"'");
  EXPECT_EQ(full.exit_code, 47) << full.output();
  EXPECT_TRUE(contains(full.out, "A RUN FILE COULD NOT BE WRITTEN\n")) << full.output();
  EXPECT_TRUE(contains(full.out, ": File too large\n")) << full.output();
  EXPECT_TRUE(contains(full.out, "the reports in " + out.string() + " are left as they were")) << full.output();
  auto after = contents(out);
  EXPECT_EQ(after.erase("unfinished-run"), 1u);
  EXPECT_EQ(after, reports);
}

// A work folder that the front end did not make is someone's own: the run is refused and changes nothing.
TEST(FrontEndRerun, AWorkFolderOfSomeoneElseIsRefused) {
  TempDir dir;
  write_file(dir / "a.in", test::kMinimalInput);
  fs::create_directories(dir / "out" / "unfinished-run");
  write_file(dir / "out" / "unfinished-run" / "notes.txt", "mine\n");
  Outcome o = run_cli("a.in -o out", dir.path());
  EXPECT_EQ(o.exit_code, 100) << o.output();
  EXPECT_TRUE(contains(o.err, (dir / "out" / "unfinished-run").string())) << o.output();
  EXPECT_EQ(contents(dir / "out"), (std::map<std::string, std::string>{{"unfinished-run", "(folder)"}}));
  EXPECT_EQ(read_file(dir / "out" / "unfinished-run" / "notes.txt"), "mine\n");
}

// A run of the three-dimensional example held still (SIGSTOP) once it has started writing: it holds its folder as a
// running one would.
class HeldRun {
 public:
  HeldRun(const fs::path& dir, const std::string& args) {
    const std::string log = (dir / "held.txt").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || ::chdir(dir.c_str()) != 0) _exit(127);
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
      ::execl("/bin/sh", "sh", "-c", ("exec '" + std::string(QUORL_CLI_PATH) + "' " + args).c_str(),
              static_cast<char*>(nullptr));
      _exit(127);
    }
    const fs::path progress = dir / "out" / "unfinished-run" / "progress.txt";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(progress) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid_, SIGSTOP);
    int st = 0;
    held_ = fs::exists(progress) && ::waitpid(pid_, &st, WNOHANG) == 0;
  }
  ~HeldRun() { kill(); }
  bool held() const { return held_; }
  // Ends the run as a crash would: the front end gets no chance to clean up.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int st = 0;
    ::waitpid(pid_, &st, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

TEST(FrontEndRerun, ASecondRunIntoABusyFolderIsRefused) {
  TempDir dir;
  write_file(dir / "a.in", read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / "pipe-group-sand.in"));
  write_file(dir / "b.in", test::kMinimalInput);
  HeldRun first(dir.path(), "a.in -o out");
  ASSERT_TRUE(first.held()) << read_file(dir / "held.txt");
  const auto before = contents(dir / "out" / "unfinished-run");
  for (const char* args : {"a.in -o out", "b.in -o out"}) {
    Outcome o = run_cli(args, dir.path());
    EXPECT_EQ(o.exit_code, 100) << args << "\n" << o.output();
    EXPECT_TRUE(contains(o.err, "another quorl run is writing into " + (dir / "out").string())) << o.output();
  }
  EXPECT_EQ(contents(dir / "out" / "unfinished-run"), before);
  // Another folder is free.
  EXPECT_EQ(run_cli("b.in -o other", dir.path()).exit_code, 0);
}

TEST(FrontEndRerun, AKilledRunLeavesNoLockBehind) {
  TempDir dir;
  write_file(dir / "a.in", read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / "pipe-group-sand.in"));
  HeldRun first(dir.path(), "a.in -o out");
  ASSERT_TRUE(first.held()) << read_file(dir / "held.txt");
  first.kill();
  write_file(dir / "a.in", test::kMinimalInput);
  Outcome o = run_cli("a.in -o out", dir.path());
  EXPECT_EQ(o.exit_code, 0) << o.output();
  EXPECT_FALSE(fs::exists(dir / "out" / "unfinished-run"));
  EXPECT_TRUE(contains(read_file(dir / "out" / "runtime.txt"), "ANALYSIS COMPLETED"));
}

}  // namespace
}  // namespace quorl
