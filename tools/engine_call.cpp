#include "engine_call.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "frame/status.h"
#include "quorl.h"
#include "run_folder.h"

namespace quorl::front {

namespace {

constexpr char kEngineLibrary[] = "libquorl.so";

// The engine's entry point, found in the engine library once it is loaded.
using EntryPoint = decltype(&IQUORL);
EntryPoint g_engine = nullptr;

// Shared with the signal handler: the count of Ctrl-Cs, the stop-flag file while it holds the front end's 1, and
// what a second Ctrl-C says as it ends the program.
std::atomic<int> g_interrupts{0};
std::atomic<bool> g_flag_raised{false};
char g_stop_flag_path[kMaxName + 1] = {};
std::atomic<const char*> g_ended_text{nullptr};
// While a move into OUTDIR may be under way: its journal, and what a second Ctrl-C says while there is none.
std::atomic<const char*> g_journal{nullptr};
std::atomic<const char*> g_ended_text_without_journal{nullptr};

extern "C" void on_interrupt(int) {
  // The first Ctrl-C is noted: the engine is asked to stop in order, or the move into OUTDIR ends first. A second
  // one ends the program, and the stop flag goes back to 0 so that the next run in the folder does not stop at
  // once. Only async-signal-safe calls here.
  if (g_interrupts.fetch_add(1) >= 1) {
    if (g_flag_raised.load()) {
      int fd = ::open(g_stop_flag_path, O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (fd >= 0) {
        ssize_t n = ::write(fd, "0\n", 2);
        (void)n;
        ::close(fd);
      }
    }
    const char* text = g_ended_text.load();
    // Whether the move is under way is read from the disk at this moment: the journal is written whole and
    // removed in one step each, so the text is true whenever the Ctrl-C comes.
    if (const char* journal = g_journal.load(); journal != nullptr && ::access(journal, F_OK) != 0) {
      text = g_ended_text_without_journal.load();
    }
    if (text != nullptr) {
      ssize_t n = ::write(STDERR_FILENO, text, std::strlen(text));
      (void)n;
    }
    _exit(kExitAborted);
  }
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

// The engine on a thread of its own, and the calling thread's wait for its end: the end wakes the wait at once;
// between times the progress line and a stop request are looked at every 100 ms. Returns the engine's status.
int32_t call_and_watch(const fs::path& progress, const fs::path& stop_flag) {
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
  return result;
}

}  // namespace

// The engine's threads wait for work without spinning unless the user chose a waiting policy: on a machine with
// more runnable threads than CPUs, threads that spin while they wait at the end of a pile loop take the CPUs from
// the threads that still have rows to solve, and a run takes many times longer. The threading run-time reads the
// policy once, when it is loaded with the engine, so the engine library is loaded only after the policy is in
// the environment.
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

CtrlC::CtrlC() {
  struct sigaction sa {};
  sa.sa_handler = on_interrupt;
  sigemptyset(&sa.sa_mask);
  held_ = sigaction(SIGINT, &sa, &earlier_) == 0;
}

int CtrlC::count() const { return g_interrupts.load(); }

void CtrlC::when_ended_say(std::string text) {
  texts_.push_front(std::move(text));
  g_ended_text = texts_.front().c_str();
}

void CtrlC::when_ended_say(std::string with_journal, const fs::path& journal, std::string without_journal) {
  // In this order, each text is true at every moment between the stores: first the one read without a journal,
  // then the journal, then the one read while it exists.
  texts_.push_front(journal.string());
  const char* path = texts_.front().c_str();
  texts_.push_front(std::move(without_journal));
  g_ended_text_without_journal = texts_.front().c_str();
  g_journal = path;
  when_ended_say(std::move(with_journal));
}

void CtrlC::end() {
  if (!held_) return;
  sigaction(SIGINT, &earlier_, nullptr);
  g_journal = nullptr;
  g_ended_text = nullptr;
  held_ = false;
}

// The engine reads the stop flag when it opens the run files, at the start and end of every load case and
// combination and at every iteration on the cap: a request that comes after its last read (while the last reports
// are written) cannot stop it, and the flag is written back to 0 afterwards so that it does not stop the next run
// in the folder.
int32_t run_engine(const CtrlC& ctrl_c, const fs::path& dir, const fs::path& progress, const fs::path& stop_flag) {
  std::error_code ec;
  fs::path old = fs::current_path(ec);
  fs::current_path(dir, ec);
  if (ec) {
    std::fprintf(stderr, "quorl: cannot enter %s: %s\n", dir.c_str(), ec.message().c_str());
    return -1;
  }
  std::snprintf(g_stop_flag_path, sizeof g_stop_flag_path, "%s", stop_flag.c_str());
  const int32_t result = call_and_watch(progress, stop_flag);
  if (ctrl_c.count() > 0 && result != quorl::status::kStoppedByUser) {
    std::fprintf(stderr,
                 "quorl: the stop request came after the engine's last check of the stop flag and did not take "
                 "effect; the run went on to its end\n");
  }
  fs::current_path(old, ec);
  return result;
}

FolderWatch::FolderWatch(const fs::path& dir) : dir_(dir) {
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

FolderWatch::~FolderWatch() {
  if (fd_ >= 0) ::close(fd_);
}

FolderWatch::Changes FolderWatch::changes() {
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

FileStamp stamp(const fs::path& p) {
  std::error_code ec;
  FileStamp s;
  s.exists = fs::is_regular_file(p, ec);
  if (!s.exists) return s;
  s.time = fs::last_write_time(p, ec);
  s.size = fs::file_size(p, ec);
  return s;
}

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

std::vector<Listed> written_since(const std::vector<Listed>& files, const std::vector<FileStamp>& before) {
  std::vector<Listed> written;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const FileStamp now = stamp(files[i].path);
    if (now.exists && now.size > 0 && !(now == before[i])) written.push_back(files[i]);
  }
  return written;
}

}  // namespace quorl::front
