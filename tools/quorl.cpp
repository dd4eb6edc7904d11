// quorl: command-line front end of the engine.
//
//   quorl INPUT [-o OUTDIR]   run the analysis of INPUT; reports go to OUTDIR (default: beside INPUT, named after
//                             its stem)
//   quorl --names             run with the "Names.dat" of the current directory, as written by another caller
//   quorl --help | --version
//
// The front end writes the file list "Names.dat" into OUTDIR, starts the run clean, calls the engine with OUTDIR
// as the current directory, shows the progress line while the engine runs, turns Ctrl-C into a stop request and
// prints the final status message and the paths of the reports.
//
// It never deletes or overwrites a file it did not write: the reports of an earlier run are removed only from a
// folder whose "Names.dat" it wrote itself, and a run whose files would land on the user's own files (or on the
// input) is refused before anything is created.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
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
constexpr char kMarker[] = "quorl front end";
constexpr char kEngineLibrary[] = "libquorl.so";  // line 1 of every "Names.dat" this program writes

// Exit codes of the front end's own, apart from the engine's status codes (all below 100).
constexpr int kExitNoEngine = 2;     // the engine library cannot be loaded (as when it does not match)
constexpr int kExitUsage = 64;
constexpr int kExitNotRun = 100;      // the run folder could not be prepared or would overwrite the user's files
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
    {13, "progress.txt", nullptr},
    {14, "transfer-curves.txt", "load-transfer curves"},
    {15, "stiffness-points.tmp", nullptr},
    {16, "pushover-points.tmp", nullptr},
    {17, "pile-top-scratch.tmp", nullptr},
    {18, "stop-flag.txt", nullptr},
    {19, "equivalent-stiffness.txt", nullptr},
    {20, "cap-stiffness.txt", "cap stiffness"},
    {21, "axial-warnings.tmp", nullptr},
    {22, "trace.txt", nullptr},
    {23, "axial-distribution.txt", "axial load distribution"},
    {24, "curves.txt", "spring curve file"},
    {25, "diagnostic.txt", nullptr},
    {26, "case-summary.tmp", nullptr},
    {28, "tz-curves.txt", "t-z curves"},
};
// The files of the flexible cap's plate model, written into the results folder: the input's stem with these
// endings, and the list of the plate files.
constexpr const char* kPlateEndings[] = {".prp", ".pst", ".plg", ".pdk", ".pkw"};
constexpr char kPlateList[] = "qslab.dat";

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
// stop flag once, at the start of the run: a request that comes later cannot stop it, and the flag is written back
// to 0 afterwards so that it does not stop the next run in the folder.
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

int report(int32_t status, const fs::path& dir, const std::vector<std::string>& names, const FileStamp& log_before,
           const FileStamp& status_before) {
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
    std::printf("%s%sstatus %d; no run log was written (file list: %s)\n", text.c_str(), text.empty() ? "" : "\n",
                status, (dir / "Names.dat").c_str());
  } else {
    for (const auto& line : message) std::printf("%s\n", line.c_str());
  }
  print_load_summary(run_file(dir, names, 11), status_before);
  bool header = false;
  for (const RunFile& f : kRunFiles) {
    if (f.what == nullptr || names[static_cast<std::size_t>(f.line)].empty()) continue;
    fs::path p = names[static_cast<std::size_t>(f.line)];
    if (p.is_relative()) p = dir / p;
    std::error_code ec;
    if (!fs::is_regular_file(p, ec) || fs::file_size(p, ec) == 0) continue;
    if (!header) std::printf("reports:\n");
    header = true;
    std::printf("  %-24s %s\n", f.what, p.c_str());
  }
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
      "  beside INPUT named after its stem (\"INPUT.out\" for a name without an extension). OUTDIR gets the file\n"
      "  list Names.dat; the reports of an earlier quorl run in OUTDIR are replaced. A folder holding other files\n"
      "  under the names below (or an INPUT that is one of them) is refused: nothing is deleted or overwritten.\n"
      "  The moment-curvature file is INPUT's stem with the extension .mcv, read beside INPUT when it is there.\n"
      "  Ctrl-C asks the engine to stop in order; a second Ctrl-C ends the program.\n"
      "\n"
      "quorl --names\n"
      "  Runs with the Names.dat of the current folder, written by another program; no file is changed first.\n"
      "\n"
      "Files of a run in OUTDIR:\n"
      "  Names.dat                 the file list\n");
  for (const RunFile& f : kRunFiles) {
    std::printf("  %-25s %s\n", f.name, f.what != nullptr ? f.what : "(working file of the run)");
  }
  std::printf(
      "  STEM.prp .pst .plg .pdk .pkw, qslab.dat   files of the plate model of a flexible cap\n"
      "\n"
      "Exit codes:\n"
      "  0        the analysis completed\n"
      "  1-99     the engine's status code of the failure; its message ends the run log (runtime.txt) and is\n"
      "           printed (45: the input data file does not exist or is a folder; 1 and 2: the engine library\n"
      "           does not match this front end, or 2: it cannot be loaded)\n"
      "  64       usage error\n"
      "  100      the run folder could not be prepared, or the run would overwrite the input or files quorl\n"
      "           did not write; nothing was run\n"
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

// True when `list` is a "Names.dat" this program wrote for the same output files.
bool written_by_us(const fs::path& list, const std::vector<std::string>& names) {
  auto lines = lines_of(read_text(list));
  if (lines.size() < 28 || lines[0] != kMarker) return false;
  for (const RunFile& f : kRunFiles) {
    if (lines[static_cast<std::size_t>(f.line - 1)] != names[static_cast<std::size_t>(f.line)]) return false;
  }
  return true;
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

  std::vector<std::string> names(29);
  names[5] = input.string();
  const fs::path beside = input.parent_path() / (stem + ".mcv");
  // Read from beside the input when it is there; elsewhere the engine creates it empty, which it must not do in
  // the input's folder (it may be read-only, or a folder of shipped examples).
  names[27] = (fs::exists(beside, ec) ? beside : out / (stem + ".mcv")).string();
  for (const RunFile& f : kRunFiles) names[static_cast<std::size_t>(f.line)] = (out / f.name).string();
  for (int n = 5; n <= 28; ++n) {
    if (names[static_cast<std::size_t>(n)].size() > kMaxName) {
      std::fprintf(stderr, "quorl: the path %s is longer than %zu characters\n",
                   names[static_cast<std::size_t>(n)].c_str(), kMaxName);
      return kExitUsage;
    }
  }

  // Every file the run may write in OUTDIR.
  std::vector<fs::path> written{out / "Names.dat"};
  for (const RunFile& f : kRunFiles) written.push_back(out / f.name);
  for (const char* ending : kPlateEndings) written.push_back(out / (stem + ending));
  written.push_back(out / kPlateList);

  for (const fs::path& w : written) {
    for (const fs::path& read : {input, fs::path(names[27])}) {
      if (same_file(read, w)) {
        std::fprintf(stderr, "quorl: %s would be overwritten by the run's file %s; choose another OUTDIR with -o\n",
                     read.c_str(), w.c_str());
        return kExitNotRun;
      }
    }
  }
  if (same_file(input, names[27])) {
    std::fprintf(stderr, "quorl: the input data file %s cannot also be the moment-curvature file; rename it\n",
                 input.c_str());
    return kExitNotRun;
  }

  bool ours = false;
  if (fs::exists(out, ec)) {
    if (!fs::is_directory(out, ec)) {
      std::fprintf(stderr, "quorl: %s exists and is not a folder; choose another OUTDIR with -o\n", out.c_str());
      return kExitNotRun;
    }
    ours = written_by_us(out / "Names.dat", names);
    if (!ours) {
      std::vector<fs::path> foreign;
      for (const fs::path& w : written) {
        if (fs::exists(fs::symlink_status(w, ec))) foreign.push_back(w);
      }
      if (!foreign.empty()) {
        std::fprintf(stderr,
                     "quorl: %s holds files that no earlier quorl run wrote there, under the names of the run's "
                     "files:\n",
                     out.c_str());
        for (const fs::path& f : foreign) std::fprintf(stderr, "  %s\n", f.c_str());
        std::fprintf(stderr, "nothing was changed; move these files or choose another OUTDIR with -o\n");
        return kExitNotRun;
      }
    }
  }

  fs::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "quorl: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return kExitNotRun;
  }
  // Start clean: the files of the earlier run in this folder go (only its own: the check above found no other).
  if (ours) {
    for (const fs::path& w : written) fs::remove(w, ec);
  }
  std::string list = std::string(kMarker) + "\n" + input.filename().string() + "\n" + out.string() + "\n\n";
  for (int n = 5; n <= 28; ++n) list += names[static_cast<std::size_t>(n)] + "\n";
  if (!write_text(out / "Names.dat", list) || !write_text(names[18], "0\n")) {
    std::fprintf(stderr, "quorl: cannot write the file list and the stop flag in %s\n", out.c_str());
    return kExitNotRun;
  }

  const FileStamp log_before = stamp(names[10]);
  const FileStamp status_before = stamp(names[11]);
  int32_t status = run_engine(out, names[13], names[18]);
  return report(status, out, names, log_before, status_before);
}

int run_names() {
  // The caller that wrote "Names.dat" owns the folder: nothing is changed before the call.
  std::error_code ec;
  fs::path dir = fs::current_path(ec);
  auto names = read_names(dir / "Names.dat");
  auto resolved = [&](int line) {
    fs::path p = names[static_cast<std::size_t>(line)];
    return p.empty() || p.is_absolute() ? p : dir / p;
  };
  const FileStamp log_before = stamp(resolved(10));
  const FileStamp status_before = stamp(resolved(11));
  int32_t status = run_engine(dir, resolved(13), resolved(18));
  return report(status, dir, names, log_before, status_before);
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
