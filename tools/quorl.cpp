// quorl: command-line front end of the engine.
//
//   quorl INPUT [-o OUTDIR]   run the analysis of INPUT; reports go to OUTDIR (default: beside INPUT, named after
//                             its stem)
//   quorl --names             run with the "Names.dat" of the current directory, as written by another caller
//   quorl --help | --version
//
// The front end locks OUTDIR, writes the file list "Names.dat" into a work folder inside it, calls the engine with
// that folder as the current directory, shows the progress line while the engine runs, turns Ctrl-C into a stop
// request, moves the reports of a completed analysis into OUTDIR and prints the final status message and the paths
// of the files the run wrote. A run that does not complete leaves the earlier reports in OUTDIR as they were.
//
// Three parts: this file (the command line, the order of a run's stages, and what is printed after it),
// run_folder (which files are the front end's, and the steps that change them) and engine_call (the engine's
// library, the call with its progress line and stop requests, and the watch on the folder it writes into).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine_call.h"
#include "frame/status.h"
#include "quorl.h"
#include "run_folder.h"
#include "status_summary.h"

namespace fs = std::filesystem;
using namespace quorl::front;

namespace {

// ---- What is printed after the call ----

// The status message at the end of the run log: the lines after the last five-blank line, before the timing.
std::vector<std::string> status_message(const fs::path& runtime) {
  auto lines = lines_of(read_text(runtime));
  std::size_t start = lines.size();
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (lines[i] == "     ") {
      start = i + 1;
      break;
    }
  }
  std::vector<std::string> message;
  for (std::size_t i = start; i < lines.size(); ++i) {
    if (lines[i].find("Execution Time") != std::string::npos) break;
    message.push_back(trim(lines[i]));
  }
  return message;
}

// The message of a status code on one line, as the run log would give it.
std::string code_message(int32_t status) {
  std::string text;
  for (std::string_view line : quorl::status_lines(status)) {
    if (!text.empty()) text += ' ';
    text += trim(std::string(line));
  }
  return text;
}

// What the status file says of the loads, when this run wrote it: how many were carried whole, in part and not at
// all, and which were not carried whole.
void print_load_summary(const fs::path& status_file, const FileStamp& before) {
  if (status_file.empty() || stamp(status_file) == before) return;
  const auto summary = summarise_status(read_text(status_file));
  for (const std::string& line : summary_lines(summary, status_file.filename().string()))
    std::printf("%s\n", line.c_str());
}

// The first run file of `names` that cannot be opened for writing, with the system's reason, found the way the
// engine opens them but without changing anything (an existing file is opened without truncating it, a missing one
// is looked for in a folder that can take it); empty when each can be. The engine names it in its run log, and so
// names nothing when that is the file it cannot open.
std::string unopenable_run_file(const fs::path& dir, const std::vector<std::string>& names) {
  for (const RunFile& f : kRunFiles) {
    if (f.line == 13 || f.line == 18) continue;  // the progress file and the stop flag need not be written
    const fs::path p = run_file(dir, names, f.line);
    if (p.empty()) continue;
    int err = 0;
    const int fd = ::open(p.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      continue;
    }
    err = errno;
    if (err == ENOENT) {
      const fs::path folder = p.parent_path().empty() ? fs::path(".") : p.parent_path();
      err = ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
      if (err == 0) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) err = ENOTDIR;
      }
    }
    if (err != 0) return p.string() + ": " + std::strerror(err);
  }
  return "";
}

// What the front end knows of this run's log.
enum class RunLog {
  kNone,        // the run wrote none
  kWritten,     // the run wrote it, and the path looked at leads to it
  kOutOfReach,  // the run wrote it and moved it into OUTDIR, but the path there no longer leads to it
};

// The message of a run whose log holds none, or cannot be reached: the code's own, and why the log gives none.
void print_code_message(int32_t status, const fs::path& dir, const std::vector<std::string>& names,
                        const fs::path& runtime, RunLog log) {
  const std::string text = code_message(status);
  std::printf("%s%s", text.c_str(), text.empty() ? "" : "\n");
  if (log == RunLog::kWritten) {
    // Opened by this run, but it ends without the status message: its writes failed (a full disk).
    std::printf("status %d; the run log %s holds no status message: it could not be written whole\n", status,
                runtime.c_str());
  } else if (log == RunLog::kOutOfReach) {
    std::printf("status %d; this run's log was moved to %s, but that path no longer leads to it: %s was moved or "
                "replaced, or the log removed, by another program or by hand\n",
                status, runtime.c_str(), dir.c_str());
  } else {
    std::printf("status %d; no run log was written (file list: %s)\n", status, (dir / "Names.dat").c_str());
  }
  if (status == quorl::status::kRunFileOpen) {
    if (const std::string why = unopenable_run_file(dir, names); !why.empty()) std::printf("%s\n", why.c_str());
  }
}

// Prints the outcome of the call: the status message, the count of the loads, and the files the run wrote. `kept`
// names the folder whose earlier reports were left in place because this run, written in `dir`, did not complete
// (empty when the run's files are where they belong). `log_moved`, after a move into `dir`, is the stamp of the
// run log the move put there, which a rename keeps. Returns the exit code.
int report(int32_t status, const fs::path& dir, const std::vector<std::string>& names, const FileStamp& log_before,
           const FileStamp& status_before, const std::vector<Listed>& written, const fs::path& kept,
           const std::optional<FileStamp>& log_moved = std::nullopt) {
  const fs::path runtime = run_file(dir, names, 10);
  if (status == quorl::status::kSecondInterface || status == quorl::status::kFirstInterface) {
    std::fprintf(stderr, "quorl: the engine library does not match this front end (interface code %d)\n", status);
    return kExitNoEngine;
  }
  if (status < 0) return kExitNotRun;
  // The message of the run log, when this run wrote it: with codes 40 to 43 the engine writes none, and a log left
  // by an earlier run must not be taken for this run's. After the move the name in OUTDIR leads to this run's log
  // only while OUTDIR is the folder it was moved into: one moved or replaced meanwhile holds another's, or none.
  const FileStamp log_now = stamp(runtime);
  const bool log_written = !runtime.empty() &&
                           (status < quorl::status::kWorkArrays || status > quorl::status::kNamesDuplicate) &&
                           log_now != log_before;
  RunLog log = log_written ? RunLog::kWritten : RunLog::kNone;
  if (log_moved && log_moved->exists && log_now != *log_moved) log = RunLog::kOutOfReach;
  const auto message = log == RunLog::kWritten ? status_message(runtime) : std::vector<std::string>{};
  if (message.empty()) print_code_message(status, dir, names, runtime, log);
  for (const auto& line : message) std::printf("%s\n", line.c_str());
  print_load_summary(run_file(dir, names, 11), status_before);
  if (!kept.empty()) {
    std::printf("the run did not complete: the reports in %s are left as they were; this run's files are in %s",
                kept.c_str(), dir.c_str());
    if (!message.empty()) std::printf(" (run log: %s)", runtime.c_str());
    std::printf("\n");
  }
  if (!written.empty()) std::printf("%s\n", kept.empty() ? "reports:" : "files of this run:");
  for (const Listed& f : written) std::printf("  %-26s %s\n", f.what, f.path.c_str());
  if (status == 0) return 0;
  return status > 0 && status < 256 ? status : 1;
}

// ---- The command line ----

constexpr char kUsage[] =
    "usage: quorl INPUT [-o OUTDIR]\n"
    "       quorl --names\n"
    "       quorl --help | --version\n";

void help() {
  std::printf("%s", kUsage);
  std::printf(
      "\n"
      "quorl INPUT [-o OUTDIR]\n"
      "  Analyses the pile group of the input data file INPUT. The reports go to OUTDIR, by default a folder\n"
      "  beside INPUT named after its stem (\"INPUT.out\" for a name without an extension). The run writes into\n"
      "  OUTDIR/unfinished-run; when the analysis completes (status 0) its files replace the reports that earlier\n"
      "  quorl runs moved into OUTDIR (listed in moved-files.txt), with the file list Names.dat. Any other status\n"
      "  leaves the earlier reports as they were and this run's files in OUTDIR/unfinished-run. No file that quorl\n"
      "  did not move into OUTDIR is deleted or overwritten: a folder quorl did not fill that holds files under\n"
      "  the names below (or an INPUT that is one of them) is refused, and so is a folder another quorl run is\n"
      "  writing into, and an OUTDIR named unfinished-run or inside a folder of that name. A file of the run\n"
      "  removed from OUTDIR/unfinished-run while the engine runs fails the run, leaving OUTDIR as it was.\n"
      "  The moment-curvature file is INPUT's stem with the extension .mcv, read beside INPUT when it is there.\n"
      "  Ctrl-C asks the engine to stop in order; one that comes once the analysis has completed lets the move\n"
      "  into OUTDIR end, and quorl then stops with the run's exit code. A second Ctrl-C ends the program at\n"
      "  once; one during the move leaves the move to be finished by the next run into OUTDIR.\n"
      "\n"
      "quorl --names\n"
      "  Runs with the Names.dat of the current folder, written by another program; no file is changed first\n"
      "  (but for the end of a move into the folder that a kill cut short).\n"
      "\n"
      "Files of a run in OUTDIR:\n"
      "  Names.dat                 the file list\n"
      "  moved-files.txt           the files quorl moved into OUTDIR\n");
  for (const RunFile& f : kRunFiles) std::printf("  %-25s %s\n", f.name, f.what);
  std::printf(
      "  STEM.prp .pst .plg .pdk .pkw, qslab.dat   files of the plate model of a flexible cap\n"
      "\n"
      "Exit codes:\n"
      "  0        the analysis completed\n"
      "  1-99     the engine's status code of the failure; its message ends the run log (runtime.txt) and is\n"
      "           printed (45: the input data file does not exist, is a folder or cannot be looked at; 1 and 2:\n"
      "           the engine library does not match this front end, or 2: it cannot be loaded)\n"
      "  64       usage error\n"
      "  100      the run folder could not be prepared, another run is writing into it, or the run would\n"
      "           overwrite the input or files quorl did not write: nothing was run; or the files of a completed\n"
      "           run could not be moved into OUTDIR, or were removed or replaced while it ran, or files of an\n"
      "           earlier run could not be removed from OUTDIR, or OUTDIR's lists could not be written after\n"
      "           the move (this run's reports are in place)\n"
      "  130      ended by a second Ctrl-C\n");
}

int usage_error(const std::string& why) {
  std::fprintf(stderr, "quorl: %s\n%s", why.c_str(), kUsage);
  return kExitUsage;
}

// Prints what a step said; true when the run goes on, else `code` is the exit code.
bool goes_on(const Step& step, int& code) {
  std::fputs(step.said.c_str(), stderr);
  code = step.exit_code;
  return !step.stops();
}

// ---- A run into OUTDIR ----

// The engine's call in the work folder and what is known of the folder around it.
struct EngineRun {
  int32_t status = 0;
  std::vector<Listed> outputs;      // the files the engine may write
  std::vector<FileStamp> before;    // their stamps before the call
  FileStamp log_before;             // the run log's
  FileStamp status_before;          // the status file's
  FolderWatch::Changes changed;     // what another program removed or replaced meanwhile
};

EngineRun call_engine(const RunPaths& p, const CtrlC& ctrl_c) {
  EngineRun run;
  run.outputs = run_outputs(p.work, p.work_names);
  run.before = stamps(run.outputs);
  run.log_before = stamp(p.work_names[10]);
  run.status_before = stamp(p.work_names[11]);
  FolderWatch watch(p.work);
  if (!watch.why_not().empty()) {
    std::fprintf(stderr, "quorl: cannot follow %s (%s): a file removed from it during the run would not be seen\n",
                 p.work.c_str(), watch.why_not().c_str());
  }
  run.status = run_engine(ctrl_c, p.work, p.work_names[13], p.work_names[18]);
  run.changed = watch.changes();
  return run;
}

// A completed analysis a file of which was removed or replaced while the engine wrote it: what is left is not the
// run's report (the engine's writes went to a file that no longer has a name, or the name now holds another's),
// so its reports are not whole, and they do not replace the earlier ones.
Step refuse_touched_reports(const RunPaths& p, const EngineRun& run) {
  std::vector<fs::path> lost;
  for (const fs::path& f : files_of_run(p.work, p.stem)) {
    if (run.changed.files.count(f.filename().string()) > 0) lost.push_back(f);
  }
  if (!run.changed.folder && lost.empty()) return {};
  // The work folder's file list goes back, so that the next run knows these files for the front end's.
  if (!run.changed.folder && run.changed.files.count("Names.dat") > 0) {
    write_list(p.work / "Names.dat", names_text(p.input, p.work, p.work_names), kMarker);
  }
  std::string said;
  if (run.changed.folder) {
    said = "quorl: the analysis completed, but the work folder " + p.work.string() +
           " was removed or moved while it ran: this run's reports are lost\n";
  } else {
    said = "quorl: the analysis completed, but files of this run were removed or replaced in " + p.work.string() +
           " while it ran, by another program or by hand:\n";
    for (const fs::path& f : lost) said += "  " + f.string() + "\n";
  }
  std::error_code ec;
  said += fs::is_directory(p.out, ec) ? "nothing in " + p.out.string() +
                                            " was changed: its reports are those of the run before; run again\n"
                                      : p.out.string() + " is no longer there; run again\n";
  return {kExitNotRun, said};
}

// An analysis that did not complete leaves the earlier reports, and this run's files stay in the work folder.
int report_unfinished(const RunPaths& p, const EngineRun& run) {
  if (!run.changed.folder) {
    return report(run.status, p.work, p.work_names, run.log_before, run.status_before,
                  written_since(run.outputs, run.before), p.out);
  }
  const int code = report(run.status, p.work, p.work_names, run.log_before, run.status_before, {}, p.out);
  std::fprintf(stderr, "quorl: the work folder %s was removed or moved while the run ran: this run's files are lost\n",
               p.work.c_str());
  return code;
}

// The tests reach each step of the move into OUTDIR, which takes a fraction of a millisecond, through the
// environment variable QUORL_TEST_MOVE_SIGNALS: STEP:SIGNAL entries separated by commas (a step of kMoveSteps, a
// signal INT or STOP), taken in order. At each step the move reaches, the front end raises the signal of every
// entry at the head of the list that names that step: as a Ctrl-C typed then (INT), or to be held there (STOP)
// while a test changes the folder.
class TestSignals {
 public:
  TestSignals() {
    const char* value = std::getenv("QUORL_TEST_MOVE_SIGNALS");
    const std::string list = value != nullptr ? value : "";
    for (std::size_t at = 0; at < list.size();) {
      std::size_t end = list.find(',', at);
      if (end == std::string::npos) end = list.size();
      const std::string entry = list.substr(at, end - at);
      at = end + 1;
      const std::size_t colon = entry.find(':');
      const std::string step = entry.substr(0, colon);
      const std::string signal = colon == std::string::npos ? "" : entry.substr(colon + 1);
      for (const auto& [name, s] : kMoveSteps) {
        if (step == name && (signal == "INT" || signal == "STOP")) {
          entries_.push_back({s, signal == "INT" ? SIGINT : SIGSTOP});
        }
      }
    }
  }
  void at(MoveStep step) {
    while (!entries_.empty() && entries_.front().step == step) {
      const int signal = entries_.front().signal;
      entries_.pop_front();
      std::raise(signal);
    }
  }

 private:
  static constexpr std::pair<const char*, MoveStep> kMoveSteps[] = {
      {"journal", MoveStep::kJournalNext}, {"begun", MoveStep::kBegun}, {"file", MoveStep::kFileMoved},
      {"lists", MoveStep::kLists}, {"moved", MoveStep::kMoved}};
  struct Entry {
    MoveStep step;
    int signal;
  };
  std::deque<Entry> entries_;
};

// The stages of a run, whose order is what keeps the user's files safe:
//  1-2. Every refusal that needs nothing created comes first (a missing input, an OUTDIR that is a work folder, a
//       path too long, a run file over the input): a refused run changes nothing.
//  3.   OUTDIR (and its work folder) are locked before anything in them is looked at, and held to the end: no other
//       run changes them between a check and the step it allows. A move that a kill cut short is finished first,
//       so that its files are known for the front end's by the checks that follow.
//  4.   Every name the run will write, in OUTDIR and in the work folder, is checked before anything is removed or
//       written: a name that holds a file of the user's refuses the run with nothing changed.
//  5.   Only then is the work folder emptied of the earlier run's files, and the file list written before the
//       engine is called, so that whatever a kill leaves is known for the front end's.
//  6.   The engine writes into the work folder only; OUTDIR keeps the earlier reports whatever it does.
//  7.   Only a completed analysis whose files no other program touched is moved into OUTDIR, through a journal
//       written whole before the first file moves. Ctrl-C is held from the engine's call (6) to the end of the
//       move: a Ctrl-C during the move lets it end, so that OUTDIR holds the reports of one run, and the program
//       stops after it; a second ends the program at once, and the next run finishes the move.
int run_input(const fs::path& given_input, const std::optional<fs::path>& given_out) {
  int code = 0;
  RunPaths p;
  WorkFolder left;
  if (!goes_on(resolve_run_paths(given_input, given_out, p), code) || !goes_on(refuse_overwrites(p), code) ||
      !goes_on(take_output_folder(p), code) || !goes_on(check_ownership(p, left), code) ||
      !goes_on(prepare_work_folder(p, left), code)) {
    return code;
  }
  CtrlC ctrl_c;
  const EngineRun run = call_engine(p, ctrl_c);
  if (run.status != quorl::status::kOk) {
    ctrl_c.end();
    return report_unfinished(p, run);
  }
  const int answered = ctrl_c.count();  // the Ctrl-Cs that came while the engine ran, which it answered
  const std::string out = p.out.string();
  ctrl_c.when_ended_say("quorl: ended by a second Ctrl-C before this run's files were moved into " + out +
                        ": the reports there are left as they were; this run's files are in " + p.work.string() +
                        "\n");
  // From the moment the journal of the move is written until it is removed, the next run finishes the move.
  const std::string in_move = "quorl: ended by a second Ctrl-C while this run's files were moved into " + out +
                              ": it may hold reports of this run and of the run before until the next quorl run "
                              "into it, or quorl --names in it, finishes the move\n";
  if (!goes_on(refuse_touched_reports(p, run), code)) return code;
  std::vector<Listed> wrote = written_since(run.outputs, run.before);
  const FileStamp log_made = stamp(p.work_names[10]);
  // Files of an earlier run that could not be removed, or OUTDIR's lists that could not be written after the move,
  // leave this run's reports in OUTDIR, but the run does not end as a success: OUTDIR holds more than its files, or
  // its lists do not name them yet.
  TestSignals test_signals;
  const Moved moved = move_into_place(p.work, p.out, p.stem, p.names, [&](MoveStep step) {
    if (step == MoveStep::kJournalNext) {
      ctrl_c.when_ended_say(in_move, p.work / kJournal,
                            "quorl: ended by a second Ctrl-C before this run's files were moved into " + out +
                                ": the reports there are left as they were; this run's files are in " +
                                p.work.string() + "\n");
    } else if (step == MoveStep::kLists) {
      ctrl_c.when_ended_say(in_move, p.work / kJournal,
                            "quorl: ended by a second Ctrl-C once this run's files were moved into " + out +
                                ": the analysis completed, and the folder holds its reports, whole\n");
    }
    test_signals.at(step);
  });
  const bool stopped = ctrl_c.count() > answered;
  ctrl_c.end();
  if (!goes_on(moved, code) && !moved.files_moved) return code;
  if (stopped) {
    // The exit code is the run's, as after a Ctrl-C that came too late to stop the engine: the reports in OUTDIR
    // are this run's.
    std::fprintf(stderr, "quorl: stopped by Ctrl-C once the move of this run's files into %s had ended%s\n",
                 out.c_str(), moved.stops() ? "" : ": the analysis completed, and the folder holds its reports, whole");
    return moved.stops() ? moved.exit_code : 0;
  }
  for (Listed& f : wrote) f.path = p.out / f.path.filename();
  const int reported =
      report(run.status, p.out, p.names, run.log_before, run.status_before, wrote, fs::path(), log_made);
  return moved.stops() ? moved.exit_code : reported;
}

// ---- A run of the file list of the current folder ----

// In a folder the front end filled, the files a run of its file list wrote there are the front end's too (a plate
// file the earlier run did not write, say): they are added to the list of the moved files, so that the next run
// replaces or removes them like the others. The reason of a failure to write that list.
std::optional<std::string> list_new_files(const fs::path& dir, const std::vector<Listed>& outputs,
                                          const std::vector<FileStamp>& before) {
  const auto moved = moved_here(dir);
  if (!moved || !own_list(dir / kMovedList, kMovedMarker)) return std::nullopt;
  std::string list = std::string(kMovedMarker) + "\n";
  for (const std::string& name : *moved) list += name + "\n";
  bool added = false;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const std::string name = outputs[i].path.filename().string();
    if (outputs[i].path.parent_path() != dir || moved->count(name) > 0 || !is_run_file_name(name)) continue;
    if (stamp(outputs[i].path) == before[i]) continue;
    list += name + "\n";
    added = true;
  }
  return added ? write_list(dir / kMovedList, list, kMovedMarker) : std::nullopt;
}

// The caller that wrote "Names.dat" owns the folder: nothing is changed before the call, but for the end of a
// move into place that a kill cut short (the folder's files are then a mix of two runs).
int run_names() {
  int code = 0;
  std::error_code ec;
  const fs::path dir = fs::current_path(ec);
  if (!goes_on(hold_folder(dir), code)) return code;
  const fs::path work = dir / kWorkFolder;
  if (fs::is_directory(fs::symlink_status(work, ec)) && !goes_on(hold_folder(work), code)) return code;
  if (!goes_on(finish_interrupted_move(work, dir), code)) return code;
  const std::vector<std::string> names = read_names(dir / "Names.dat");
  const std::vector<Listed> outputs = run_outputs(dir, names);
  const std::vector<FileStamp> before = stamps(outputs);
  const FileStamp log_before = stamp(run_file(dir, names, 10));
  const FileStamp status_before = stamp(run_file(dir, names, 11));
  CtrlC ctrl_c;
  const int32_t status = run_engine(ctrl_c, dir, run_file(dir, names, 13), run_file(dir, names, 18));
  ctrl_c.end();
  const std::optional<std::string> list_failed = list_new_files(dir, outputs, before);
  code = report(status, dir, names, log_before, status_before, written_since(outputs, before), fs::path());
  if (!list_failed) return code;
  // The next run into the folder would take the files left out of the list for the user's and refuse to replace
  // them: the run does not end as a success.
  std::fprintf(stderr,
               "quorl: cannot add this run's files to %s, the list of the files quorl moved into this folder: %s\n",
               (dir / kMovedList).c_str(), list_failed->c_str());
  return code == 0 ? kExitNotRun : code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      help();
      return 0;
    }
    if (a == "--version") {
      std::printf("quorl %s (engine interface %d.%d)\n", QUORL_VERSION, QUORL_INTERFACE_FIRST,
                  QUORL_INTERFACE_SECOND);
      return 0;
    }
  }
  if (args.size() == 1 && args[0] == "--names") {
    if (!load_engine()) return kExitNoEngine;
    return run_names();
  }

  std::optional<fs::path> input;
  std::optional<fs::path> out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o") {
      if (out) return usage_error("-o is given more than once");
      if (i + 1 >= args.size() || args[i + 1].empty()) return usage_error("-o needs a folder");
      out = args[++i];
    } else if (a == "--names") {
      return usage_error("--names takes no other argument");
    } else if (!a.empty() && a[0] == '-') {
      return usage_error("unknown option " + a);
    } else if (a.empty()) {
      return usage_error("an empty input name");
    } else if (input) {
      return usage_error("more than one input: " + input->string() + " and " + a);
    } else {
      input = a;
    }
  }
  if (!input) return usage_error("no input data file");
  if (!load_engine()) return kExitNoEngine;
  return run_input(*input, out);
}
