// The front end's run-folder rules on a scratch folder, without the engine: a "run" here is the stages the front end
// takes before the call, a few files written into the work folder as the engine would, and the move into place.
#include "run_folder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/status.h"
#include "support/test_support.h"

// The test program's own fsync, rename and remove, standing in for the system's (which they call) in every part of
// the program: while a test asks, they note each call (the path of the descriptor flushed, the two names of a
// rename), a remove of the one path a test names fails with its error, and a rename onto the one path a test names
// is followed by a file of the user's appearing under another name.
namespace quorl::front::run_folder_test_calls {
std::vector<std::string>* noted = nullptr;
std::string failing_remove;
int remove_error = 0;
std::string rename_onto;
std::string appears_after;

template <class Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

std::string descriptor_path(int fd) {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path.data(), path.size());
  path.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return path;
}
}  // namespace quorl::front::run_folder_test_calls

extern "C" int fsync(int fd) {
  namespace calls = quorl::front::run_folder_test_calls;
  static const auto system_fsync = calls::real<int (*)(int)>("fsync");
  if (calls::noted != nullptr) calls::noted->push_back("flush " + calls::descriptor_path(fd));
  return system_fsync(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  namespace calls = quorl::front::run_folder_test_calls;
  static const auto system_rename = calls::real<int (*)(const char*, const char*)>("rename");
  if (calls::noted != nullptr) calls::noted->push_back(std::string("rename ") + from + " " + to);
  const int done = system_rename(from, to);
  if (!calls::rename_onto.empty() && calls::rename_onto == to) {
    FILE* f = std::fopen(calls::appears_after.c_str(), "w");
    if (f != nullptr) {
      std::fputs("the user's\n", f);
      std::fclose(f);
    }
  }
  return done;
}

extern "C" int remove(const char* path) noexcept {
  namespace calls = quorl::front::run_folder_test_calls;
  static const auto system_remove = calls::real<int (*)(const char*)>("remove");
  if (!calls::failing_remove.empty() && calls::failing_remove == path) {
    errno = calls::remove_error;
    return -1;
  }
  return system_remove(path);
}

namespace quorl::front {
namespace {
namespace run_folder_test {

using test::read_file;
using test::TempDir;
using test::write_file;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every file under `dir` with its bytes, by path from `dir`; folders by name only. The file lists, which hold the
// folder's path and identity, by whether they are the front end's.
std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  if (!fs::exists(dir)) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().lexically_relative(dir).string();
    if (e.is_symlink()) {
      files[name] = "(link to " + fs::read_symlink(e.path()).string() + ")";
    } else if (e.is_directory()) {
      files[name] = "(folder)";
    } else if (e.path().filename() == "Names.dat") {
      files[name] = read_file(e.path()).rfind(kMarker, 0) == 0 ? "(file list)" : read_file(e.path());
    } else {
      files[name] = read_file(e.path());
    }
  }
  return files;
}

// The stages before the engine's call, for the input `dir`/a.in into `dir`/out; each must let the run go on.
RunPaths prepared(const fs::path& dir, const std::string& out = "out") {
  if (!fs::exists(dir / "a.in")) write_file(dir / "a.in", "input\n");
  RunPaths p;
  WorkFolder left;
  for (const std::function<Step()>& stage : std::vector<std::function<Step()>>{
           [&] { return resolve_run_paths(dir / "a.in", dir / out, p); }, [&] { return refuse_overwrites(p); },
           [&] { return take_output_folder(p); }, [&] { return check_ownership(p, left); },
           [&] { return prepare_work_folder(p, left); }}) {
    const Step s = stage();
    EXPECT_FALSE(s.stops()) << s.said;
    if (s.stops()) break;
  }
  return p;
}

// The files the engine would write, each holding its name and `run`.
void engine_writes(const RunPaths& p, const std::vector<std::string>& names, const std::string& run) {
  for (const std::string& name : names) write_file(p.work / name, name + " of " + run + "\n");
}

// A completed run of `names` into `dir`/out.
Step completed_run(const fs::path& dir, const std::vector<std::string>& names, const std::string& run) {
  const RunPaths p = prepared(dir);
  engine_writes(p, names, run);
  return move_into_place(p.work, p.out, p.stem, p.names);
}

std::string moved_list(const std::vector<std::string>& names) {
  std::string text = std::string(kMovedMarker) + "\n";
  for (const std::string& n : names) text += n + "\n";
  return text;
}

TEST(RunFolder, ACompletedRunReplacesOnlyTheFilesEarlierRunsMoved) {
  TempDir dir;
  const fs::path out = dir / "out";
  fs::create_directory(out);
  write_file(out / "notes.txt", "the user's\n");

  ASSERT_FALSE(completed_run(dir.path(), {"results.txt", "runtime.txt", "a.prp", "stop-flag.txt"}, "run 1").stops());
  EXPECT_EQ(contents(out), (std::map<std::string, std::string>{
                               {"Names.dat", "(file list)"},
                               {"moved-files.txt", moved_list({"results.txt", "runtime.txt", "stop-flag.txt", "a.prp"})},
                               {"notes.txt", "the user's\n"},
                               {"results.txt", "results.txt of run 1\n"},
                               {"runtime.txt", "runtime.txt of run 1\n"},
                               {"stop-flag.txt", "stop-flag.txt of run 1\n"},
                               {"a.prp", "a.prp of run 1\n"},
                           }));
  EXPECT_EQ(read_names(out / "Names.dat")[7], (out / "results.txt").string());
  EXPECT_TRUE(written_by_us(out / "Names.dat", run_names_in({}, out, {})));

  // The second run writes no plate report: the first run's goes, the user's file stays.
  ASSERT_FALSE(completed_run(dir.path(), {"results.txt", "runtime.txt", "echo.txt"}, "run 2").stops());
  EXPECT_EQ(contents(out), (std::map<std::string, std::string>{
                               {"Names.dat", "(file list)"},
                               {"moved-files.txt", moved_list({"echo.txt", "results.txt", "runtime.txt", "stop-flag.txt"})},
                               {"notes.txt", "the user's\n"},
                               {"echo.txt", "echo.txt of run 2\n"},
                               {"results.txt", "results.txt of run 2\n"},
                               {"runtime.txt", "runtime.txt of run 2\n"},
                               {"stop-flag.txt", "0\n"},
                           }));
}

// A kill during the move leaves the journal and some files not yet moved; the next run's third stage finishes the
// move, and OUTDIR ends as after a move that was not cut, wherever the cut came.
TEST(RunFolder, AMoveCutAnywhereIsFinishedAsIfWhole) {
  const std::vector<std::string> first = {"results.txt", "a.prp", "runtime.txt"};
  const std::vector<std::string> second = {"echo.txt", "results.txt", "runtime.txt"};
  TempDir whole;
  ASSERT_FALSE(completed_run(whole.path(), first, "run 1").stops());
  ASSERT_FALSE(completed_run(whole.path(), second, "run 2").stops());
  const auto expected = contents(whole / "out");

  // The move of the second run: its files in the order of the run's list, the first run's plate report removed.
  Move move;
  move.moved = {"echo.txt", "results.txt", "runtime.txt", "stop-flag.txt"};
  move.removed = {"a.prp"};
  for (std::size_t cut = 0; cut <= move.moved.size() + 2; ++cut) {
    SCOPED_TRACE("cut after step " + std::to_string(cut));
    TempDir dir;
    ASSERT_FALSE(completed_run(dir.path(), first, "run 1").stops());
    const RunPaths p = prepared(dir.path());
    engine_writes(p, second, "run 2");
    ASSERT_FALSE(write_list(p.work / kJournal, journal_text(move), kJournalMarker));
    for (std::size_t i = 0; i < std::min(cut, move.moved.size()); ++i) {
      fs::rename(p.work / move.moved[i], p.out / move.moved[i]);
    }
    if (cut > move.moved.size()) fs::remove(p.out / "a.prp");
    if (cut > move.moved.size() + 1) {
      ASSERT_FALSE(write_list(p.out / kMovedList, moved_list(move.moved), kMovedMarker));
    }

    const Step finished = take_output_folder(p);
    EXPECT_FALSE(finished.stops()) << finished.said;
    EXPECT_TRUE(contains(finished.said, "that move is finished now")) << finished.said;
    EXPECT_EQ(contents(p.out), expected);
  }
}

// Each stage that meets a file it did not write refuses the run and changes nothing.
TEST(RunFolder, NoStageTakesAFileOfTheUsers) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir)> setup;
    const char* out;  // OUTDIR, in the scratch folder
    const char* said;
  };
  const auto filled = [](const fs::path& dir) {
    ASSERT_FALSE(completed_run(dir, {"results.txt", "runtime.txt"}, "run 1").stops());
  };
  const Case cases[] = {
      {"a report's name in a folder no run filled",
       [](const fs::path& dir) {
         fs::create_directories(dir / "out");
         write_file(dir / "out" / "results.txt", "the user's\n");
       },
       "out",
       "holds files that no earlier quorl run wrote there, under the names of the run's files:\n  "},
      {"a list of moved files that is not the front end's",
       [&](const fs::path& dir) {
         filled(dir);
         write_file(dir / "out" / kMovedList, "results.txt\n");
       },
       "out", "/out/moved-files.txt\n"},
      {"a copy of a filled folder",
       [&](const fs::path& dir) {
         filled(dir);
         fs::copy(dir / "out", dir / "copy", fs::copy_options::recursive);
       },
       "copy", "(a copy of that folder)"},
      {"a file of the user's in the work folder",
       [&](const fs::path& dir) {
         filled(dir);
         fs::create_directory(dir / "out" / kWorkFolder);
         write_file(dir / "out" / kWorkFolder / "mine.txt", "the user's\n");
       },
       "out", "the work folder of the runs into"},
      {"OUTDIR inside a work folder",
       [](const fs::path& dir) { fs::create_directories(dir / "out" / kWorkFolder); }, "out/unfinished-run/x",
       "which has the name of quorl's work folder"},
      {"the input under a report's name in OUTDIR",
       [](const fs::path& dir) {
         fs::create_directories(dir / "out");
         write_file(dir / "out" / "results.txt", "input\n");
         fs::create_symlink(dir / "out" / "results.txt", dir / "a.in");
       },
       "out", "would be overwritten by the run's file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.setup(dir.path());
    if (!exists_entry(dir / "a.in")) write_file(dir / "a.in", "input\n");
    const auto before = contents(dir.path());
    RunPaths p;
    WorkFolder left;
    Step s = resolve_run_paths(dir / "a.in", dir / c.out, p);
    if (!s.stops()) s = refuse_overwrites(p);
    if (!s.stops()) s = take_output_folder(p);
    if (!s.stops()) s = check_ownership(p, left);
    EXPECT_EQ(s.exit_code, kExitNotRun) << s.said;
    EXPECT_TRUE(contains(s.said, c.said)) << s.said;
    EXPECT_EQ(contents(dir.path()), before);
  }
}

// A file of the user's that comes under a report's name while the engine runs stops the move before it begins.
TEST(RunFolder, AFileOfTheUsersAtTheMoveStopsItBeforeItBegins) {
  TempDir dir;
  ASSERT_FALSE(completed_run(dir.path(), {"results.txt"}, "run 1").stops());
  const RunPaths p = prepared(dir.path());
  engine_writes(p, {"results.txt", "echo.txt"}, "run 2");
  write_file(p.out / "echo.txt", "the user's\n");
  const auto out_before = contents(p.out);
  const Step s = move_into_place(p.work, p.out, p.stem, p.names);
  EXPECT_EQ(s.exit_code, kExitNotRun);
  EXPECT_TRUE(contains(s.said, "holds files that no quorl run moved there, under the names of this run's files:\n  " +
                                   (p.out / "echo.txt").string() + "\n"))
      << s.said;
  EXPECT_EQ(contents(p.out), out_before);
  EXPECT_EQ(read_file(p.work / "echo.txt"), "echo.txt of run 2\n");
}

TEST(RunFolder, AFolderAnotherRunHoldsIsRefused) {
  TempDir dir;
  fs::create_directory(dir / "out");
  const int other = ::open((dir / "out").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // as another run holds it
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  RunPaths p;
  write_file(dir / "a.in", "input\n");
  ASSERT_FALSE(resolve_run_paths(dir / "a.in", dir / "out", p).stops());
  const Step s = take_output_folder(p);
  EXPECT_EQ(s.exit_code, kExitNotRun);
  EXPECT_TRUE(contains(s.said, "another quorl run is writing into " + p.out.string())) << s.said;
  EXPECT_TRUE(fs::is_empty(dir / "out"));
  ::close(other);
}

TEST(RunFolder, AListIsWrittenWholeAndNeverThroughALink) {
  TempDir dir;
  const fs::path list = dir / kMovedList;
  const fs::path part = dir / (std::string(kMovedList) + kPartEnding);
  // A symlink under the list's name is replaced; the file it leads to stays as it was.
  write_file(dir / "target.txt", "the user's\n");
  fs::create_symlink(dir / "target.txt", list);
  // The temporary file a killed run left, cut short, is the front end's and goes.
  write_file(part, std::string(kMovedMarker).substr(0, 10));
  EXPECT_FALSE(write_list(list, moved_list({"results.txt"}), kMovedMarker));
  EXPECT_TRUE(is_regular(list));
  EXPECT_EQ(read_file(list), moved_list({"results.txt"}));
  EXPECT_EQ(read_file(dir / "target.txt"), "the user's\n");
  EXPECT_FALSE(exists_entry(part));

  // A file of the user's under the temporary name is in the way: neither it nor the list changes.
  write_file(part, "the user's\n");
  const auto failed = write_list(list, moved_list({"echo.txt"}), kMovedMarker);
  ASSERT_TRUE(failed);
  EXPECT_EQ(*failed, part.string() + " is in the way: no quorl run wrote it");
  EXPECT_EQ(read_file(part), "the user's\n");
  EXPECT_EQ(read_file(list), moved_list({"results.txt"}));
}

// The standard form of a durable replace: the temporary file flushed to the disk, renamed over the list, then the
// folder flushed, so that after a power cut the list's name holds the earlier list or the whole new one.
TEST(RunFolder, AListReachesTheDiskBeforeItsNameDoes) {
  TempDir dir;
  const fs::path list = dir / kMovedList;
  std::vector<std::string> noted;
  run_folder_test_calls::noted = &noted;
  const auto failed = write_list(list, moved_list({"results.txt"}), kMovedMarker);
  run_folder_test_calls::noted = nullptr;
  ASSERT_FALSE(failed) << *failed;
  const std::string part = list.string() + kPartEnding;
  EXPECT_EQ(noted, (std::vector<std::string>{"flush " + part, "rename " + part + " " + list.string(),
                                             "flush " + dir.path().string()}));
  EXPECT_EQ(read_file(list), moved_list({"results.txt"}));
}

// Each file of the run is flushed to the disk just before its rename into OUTDIR, so that after a power cut no
// report's name holds an empty file while the list says it was moved.
TEST(RunFolder, EachReportReachesTheDiskBeforeItsNameDoes) {
  TempDir dir;
  const RunPaths p = prepared(dir.path());
  const std::vector<std::string> reports = {"results.txt", "runtime.txt", "a.prp"};
  engine_writes(p, reports, "run 1");
  std::vector<std::string> noted;
  run_folder_test_calls::noted = &noted;
  const Moved moved = move_into_place(p.work, p.out, p.stem, p.names);
  run_folder_test_calls::noted = nullptr;
  ASSERT_TRUE(moved.in_place) << moved.said;
  for (const char* name : {"results.txt", "runtime.txt", "stop-flag.txt", "a.prp"}) {
    SCOPED_TRACE(name);
    const std::string rename = "rename " + (p.work / name).string() + " " + (p.out / name).string();
    const auto at = std::find(noted.begin(), noted.end(), rename);
    ASSERT_NE(at, noted.end());
    ASSERT_NE(at, noted.begin());
    EXPECT_EQ(*(at - 1), "flush " + (p.work / name).string());
  }
}

// A path that cannot be looked at (a loop of symbolic links, a link to nothing) is named as such, and the run is
// refused with nothing changed; it is never taken for the same file as another path that cannot be looked at.
TEST(RunFolder, APathThatCannotBeLookedAtIsNamedSo) {
  struct Case {
    const char* what;
    const char* input;  // in the scratch folder
    const char* out;
    int exit_code;
    const char* said;  // with {dir} for the scratch folder
  };
  const Case cases[] = {
      {"OUTDIR a link to itself", "a.in", "self", kExitNotRun,
       "quorl: the output folder {dir}/self cannot be looked at: its path leads round a loop of symbolic links "
       "(Too many levels of symbolic links); nothing was changed; choose another OUTDIR with -o\n"},
      {"OUTDIR inside a loop of two links", "a.in", "one/out", kExitNotRun,
       "quorl: the output folder {dir}/one/out cannot be looked at: its path leads round a loop of symbolic links "
       "(Too many levels of symbolic links); nothing was changed; choose another OUTDIR with -o\n"},
      {"OUTDIR a link to nothing", "a.in", "nowhere", kExitNotRun,
       "quorl: the output folder {dir}/nowhere cannot be looked at: {dir}/nowhere is a symbolic link to "
       "{dir}/gone, which is not there; nothing was changed; choose another OUTDIR with -o\n"},
      {"OUTDIR inside a link to nothing", "a.in", "nowhere/out", kExitNotRun,
       "quorl: the output folder {dir}/nowhere/out cannot be looked at: {dir}/nowhere is a symbolic link to "
       "{dir}/gone, which is not there; nothing was changed; choose another OUTDIR with -o\n"},
      {"the input inside a loop", "self/a.in", "out", quorl::status::kInputMissing,
       "quorl: the input data file {dir}/self/a.in cannot be looked at: its path leads round a loop of symbolic "
       "links (Too many levels of symbolic links)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "a.in", "input\n");
    fs::create_directory_symlink(dir / "self", dir / "self");
    fs::create_directory_symlink(dir / "two", dir / "one");
    fs::create_directory_symlink(dir / "one", dir / "two");
    fs::create_directory_symlink(dir / "gone", dir / "nowhere");
    const auto before = contents(dir.path());
    RunPaths p;
    const Step s = resolve_run_paths(dir / c.input, dir / c.out, p);
    EXPECT_EQ(s.exit_code, c.exit_code);
    std::string said = c.said;
    for (std::size_t at; (at = said.find("{dir}")) != std::string::npos;) said.replace(at, 5, dir.path().string());
    EXPECT_EQ(s.said, said);
    EXPECT_EQ(contents(dir.path()), before);
  }

  // Paths of the run that all fail to resolve are not the same file: the check of overwrites has nothing to refuse.
  TempDir dir;
  fs::create_directory_symlink(dir / "self", dir / "self");
  const fs::path out = dir / "self";
  const fs::path input = out / "a.in";
  const fs::path mcv = out / "a.mcv";
  const RunPaths p{input, "a", out, out / kWorkFolder, mcv, run_names_in(input, out, mcv),
                   run_names_in(input, out / kWorkFolder, mcv)};
  const Step s = refuse_overwrites(p);
  EXPECT_FALSE(s.stops()) << s.said;
}

// A file of the user's that appears under the temporary name of one of OUTDIR's lists once the reports are moved:
// the run says that its reports are in OUTDIR and that list was not written, and the next run writes it before
// anything else once the file is gone, refusing to run while it is there.
TEST(RunFolder, AListThatCannotBeWrittenAfterTheMoveIsNamed) {
  for (const char* list : {kMovedList, "Names.dat"}) {
    SCOPED_TRACE(list);
    TempDir dir;
    ASSERT_FALSE(completed_run(dir.path(), {"results.txt"}, "run 1").stops());
    const RunPaths p = prepared(dir.path());
    engine_writes(p, {"results.txt", "echo.txt"}, "run 2");
    const fs::path part = p.out / (std::string(list) + kPartEnding);
    run_folder_test_calls::rename_onto = (p.out / "stop-flag.txt").string();  // the last file the move renames
    run_folder_test_calls::appears_after = part.string();
    const Moved moved = move_into_place(p.work, p.out, p.stem, p.names);
    run_folder_test_calls::rename_onto.clear();
    EXPECT_EQ(moved.exit_code, kExitNotRun);
    EXPECT_TRUE(moved.files_moved);
    EXPECT_FALSE(moved.in_place);
    const std::string out = p.out.string();
    EXPECT_EQ(moved.said, "quorl: the files of the run are in " + out + ", but " + (p.out / list).string() +
                              ", which lists them, could not be written: " + part.string() +
                              " is in the way: no quorl run wrote it\nquorl: the run completed; the next quorl run "
                              "into " + out + ", or quorl --names in it, writes that list before anything else, and is "
                              "refused until it can\n");
    EXPECT_EQ(read_file(p.out / "results.txt"), "results.txt of run 2\n");
    EXPECT_EQ(read_file(p.out / "echo.txt"), "echo.txt of run 2\n");
    EXPECT_TRUE(exists_entry(p.work / kJournal));

    const Step refused = take_output_folder(p);
    EXPECT_EQ(refused.exit_code, kExitNotRun);
    EXPECT_TRUE(contains(refused.said, "the move cannot be finished; nothing was run")) << refused.said;
    EXPECT_EQ(read_file(part), "the user's\n");

    fs::remove(part);
    const Step finished = take_output_folder(p);
    EXPECT_FALSE(finished.stops()) << finished.said;
    EXPECT_TRUE(contains(finished.said, "that move is finished now")) << finished.said;
    EXPECT_EQ(moved_here(p.out), (std::set<std::string>{"echo.txt", "results.txt", "stop-flag.txt"}));
    EXPECT_FALSE(exists_entry(p.work));
  }
}

// A file of an earlier run that cannot be removed stays listed as the front end's, so that a later run replaces
// or removes it instead of taking it for the user's; the move ends in place but stops the run, naming it.
TEST(RunFolder, AnEarlierFileThatCannotBeRemovedStaysTheFrontEnds) {
  TempDir dir;
  ASSERT_FALSE(completed_run(dir.path(), {"results.txt", "a.prp"}, "run 1").stops());
  const fs::path out = dir / "out";
  run_folder_test_calls::failing_remove = (out / "a.prp").string();
  run_folder_test_calls::remove_error = EPERM;
  const Step second = completed_run(dir.path(), {"results.txt"}, "run 2");
  run_folder_test_calls::failing_remove.clear();
  EXPECT_EQ(second.exit_code, kExitNotRun);
  EXPECT_EQ(second.said, "quorl: these files of an earlier run, which this run did not write again, could not be "
                         "removed from " + out.string() + ":\n  " + (out / "a.prp").string() +
                         ": Operation not permitted\nthey stay listed in " + (out / kMovedList).string() +
                         ", so that the next run into the folder replaces or removes them\n");
  EXPECT_EQ(read_file(out / "results.txt"), "results.txt of run 2\n");
  EXPECT_FALSE(exists_entry(out / kWorkFolder));
  EXPECT_EQ(moved_here(out), (std::set<std::string>{"a.prp", "results.txt", "stop-flag.txt"}));

  // The next run that writes the file's name replaces it; one that does not, removes it.
  ASSERT_FALSE(completed_run(dir.path(), {"results.txt", "a.prp"}, "run 3").stops());
  EXPECT_EQ(read_file(out / "a.prp"), "a.prp of run 3\n");
  ASSERT_FALSE(completed_run(dir.path(), {"results.txt"}, "run 4").stops());
  EXPECT_FALSE(exists_entry(out / "a.prp"));
}

// A file of the user's under the temporary name of one of OUTDIR's lists would stop the move after the whole
// analysis: it is named before the work folder is touched.
TEST(RunFolder, AFileUnderTheTemporaryNameOfAListIsRefusedBeforeTheRun) {
  for (const char* list : {"Names.dat", kMovedList}) {
    SCOPED_TRACE(list);
    TempDir dir;
    ASSERT_FALSE(completed_run(dir.path(), {"results.txt"}, "run 1").stops());
    const fs::path part = dir / "out" / (std::string(list) + kPartEnding);
    write_file(part, "the user's\n");
    const auto before = contents(dir.path());
    RunPaths p;
    WorkFolder left;
    ASSERT_FALSE(resolve_run_paths(dir / "a.in", dir / "out", p).stops());
    ASSERT_FALSE(take_output_folder(p).stops());
    const Step s = check_ownership(p, left);
    EXPECT_EQ(s.exit_code, kExitNotRun);
    EXPECT_TRUE(contains(s.said, "under the names of the run's files:\n  " + part.string() + "\n")) << s.said;
    EXPECT_EQ(contents(dir.path()), before);
  }
}

}  // namespace run_folder_test
}  // namespace
}  // namespace quorl::front
