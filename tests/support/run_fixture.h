// A scratch run folder with a complete "Names.dat", for tests that call the engine.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace quorl::test {

// The smallest complete input data file: a two-dimensional model with no cap, case, row, type, section or
// layer, so a run reads every section it must hold and analyses nothing.
extern const char* const kMinimalInput;

class RunFolder {
 public:
  RunFolder();
  // The file name of line n (5..28) of "Names.dat", relative to the folder.
  std::string& name(int line) { return names_[static_cast<std::size_t>(line)]; }
  std::filesystem::path file(int line) const { return dir_.path() / names_[static_cast<std::size_t>(line)]; }
  const std::filesystem::path& path() const { return dir_.path(); }
  // Writes "Names.dat" from the names (line ends as given).
  void write_names(const std::string& line_end = "\n") const;
  std::string read(int line) const { return read_file(file(line)); }
  void write(int line, const std::string& text) const { write_file(file(line), text); }
  // Calls the engine with the right interface numbers, in the folder.
  int call() const;

  static constexpr int kInput = 5, kEcho = 6, kResults = 7, kSummary = 8, kPlot = 9, kRuntime = 10,
                       kStatus = 11, kDetailed = 12, kProgress = 13, kStopFlag = 18, kTrace = 22,
                       kCaseSummary = 26, kMomentCurvature = 27;

 private:
  TempDir dir_;
  std::array<std::string, 29> names_{};
};

// Text with the timing lines ("Execution Time", "Number Processors") and the run header's date removed, for
// comparing two runs.
std::string without_timing(const std::string& text);

// The "Number Processors" lines of a run log, in order, each with its line end.
std::string processor_lines(const std::string& runtime);
// `line` written `times` times.
std::string repeated(const std::string& line, std::size_t times);

// The threading run-time's default maximum of threads, as a host sets it (what OMP_NUM_THREADS sets for a
// program), for the life of the guard; the former default comes back after.
class CallerThreads {
 public:
  explicit CallerThreads(int threads);
  ~CallerThreads();
  CallerThreads(const CallerThreads&) = delete;
  CallerThreads& operator=(const CallerThreads&) = delete;

 private:
  int saved_;
};

}  // namespace quorl::test
