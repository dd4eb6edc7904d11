// quorl: command-line front end of the engine.
//
//   quorl INPUT [-o OUTDIR]   run the analysis of INPUT; reports go to OUTDIR (default: beside INPUT, named after
//                             its stem)
//   quorl --names             run with the "Names.dat" of the current directory, as written by another caller
//
// The front end writes the file list "Names.dat" into OUTDIR, starts the run clean, calls the engine with OUTDIR
// as the current directory, shows the progress line while the engine runs, turns Ctrl-C into a stop request and
// prints the final status message and the paths of the reports.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "quorl.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxName = 256;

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

std::atomic<int> g_interrupts{0};

extern "C" void on_interrupt(int) {
  // The first Ctrl-C asks the engine to stop in order; a second one ends the program.
  if (g_interrupts.fetch_add(1) >= 1) _exit(130);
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

// Calls the engine in `dir` while showing progress and passing Ctrl-C on as a stop request.
int32_t run_engine(const fs::path& dir, const fs::path& progress, const fs::path& stop_flag) {
  std::error_code ec;
  fs::path old = fs::current_path(ec);
  fs::current_path(dir, ec);
  if (ec) {
    std::fprintf(stderr, "quorl: cannot enter %s: %s\n", dir.c_str(), ec.message().c_str());
    return -1;
  }
  struct sigaction sa {};
  sa.sa_handler = on_interrupt;
  sigemptyset(&sa.sa_mask);
  struct sigaction old_sa {};
  sigaction(SIGINT, &sa, &old_sa);

  std::atomic<bool> done{false};
  int32_t result = 0;
  std::thread engine([&] {
    result = IQUORL(QUORL_INTERFACE_FIRST, QUORL_INTERFACE_SECOND);
    done = true;
  });
  const bool tty = isatty(STDERR_FILENO) != 0;
  std::string last;
  bool stop_sent = false;
  while (!done) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (g_interrupts.load() > 0 && !stop_sent) {
      write_text(stop_flag, "1\n");
      stop_sent = true;
      std::fprintf(stderr, "%sstop requested; the run ends at the next check (Ctrl-C again to abort)\n",
                   tty ? "\n" : "");
    }
    show_progress(progress, last, tty);
  }
  engine.join();
  show_progress(progress, last, tty);
  if (tty && !last.empty()) std::fprintf(stderr, "\n");
  sigaction(SIGINT, &old_sa, nullptr);
  fs::current_path(old, ec);
  return result;
}

int report(int32_t status, const fs::path& dir, const std::vector<std::string>& names) {
  fs::path runtime = names[10].empty() ? fs::path() : fs::path(names[10]);
  if (!runtime.empty() && runtime.is_relative()) runtime = dir / runtime;
  if (status == 1 || status == 2) {
    std::fprintf(stderr, "quorl: the engine library does not match this front end (interface code %d)\n", status);
    return 2;
  }
  auto message = runtime.empty() ? std::vector<std::string>{} : status_message(runtime);
  if (message.empty()) {
    std::printf("status %d (no run log was written; check Names.dat in %s)\n", status, dir.c_str());
  } else {
    for (const auto& line : message) std::printf("%s\n", line.c_str());
  }
  std::printf("reports:\n");
  for (const RunFile& f : kRunFiles) {
    if (f.what == nullptr || names[static_cast<std::size_t>(f.line)].empty()) continue;
    fs::path p = names[static_cast<std::size_t>(f.line)];
    if (p.is_relative()) p = dir / p;
    std::error_code ec;
    if (fs::exists(p, ec) && fs::file_size(p, ec) > 0) std::printf("  %-24s %s\n", f.what, p.c_str());
  }
  if (status == 0) return 0;
  return status > 0 && status < 256 ? status : 1;
}

int usage() {
  std::fprintf(stderr,
               "usage: quorl INPUT [-o OUTDIR]\n"
               "       quorl --names\n");
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--names") {
    // The caller that wrote "Names.dat" owns the folder: nothing is changed before the call.
    fs::path dir = fs::current_path();
    auto names = read_names(dir / "Names.dat");
    fs::path progress = names[13].empty() ? fs::path() : fs::path(names[13]);
    fs::path stop = names[18].empty() ? fs::path() : fs::path(names[18]);
    int32_t status = run_engine(dir, progress, stop.empty() ? dir / "stop-flag-unused" : stop);
    return report(status, dir, names);
  }

  fs::path input;
  fs::path out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size()) {
      out = args[++i];
    } else if (!args[i].empty() && args[i][0] == '-') {
      return usage();
    } else if (input.empty()) {
      input = args[i];
    } else {
      return usage();
    }
  }
  if (input.empty()) return usage();

  std::error_code ec;
  input = fs::absolute(input, ec).lexically_normal();
  if (!fs::is_regular_file(input, ec)) {
    std::fprintf(stderr, "quorl: THE INPUT DATA FILE DOES NOT EXIST: %s\n", input.c_str());
    return 45;
  }
  if (out.empty()) out = input.parent_path() / input.stem();
  out = fs::absolute(out, ec).lexically_normal();

  std::vector<std::string> names(29);
  names[5] = input.string();
  names[27] = (input.parent_path() / (input.stem().string() + ".mcv")).string();
  for (const RunFile& f : kRunFiles) names[static_cast<std::size_t>(f.line)] = (out / f.name).string();
  for (int n = 5; n <= 28; ++n) {
    if (names[static_cast<std::size_t>(n)].size() > kMaxName) {
      std::fprintf(stderr, "quorl: the path %s is longer than %zu characters\n",
                   names[static_cast<std::size_t>(n)].c_str(), kMaxName);
      return 64;
    }
  }

  fs::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "quorl: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return 73;
  }
  std::string list = "quorl front end\n" + input.filename().string() + "\n" + out.string() + "\n\n";
  for (int n = 5; n <= 28; ++n) list += names[static_cast<std::size_t>(n)] + "\n";
  if (!write_text(out / "Names.dat", list)) {
    std::fprintf(stderr, "quorl: cannot write %s\n", (out / "Names.dat").c_str());
    return 73;
  }
  // Start clean: the reports of an earlier run under these names go, and the stop flag is cleared.
  for (const RunFile& f : kRunFiles) fs::remove(out / f.name, ec);
  write_text(names[18], "0\n");

  int32_t status = run_engine(out, names[13], names[18]);
  return report(status, out, names);
}
