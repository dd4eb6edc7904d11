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
#include <vector>

#include "support/run_fixture.h"
#include "support/test_support.h"
#include "tools/cli_run.h"
#include "support/flexible_cap_inputs.h"

namespace quorl {
namespace {
namespace quorl_cli_rerun_test {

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

// The names of the files of `before` that `after` lost or changed (a report moved or removed, say).
std::vector<std::string> lost(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after) {
  std::vector<std::string> names;
  for (const auto& [name, text] : before) {
    const auto it = after.find(name);
    if (name != "unfinished-run" && (it == after.end() || it->second != text)) names.push_back(name);
  }
  return names;
}

// Fills `dir`/out with the reports of a completed run of the minimal input `dir`/a.in; false when it fails.
bool filled_by_a_run(const fs::path& dir) {
  write_file(dir / "a.in", test::kMinimalInput);
  return run_cli("a.in -o out", dir).exit_code == 0;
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
  EXPECT_TRUE(contains(o.err, (dir / "out" / "unfinished-run" / "notes.txt").string())) << o.output();
  EXPECT_TRUE(contains(o.err, "move these files out of " + (dir / "out" / "unfinished-run").string())) << o.output();
  EXPECT_EQ(contents(dir / "out"), (std::map<std::string, std::string>{{"unfinished-run", "(folder)"}}));
  EXPECT_EQ(read_file(dir / "out" / "unfinished-run" / "notes.txt"), "mine\n");
}

// A run of the front end held still (SIGSTOP) once it has started writing: it holds its folder as a running one
// would.
class HeldRun {
 public:
  // Held once `until` (relative to `dir`) exists: by default once the engine has begun. With no `until`, held where
  // the run stops itself: at a step of the move that QUORL_TEST_MOVE_SIGNALS in `env` names (assignments put before
  // the front end through the env program).
  HeldRun(const fs::path& dir, const std::string& args,
          const fs::path& until = fs::path("out") / "unfinished-run" / "progress.txt", const std::string& env = "") {
    const std::string log = (dir / "held.txt").string();
    const std::string launcher = env.empty() ? "" : "env " + env + " ";
    const std::string command = "exec " + launcher + "'" + QUORL_CLI_PATH + "' " + args;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || ::chdir(dir.c_str()) != 0) _exit(127);
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    const fs::path progress = dir / until;
    if (!until.empty()) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
      while (!fs::exists(progress) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ::kill(pid_, SIGSTOP);
    }
    // The stop is delivered asynchronously: wait until the whole process has stopped, so that nothing it writes
    // lands after the caller's look at the folder. A run that ended instead is not held, and is not waited for again.
    int st = 0;
    const bool waited = (until.empty() || fs::exists(progress)) && ::waitpid(pid_, &st, WUNTRACED) == pid_;
    held_ = waited && WIFSTOPPED(st);
    if (waited && !held_) pid_ = -1;
  }
  ~HeldRun() { kill(); }
  bool held() const { return held_; }
  // Lets the run go on to its end; its exit code (-1 when it did not exit).
  int resume() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGCONT);
    int st = 0;
    ::waitpid(pid_, &st, 0);
    pid_ = -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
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
  const fs::path work = dir / "out" / "unfinished-run";
  const auto before = contents(work);
  struct Case {
    std::string args;
    fs::path cwd;
    std::string message;
  };
  const std::string busy = "another quorl run is writing into ";
  const Case cases[] = {
      {"a.in -o out", dir.path(), busy + (dir / "out").string()},
      {"b.in -o out", dir.path(), busy + (dir / "out").string()},
      // The work folder is no output folder, and no folder for a run of its own file list.
      {"b.in -o out/unfinished-run", dir.path(), work.string() + " has the name of quorl's work folder"},
      // Nor is a folder inside it, however deep, or one reached through a symlink (named by its real path).
      {"b.in -o out/unfinished-run/sub", dir.path(), (work / "sub").string() + " is inside " + work.string()},
      {"b.in -o out/unfinished-run/sub/deeper", dir.path(), " is inside " + work.string() + ", which has the name"},
      {"b.in -o link", dir.path(), work.string() + " has the name of quorl's work folder, which the runs into " +
                                       (dir / "out").string() + " empty"},
      {"b.in -o link/sub", dir.path(), " is inside " + work.string()},
      {"--names", work, busy + work.string()},
  };
  fs::create_directory_symlink(work, dir / "link");
  for (const Case& c : cases) {
    Outcome o = run_cli(c.args, c.cwd);
    EXPECT_EQ(o.exit_code, 100) << c.args << "\n" << o.output();
    EXPECT_TRUE(contains(o.err, c.message)) << c.args << "\n" << o.output();
  }
  EXPECT_EQ(contents(work), before);
  // Another folder is free.
  EXPECT_EQ(run_cli("b.in -o other", dir.path()).exit_code, 0);
  // The first run ends as if it had been alone.
  EXPECT_EQ(first.resume(), 0) << read_file(dir / "held.txt");
  EXPECT_FALSE(fs::exists(work));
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

// A plate run killed once it has written its plate files leaves them in the work folder. The next completed run,
// of another input, clears every file of that run there, so that neither it nor the run after it is refused.
TEST(FrontEndRerun, RunsAfterAKilledPlateRunClearItsWorkFolder) {
  TempDir dir;
  const fs::path work = dir / "out" / "unfinished-run";
  write_file(dir / "a.in", test::example_with_plate());
  write_file(dir / "a.pin", test::overloaded_plate());
  write_file(dir / "b.in", test::kMinimalInput);
  {
    HeldRun plate(dir.path(), "a.in -o out", fs::path("out") / "unfinished-run" / "a.prp");
    ASSERT_TRUE(plate.held()) << read_file(dir / "held.txt");
  }
  ASSERT_TRUE(fs::exists(work / "a.prp"));
  for (int run = 1; run <= 2; ++run) {
    Outcome o = run_cli("b.in -o out", dir.path());
    EXPECT_EQ(o.exit_code, 0) << "run " << run << "\n" << o.output();
    EXPECT_FALSE(fs::exists(work)) << "run " << run;
  }
}

// Only the files the front end moved into a folder are its own. The user's files under the names of plate files,
// in a folder the front end filled, survive a completed run of another input that does not write them; so they do
// in a folder of an earlier front end, which kept no list of the files it moved. A file the earlier run moved there
// and this run does not write again goes.
TEST(FrontEndRerun, OnlyTheFilesTheFrontEndMovedAreReplaced) {
  for (const bool listed : {true, false}) {
    SCOPED_TRACE(listed ? "a folder with the list of the moved files" : "a folder of an earlier front end");
    TempDir dir;
    const fs::path out = dir / "out";
    write_file(dir / "a.in", test::kMinimalInput);
    write_file(dir / "b.in", test::kMinimalInput);
    ASSERT_EQ(run_cli("a.in -o out", dir.path()).exit_code, 0);
    if (listed) {
      // The earlier run had a flexible cap: its plate log was moved here with the reports.
      write_file(out / "a.plg", "the plate log of the run of a.in\n");
      write_file(out / "moved-files.txt", read_file(out / "moved-files.txt") + "a.plg\n");
    } else {
      fs::remove(out / "moved-files.txt");
    }
    const std::vector<std::string> mine{"b.prp", "b.pst", "b.plg", "b.pdk", "b.pkw", "qslab.dat"};
    for (const std::string& f : mine) write_file(out / f, "the user's own " + f + "\n");
    Outcome o = run_cli("b.in -o out", dir.path());
    EXPECT_EQ(o.exit_code, 0) << o.output();
    for (const std::string& f : mine) EXPECT_EQ(read_file(out / f), "the user's own " + f + "\n") << f;
    EXPECT_FALSE(fs::exists(out / "a.plg"));
    EXPECT_TRUE(contains(read_file(out / "Names.dat"), (dir / "b.in").string() + "\n"));
    EXPECT_FALSE(fs::exists(out / "unfinished-run"));
  }
}

// A file of the user's under the name of a file the run writes, in a folder the front end filled (here the
// results, as if the earlier run had not written them): the run completes, but nothing in the folder is replaced,
// and the run's files wait in the work folder.
TEST(FrontEndRerun, AMoveOntoTheUsersFileIsRefused) {
  TempDir dir;
  const fs::path out = dir / "out";
  write_file(dir / "a.in", test::kMinimalInput);
  ASSERT_EQ(run_cli("a.in -o out", dir.path()).exit_code, 0);
  std::string list = read_file(out / "moved-files.txt");
  list.erase(list.find("results.txt\n"), std::string("results.txt\n").size());
  write_file(out / "moved-files.txt", list);
  write_file(out / "results.txt", "the user's own results\n");
  const auto before = contents(out);
  Outcome o = run_cli("a.in -o out", dir.path());
  EXPECT_EQ(o.exit_code, 100) << o.output();
  EXPECT_TRUE(contains(o.err, "  " + (out / "results.txt").string() + "\n")) << o.output();
  EXPECT_TRUE(contains(o.err, "this run's files are in " + (out / "unfinished-run").string())) << o.output();
  auto after = contents(out);
  EXPECT_EQ(after.erase("unfinished-run"), 1u);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(contains(read_file(out / "unfinished-run" / "runtime.txt"), "ANALYSIS COMPLETED"));
}

// A file of the user's under the temporary name of OUTDIR's file list is named before the engine runs: nothing is
// run, nothing changes, and no work folder is made.
TEST(FrontEndRerun, AFileInTheWayOfAListIsNamedBeforeTheRun) {
  TempDir dir;
  const fs::path out = dir / "out";
  write_file(dir / "a.in", test::kMinimalInput);
  ASSERT_EQ(run_cli("a.in -o out", dir.path()).exit_code, 0);
  write_file(out / "Names.dat.part", "the user's\n");
  const auto before = contents(out);
  Outcome o = run_cli("a.in -o out", dir.path());
  EXPECT_EQ(o.exit_code, 100) << o.output();
  EXPECT_TRUE(contains(o.err, "  " + (out / "Names.dat.part").string() + "\nnothing was changed")) << o.output();
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(contents(out), before);
}

// A `quorl --names` run in a folder the front end filled: the files it writes there are the front end's too, so
// that the next run replaces them (here the trace, as if the earlier run had not written it).
TEST(FrontEndRerun, ARunOfTheFileListAddsItsFilesToTheMovedOnes) {
  TempDir dir;
  const fs::path out = dir / "out";
  write_file(dir / "a.in", test::kMinimalInput);
  ASSERT_EQ(run_cli("a.in -o out", dir.path()).exit_code, 0);
  std::string list = read_file(out / "moved-files.txt");
  list.erase(list.find("trace.txt\n"), std::string("trace.txt\n").size());
  write_file(out / "moved-files.txt", list);
  fs::remove(out / "trace.txt");
  ASSERT_EQ(run_cli("--names", out).exit_code, 0);
  ASSERT_TRUE(fs::exists(out / "trace.txt"));
  EXPECT_TRUE(contains(read_file(out / "moved-files.txt"), "\ntrace.txt\n"));
  Outcome o = run_cli("a.in -o out", dir.path());
  EXPECT_EQ(o.exit_code, 0) << o.output();
}

// A kill while the files of a completed run are moved into place leaves a mix of two runs in OUTDIR and the journal
// of the move in the work folder, with the files not yet moved. The next run into OUTDIR (one that fails here, so
// that it changes nothing itself) or `quorl --names` in OUTDIR finishes the move first.
TEST(FrontEndRerun, AMoveCutShortIsFinishedByTheNextRun) {
  for (const bool names_mode : {false, true}) {
    SCOPED_TRACE(names_mode ? "quorl --names" : "the next run");
    TempDir dir;
    const fs::path out = dir / "out";
    const fs::path work = out / "unfinished-run";
    const fs::path stage = dir / "stage";
    write_file(dir / "a.in", test::kMinimalInput);
    write_file(dir / "b.in", test::kMinimalInput);
    ASSERT_EQ(run_cli("a.in -o out", dir.path()).exit_code, 0);
    write_file(out / "a.plg", "the plate log of the run of a.in\n");
    write_file(out / "moved-files.txt", read_file(out / "moved-files.txt") + "a.plg\n");

    // The completed run of b.in, made in another folder and put into the work folder as the kill left it: half of
    // its files moved, the earlier run's plate log still there.
    ASSERT_EQ(run_cli("b.in -o stage", dir.path()).exit_code, 0);
    std::string names = read_file(stage / "Names.dat");
    for (std::size_t at; (at = names.find(stage.string())) != std::string::npos;) {
      names.replace(at, stage.string().size(), work.string());
    }
    names.replace(names.find((work / "b.mcv").string()), (work / "b.mcv").string().size(), (out / "b.mcv").string());
    std::string journal = "quorl front end: files being moved into the output folder\n";
    std::map<std::string, std::string> moved;
    for (const auto& [name, text] : contents(stage)) {
      if (name == "Names.dat" || name == "moved-files.txt" || name == "b.mcv") continue;
      moved[name] = text;
      journal += "move " + name + "\n";
    }
    journal += "remove a.plg\nend\n";
    fs::create_directories(work);
    write_file(work / "Names.dat", names);
    write_file(work / "moving.txt", journal);
    bool early = true;
    for (const auto& [name, text] : moved) {
      fs::rename(stage / name, (early ? out : work) / name);
      early = !early;
    }

    write_file(dir / "c.in", cut_input());
    Outcome o = names_mode ? run_cli("--names", out) : run_cli("c.in -o out", dir.path());
    EXPECT_EQ(o.exit_code, names_mode ? 0 : 50) << o.output();
    EXPECT_TRUE(contains(o.err, "the run of " + (dir / "b.in").string() + " completed but was stopped while its "
                                "files were moved into " + out.string() + "; that move is finished now"))
        << o.output();
    EXPECT_FALSE(fs::exists(out / "a.plg"));
    EXPECT_TRUE(contains(read_file(out / "Names.dat"), "\n" + (dir / "b.in").string() + "\n"));
    if (names_mode) {
      EXPECT_FALSE(fs::exists(work));
    } else {
      // The failed run left the reports as the move made them: those of b.in.
      for (const auto& [name, text] : moved) EXPECT_EQ(read_file(out / name), text) << name;
      EXPECT_FALSE(fs::exists(work / "moving.txt"));
    }
  }
}

// A folder of reports, to be compared with another scratch folder's: the work folder and the timing lines left
// out, the path of the scratch folder that holds it written as DIR, and the folder's identity left out of its file
// list.
std::map<std::string, std::string> reports_in(const fs::path& dir) {
  std::map<std::string, std::string> files = contents(dir);
  files.erase("unfinished-run");
  const std::string scratch = dir.parent_path().string();
  for (auto& [name, text] : files) {
    text = test::without_timing(text);
    for (std::size_t at; (at = text.find(scratch)) != std::string::npos;) text.replace(at, scratch.size(), "DIR");
    const std::size_t identity = name == "Names.dat" ? text.find("\nfolder ") : std::string::npos;
    if (identity != std::string::npos) text.erase(identity, text.find('\n', identity + 1) - identity);
  }
  return files;
}

// `dir`/out filled by a completed run of a.in, with a plate log of that run listed as moved there (the next run,
// which writes none, removes it), and beside it b.in, another input whose reports differ from a.in's.
void ready_for_a_second_run(const fs::path& dir) {
  ASSERT_TRUE(filled_by_a_run(dir));
  write_file(dir / "out" / "a.plg", "the plate log of the run of a.in\n");
  write_file(dir / "out" / "moved-files.txt", read_file(dir / "out" / "moved-files.txt") + "a.plg\n");
  const std::string minimal = test::kMinimalInput;
  write_file(dir / "b.in", "ANOTHER INPUT" + minimal.substr(minimal.find('\n')));
}

// A Ctrl-C (raised by the front end itself at a step of the move, through QUORL_TEST_MOVE_SIGNALS) once the analysis
// has completed, while its files are moved into OUTDIR: the move ends first, so that OUTDIR holds every report of
// the run and lists that name them, as after a move that no Ctrl-C came in, and the front end says that it stopped;
// the exit code is the run's. A second Ctrl-C ends the program at once, saying so: before the journal of the move is
// written, OUTDIR keeps the earlier reports; while the journal is there, the next run (one that fails here, so that
// it changes nothing itself) finishes the move; once it is removed, OUTDIR holds this run's reports, whole.
TEST(FrontEndRerun, ACtrlCDuringTheMoveLetsItEnd) {
  TempDir whole;
  ASSERT_NO_FATAL_FAILURE(ready_for_a_second_run(whole.path()));
  ASSERT_EQ(run_cli("b.in -o out", whole.path()).exit_code, 0);
  const auto expected = reports_in(whole / "out");
  ASSERT_EQ(expected.count("a.plg"), 0u);

  struct Case {
    const char* signals;  // QUORL_TEST_MOVE_SIGNALS
    int code;
    const char* said;  // on standard error, with {out} and {work} for the folders
  };
  const std::string stopped = "quorl: stopped by Ctrl-C once the move of this run's files into {out} had ended: the "
                              "analysis completed, and the folder holds its reports, whole\n";
  const std::string ended_in_move = "quorl: ended by a second Ctrl-C while this run's files were moved into {out}: "
                                    "it may hold reports of this run and of the run before until the next quorl run "
                                    "into it, or quorl --names in it, finishes the move\n";
  const Case cases[] = {
      {"journal:INT", 0, stopped.c_str()},
      {"begun:INT", 0, stopped.c_str()},
      {"file:INT", 0, stopped.c_str()},
      {"lists:INT", 0, stopped.c_str()},
      {"journal:INT,journal:INT", 130,
       "quorl: ended by a second Ctrl-C before this run's files were moved into {out}: the reports there are left as "
       "they were; this run's files are in {work}\n"},
      {"begun:INT,begun:INT", 130, ended_in_move.c_str()},
      {"begun:INT,file:INT", 130, ended_in_move.c_str()},
      {"lists:INT,lists:INT", 130, ended_in_move.c_str()},
      {"moved:INT", 0, stopped.c_str()},
      // The journal removed, the move has ended: the folder is whole, and nothing is left for the next run.
      {"moved:INT,moved:INT", 130,
       "quorl: ended by a second Ctrl-C once this run's files were moved into {out}: the analysis completed, and the "
       "folder holds its reports, whole\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signals);
    TempDir dir;
    const fs::path out = dir / "out";
    const fs::path work = out / "unfinished-run";
    ASSERT_NO_FATAL_FAILURE(ready_for_a_second_run(dir.path()));
    const auto earlier = contents(out);
    Outcome o = run_cli("b.in -o out", dir.path(), std::string("QUORL_TEST_MOVE_SIGNALS=") + c.signals);
    EXPECT_EQ(o.exit_code, c.code) << o.output();
    std::string said = c.said;
    for (std::size_t at; (at = said.find("{out}")) != std::string::npos;) said.replace(at, 5, out.string());
    for (std::size_t at; (at = said.find("{work}")) != std::string::npos;) said.replace(at, 6, work.string());
    EXPECT_TRUE(contains(o.err, said)) << o.output();
    EXPECT_EQ(o.out, "");
    if (c.code == 0) {
      EXPECT_FALSE(fs::exists(work));
      EXPECT_EQ(reports_in(out), expected);
    } else if (contains(c.signals, "moved")) {
      EXPECT_FALSE(fs::exists(work / "moving.txt"));
      EXPECT_EQ(reports_in(out), expected);
    } else if (contains(c.signals, "journal")) {
      EXPECT_EQ(lost(earlier, contents(out)), std::vector<std::string>{});
      EXPECT_TRUE(contains(read_file(work / "runtime.txt"), "ANALYSIS COMPLETED"));
    } else {
      EXPECT_TRUE(fs::exists(work / "moving.txt"));
      write_file(dir / "c.in", cut_input());
      Outcome next = run_cli("c.in -o out", dir.path());
      EXPECT_EQ(next.exit_code, 50) << next.output();
      EXPECT_TRUE(contains(next.err, "that move is finished now")) << next.output();
      auto finished = reports_in(out);
      EXPECT_EQ(finished.erase("c.mcv"), 1u);  // the failed run's moment-curvature file, input created empty
      EXPECT_EQ(finished, expected);
    }
  }
}

// OUTDIR replaced by a symbolic link once the run's files are moved into it, while the front end writes its lists
// (the run held there): the run log this run moved into the folder cannot be reached through the link. The front
// end says so, never that no run log was written, nor what a run log the link leads to says.
TEST(FrontEndRerun, ARunLogOutOfReachThroughAReplacedOutdirIsNamedSo) {
  struct Case {
    const char* what;
    void (*make_target)(const fs::path& target);
  };
  const Case cases[] = {
      {"a link to nothing", [](const fs::path&) {}},
      {"a link to a folder with another run's log",
       [](const fs::path& target) {
         fs::create_directory(target);
         write_file(target / "runtime.txt", "     \n    ANOTHER RUN'S STATUS MESSAGE\n");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path out = dir / "out";
    ASSERT_TRUE(filled_by_a_run(dir.path()));
    HeldRun run(dir.path(), "a.in -o out", fs::path(), "QUORL_TEST_MOVE_SIGNALS=lists:STOP");
    ASSERT_TRUE(run.held()) << read_file(dir / "held.txt");
    fs::rename(out, dir / "moved");
    c.make_target(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", out);
    run.resume();
    const std::string said = read_file(dir / "held.txt");
    EXPECT_TRUE(contains(said, "status 0; this run's log was moved to " + (out / "runtime.txt").string() +
                                   ", but that path no longer leads to it: " + out.string() + " was moved or "
                                   "replaced, or the log removed, by another program or by hand\n"))
        << said;
    EXPECT_FALSE(contains(said, "no run log was written")) << said;
    EXPECT_FALSE(contains(said, "ANOTHER RUN'S")) << said;
    EXPECT_TRUE(contains(read_file(dir / "moved" / "runtime.txt"), "ANALYSIS COMPLETED"));
  }
}

// A file of the run removed or replaced while the engine writes it (by another program, or by hand), or the work
// folder removed: the analysis completes, but what is left is not its reports. The run fails naming what went,
// the earlier reports stay as they were, and the next run is not held up by what is left.
TEST(FrontEndRerun, AFileOfTheRunRemovedWhileItRunsFailsTheRun) {
  struct Case {
    const char* what;
    void (*act)(const fs::path& work);
    const char* named;  // in the message, beside the work folder's path
  };
  const Case cases[] = {
      {"the results removed", [](const fs::path& work) { fs::remove(work / "results.txt"); }, "results.txt"},
      {"the run log removed", [](const fs::path& work) { fs::remove(work / "runtime.txt"); }, "runtime.txt"},
      {"the summary replaced",
       [](const fs::path& work) {
         write_file(work / "other", "another program's summary\n");
         fs::rename(work / "other", work / "summary.txt");
       },
       "summary.txt"},
      {"the file list removed", [](const fs::path& work) { fs::remove(work / "Names.dat"); }, "Names.dat"},
      {"the work folder removed", [](const fs::path& work) { fs::remove_all(work); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path out = dir / "out";
    const fs::path work = out / "unfinished-run";
    ASSERT_TRUE(filled_by_a_run(dir.path()));
    const auto reports = contents(out);
    write_file(dir / "b.in", read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / "pipe-group-sand.in"));
    HeldRun run(dir.path(), "b.in -o out");
    ASSERT_TRUE(run.held()) << read_file(dir / "held.txt");
    c.act(work);
    const int code = run.resume();
    const std::string said = read_file(dir / "held.txt");
    EXPECT_NE(code, 0) << said;
    EXPECT_TRUE(contains(said, *c.named != 0 ? "  " + (work / c.named).string() + "\n"
                                             : "the work folder " + work.string() + " was removed"))
        << said;
    // The run's moment-curvature file, created empty in OUTDIR, is its input, not a report.
    EXPECT_EQ(lost(reports, contents(out)), std::vector<std::string>{});
    Outcome next = run_cli("a.in -o out", dir.path());
    EXPECT_EQ(next.exit_code, 0) << next.output();
    EXPECT_FALSE(fs::exists(work));
  }
}

// The front end's own lists, cut short by a kill or a full disk (by an earlier front end, which wrote them in
// place, or as the temporary file of one): they are known for the front end's and cleared, and neither the next
// run nor a `quorl --names` is refused; no report of the run before and no file of the user's is lost.
TEST(FrontEndRerun, ListsCutShortAreTheFrontEndsOwn) {
  struct Case {
    const char* what;
    const char* file;  // relative to OUTDIR
    // The file's text from the whole list the front end wrote there (empty: from none).
    std::string (*text)(const std::string& whole);
  };
  const auto empty = [](const std::string&) { return std::string(); };
  const auto half = [](const std::string& whole) { return whole.substr(0, whole.size() / 2 + 3); };
  const auto marker_cut = [](const std::string& whole) { return whole.substr(0, 7); };
  const Case cases[] = {
      {"an empty file list in the work folder", "unfinished-run/Names.dat", empty},
      {"a file list cut in its first line", "unfinished-run/Names.dat", marker_cut},
      {"a file list cut in a name", "unfinished-run/Names.dat", half},
      {"the file list's temporary file", "unfinished-run/Names.dat.part", half},
      {"an empty list of the moved files", "moved-files.txt", empty},
      {"a list of the moved files cut in a name", "moved-files.txt", half},
      {"the temporary file of the list of the moved files", "moved-files.txt.part", half},
      {"the temporary file of the folder's file list", "Names.dat.part", half},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path out = dir / "out";
    ASSERT_TRUE(filled_by_a_run(dir.path()));
    write_file(out / "notes.txt", "the user's notes\n");
    const fs::path file = out / c.file;
    // The whole list of that name in OUTDIR (the work folder's "Names.dat" differs from it in its paths only).
    const fs::path whole = out / (file.extension() == ".part" ? file.stem() : file.filename());
    const std::string text = c.text(read_file(whole));
    fs::create_directories(file.parent_path());
    write_file(file, text);
    const auto reports = contents(out);

    // The list of the moved files is read by a run of the folder's own file list too.
    if (file.parent_path() == out) {
      Outcome names = run_cli("--names", out);
      EXPECT_EQ(names.exit_code, 0) << names.output();
    }
    Outcome o = run_cli("a.in -o out", dir.path());
    EXPECT_EQ(o.exit_code, 0) << o.output();
    EXPECT_FALSE(fs::exists(out / "unfinished-run"));
    EXPECT_EQ(read_file(out / "notes.txt"), "the user's notes\n");
    const auto after = contents(out);
    for (const auto& [name, kept] : reports) {
      if (name != "unfinished-run" && name != c.file) {
        EXPECT_EQ(after.count(name), 1u) << name;
      }
    }
    EXPECT_FALSE(fs::exists(out / "Names.dat.part"));
    EXPECT_FALSE(fs::exists(out / "moved-files.txt.part"));
    EXPECT_TRUE(contains(read_file(out / "moved-files.txt"), "\nresults.txt\n"));
  }
}

// A full disk when the run begins (here no file may grow past one block, less than the file list): nothing is run,
// the file list is not left behind cut short, and the next run, with room again, is not refused.
TEST(FrontEndRerun, AFileListThatCannotBeWrittenIsNotLeftBehind) {
  TempDir dir;
  const fs::path out = dir / "out";
  ASSERT_TRUE(filled_by_a_run(dir.path()));
  const auto reports = contents(out);
  const Outcome full = run_cli("a.in -o out", dir.path(), "sh -c 'ulimit -f 1; trap \"\" XFSZ; exec \"$0\" \"$@\"'");
  EXPECT_EQ(full.exit_code, 100) << full.output();
  EXPECT_TRUE(contains(full.err, "cannot write the file list " + (out / "unfinished-run" / "Names.dat").string()))
      << full.output();
  EXPECT_EQ(lost(reports, contents(out)), std::vector<std::string>{});
  Outcome next = run_cli("a.in -o out", dir.path());
  EXPECT_EQ(next.exit_code, 0) << next.output();
}

// A folder is known by its real path: filled through a symlink it is the same folder named by its real path, and
// the other way round; so is one an earlier front end filled through a symlink (its file list names the link). It
// stays the same folder when it or a folder above it is renamed; a copy of it is another folder, refused with a
// message that says where its files were written.
TEST(FrontEndRerun, AFolderIsKnownByItsRealPath) {
  struct Case {
    const char* what;
    const char* first;  // OUTDIR of the run that fills the folder
    void (*then_do)(const fs::path& dir);
    const char* then;   // OUTDIR of the next run
    int code;
  };
  const Case cases[] = {
      {"filled through the symlink, named by the real path", "link/out", [](const fs::path&) {}, "real/out", 0},
      {"filled by the real path, named through the symlink", "real/out", [](const fs::path&) {}, "link/out", 0},
      {"an earlier list naming the link, named by the real path", "link/out",
       [](const fs::path& dir) {
         const fs::path out = dir / "real" / "out";
         std::string list = read_file(out / "Names.dat");
         const std::string real = out.string();
         const std::string link = (dir / "link" / "out").string();
         for (std::size_t at; (at = list.find(real + "/")) != std::string::npos;) list.replace(at, real.size(), link);
         write_file(out / "Names.dat", list);
       },
       "real/out", 0},
      {"renamed", "real/out", [](const fs::path& dir) { fs::rename(dir / "real" / "out", dir / "real" / "moved"); },
       "real/moved", 0},
      {"a folder above it renamed, the symlink gone", "link/out",
       [](const fs::path& dir) {
         fs::remove(dir / "link");
         fs::rename(dir / "real", dir / "elsewhere");
       },
       "elsewhere/out", 0},
      {"a copy", "real/out",
       [](const fs::path& dir) { fs::copy(dir / "real" / "out", dir / "real" / "copy", fs::copy_options::recursive); },
       "real/copy", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directories(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "link");
    write_file(dir / "a.in", test::kMinimalInput);
    ASSERT_EQ(run_cli(std::string("a.in -o ") + c.first, dir.path()).exit_code, 0);
    EXPECT_TRUE(contains(read_file(dir / "real" / "out" / "Names.dat"),
                         "\n" + (dir / "real" / "out" / "results.txt").string() + "\n"));
    c.then_do(dir.path());
    const fs::path out = fs::canonical(dir / c.then);
    write_file(out / "results.txt", "the results of the run before\n");
    const auto before = contents(out);
    Outcome o = run_cli(std::string("a.in -o ") + c.then, dir.path());
    EXPECT_EQ(o.exit_code, c.code) << o.output();
    if (c.code == 0) {
      EXPECT_FALSE(contains(read_file(out / "results.txt"), "the run before"));
      EXPECT_TRUE(contains(read_file(out / "Names.dat"), "\n" + (out / "results.txt").string() + "\n"));
    } else {
      EXPECT_TRUE(contains(o.err, out.string() + " holds the files of a quorl run written into " +
                                      (dir / "real" / "out").string() + ", not into this folder"))
          << o.output();
      EXPECT_EQ(contents(out), before);
    }
  }
}

// What a user may do to a folder the front end filled: add a plate file of another input to the list of the moved
// files, put a symlink under the name of one of its lists. The front end neither removes the user's file nor
// writes through the link: the plate file stays, and a run over a linked list is refused, the file it leads to
// untouched.
TEST(FrontEndRerun, NoFileOfTheUsersIsRemovedOrWrittenThroughALink) {
  struct Case {
    const char* what;
    void (*act)(const fs::path& dir, const fs::path& out);
    int code;
    const char* named;  // the file the message names, in OUTDIR
  };
  const Case cases[] = {
      {"plate files of other stems added to the list",
       [](const fs::path&, const fs::path& out) {
         for (const char* f : {"mine.prp", "mine.pst", "b.plg", "x.pdk", "a.b.pkw"}) {
           write_file(out / f, std::string("the user's own ") + f + "\n");
         }
         write_file(out / "moved-files.txt",
                    read_file(out / "moved-files.txt") + "mine.prp\nmine.pst\nb.plg\nx.pdk\na.b.pkw\n");
       },
       0, ""},
      {"the file list a symlink to a file outside",
       [](const fs::path& dir, const fs::path& out) {
         fs::rename(out / "Names.dat", dir / "outside.txt");
         fs::create_symlink(dir / "outside.txt", out / "Names.dat");
       },
       100, "results.txt"},
      {"the list of the moved files a symlink to a file outside",
       [](const fs::path& dir, const fs::path& out) {
         fs::rename(out / "moved-files.txt", dir / "outside.txt");
         fs::create_symlink(dir / "outside.txt", out / "moved-files.txt");
       },
       100, "moved-files.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path out = dir / "out";
    ASSERT_TRUE(filled_by_a_run(dir.path()));
    c.act(dir.path(), out);
    const auto before = contents(out);
    const std::string outside = fs::exists(dir / "outside.txt") ? read_file(dir / "outside.txt") : "";
    Outcome o = run_cli("a.in -o out", dir.path());
    EXPECT_EQ(o.exit_code, c.code) << o.output();
    if (c.code != 0) {
      EXPECT_TRUE(contains(o.err, "  " + (out / c.named).string() + "\n")) << o.output();
      EXPECT_EQ(lost(before, contents(out)), std::vector<std::string>{});
    }
    for (const auto& [name, text] : before) {
      if (contains(text, "the user's own")) {
        EXPECT_EQ(read_file(out / name), text) << name;
      }
    }
    if (!outside.empty()) {
      EXPECT_EQ(read_file(dir / "outside.txt"), outside);
    }
    EXPECT_TRUE(fs::is_symlink(out / "Names.dat") || contains(read_file(out / "Names.dat"), "quorl front end\n"));
  }
}

// A journal of a move whose end line was cut: it was written whole before the first file moved, so the move had
// not begun. The next run says so and leaves the reports of the run before as they were.
TEST(FrontEndRerun, AJournalCutShortIsNamed) {
  TempDir dir;
  const fs::path out = dir / "out";
  const fs::path work = out / "unfinished-run";
  ASSERT_TRUE(filled_by_a_run(dir.path()));
  write_file(dir / "c.in", cut_input());
  ASSERT_EQ(run_cli("c.in -o out", dir.path()).exit_code, 50);
  write_file(work / "moving.txt", "quorl front end: files being moved into the output folder\nmove results.txt\nen");
  auto reports = contents(out);
  reports.erase("unfinished-run");
  Outcome o = run_cli("c.in -o out", dir.path());
  EXPECT_EQ(o.exit_code, 50) << o.output();
  EXPECT_TRUE(contains(o.err, (work / "moving.txt").string() + ", the journal of the move of the files of the run of " +
                                  (dir / "c.in").string() + " into " + out.string() + ", was cut short"))
      << o.output();
  EXPECT_EQ(lost(reports, contents(out)), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(work / "moving.txt"));
}

}  // namespace quorl_cli_rerun_test
}  // namespace
}  // namespace quorl
