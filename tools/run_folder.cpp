#include "run_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

#include "frame/status.h"

namespace quorl::front {

namespace {

// printf into a string: the messages keep the layout of the front end's other lines.
__attribute__((format(printf, 1, 2))) std::string say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(static_cast<std::size_t>(std::max(n, 0)) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  text.pop_back();
  return text;
}

Step stop(std::string said) { return Step{kExitNotRun, std::move(said)}; }

// True when `text` is what the front end writes under the first line `marker`: whole, or cut anywhere (empty too).
bool own_text(const std::string& text, const char* marker) {
  const std::string head = std::string(marker) + "\n";
  if (text.size() < head.size()) return head.compare(0, text.size(), text) == 0;
  return text.compare(0, head.size(), head) == 0;
}

// True when `text`, the front end's own, was cut short: its first line or its last line is not whole.
bool cut_text(const std::string& text, const char* marker) {
  return text.size() <= std::string_view(marker).size() || text.back() != '\n';
}

// Writes all of `text` to `fd`; 0, or the system error number.
int write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Flushes the entries of `dir` (a rename in it) to the disk; 0, or the system error number. A file system that
// cannot flush a folder (EINVAL) keeps its entries its own way.
int sync_folder(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

// Flushes the contents of the file `p` to the disk; 0, or the system error number. A file system that cannot flush
// a file (EINVAL) keeps it its own way.
int sync_file(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

// The same file, whether or not it exists yet. Two paths that cannot be looked at are not known to be the same: the
// paths they resolve to are both unknown, not equal.
bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code ea;
  std::error_code eb;
  if (fs::exists(a, ea) && fs::exists(b, eb)) return fs::equivalent(a, b, ea) && !ea;
  const fs::path real_a = fs::weakly_canonical(a, ea);
  const fs::path real_b = fs::weakly_canonical(b, eb);
  return !ea && !eb && real_a == real_b;
}

// Why `path` cannot be looked at: a loop of symbolic links on it, a symbolic link on it that leads to nothing, a
// folder on it that may not be searched. Nothing when it can be: it is there, or it is missing from a folder that is
// (and can be created there), or a file on it is not a folder, which the step that creates it names.
std::optional<std::string> why_hidden(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return std::nullopt;
  const int err = errno;
  if (err == ELOOP) return say("its path leads round a loop of symbolic links (%s)", std::strerror(err));
  if (err == ENOTDIR) return std::nullopt;
  if (err == EACCES) return say("a folder on its path may not be looked into (%s)", std::strerror(err));
  if (err != ENOENT) return say("%s", std::strerror(err));
  // Missing: the deepest part of the path that is there is a symbolic link only when it leads to nothing.
  for (fs::path p = path; p.has_relative_path(); p = p.parent_path()) {
    struct stat entry {};
    if (::lstat(p.c_str(), &entry) != 0) continue;
    if (!S_ISLNK(entry.st_mode) || ::stat(p.c_str(), &st) == 0) return std::nullopt;
    std::error_code ec;
    return say("%s is a symbolic link to %s, which is not there", p.c_str(), fs::read_symlink(p, ec).c_str());
  }
  return std::nullopt;
}

// Line 4 of a "Names.dat" the front end writes: the identity of the folder that holds it, which stays when the
// folder (or one above it) is renamed and is another for a copy. Empty when the folder cannot be looked at.
std::string folder_identity(const fs::path& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return "";
  return "folder " + std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
         std::to_string(static_cast<unsigned long long>(st.st_ino));
}

// True when `written` and `expected` name the same file: the same name in the same folder, by its real path (a
// folder named through a symlink by an earlier run is the folder the link leads to).
bool same_place(const std::string& written, const std::string& expected) {
  if (written == expected) return true;
  const fs::path a(written);
  const fs::path b(expected);
  if (!a.is_absolute() || a.filename() != b.filename()) return false;
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(a.parent_path(), ec);
  return !ec && folder == fs::weakly_canonical(b.parent_path(), ec) && !ec;
}

// The lines after line 1 of `file` when line 1 is `marker`; nothing when it is not, or the file is missing.
std::optional<std::vector<std::string>> marked_lines(const fs::path& file, const char* marker) {
  if (!is_regular(file)) return std::nullopt;
  std::vector<std::string> lines = lines_of(read_text(file));
  if (lines.empty() || lines[0] != marker) return std::nullopt;
  lines.erase(lines.begin());
  return lines;
}

}  // namespace

// ---- Files and text ----

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool write_text(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  out.flush();
  return static_cast<bool>(out);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool is_regular(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(p, ec));
}

bool exists_entry(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// The list is written under a temporary name beside it and renamed over it: the file is flushed to the disk before
// the rename and the folder after it, so that after a power cut the name holds the earlier list or the whole new
// one (a rename that reaches the disk before the file's contents would leave the name on an empty file). A
// temporary file left by a run that was stopped is removed first when it is the front end's (its first line
// `marker`, or any, with no marker, in the work folder).
std::optional<std::string> write_list(const fs::path& p, const std::string& text, const char* marker) {
  const fs::path part = p.string() + kPartEnding;
  std::error_code ec;
  if (exists_entry(part)) {
    if (!is_regular(part) || (marker != nullptr && !own_text(read_text(part), marker))) {
      return part.string() + " is in the way: no quorl run wrote it";
    }
    fs::remove(part, ec);
  }
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return part.string() + ": " + std::strerror(errno);
  int err = write_all(fd, text);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(part.c_str(), p.c_str()) != 0) err = errno;
  if (err == 0) err = sync_folder(p.parent_path());
  if (err == 0) return std::nullopt;
  fs::remove(part, ec);
  return p.string() + ": " + std::strerror(err);
}

// ---- The file list "Names.dat" and the files of a run ----

std::vector<std::string> read_names(const fs::path& list) {
  std::vector<std::string> names(29);
  auto lines = lines_of(read_text(list));
  for (int n = 5; n <= 28 && n <= static_cast<int>(lines.size()); ++n) {
    std::string s = lines[static_cast<std::size_t>(n - 1)].substr(0, kMaxName);
    names[static_cast<std::size_t>(n)] = s.substr(0, s.find_last_not_of(' ') + 1);
    if (trim(s).empty()) names[static_cast<std::size_t>(n)].clear();
  }
  return names;
}

std::vector<std::string> run_names_in(const fs::path& input, const fs::path& dir, const fs::path& mcv) {
  std::vector<std::string> names(29);
  names[5] = input.string();
  names[27] = mcv.string();
  for (const RunFile& f : kRunFiles) names[static_cast<std::size_t>(f.line)] = (dir / f.name).string();
  return names;
}

std::string names_text(const fs::path& input, const fs::path& dir, const std::vector<std::string>& names) {
  std::string list = std::string(kMarker) + "\n" + input.filename().string() + "\n" + dir.string() + "\n" +
                     folder_identity(dir) + "\n";
  for (int n = 5; n <= 28; ++n) list += names[static_cast<std::size_t>(n)] + "\n";
  return list;
}

fs::path run_file(const fs::path& dir, const std::vector<std::string>& names, int line) {
  fs::path p = names[static_cast<std::size_t>(line)];
  if (!p.empty() && p.is_relative()) p = dir / p;
  return p;
}

std::vector<fs::path> files_of_run(const fs::path& dir, const std::string& stem) {
  std::vector<fs::path> files{dir / "Names.dat"};
  for (const RunFile& f : kRunFiles) files.push_back(dir / f.name);
  for (const PlateFile& p : kPlateFiles) files.push_back(dir / (stem + p.ending));
  files.push_back(dir / kPlateList);
  return files;
}

// A regular file (a symlink under that name is not the front end's) whose run files are those of `names`, or, in
// the folder it was written in (renamed since, or one above it), the files of those names beside it.
bool written_by_us(const fs::path& list, const std::vector<std::string>& names) {
  if (!is_regular(list)) return false;
  auto lines = lines_of(read_text(list));
  if (lines.size() < 28 || lines[0] != kMarker) return false;
  bool here = true;
  bool renamed = !lines[3].empty() && lines[3] == folder_identity(list.parent_path());
  const fs::path written_in = fs::path(lines[6]).parent_path();
  for (const RunFile& f : kRunFiles) {
    const std::size_t n = static_cast<std::size_t>(f.line);
    here = here && same_place(lines[n - 1], names[n]);
    renamed = renamed && fs::path(lines[n - 1]) == written_in / f.name;
  }
  return here || renamed;
}

// ---- What is the front end's ----

// A line of one of its lists that names anything else (a path, "Names.dat", the plate file of another input) is
// not taken from it.
bool is_run_file_name(const std::string& name, const std::string* stem) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return false;
  if (name == kPlateList) return true;
  for (const RunFile& f : kRunFiles) {
    if (name == f.name) return true;
  }
  for (const PlateFile& p : kPlateFiles) {
    const std::string_view ending = p.ending;
    if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
      return stem == nullptr || name == *stem + p.ending;
    }
  }
  return false;
}

bool own_list(const fs::path& file, const char* marker) {
  return is_regular(file) && own_text(read_text(file), marker);
}

// Those of its list kMovedList (a plate file only under the stem of the run that "Names.dat" names); in a folder
// filled before the front end kept that list, or whose list was cut short, the run files its "Names.dat" names
// too (its plate files are not taken for the front end's).
std::optional<std::set<std::string>> moved_here(const fs::path& out) {
  if (!written_by_us(out / "Names.dat", run_names_in({}, out, {}))) return std::nullopt;
  const std::string stem = fs::path(read_names(out / "Names.dat")[5]).stem().string();
  std::set<std::string> moved;
  const fs::path list = out / kMovedList;
  const std::string text = is_regular(list) ? read_text(list) : std::string();
  if (is_regular(list) && own_text(text, kMovedMarker)) {
    std::vector<std::string> lines = lines_of(text);
    if (!lines.empty() && text.back() != '\n') lines.pop_back();  // a name cut short names nothing
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (is_run_file_name(lines[i], &stem)) moved.insert(lines[i]);
    }
  }
  if (!exists_entry(list) || (is_regular(list) && own_text(text, kMovedMarker) && cut_text(text, kMovedMarker))) {
    for (const RunFile& f : kRunFiles) moved.insert(f.name);
  }
  return moved;
}

// The front end's are the run files, the plate files named after the input of the run whose "Names.dat" is there,
// the journal of a move, the lists' temporary files, and the file list itself, last.
WorkFolder look_into(const fs::path& work) {
  WorkFolder w;
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(work, ec);
  if (!fs::exists(st)) return w;
  if (!fs::is_directory(st)) {
    w.other.push_back(work);
    return w;
  }
  const fs::path list = work / "Names.dat";
  std::set<std::string> own;
  const bool ours = written_by_us(list, run_names_in({}, work, {}));
  // A file list the front end began to write and did not end (a kill, a full disk): no run was made with it.
  const std::string text = is_regular(list) ? read_text(list) : std::string();
  const bool cut = !ours && is_regular(list) && own_text(text, kMarker) &&
                   (cut_text(text, kMarker) || lines_of(text).size() < 28);
  if (ours) {
    for (const fs::path& f : files_of_run(work, fs::path(read_names(list)[5]).stem().string())) {
      own.insert(f.filename().string());
    }
    own.insert(kJournal);
    own.insert(std::string(kPlateList) + kPartEnding);
  }
  // The lists' temporary files, left by a kill before they were renamed into place.
  for (const auto& [name, marker] : {std::pair{"Names.dat", kMarker}, std::pair{kJournal, kJournalMarker}}) {
    const fs::path part = work / (std::string(name) + kPartEnding);
    if (own_list(part, marker)) own.insert(part.filename().string());
  }
  for (const auto& e : fs::directory_iterator(work, ec)) {
    const fs::file_status s = e.symlink_status(ec);
    const bool file = fs::is_regular_file(s) || fs::is_symlink(s);
    if (e.path() == list && (ours || cut)) continue;
    (file && own.count(e.path().filename().string()) > 0 ? w.own : w.other).push_back(e.path());
  }
  if (ec) w.other.push_back(work);  // what cannot be read is not taken for the front end's
  if (ours || cut) w.own.push_back(list);
  return w;
}

// ---- The lock ----

namespace {

// The descriptors of the folders this process holds. A folder is held to the end of the program, so a stage that
// comes back to one it holds (a run of the steps in one process) finds it held, not busy.
std::vector<int>& held_folders() {
  static std::vector<int> fds;
  return fds;
}

}  // namespace

// An exclusive lock on the folder itself, so no file is added to it. The kernel drops the lock when the process
// ends, however it ends, so a run that was killed does not block the next one. The descriptor stays open until
// the program ends.
Lock lock_folder(const fs::path& dir) {
  struct stat want {};
  if (::stat(dir.c_str(), &want) != 0) return Lock::kUnavailable;
  for (const int held : held_folders()) {
    struct stat st {};
    if (::fstat(held, &st) == 0 && st.st_nlink > 0 && st.st_dev == want.st_dev && st.st_ino == want.st_ino) {
      return Lock::kHeld;
    }
  }
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Lock::kUnavailable;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    held_folders().push_back(fd);
    return Lock::kHeld;
  }
  const int err = errno;
  ::close(fd);
  return err == EWOULDBLOCK ? Lock::kBusy : Lock::kUnavailable;
}

Step hold_folder(const fs::path& dir) {
  switch (lock_folder(dir)) {
    case Lock::kHeld:
      return {};
    case Lock::kBusy:
      return stop(say("quorl: another quorl run is writing into %s; nothing was changed: wait for it to end or "
                      "choose another OUTDIR with -o\n",
                      dir.c_str()));
    case Lock::kUnavailable:
      return {0, say("quorl: %s cannot be locked; a second run into it at the same time would not be refused\n",
                     dir.c_str())};
  }
  return {};
}

// ---- The move into OUTDIR ----

std::string journal_text(const Move& move) {
  std::string text = std::string(kJournalMarker) + "\n";
  for (const std::string& name : move.moved) text += "move " + name + "\n";
  for (const std::string& name : move.removed) text += "remove " + name + "\n";
  return text + kJournalEnd + "\n";
}

std::optional<Move> read_journal(const fs::path& work) {
  const auto lines = marked_lines(work / kJournal, kJournalMarker);
  if (!lines || lines->empty() || lines->back() != kJournalEnd) return std::nullopt;
  Move move;
  for (std::size_t i = 0; i + 1 < lines->size(); ++i) {
    const std::string& line = (*lines)[i];
    const std::size_t blank = line.find(' ');
    const std::string verb = line.substr(0, blank);
    const std::string name = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (!is_run_file_name(name) || (verb != "move" && verb != "remove")) return std::nullopt;
    (verb == "move" ? move.moved : move.removed).push_back(name);
  }
  return move;
}

// Each file of the run replaces the one of its name in `out` in one rename (one already moved is passed over),
// the earlier runs' files go, then the list of the moved files and OUTDIR's "Names.dat" are written, and the
// journal, the work folder's "Names.dat" and the emptied work folder go last. Each file is flushed to the disk
// before its rename, as the lists are, so that after a power cut a name in `out` holds a whole report, never an
// empty file; the renames reach the disk with the flush of `out` that writing its lists ends with.
Moved carry_out(const fs::path& work, const fs::path& out, const Move& move, const MoveSteps& steps) {
  std::error_code ec;
  for (const std::string& name : move.moved) {
    const fs::path from = work / name;
    if (!exists_entry(from)) continue;
    if (const int err = sync_file(from); err != 0) {
      return {stop(say("quorl: cannot flush %s to the disk before moving it into %s: %s\n", from.c_str(), out.c_str(),
                       std::strerror(err)))};
    }
    fs::rename(from, out / name, ec);
    if (ec) {
      return {stop(say("quorl: cannot move %s into %s: %s\n", from.c_str(), out.c_str(), ec.message().c_str()))};
    }
    if (steps) steps(MoveStep::kFileMoved);
  }
  std::vector<std::string> listed = move.moved;
  std::string kept;  // the files of earlier runs that could not be removed, each with the reason
  for (const std::string& name : move.removed) {
    if (fs::remove(out / name, ec) || !ec) continue;
    listed.push_back(name);
    kept += say("  %s: %s\n", (out / name).c_str(), ec.message().c_str());
  }
  if (steps) steps(MoveStep::kLists);
  std::string list = std::string(kMovedMarker) + "\n";
  for (const std::string& name : listed) list += name + "\n";
  const std::vector<std::string> run = read_names(work / "Names.dat");
  const fs::path input = run[5];
  const fs::path mcv = run[27];
  fs::path unwritten = out / kMovedList;
  auto failed = write_list(unwritten, list, kMovedMarker);
  if (!failed) {
    unwritten = out / "Names.dat";
    failed = write_list(unwritten, names_text(input, out, run_names_in(input, out, mcv)), kMarker);
  }
  if (failed) {
    Moved listless{stop(say("quorl: the files of the run are in %s, but %s, which lists them, could not be written: "
                            "%s\n",
                            out.c_str(), unwritten.c_str(), failed->c_str()))};
    listless.files_moved = true;
    return listless;
  }
  fs::remove(work / kJournal, ec);
  if (steps) steps(MoveStep::kMoved);
  fs::remove(work / "Names.dat", ec);
  fs::remove(work, ec);  // left when someone put other files there
  Moved done;
  done.files_moved = true;
  done.in_place = true;
  if (!kept.empty()) {
    done.exit_code = kExitNotRun;
    done.said = say("quorl: these files of an earlier run, which this run did not write again, could not be removed "
                    "from %s:\n",
                    out.c_str()) +
                kept +
                say("they stay listed in %s, so that the next run into the folder replaces or removes them\n",
                    (out / kMovedList).c_str());
  }
  return done;
}

// A run killed while the files of its completed analysis were moved into `out` leaves the journal of the move in
// the work folder, with every file not yet moved: the move is finished before anything else is done in `out`.
Step finish_interrupted_move(const fs::path& work, const fs::path& out) {
  if (!written_by_us(work / "Names.dat", run_names_in({}, work, {}))) return {};
  const std::optional<Move> move = read_journal(work);
  const std::string input = read_names(work / "Names.dat")[5];
  if (!move) {
    // Written whole before the first file moves: one cut short means that the move had not begun.
    const std::vector<std::string> lines =
        lines_of(own_list(work / kJournal, kJournalMarker) ? read_text(work / kJournal) : std::string(kJournalEnd));
    if (lines.empty() || lines.back() != kJournalEnd) {
      return {0, say("quorl: %s, the journal of the move of the files of the run of %s into %s, was cut short "
                     "before the move began: that move is not made, and the reports in %s are those of the run "
                     "before\n",
                     (work / kJournal).c_str(), input.c_str(), out.c_str(), out.c_str())};
    }
    return {};
  }
  const Moved done = carry_out(work, out, *move);
  if (!done.in_place) {
    return stop(done.said + say("quorl: the run of %s completed but was stopped while its files were moved into %s, "
                                "and the move cannot be finished; nothing was run\n",
                                input.c_str(), out.c_str()));
  }
  // Files of an earlier run that could not be removed stay listed: the run goes on, and its own move tries again.
  return {0, done.said + say("quorl: the run of %s completed but was stopped while its files were moved into %s; "
                             "that move is finished now\n",
                             input.c_str(), out.c_str())};
}

namespace {

// "qslab.dat" names the plot file and the plate files as seen from the folder that holds it. The engine wrote it in
// the work folder: the names of files that do not move with it (the plot file, now the one in OUTDIR, and a plate
// model beside the input) are written again as seen from `out`.
void relist_plate_files(const fs::path& work, const fs::path& out, const std::string& plot) {
  const fs::path list = work / kPlateList;
  if (!is_regular(list)) return;
  std::vector<std::string> lines = lines_of(read_text(list));
  if (lines.empty()) return;
  auto field = [](std::string name) {
    name.resize(kPlateNameWidth, ' ');
    return name;
  };
  lines[0] = field(plot.substr(0, kPlateNameWidth));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string name = lines[i].substr(0, lines[i].find_last_not_of(' ') + 1);
    const fs::path file = (work / name).lexically_normal();
    if (name.empty() || fs::path(name).is_absolute() || file.parent_path() == work) continue;
    const std::string from_out = file.lexically_relative(out).string();
    if (!from_out.empty() && from_out.size() <= kPlateNameWidth) lines[i] = field(from_out);
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  write_list(list, text, nullptr);
}

// The files of `out` under the names of the files of `move` (and of the front end's lists there) that no run of
// the front end moved there, for the file list `names` of OUTDIR.
std::vector<fs::path> taken_names(const fs::path& out, const Move& move, const std::set<std::string>& earlier,
                                  const std::vector<std::string>& names) {
  std::vector<fs::path> taken;
  for (const std::string& name : move.moved) {
    if (exists_entry(out / name) && earlier.count(name) == 0) taken.push_back(out / name);
  }
  if (exists_entry(out / "Names.dat") && !written_by_us(out / "Names.dat", names)) taken.push_back(out / "Names.dat");
  if (exists_entry(out / kMovedList) && !own_list(out / kMovedList, kMovedMarker)) taken.push_back(out / kMovedList);
  return taken;
}

}  // namespace

// A file of `out` under the name of one of the run's that no run of the front end moved there stops the move
// before it begins (nothing is changed; the run's files stay in the work folder). The move is written to a
// journal first, so that a kill during it is finished by the next run.
Moved move_into_place(const fs::path& work, const fs::path& out, const std::string& stem,
                      const std::vector<std::string>& names, const MoveSteps& steps) {
  Move move;
  const std::vector<fs::path> files = files_of_run(work, stem);
  for (std::size_t i = 1; i < files.size(); ++i) {
    if (exists_entry(files[i])) move.moved.push_back(files[i].filename().string());
  }
  const std::set<std::string> earlier = moved_here(out).value_or(std::set<std::string>{});
  if (const std::vector<fs::path> taken = taken_names(out, move, earlier, names); !taken.empty()) {
    std::string said = say("quorl: the run completed, but %s holds files that no quorl run moved there, under the "
                           "names of this run's files:\n",
                           out.c_str());
    for (const fs::path& f : taken) said += say("  %s\n", f.c_str());
    return {stop(said + say("nothing in %s was changed and this run's files are in %s; move these files and run "
                           "again, or choose another OUTDIR with -o\n",
                           out.c_str(), work.c_str()))};
  }
  for (const std::string& name : earlier) {
    if (std::find(move.moved.begin(), move.moved.end(), name) == move.moved.end()) move.removed.push_back(name);
  }
  relist_plate_files(work, out, names[9]);
  if (steps) steps(MoveStep::kJournalNext);
  if (const auto failed = write_list(work / kJournal, journal_text(move), kJournalMarker)) {
    return {stop(say("quorl: cannot write %s; nothing in %s was changed and this run's files are in %s\n",
                     failed->c_str(), out.c_str(), work.c_str()))};
  }
  if (steps) steps(MoveStep::kBegun);
  Moved done = carry_out(work, out, move, steps);
  if (done.files_moved && !done.in_place) {
    done.said += say("quorl: the run completed; the next quorl run into %s, or quorl --names in it, writes that list "
                     "before anything else, and is refused until it can\n",
                     out.c_str());
  } else if (!done.in_place) {
    done.said += say("quorl: the run completed; its files not moved are in %s\n", work.c_str());
  }
  return done;
}

// ---- The stages of a run into OUTDIR ----

namespace {

Step check_input(const fs::path& input) {
  std::error_code ec;
  constexpr int kInputMissing = quorl::status::kInputMissing;
  if (const auto why = why_hidden(input))
    return {kInputMissing, say("quorl: the input data file %s cannot be looked at: %s\n", input.c_str(), why->c_str())};
  if (fs::is_directory(input, ec))
    return {kInputMissing, say("quorl: %s is a folder, not an input data file\n", input.c_str())};
  if (!fs::exists(input, ec))
    return {kInputMissing, say("quorl: THE INPUT DATA FILE DOES NOT EXIST: %s\n", input.c_str())};
  if (!fs::is_regular_file(input, ec))
    return {kInputMissing, say("quorl: %s is not a regular file\n", input.c_str())};
  return {};
}

// A work folder is emptied and removed by the runs into the folder that holds it: neither it nor a folder in it is
// an OUTDIR. It is looked for in the path as given and in the real one (a symlink may lead into it).
Step refuse_work_folder_as_outdir(const fs::path& out, const fs::path& real) {
  for (const fs::path& path : {real, out}) {
    for (fs::path p = path; !p.empty(); p = p.parent_path()) {
      if (p.filename() == kWorkFolder) {
        if (p == path) {
          return stop(say("quorl: %s has the name of quorl's work folder, which the runs into %s empty and remove; "
                          "choose another OUTDIR with -o\n",
                          p.c_str(), p.parent_path().c_str()));
        }
        return stop(say("quorl: %s is inside %s, which has the name of quorl's work folder, which the runs into %s "
                        "empty and remove; choose another OUTDIR with -o\n",
                        path.c_str(), p.c_str(), p.parent_path().c_str()));
      }
      if (p == p.parent_path()) break;
    }
  }
  return {};
}

Step refuse_long_paths(const RunPaths& paths) {
  for (const auto* list : {&paths.names, &paths.work_names}) {
    for (int n = 5; n <= 28; ++n) {
      const std::string& name = (*list)[static_cast<std::size_t>(n)];
      if (name.size() > kMaxName)
        return {kExitUsage, say("quorl: the path %s is longer than %zu characters\n", name.c_str(), kMaxName)};
    }
  }
  return {};
}

// In a folder the front end did not fill, any file under the name of a file of the run is the user's. In one it
// filled, only the files it moved there are its own: a file of the user's under the name of a file this run
// writes stops the move into place.
Step refuse_foreign_files(const RunPaths& paths) {
  const fs::path& out = paths.out;
  std::vector<fs::path> foreign;
  const std::optional<std::set<std::string>> earlier = moved_here(out);
  if (!earlier) {
    for (const fs::path& w : files_of_run(out, paths.stem)) {
      if (exists_entry(w)) foreign.push_back(w);
    }
  }
  if (exists_entry(out / kMovedList) && !(earlier && own_list(out / kMovedList, kMovedMarker))) {
    foreign.push_back(out / kMovedList);
  }
  // The temporary names under which the move writes the lists of OUTDIR: a file of the user's there would stop the
  // move only after the whole analysis.
  for (const auto& [name, marker] : {std::pair{"Names.dat", kMarker}, std::pair{kMovedList, kMovedMarker}}) {
    const fs::path part = out / (std::string(name) + kPartEnding);
    if (exists_entry(part) && !own_list(part, marker)) foreign.push_back(part);
  }
  if (foreign.empty()) return {};
  // A file list of the front end's that names the files of another folder: this one is a copy of that.
  const std::vector<std::string> list = lines_of(is_regular(out / "Names.dat") ? read_text(out / "Names.dat") : "");
  std::string said =
      !earlier && list.size() >= 28 && list[0] == kMarker
          ? say("quorl: %s holds the files of a quorl run written into %s, not into this folder (a copy of that "
                "folder), under the names of the run's files:\n",
                out.c_str(), fs::path(list[6]).parent_path().c_str())
          : say("quorl: %s holds files that no earlier quorl run wrote there, under the names of the run's files:\n",
                out.c_str());
  for (const fs::path& f : foreign) said += say("  %s\n", f.c_str());
  return stop(said + "nothing was changed; move these files or choose another OUTDIR with -o\n");
}

// The work folder is the front end's when its file list is, or when it is empty (a run ended before it wrote the
// list); the files of that list's run are removed, anything else is the user's.
Step refuse_foreign_work_files(const RunPaths& paths, const WorkFolder& left) {
  if (left.other.empty()) return {};
  std::string said = say("quorl: %s, the work folder of the runs into %s, holds files that no earlier quorl run "
                         "wrote there:\n",
                         paths.work.c_str(), paths.out.c_str());
  for (const fs::path& f : left.other) said += say("  %s\n", f.c_str());
  return stop(said + say("nothing was changed; move these files out of %s (or remove the folder, if they are files "
                         "of an earlier run that you no longer need) and run again, or choose another OUTDIR with "
                         "-o\n",
                         paths.work.c_str()));
}

}  // namespace

Step resolve_run_paths(const fs::path& given_input, const std::optional<fs::path>& given_out, RunPaths& paths) {
  std::error_code ec;
  const fs::path input = fs::absolute(given_input, ec).lexically_normal();
  if (Step s = check_input(input); s.stops()) return s;
  const std::string stem = input.stem().string();
  fs::path out;
  if (given_out) {
    out = fs::absolute(*given_out, ec).lexically_normal();
  } else {
    // Named after the stem; a name without an extension is its own stem, so the folder gets one.
    out = input.parent_path() / (input.extension().empty() ? input.filename().string() + ".out" : stem);
  }
  if (!out.has_filename()) out = out.parent_path();
  if (const auto why = why_hidden(out)) {
    return stop(say("quorl: the output folder %s cannot be looked at: %s; nothing was changed; choose another OUTDIR "
                    "with -o\n",
                    out.c_str(), why->c_str()));
  }
  fs::path real = fs::weakly_canonical(out, ec);
  if (!real.has_filename()) real = real.parent_path();
  if (Step s = refuse_work_folder_as_outdir(out, real); s.stops()) return s;
  // OUTDIR is known by its real path: a folder filled through a symlink is the same folder named by its real path,
  // and its file list stays true when the symlink goes.
  if (!real.empty()) out = real;

  const fs::path beside = input.parent_path() / (stem + ".mcv");
  // Read from beside the input when it is there; elsewhere the engine creates it empty, which it must not do in
  // the input's folder (it may be read-only, or a folder of shipped examples). It is not a report: it stays in
  // OUTDIR while the run writes into the work folder.
  const fs::path mcv = fs::exists(beside, ec) ? beside : out / (stem + ".mcv");
  paths = RunPaths{input, stem, out, out / kWorkFolder, mcv, run_names_in(input, out, mcv),
                   run_names_in(input, out / kWorkFolder, mcv)};
  return refuse_long_paths(paths);
}

Step refuse_overwrites(const RunPaths& paths) {
  std::vector<fs::path> all = files_of_run(paths.out, paths.stem);
  for (const fs::path& w : files_of_run(paths.work, paths.stem)) all.push_back(w);
  all.push_back(paths.out / kMovedList);
  all.push_back(paths.work / kJournal);
  for (const fs::path& w : all) {
    for (const fs::path& read : {paths.input, paths.mcv}) {
      if (same_file(read, w)) {
        return stop(say("quorl: %s would be overwritten by the run's file %s; choose another OUTDIR with -o\n",
                        read.c_str(), w.c_str()));
      }
    }
  }
  if (same_file(paths.input, paths.mcv)) {
    return stop(say("quorl: the input data file %s cannot also be the moment-curvature file; rename it\n",
                    paths.input.c_str()));
  }
  return {};
}

// Held from here to the end of the program: the checks that follow and the move into place see no other run's
// files. The work folder is held too, against a `quorl --names` in it.
Step take_output_folder(const RunPaths& paths) {
  std::error_code ec;
  if (fs::exists(paths.out, ec) && !fs::is_directory(paths.out, ec)) {
    return stop(say("quorl: %s exists and is not a folder; choose another OUTDIR with -o\n", paths.out.c_str()));
  }
  fs::create_directories(paths.out, ec);
  if (ec) return stop(say("quorl: cannot create %s: %s\n", paths.out.c_str(), ec.message().c_str()));
  Step held = hold_folder(paths.out);
  if (held.stops()) return held;
  if (fs::is_directory(fs::symlink_status(paths.work, ec))) {
    Step work = hold_folder(paths.work);
    held.said += work.said;
    if (work.stops()) return {work.exit_code, held.said};
  }
  Step finished = finish_interrupted_move(paths.work, paths.out);
  return {finished.exit_code, held.said + finished.said};
}

Step check_ownership(const RunPaths& paths, WorkFolder& left) {
  if (Step s = refuse_foreign_files(paths); s.stops()) return s;
  left = look_into(paths.work);
  return refuse_foreign_work_files(paths, left);
}

// The work folder is held like OUTDIR, so that no `quorl --names` runs in it meanwhile.
Step prepare_work_folder(const RunPaths& paths, const WorkFolder& left) {
  std::error_code ec;
  Step held;
  if (exists_entry(paths.work)) {
    for (const fs::path& f : left.own) fs::remove(f, ec);  // the file list last: what a kill leaves is still known
  } else {
    fs::create_directory(paths.work, ec);
    if (ec) return stop(say("quorl: cannot create %s: %s\n", paths.work.c_str(), ec.message().c_str()));
    held = hold_folder(paths.work);
    if (held.stops()) return held;
  }
  if (const auto failed = write_list(paths.work / "Names.dat",
                                     names_text(paths.input, paths.work, paths.work_names), kMarker)) {
    return stop(held.said + say("quorl: cannot write the file list %s; nothing was run\n", failed->c_str()));
  }
  if (!write_text(paths.work_names[18], "0\n")) {
    return stop(held.said +
                say("quorl: cannot write the stop flag %s; nothing was run\n", paths.work_names[18].c_str()));
  }
  return held;
}

}  // namespace quorl::front
