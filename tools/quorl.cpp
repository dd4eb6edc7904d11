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
// It never deletes or overwrites a file it did not write: the reports of an earlier run are replaced only in a
// folder whose "Names.dat" it wrote itself, and a run whose files would land on the user's own files (or on the
// input) is refused before anything is created.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/status.h"
#include "quorl.h"
#include "status_summary.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxName = 256;
constexpr char kMarker[] = "quorl front end";  // line 1 of every "Names.dat" this program writes
constexpr char kEngineLibrary[] = "libquorl.so";

// Exit codes of the front end's own, apart from the engine's status codes (all below 100).
constexpr int kExitNoEngine = 2;     // the engine library cannot be loaded (as when it does not match)
constexpr int kExitUsage = 64;
constexpr int kExitNotRun = 100;      // the run folder could not be prepared, is busy or would overwrite the user's files
constexpr int kExitAborted = 130;     // a second Ctrl-C

// Lines 5 to 28 of "Names.dat": the run files. Line 5 (the input) and line 27 (the moment-curvature file) are
// set from the input's path; the others are these names inside the output folder.
struct RunFile {
  int line;
  const char* name;
  const char* what;  // shown after the run for the reports
};
constexpr RunFile kRunFiles[] = {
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
constexpr PlateFile kPlateFiles[] = {
    {".prp", "plate report"},         {".pst", "plate step data"},         {".plg", "plate log"},
    {".pdk", "plate numeric deck"},   {".pkw", "plate keyword deck"},
};
constexpr char kPlateList[] = "qslab.dat";

// The folder inside OUTDIR that a run writes into; its reports are moved into OUTDIR when the engine completes the
// analysis, and a run that does not complete leaves them there.
constexpr char kWorkFolder[] = "unfinished-run";
// In OUTDIR, the list of the files the front end moved there: only these are replaced or removed by a later run.
constexpr char kMovedList[] = "moved-files.txt";
constexpr char kMovedMarker[] = "quorl front end: files moved into this folder";
// In the work folder while its files are moved into OUTDIR: what the move does, written whole before it begins.
constexpr char kJournal[] = "moving.txt";
constexpr char kJournalMarker[] = "quorl front end: files being moved into the output folder";
constexpr char kJournalEnd[] = "end";
constexpr std::size_t kPlateNameWidth = 75;  // columns of a name in the list of the plate files

// The engine's entry point, found in the engine library once it is loaded.
using EntryPoint = decltype(&IQUORL);
EntryPoint g_engine = nullptr;

// Shared with the signal handler: the count of Ctrl-Cs, and the stop-flag file while it holds the front end's 1.
std::atomic<int> g_interrupts{0};
std::atomic<bool> g_flag_raised{false};
char g_stop_flag_path[kMaxName + 1] = {};

extern "C" void on_interrupt(int) {
  // The first Ctrl-C asks the engine to stop in order; a second one ends the program, and the stop flag goes back
  // to 0 so that the next run in the folder does not stop at once. Only async-signal-safe calls here.
  if (g_interrupts.fetch_add(1) >= 1) {
    if (g_flag_raised.load()) {
      int fd = ::open(g_stop_flag_path, O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (fd >= 0) {
        ssize_t n = ::write(fd, "0\n", 2);
        (void)n;
        ::close(fd);
      }
    }
    _exit(kExitAborted);
  }
}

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

// The ending of the temporary name under which one of the front end's own lists is written before it is renamed
// into place.
constexpr char kPartEnding[] = ".part";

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

bool is_regular(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(p, ec));
}

// Writes one of the front end's own lists under a temporary name beside it and renames that over it, so that a
// kill or a full disk leaves the earlier list or the new one, never one cut short; a symlink under the list's name
// is replaced, never written through. A temporary file left by a run that was stopped is removed first when it is
// the front end's (its first line `marker`, or any, with no marker, in the work folder). Returns the reason of a
// failure, naming the file; nothing on success.
std::optional<std::string> write_list(const fs::path& p, const std::string& text, const char* marker) {
  const fs::path part = p.string() + kPartEnding;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(part, ec))) {
    if (!is_regular(part) || (marker != nullptr && !own_text(read_text(part), marker))) {
      return part.string() + " is in the way: no quorl run wrote it";
    }
    fs::remove(part, ec);
  }
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return part.string() + ": " + std::strerror(errno);
  std::size_t done = 0;
  int err = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(part.c_str(), p.c_str()) != 0) err = errno;
  if (err == 0) return std::nullopt;
  fs::remove(part, ec);
  return p.string() + ": " + std::strerror(err);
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

// The names of lines 5 to 28 of a "Names.dat" (index = line number).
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

// What identifies one state of a file, to tell whether the engine wrote it during the call.
struct FileStamp {
  bool exists = false;
  fs::file_time_type time{};
  std::uintmax_t size = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp stamp(const fs::path& p) {
  std::error_code ec;
  FileStamp s;
  s.exists = fs::is_regular_file(p, ec);
  if (!s.exists) return s;
  s.time = fs::last_write_time(p, ec);
  s.size = fs::file_size(p, ec);
  return s;
}

void show_progress(const fs::path& progress, std::string& last, bool tty) {
  auto lines = lines_of(read_text(progress));
  std::string line;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (!trim(*it).empty()) {
      line = trim(*it);
      break;
    }
  }
  if (line.empty() || line == last) return;
  last = line;
  if (tty) {
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  std::fflush(stderr);
}

// Calls the engine in `dir` while showing progress and passing Ctrl-C on as a stop request. The engine reads the
// stop flag when it opens the run files, at the start and end of every load case and combination and at every
// iteration on the cap: a request that comes after its last read (while the last reports are written) cannot stop
// it, and the flag is written back to 0 afterwards so that it does not stop the next run in the folder.
int32_t run_engine(const fs::path& dir, const fs::path& progress, const fs::path& stop_flag) {
  std::error_code ec;
  fs::path old = fs::current_path(ec);
  fs::current_path(dir, ec);
  if (ec) {
    std::fprintf(stderr, "quorl: cannot enter %s: %s\n", dir.c_str(), ec.message().c_str());
    return -1;
  }
  std::snprintf(g_stop_flag_path, sizeof g_stop_flag_path, "%s", stop_flag.c_str());
  struct sigaction sa {};
  sa.sa_handler = on_interrupt;
  sigemptyset(&sa.sa_mask);
  struct sigaction old_sa {};
  sigaction(SIGINT, &sa, &old_sa);

  // The engine's end wakes the wait at once; between times the progress line and a stop request are looked at
  // every 100 ms.
  std::mutex m;
  std::condition_variable ended;
  bool done = false;
  int32_t result = 0;
  std::thread engine([&] {
    const int32_t r = g_engine(QUORL_INTERFACE_FIRST, QUORL_INTERFACE_SECOND);
    {
      std::lock_guard<std::mutex> lock(m);
      result = r;
      done = true;
    }
    ended.notify_one();
  });
  const bool tty = isatty(STDERR_FILENO) != 0;
  std::string last;
  bool stop_sent = false;
  constexpr auto kProgressPace = std::chrono::milliseconds(100);
  auto next = std::chrono::steady_clock::now() + kProgressPace;
  std::unique_lock<std::mutex> lock(m);
  while (!ended.wait_until(lock, next, [&] { return done; })) {
    lock.unlock();
    next += kProgressPace;
    if (g_interrupts.load() > 0 && !stop_sent && !stop_flag.empty()) {
      g_flag_raised = true;
      write_text(stop_flag, "1\n");
      stop_sent = true;
      std::fprintf(stderr, "%sstop requested; the run ends at the next check (Ctrl-C again to abort)\n",
                   tty ? "\n" : "");
    }
    show_progress(progress, last, tty);
    lock.lock();
  }
  lock.unlock();
  engine.join();
  show_progress(progress, last, tty);
  if (tty && !last.empty()) std::fprintf(stderr, "\n");
  if (stop_sent) {
    write_text(stop_flag, "0\n");
    g_flag_raised = false;
  }
  if (g_interrupts.load() > 0 && result != quorl::status::kStoppedByUser) {
    std::fprintf(stderr,
                 "quorl: the stop request came after the engine's last check of the stop flag and did not take "
                 "effect; the run went on to its end\n");
  }
  sigaction(SIGINT, &old_sa, nullptr);
  fs::current_path(old, ec);
  return result;
}

// Follows a folder while the engine writes into it: which of its files were removed or replaced by another
// process (the engine creates, writes and truncates its files but never removes or renames one, and neither does
// the front end while the engine runs), and whether the folder itself was removed or moved.
class FolderWatch {
 public:
  explicit FolderWatch(const fs::path& dir) : dir_(dir) {
    if (::stat(dir.c_str(), &start_) != 0) start_ = {};
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
      why_ = std::strerror(errno);
      return;
    }
    constexpr uint32_t kEvents =
        IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
    if (::inotify_add_watch(fd_, dir.c_str(), kEvents) < 0) {
      why_ = std::strerror(errno);
      ::close(fd_);
      fd_ = -1;
    }
  }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  ~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Empty when the folder is followed; else why it cannot be.
  const std::string& why_not() const { return why_; }

  // What happened since the watch began: the names of the files removed or replaced, and whether the folder went
  // (or more happened than could be followed).
  struct Changes {
    std::set<std::string> files;
    bool folder = false;
  };
  Changes changes() {
    alignas(inotify_event) char buf[4096];
    while (fd_ >= 0) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        if ((e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW)) != 0) {
          seen_.folder = true;
        } else if (e->len > 0) {
          seen_.files.insert(e->name);
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    // The event of a folder removed may wait until the last process leaves it: its name is looked at too.
    struct stat now {};
    if (::stat(dir_.c_str(), &now) != 0 || now.st_dev != start_.st_dev || now.st_ino != start_.st_ino) {
      seen_.folder = true;
    }
    return seen_;
  }

 private:
  fs::path dir_;
  struct stat start_ {};
  int fd_ = -1;
  std::string why_;
  Changes seen_;
};

fs::path run_file(const fs::path& dir, const std::vector<std::string>& names, int line) {
  fs::path p = names[static_cast<std::size_t>(line)];
  if (!p.empty() && p.is_relative()) p = dir / p;
  return p;
}

// What the status file says of the loads, when this run wrote it: how many were carried whole, in part and not at
// all, and which were not carried whole.
void print_load_summary(const fs::path& status_file, const FileStamp& before) {
  if (status_file.empty() || stamp(status_file) == before) return;
  const auto summary = quorl::front::summarise_status(read_text(status_file));
  for (const std::string& line : quorl::front::summary_lines(summary, status_file.filename().string()))
    std::printf("%s\n", line.c_str());
}

// A file of the run, named in the list printed after it.
struct Listed {
  const char* what;
  fs::path path;
};

// Every file the engine may write in a run: the run files of "Names.dat" but the input, the stop flag and the
// moment-curvature data (which it reads), and the plate files in the folder of the results.
std::vector<Listed> run_outputs(const fs::path& dir, const std::vector<std::string>& names) {
  std::vector<Listed> files;
  for (const RunFile& f : kRunFiles) {
    if (f.line == 18 || names[static_cast<std::size_t>(f.line)].empty()) continue;
    files.push_back({f.what, run_file(dir, names, f.line)});
  }
  const fs::path results = run_file(dir, names, 7);
  if (!results.empty()) {
    const fs::path folder = results.parent_path();
    const std::string stem = fs::path(names[5]).stem().string();
    for (const PlateFile& p : kPlateFiles) files.push_back({p.what, folder / (stem + p.ending)});
    files.push_back({"list of the plate files", folder / kPlateList});
  }
  return files;
}

std::vector<FileStamp> stamps(const std::vector<Listed>& files) {
  std::vector<FileStamp> s;
  for (const Listed& f : files) s.push_back(stamp(f.path));
  return s;
}

// The files of `files` that the run wrote: changed since `before`, and not left empty.
std::vector<Listed> written_since(const std::vector<Listed>& files, const std::vector<FileStamp>& before) {
  std::vector<Listed> written;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const FileStamp now = stamp(files[i].path);
    if (now.exists && now.size > 0 && !(now == before[i])) written.push_back(files[i]);
  }
  return written;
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

// Prints the outcome of the call: the status message, the count of the loads, and the files the run wrote. `kept`
// names the folder whose earlier reports were left in place because this run, written in `dir`, did not complete
// (empty when the run's files are where they belong).
int report(int32_t status, const fs::path& dir, const std::vector<std::string>& names, const FileStamp& log_before,
           const FileStamp& status_before, const std::vector<Listed>& written, const fs::path& kept) {
  fs::path runtime = names[10].empty() ? fs::path() : fs::path(names[10]);
  if (!runtime.empty() && runtime.is_relative()) runtime = dir / runtime;
  if (status == quorl::status::kSecondInterface || status == quorl::status::kFirstInterface) {
    std::fprintf(stderr, "quorl: the engine library does not match this front end (interface code %d)\n", status);
    return 2;
  }
  if (status < 0) return kExitNotRun;
  // The message of the run log, when this run wrote it: with codes 40 to 43 the engine writes none, and a log left
  // by an earlier run must not be taken for this run's.
  const bool log_written = !runtime.empty() && (status < quorl::status::kWorkArrays ||
                                                status > quorl::status::kNamesDuplicate) &&
                           stamp(runtime) != log_before;
  auto message = log_written ? status_message(runtime) : std::vector<std::string>{};
  if (message.empty()) {
    const std::string text = code_message(status);
    std::printf("%s%s", text.c_str(), text.empty() ? "" : "\n");
    if (log_written) {
      // Opened by this run, but it ends without the status message: its writes failed (a full disk).
      std::printf("status %d; the run log %s holds no status message: it could not be written whole\n", status,
                  runtime.c_str());
    } else {
      std::printf("status %d; no run log was written (file list: %s)\n", status, (dir / "Names.dat").c_str());
    }
    if (status == quorl::status::kRunFileOpen) {
      if (const std::string why = unopenable_run_file(dir, names); !why.empty()) std::printf("%s\n", why.c_str());
    }
  } else {
    for (const auto& line : message) std::printf("%s\n", line.c_str());
  }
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
      "  Ctrl-C asks the engine to stop in order; a second Ctrl-C ends the program.\n"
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
      "           printed (45: the input data file does not exist or is a folder; 1 and 2: the engine library\n"
      "           does not match this front end, or 2: it cannot be loaded)\n"
      "  64       usage error\n"
      "  100      the run folder could not be prepared, another run is writing into it, or the run would\n"
      "           overwrite the input or files quorl did not write: nothing was run; or the files of a completed\n"
      "           run could not be moved into OUTDIR, or were removed or replaced while it ran\n"
      "  130      ended by a second Ctrl-C\n");
}

int usage_error(const std::string& why) {
  std::fprintf(stderr, "quorl: %s\n%s", why.c_str(), kUsage);
  return kExitUsage;
}

// The same file, whether or not it exists yet.
bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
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

// True when `list` is a "Names.dat" this program wrote for the same output files (a regular file: a symlink under
// that name is not the front end's): the files it names are those of `names`, or, in the folder it was written in
// (renamed since, or one above it), the files of those names beside it.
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

// The file list of a run of `input` that writes into `dir`, with the moment-curvature file `mcv`.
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

// Every file a run of stem `stem` writes in `dir`, the file list first.
std::vector<fs::path> files_of_run(const fs::path& dir, const std::string& stem) {
  std::vector<fs::path> files{dir / "Names.dat"};
  for (const RunFile& f : kRunFiles) files.push_back(dir / f.name);
  for (const PlateFile& p : kPlateFiles) files.push_back(dir / (stem + p.ending));
  files.push_back(dir / kPlateList);
  return files;
}

enum class Lock { kHeld, kBusy, kUnavailable };

// Holds `dir` for this process: an exclusive lock on the folder itself, so no file is added to it. The kernel drops
// the lock when the process ends, however it ends, so a run that was killed does not block the next one. The
// descriptor stays open until the program ends.
Lock lock_folder(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Lock::kUnavailable;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Lock::kHeld;
  const int err = errno;
  ::close(fd);
  return err == EWOULDBLOCK ? Lock::kBusy : Lock::kUnavailable;
}

// False, with the message printed, when another run holds `dir`. A file system without locks lets the run go on.
bool hold_folder(const fs::path& dir) {
  switch (lock_folder(dir)) {
    case Lock::kHeld:
      return true;
    case Lock::kBusy:
      std::fprintf(stderr,
                   "quorl: another quorl run is writing into %s; nothing was changed: wait for it to end or choose "
                   "another OUTDIR with -o\n",
                   dir.c_str());
      return false;
    case Lock::kUnavailable:
      std::fprintf(stderr, "quorl: %s cannot be locked; a second run into it at the same time would not be refused\n",
                   dir.c_str());
      return true;
  }
  return true;
}

bool exists_entry(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// A name the front end may move into OUTDIR: a run file's, a plate file's (of the run's stem `stem`, or of any
// when it is not given) or the list of the plate files. A line of one of its lists that names anything else (a
// path, "Names.dat", the plate file of another input) is not taken from it.
bool is_run_file_name(const std::string& name, const std::string* stem = nullptr) {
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

// The lines after line 1 of `file` when line 1 is `marker`; nothing when it is not, or the file is missing.
std::optional<std::vector<std::string>> marked_lines(const fs::path& file, const char* marker) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(file, ec))) return std::nullopt;
  std::vector<std::string> lines = lines_of(read_text(file));
  if (lines.empty() || lines[0] != marker) return std::nullopt;
  lines.erase(lines.begin());
  return lines;
}

// True when `file` is one of the front end's lists with the first line `marker`, whole or cut short.
bool own_list(const fs::path& file, const char* marker) {
  return is_regular(file) && own_text(read_text(file), marker);
}

// The files of `out` that earlier runs of the front end moved there, by name: those of its list kMovedList (a plate
// file only under the stem of the run that "Names.dat" names); in a folder filled before the front end kept that
// list, or whose list was cut short, the run files its "Names.dat" names too (its plate files are not taken for the
// front end's). Nothing when the folder's "Names.dat" is not the front end's.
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

// What the work folder holds: the files of the run whose "Names.dat" is there when the front end wrote it (the run
// files, the plate files named after that run's input, the journal of a move, and the file list itself, last), and
// anything else.
struct WorkFolder {
  std::vector<fs::path> own;
  std::vector<fs::path> other;
};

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

// The move of a completed run's files from the work folder into OUTDIR, by file name.
struct Move {
  std::vector<std::string> moved;    // the files of the run
  std::vector<std::string> removed;  // files of earlier runs that this run did not write again
};

std::string journal_text(const Move& move) {
  std::string text = std::string(kJournalMarker) + "\n";
  for (const std::string& name : move.moved) text += "move " + name + "\n";
  for (const std::string& name : move.removed) text += "remove " + name + "\n";
  return text + kJournalEnd + "\n";
}

// The journal of a move in `work`, when it was written whole (the move had begun).
std::optional<Move> read_journal(const fs::path& work) {
  if (!is_regular(work / kJournal)) return std::nullopt;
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

// Carries out `move`: each file of the run replaces the one of its name in `out` in one rename (one already moved
// is passed over), the earlier runs' files go, then the list of the moved files and OUTDIR's "Names.dat" are
// written, and the journal, the work folder's "Names.dat" and the emptied work folder go last. Run again after a
// kill at any point, it finishes the same move.
bool carry_out(const fs::path& work, const fs::path& out, const Move& move) {
  std::error_code ec;
  for (const std::string& name : move.moved) {
    const fs::path from = work / name;
    if (!exists_entry(from)) continue;
    fs::rename(from, out / name, ec);
    if (ec) {
      std::fprintf(stderr, "quorl: cannot move %s into %s: %s\n", from.c_str(), out.c_str(), ec.message().c_str());
      return false;
    }
  }
  for (const std::string& name : move.removed) fs::remove(out / name, ec);
  std::string list = std::string(kMovedMarker) + "\n";
  for (const std::string& name : move.moved) list += name + "\n";
  const std::vector<std::string> run = read_names(work / "Names.dat");
  const fs::path input = run[5];
  const fs::path mcv = run[27];
  auto failed = write_list(out / kMovedList, list, kMovedMarker);
  if (!failed) failed = write_list(out / "Names.dat", names_text(input, out, run_names_in(input, out, mcv)), kMarker);
  if (failed) {
    std::fprintf(stderr, "quorl: cannot write the file list %s\n", failed->c_str());
    return false;
  }
  fs::remove(work / kJournal, ec);
  fs::remove(work / "Names.dat", ec);
  fs::remove(work, ec);  // left when someone put other files there
  return true;
}

// A run killed while the files of its completed analysis were moved into `out` leaves the journal of the move in
// the work folder, with every file not yet moved: the move is finished before anything else is done in `out`.
// False, with the message printed, when it cannot be.
bool finish_interrupted_move(const fs::path& work, const fs::path& out) {
  if (!written_by_us(work / "Names.dat", run_names_in({}, work, {}))) return true;
  const std::optional<Move> move = read_journal(work);
  const std::string input = read_names(work / "Names.dat")[5];
  if (!move) {
    // Written whole before the first file moves: one cut short means that the move had not begun.
    const std::vector<std::string> lines = lines_of(own_list(work / kJournal, kJournalMarker)
                                                        ? read_text(work / kJournal) : std::string(kJournalEnd));
    if (lines.empty() || lines.back() != kJournalEnd) {
      std::fprintf(stderr,
                   "quorl: %s, the journal of the move of the files of the run of %s into %s, was cut short before "
                   "the move began: that move is not made, and the reports in %s are those of the run before\n",
                   (work / kJournal).c_str(), input.c_str(), out.c_str(), out.c_str());
    }
    return true;
  }
  if (!carry_out(work, out, *move)) {
    std::fprintf(stderr,
                 "quorl: the run of %s completed but was stopped while its files were moved into %s, and the move "
                 "cannot be finished; nothing was run\n",
                 input.c_str(), out.c_str());
    return false;
  }
  std::fprintf(stderr,
               "quorl: the run of %s completed but was stopped while its files were moved into %s; that move is "
               "finished now\n",
               input.c_str(), out.c_str());
  return true;
}

// Empties the work folder of the files an earlier run left there (the caller has seen that it holds no other), or
// creates it; the folder is held like OUTDIR, so that no `quorl --names` runs in it meanwhile.
bool prepare_work_folder(const fs::path& work, const WorkFolder& left) {
  std::error_code ec;
  if (exists_entry(work)) {
    for (const fs::path& f : left.own) fs::remove(f, ec);  // the file list last: what a kill leaves is still known
    return true;
  }
  fs::create_directory(work, ec);
  if (ec) {
    std::fprintf(stderr, "quorl: cannot create %s: %s\n", work.c_str(), ec.message().c_str());
    return false;
  }
  return hold_folder(work);
}

// "qslab.dat" names the plot file and the plate files as seen from the folder that holds it. The engine wrote it in
// the work folder: the names of files that do not move with it (the plot file, now the one in OUTDIR, and a plate
// model beside the input) are written again as seen from `out`.
void relist_plate_files(const fs::path& work, const fs::path& out, const std::string& plot) {
  const fs::path list = work / kPlateList;
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(list, ec))) return;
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

// Moves the files of a completed run from `work` into `out`. A file of `out` under the name of one of them that no
// run of the front end moved there stops the move before it begins (nothing is changed; the run's files stay in
// the work folder). The move is written to a journal first, so that a kill during it is finished by the next run.
// Returns 0, or the exit code.
int move_into_place(const fs::path& work, const fs::path& out, const std::string& stem,
                    const std::vector<std::string>& names) {
  Move move;
  const std::vector<fs::path> files = files_of_run(work, stem);
  for (std::size_t i = 1; i < files.size(); ++i) {
    if (exists_entry(files[i])) move.moved.push_back(files[i].filename().string());
  }
  const std::set<std::string> earlier = moved_here(out).value_or(std::set<std::string>{});
  std::vector<fs::path> taken;
  for (const std::string& name : move.moved) {
    if (exists_entry(out / name) && earlier.count(name) == 0) taken.push_back(out / name);
  }
  if (exists_entry(out / "Names.dat") && !written_by_us(out / "Names.dat", names)) taken.push_back(out / "Names.dat");
  if (exists_entry(out / kMovedList) && !own_list(out / kMovedList, kMovedMarker)) taken.push_back(out / kMovedList);
  if (!taken.empty()) {
    std::fprintf(stderr, "quorl: the run completed, but %s holds files that no quorl run moved there, under the "
                 "names of this run's files:\n", out.c_str());
    for (const fs::path& f : taken) std::fprintf(stderr, "  %s\n", f.c_str());
    std::fprintf(stderr,
                 "nothing in %s was changed and this run's files are in %s; move these files and run again, or "
                 "choose another OUTDIR with -o\n",
                 out.c_str(), work.c_str());
    return kExitNotRun;
  }
  for (const std::string& name : earlier) {
    if (std::find(move.moved.begin(), move.moved.end(), name) == move.moved.end()) move.removed.push_back(name);
  }
  relist_plate_files(work, out, names[9]);
  if (const auto failed = write_list(work / kJournal, journal_text(move), kJournalMarker)) {
    std::fprintf(stderr, "quorl: cannot write %s; nothing in %s was changed and this run's files are in %s\n",
                 failed->c_str(), out.c_str(), work.c_str());
    return kExitNotRun;
  }
  if (!carry_out(work, out, move)) {
    std::fprintf(stderr, "quorl: the run completed; its files not moved are in %s\n", work.c_str());
    return kExitNotRun;
  }
  return 0;
}

int run_input(const fs::path& given_input, const std::optional<fs::path>& given_out) {
  std::error_code ec;
  const fs::path input = fs::absolute(given_input, ec).lexically_normal();
  if (fs::is_directory(input, ec)) {
    std::fprintf(stderr, "quorl: %s is a folder, not an input data file\n", input.c_str());
    return quorl::status::kInputMissing;
  }
  if (!fs::exists(input, ec)) {
    std::fprintf(stderr, "quorl: THE INPUT DATA FILE DOES NOT EXIST: %s\n", input.c_str());
    return quorl::status::kInputMissing;
  }
  if (!fs::is_regular_file(input, ec)) {
    std::fprintf(stderr, "quorl: %s is not a regular file\n", input.c_str());
    return quorl::status::kInputMissing;
  }
  const std::string stem = input.stem().string();
  fs::path out;
  if (given_out) {
    out = fs::absolute(*given_out, ec).lexically_normal();
  } else {
    // Named after the stem; a name without an extension is its own stem, so the folder gets one.
    out = input.parent_path() / (input.extension().empty() ? input.filename().string() + ".out" : stem);
  }
  if (!out.has_filename()) out = out.parent_path();
  // A work folder is emptied and removed by the runs into the folder that holds it: neither it nor a folder in it
  // is an OUTDIR. It is looked for in the path as given and in the real one (a symlink may lead into it).
  {
    fs::path real = fs::weakly_canonical(out, ec);
    if (!real.has_filename()) real = real.parent_path();
    for (const fs::path& path : {real, out}) {
      for (fs::path p = path; !p.empty(); p = p.parent_path()) {
        if (p.filename() == kWorkFolder) {
          if (p == path) {
            std::fprintf(stderr,
                         "quorl: %s has the name of quorl's work folder, which the runs into %s empty and remove; "
                         "choose another OUTDIR with -o\n",
                         p.c_str(), p.parent_path().c_str());
          } else {
            std::fprintf(stderr,
                         "quorl: %s is inside %s, which has the name of quorl's work folder, which the runs into %s "
                         "empty and remove; choose another OUTDIR with -o\n",
                         path.c_str(), p.c_str(), p.parent_path().c_str());
          }
          return kExitNotRun;
        }
        if (p == p.parent_path()) break;
      }
    }
    // OUTDIR is known by its real path: a folder filled through a symlink is the same folder named by its real
    // path, and its file list stays true when the symlink goes.
    if (!real.empty()) out = real;
  }
  const fs::path work = out / kWorkFolder;

  const fs::path beside = input.parent_path() / (stem + ".mcv");
  // Read from beside the input when it is there; elsewhere the engine creates it empty, which it must not do in
  // the input's folder (it may be read-only, or a folder of shipped examples). It is not a report: it stays in
  // OUTDIR while the run writes into the work folder.
  const fs::path mcv = fs::exists(beside, ec) ? beside : out / (stem + ".mcv");
  const std::vector<std::string> names = run_names_in(input, out, mcv);
  const std::vector<std::string> work_names = run_names_in(input, work, mcv);
  for (const auto* list : {&names, &work_names}) {
    for (int n = 5; n <= 28; ++n) {
      const std::string& name = (*list)[static_cast<std::size_t>(n)];
      if (name.size() > kMaxName) {
        std::fprintf(stderr, "quorl: the path %s is longer than %zu characters\n", name.c_str(), kMaxName);
        return kExitUsage;
      }
    }
  }

  // Every file the run may write, in OUTDIR and in the work folder.
  const std::vector<fs::path> written = files_of_run(out, stem);
  std::vector<fs::path> all = written;
  for (const fs::path& w : files_of_run(work, stem)) all.push_back(w);
  all.push_back(out / kMovedList);
  all.push_back(work / kJournal);
  for (const fs::path& w : all) {
    for (const fs::path& read : {input, mcv}) {
      if (same_file(read, w)) {
        std::fprintf(stderr, "quorl: %s would be overwritten by the run's file %s; choose another OUTDIR with -o\n",
                     read.c_str(), w.c_str());
        return kExitNotRun;
      }
    }
  }
  if (same_file(input, mcv)) {
    std::fprintf(stderr, "quorl: the input data file %s cannot also be the moment-curvature file; rename it\n",
                 input.c_str());
    return kExitNotRun;
  }

  if (fs::exists(out, ec) && !fs::is_directory(out, ec)) {
    std::fprintf(stderr, "quorl: %s exists and is not a folder; choose another OUTDIR with -o\n", out.c_str());
    return kExitNotRun;
  }
  fs::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "quorl: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return kExitNotRun;
  }
  // Held from here to the end of the program: the checks below and the move into place see no other run's files.
  // The work folder is held too, against a `quorl --names` in it.
  if (!hold_folder(out)) return kExitNotRun;
  if (fs::is_directory(fs::symlink_status(work, ec)) && !hold_folder(work)) return kExitNotRun;
  if (!finish_interrupted_move(work, out)) return kExitNotRun;

  // In a folder the front end did not fill, any file under the name of a file of the run is the user's. In one it
  // filled, only the files it moved there are its own: a file of the user's under the name of a file this run
  // writes stops the move into place.
  std::vector<fs::path> foreign;
  const std::optional<std::set<std::string>> earlier = moved_here(out);
  if (!earlier) {
    for (const fs::path& w : written) {
      if (exists_entry(w)) foreign.push_back(w);
    }
  }
  if (exists_entry(out / kMovedList) && !(earlier && own_list(out / kMovedList, kMovedMarker))) {
    foreign.push_back(out / kMovedList);
  }
  if (!foreign.empty()) {
    // A file list of the front end's that names the files of another folder: this one is a copy of that.
    const std::vector<std::string> list = lines_of(is_regular(out / "Names.dat") ? read_text(out / "Names.dat") : "");
    if (!earlier && list.size() >= 28 && list[0] == kMarker) {
      std::fprintf(stderr,
                   "quorl: %s holds the files of a quorl run written into %s, not into this folder (a copy of "
                   "that folder), under the names of the run's files:\n",
                   out.c_str(), fs::path(list[6]).parent_path().c_str());
    } else {
      std::fprintf(stderr,
                   "quorl: %s holds files that no earlier quorl run wrote there, under the names of the run's "
                   "files:\n",
                   out.c_str());
    }
    for (const fs::path& f : foreign) std::fprintf(stderr, "  %s\n", f.c_str());
    std::fprintf(stderr, "nothing was changed; move these files or choose another OUTDIR with -o\n");
    return kExitNotRun;
  }
  // The work folder is the front end's when its file list is, or when it is empty (a run ended before it wrote the
  // list); the files of that list's run are removed, anything else is the user's.
  const WorkFolder left = look_into(work);
  if (!left.other.empty()) {
    std::fprintf(stderr, "quorl: %s, the work folder of the runs into %s, holds files that no earlier quorl run "
                 "wrote there:\n", work.c_str(), out.c_str());
    for (const fs::path& f : left.other) std::fprintf(stderr, "  %s\n", f.c_str());
    std::fprintf(stderr,
                 "nothing was changed; move these files out of %s (or remove the folder, if they are files of an "
                 "earlier run that you no longer need) and run again, or choose another OUTDIR with -o\n",
                 work.c_str());
    return kExitNotRun;
  }

  if (!prepare_work_folder(work, left)) return kExitNotRun;
  if (const auto failed = write_list(work / "Names.dat", names_text(input, work, work_names), kMarker)) {
    std::fprintf(stderr, "quorl: cannot write the file list %s; nothing was run\n", failed->c_str());
    return kExitNotRun;
  }
  if (!write_text(work_names[18], "0\n")) {
    std::fprintf(stderr, "quorl: cannot write the stop flag %s; nothing was run\n", work_names[18].c_str());
    return kExitNotRun;
  }

  const std::vector<Listed> outputs = run_outputs(work, work_names);
  const std::vector<FileStamp> before = stamps(outputs);
  const FileStamp log_before = stamp(work_names[10]);
  const FileStamp status_before = stamp(work_names[11]);
  FolderWatch watch(work);
  if (!watch.why_not().empty()) {
    std::fprintf(stderr, "quorl: cannot follow %s (%s): a file removed from it during the run would not be seen\n",
                 work.c_str(), watch.why_not().c_str());
  }
  const int32_t status = run_engine(work, work_names[13], work_names[18]);
  // A file of the run removed or replaced while the engine wrote it: what is left is not the run's report (the
  // engine's writes went to a file that no longer has a name, or the name now holds another's), so the analysis
  // completed but its reports are not whole, and they do not replace the earlier ones.
  const FolderWatch::Changes changed = watch.changes();
  if (status != quorl::status::kOk && changed.folder) {
    const int code = report(status, work, work_names, log_before, status_before, {}, out);
    std::fprintf(stderr, "quorl: the work folder %s was removed or moved while the run ran: this run's files are "
                 "lost\n", work.c_str());
    return code;
  }
  if (status == quorl::status::kOk) {
    std::vector<fs::path> lost;
    for (const fs::path& f : files_of_run(work, stem)) {
      if (changed.files.count(f.filename().string()) > 0) lost.push_back(f);
    }
    if (changed.folder || !lost.empty()) {
      // The work folder's file list goes back, so that the next run knows these files for the front end's.
      if (!changed.folder && changed.files.count("Names.dat") > 0) {
        write_list(work / "Names.dat", names_text(input, work, work_names), kMarker);
      }
      if (changed.folder) {
        std::fprintf(stderr, "quorl: the analysis completed, but the work folder %s was removed or moved while "
                     "it ran: this run's reports are lost\n", work.c_str());
      } else {
        std::fprintf(stderr, "quorl: the analysis completed, but files of this run were removed or replaced in %s "
                     "while it ran, by another program or by hand:\n", work.c_str());
        for (const fs::path& f : lost) std::fprintf(stderr, "  %s\n", f.c_str());
      }
      if (fs::is_directory(out, ec)) {
        std::fprintf(stderr, "nothing in %s was changed: its reports are those of the run before; run again\n",
                     out.c_str());
      } else {
        std::fprintf(stderr, "%s is no longer there; run again\n", out.c_str());
      }
      return kExitNotRun;
    }
  }
  std::vector<Listed> wrote = written_since(outputs, before);
  // Only an analysis carried to its end replaces the reports of the earlier run; any other status (an input
  // refused, an analysis stopped by a failure or by the user) leaves them, and this run's files stay in the work
  // folder.
  if (status != quorl::status::kOk) return report(status, work, work_names, log_before, status_before, wrote, out);
  if (const int moved = move_into_place(work, out, stem, names); moved != 0) return moved;
  for (Listed& f : wrote) f.path = out / f.path.filename();
  return report(status, out, names, log_before, status_before, wrote, fs::path());
}

int run_names() {
  // The caller that wrote "Names.dat" owns the folder: nothing is changed before the call, but for the end of a
  // move into place that a kill cut short (the folder's files are then a mix of two runs).
  std::error_code ec;
  fs::path dir = fs::current_path(ec);
  if (!hold_folder(dir)) return kExitNotRun;
  const fs::path work = dir / kWorkFolder;
  if (fs::is_directory(fs::symlink_status(work, ec)) && !hold_folder(work)) return kExitNotRun;
  if (!finish_interrupted_move(work, dir)) return kExitNotRun;
  auto names = read_names(dir / "Names.dat");
  auto resolved = [&](int line) {
    fs::path p = names[static_cast<std::size_t>(line)];
    return p.empty() || p.is_absolute() ? p : dir / p;
  };
  const std::vector<Listed> outputs = run_outputs(dir, names);
  const std::vector<FileStamp> before = stamps(outputs);
  const FileStamp log_before = stamp(resolved(10));
  const FileStamp status_before = stamp(resolved(11));
  int32_t status = run_engine(dir, resolved(13), resolved(18));
  std::optional<std::string> list_failed;
  // In a folder the front end filled, the files this run wrote there are the front end's too (a plate file the
  // earlier run did not write, say): the next run replaces or removes them like the others.
  if (const auto moved = moved_here(dir); moved && own_list(dir / kMovedList, kMovedMarker)) {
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
    if (added) list_failed = write_list(dir / kMovedList, list, kMovedMarker);
  }
  const int code = report(status, dir, names, log_before, status_before, written_since(outputs, before), fs::path());
  if (!list_failed) return code;
  // The next run into the folder would take the files left out of the list for the user's and refuse to replace
  // them: the run does not end as a success.
  std::fprintf(stderr,
               "quorl: cannot add this run's files to %s, the list of the files quorl moved into this folder: %s\n",
               (dir / kMovedList).c_str(), list_failed->c_str());
  return code == 0 ? kExitNotRun : code;
}

// The engine's threads wait for work without spinning unless the user chose a waiting policy: on a machine with
// more runnable threads than CPUs, threads that spin while they wait at the end of a pile loop take the CPUs from
// the threads that still have rows to solve, and a run takes many times longer. The threading run-time reads the
// policy once, when it is loaded with the engine, so the engine library is loaded only after the policy is in
// the environment. Returns false, with the reason on stderr, when the library or its entry point cannot be had.
bool load_engine() {
  if (std::getenv("OMP_WAIT_POLICY") == nullptr) ::setenv("OMP_WAIT_POLICY", "PASSIVE", 1);
  // Beside this program when it is there, else where the system looks for libraries.
  std::error_code ec;
  const fs::path beside = fs::read_symlink("/proc/self/exe", ec).parent_path() / kEngineLibrary;
  const std::string name = !ec && fs::is_regular_file(beside, ec) ? beside.string() : kEngineLibrary;
  void* library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library != nullptr) g_engine = reinterpret_cast<EntryPoint>(::dlsym(library, "IQUORL"));
  if (g_engine != nullptr) return true;
  const char* why = ::dlerror();
  std::fprintf(stderr, "quorl: cannot load the engine library %s: %s\n", name.c_str(),
               why != nullptr ? why : "no entry point IQUORL");
  return false;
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
