// The front end's run folder: which files of OUTDIR and of its work folder are the front end's own, and the steps
// that change them. Nothing here calls the engine, so each rule is tested on a temporary folder.
//
// The front end never deletes or overwrites a file it did not write. Its own files are known by lists it writes
// itself, each whole or not at all: the file list "Names.dat" (first line kMarker), the list of the files it moved
// into OUTDIR and the journal of a move. A run writes into the work folder inside OUTDIR; only a completed
// analysis is moved into OUTDIR, through a journal written whole before the first file moves, so that a run killed
// during the move has it finished by the next run.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorl::front {

namespace fs = std::filesystem;

inline constexpr std::size_t kMaxName = 256;           // the longest path the engine takes from "Names.dat"
inline constexpr char kMarker[] = "quorl front end";  // line 1 of every "Names.dat" this program writes

// Exit codes of the front end's own, apart from the engine's status codes (all below 100).
inline constexpr int kExitUsage = 64;
inline constexpr int kExitNotRun = 100;  // the run folder could not be prepared, is busy or would overwrite the
                                         // user's files; or a completed run's files could not be put in place

// Lines 5 to 28 of "Names.dat": the run files. Line 5 (the input) and line 27 (the moment-curvature file) are
// set from the input's path; the others are these names inside the output folder.
struct RunFile {
  int line;
  const char* name;
  const char* what;  // shown after the run for the reports
};
inline constexpr RunFile kRunFiles[] = {
    {6, "echo.txt", "input echo"},
    {7, "results.txt", "results"},
    {8, "summary.txt", "summary"},
    {9, "plot.txt", "plot data"},
    {10, "runtime.txt", "run log"},
    {11, "status.txt", "status of each load"},
    {12, "detailed-results.txt", "detailed results"},
    {13, "progress.txt", "progress"},
    {14, "transfer-curves.txt", "load-transfer curves"},
    {15, "stiffness-points.tmp", "stiffness points (scratch)"},
    {16, "pushover-points.tmp", "pushover points (scratch)"},
    {17, "pile-top-scratch.tmp", "pile-top records (scratch)"},
    {18, "stop-flag.txt", "stop flag"},
    {19, "equivalent-stiffness.txt", "equivalent stiffness"},
    {20, "cap-stiffness.txt", "cap stiffness"},
    {21, "axial-warnings.tmp", "axial warnings (scratch)"},
    {22, "trace.txt", "iteration trace"},
    {23, "axial-distribution.txt", "axial load distribution"},
    {24, "curves.txt", "spring curve file"},
    {25, "diagnostic.txt", "linear pile models"},
    {26, "case-summary.tmp", "case summary"},
    {28, "tz-curves.txt", "t-z curves"},
};
// The files of the flexible cap's plate model, written into the results folder: the input's stem with these
// endings, and the list of the plate files.
struct PlateFile {
  const char* ending;
  const char* what;
};
inline constexpr PlateFile kPlateFiles[] = {
    {".prp", "plate report"},       {".pst", "plate step data"},    {".plg", "plate log"},
    {".pdk", "plate numeric deck"}, {".pkw", "plate keyword deck"},
};
inline constexpr char kPlateList[] = "qslab.dat";
inline constexpr std::size_t kPlateNameWidth = 75;  // columns of a name in the list of the plate files

// The folder inside OUTDIR that a run writes into; its reports are moved into OUTDIR when the engine completes the
// analysis, and a run that does not complete leaves them there.
inline constexpr char kWorkFolder[] = "unfinished-run";
// In OUTDIR, the list of the files the front end moved there: only these are replaced or removed by a later run.
inline constexpr char kMovedList[] = "moved-files.txt";
inline constexpr char kMovedMarker[] = "quorl front end: files moved into this folder";
// In the work folder while its files are moved into OUTDIR: what the move does, written whole before it begins.
inline constexpr char kJournal[] = "moving.txt";
inline constexpr char kJournalMarker[] = "quorl front end: files being moved into the output folder";
inline constexpr char kJournalEnd[] = "end";
// The ending of the temporary name under which one of the front end's own lists is written before it is renamed
// into place.
inline constexpr char kPartEnding[] = ".part";

// What a step ends with: what it tells the user (lines for standard error, each ending in a newline; empty when
// there is nothing to tell) and, when the run cannot go on, the front end's exit code.
struct Step {
  int exit_code = 0;
  std::string said;
  bool stops() const { return exit_code != 0; }
};

// ---- Files and text ----

std::string read_text(const fs::path& p);
// Writes `text` over `p` in place (the stop flag, which the engine holds open by its name). False on a failure.
bool write_text(const fs::path& p, const std::string& text);
std::vector<std::string> lines_of(const std::string& text);  // without their line ends (LF or CR LF)
std::string trim(const std::string& s);                      // without the blanks at either end
bool is_regular(const fs::path& p);                          // a regular file, not a symlink to one
bool exists_entry(const fs::path& p);                        // anything under that name, a broken symlink too

// Writes one of the front end's own lists (first line `marker`, or none for a list another program reads) whole
// or not at all: a kill or a full disk leaves the earlier list or the new one, never one cut short, and a symlink
// under the list's name is replaced, never written through. Returns the reason of a failure, naming the file.
std::optional<std::string> write_list(const fs::path& p, const std::string& text, const char* marker);

// ---- The file list "Names.dat" and the files of a run ----

// The names of lines 5 to 28 of a "Names.dat" (index = line number).
std::vector<std::string> read_names(const fs::path& list);
// The file list of a run of `input` that writes into `dir`, with the moment-curvature file `mcv`.
std::vector<std::string> run_names_in(const fs::path& input, const fs::path& dir, const fs::path& mcv);
// The text of the "Names.dat" the front end writes for those names.
std::string names_text(const fs::path& input, const fs::path& dir, const std::vector<std::string>& names);
// The run file of `line` of `names`, relative names taken in `dir`.
fs::path run_file(const fs::path& dir, const std::vector<std::string>& names, int line);
// Every file a run of stem `stem` writes in `dir`, the file list first.
std::vector<fs::path> files_of_run(const fs::path& dir, const std::string& stem);
// True when `list` is a "Names.dat" this program wrote for the output files `names`, in that folder or in the
// one it was written in (renamed since, or one above it); a copy of the folder is not.
bool written_by_us(const fs::path& list, const std::vector<std::string>& names);

// ---- What is the front end's ----

// A name the front end may move into OUTDIR: a run file's, a plate file's (of the run's stem `stem`, or of any
// when it is not given) or the list of the plate files.
bool is_run_file_name(const std::string& name, const std::string* stem = nullptr);
// True when `file` is one of the front end's lists with the first line `marker`, whole or cut short.
bool own_list(const fs::path& file, const char* marker);
// The files of `out` that earlier runs of the front end moved there, by name; nothing when the folder's
// "Names.dat" is not the front end's.
std::optional<std::set<std::string>> moved_here(const fs::path& out);

// What the work folder holds: the files of the run whose "Names.dat" is there when the front end wrote it (the
// file list itself last), and anything else.
struct WorkFolder {
  std::vector<fs::path> own;
  std::vector<fs::path> other;
};
WorkFolder look_into(const fs::path& work);

// ---- The lock ----

enum class Lock { kHeld, kBusy, kUnavailable };
// Holds `dir` for this process until it ends, however it ends.
Lock lock_folder(const fs::path& dir);
// Stops the run when another run holds `dir`; a file system without locks lets it go on, with a warning.
Step hold_folder(const fs::path& dir);

// ---- The move into OUTDIR ----

// The move of a completed run's files from the work folder into OUTDIR, by file name.
struct Move {
  std::vector<std::string> moved;    // the files of the run
  std::vector<std::string> removed;  // files of earlier runs that this run did not write again
};
std::string journal_text(const Move& move);
// The journal of a move in `work`, when it was written whole (the move had begun).
std::optional<Move> read_journal(const fs::path& work);
// The end of a move: whether the run's files are in OUTDIR, and whether they and OUTDIR's lists are in place, which
// they are too when files of earlier runs could not be removed (the step then stops, naming them: they stay in the
// list of the moved files, so that a later run replaces or removes them).
struct Moved : Step {
  bool files_moved = false;
  bool in_place = false;
};
// The steps of a move that its caller is told of, as it reaches them.
enum class MoveStep {
  kJournalNext,  // the journal is written next: nothing in OUTDIR is changed yet
  kBegun,        // the journal is whole, no file is moved yet: from here a kill leaves a move the next run finishes
  kFileMoved,    // one more file of the run is in OUTDIR
  kLists,        // every file is moved and the earlier ones removed: OUTDIR's lists are written next
  kMoved,        // the lists are written and the journal removed: the move has ended
};
using MoveSteps = std::function<void(MoveStep)>;
// Carries out `move`; run again after a kill at any point, it finishes the same move.
Moved carry_out(const fs::path& work, const fs::path& out, const Move& move, const MoveSteps& steps = {});
// Finishes the move into `out` that a kill cut short, when the work folder holds its journal.
Step finish_interrupted_move(const fs::path& work, const fs::path& out);
// Moves the files of a completed run of stem `stem`, with the file list `names` for OUTDIR, into `out`.
Moved move_into_place(const fs::path& work, const fs::path& out, const std::string& stem,
                      const std::vector<std::string>& names, const MoveSteps& steps = {});

// ---- The stages of a run into OUTDIR, in the order the front end takes them ----

struct RunPaths {
  fs::path input;                       // absolute
  std::string stem;                     // of the input
  fs::path out;                         // OUTDIR, by its real path
  fs::path work;                        // the work folder inside it
  fs::path mcv;                         // the moment-curvature file
  std::vector<std::string> names;       // the file list in OUTDIR
  std::vector<std::string> work_names;  // the file list of the run, in the work folder
};

// 1. The paths of the run, from the input and the OUTDIR given (none: beside the input, named after its stem);
//    refused when the input is missing, OUTDIR is or is inside a work folder, or a path is too long.
Step resolve_run_paths(const fs::path& given_input, const std::optional<fs::path>& given_out, RunPaths& paths);
// 2. Refused when a file of the run would land on the input or the moment-curvature file.
Step refuse_overwrites(const RunPaths& paths);
// 3. OUTDIR created and held, with its work folder, and a move that a kill cut short finished.
Step take_output_folder(const RunPaths& paths);
// 4. Refused when a name the run writes holds a file that is not the front end's; `left` gets what the work
//    folder holds.
Step check_ownership(const RunPaths& paths, WorkFolder& left);
// 5. The work folder emptied of an earlier run's files (or created), the file list and the stop flag written.
Step prepare_work_folder(const RunPaths& paths, const WorkFolder& left);

}  // namespace quorl::front
