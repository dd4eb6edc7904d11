#include "support/run_fixture.h"

#include <omp.h>

#include <sstream>

#include "quorl.h"

namespace quorl::test {

const char* const kMinimalInput =
    "MINIMAL INPUT\n"
    "NOTHING TO ANALYSE\n"
    "RUN OPTIONS\n"
    "1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
    "PILE CAP\n"
    "0.0 0.0 0.0 0.0 0.0 0\n"
    "LOAD CASES\n"
    "0 0 0 0 0\n"
    "LOAD COMBINATIONS\n"
    "0 0 0 0 0\n"
    "DISTRIBUTED LOAD SETS\n"
    "0\n"
    "SOIL MOVEMENT SETS\n"
    "0\n"
    "PILE ROWS\n"
    "0\n"
    "PILE TYPES\n"
    "0\n"
    "CROSS SECTIONS\n"
    "0\n"
    "SOIL LAYERS\n"
    "0\n"
    "ROWS WITH GENERATED LOAD-SETTLEMENT CURVES\n"
    "0\n"
    "USER MOMENT-CURVATURE SETS\n"
    "0\n";

RunFolder::RunFolder() {
  for (int n = 5; n <= 28; ++n) names_[static_cast<std::size_t>(n)] = "file" + std::to_string(n) + ".txt";
  names_[kInput] = "run.in";
  names_[kMomentCurvature] = "run.mcv";
  write_file(dir_.path() / names_[kInput], kMinimalInput);
  write_names();
}

void RunFolder::write_names(const std::string& line_end) const {
  std::string text = "line 1" + line_end + "line 2" + line_end + "line 3" + line_end + "line 4" + line_end;
  for (int n = 5; n <= 28; ++n) text += names_[static_cast<std::size_t>(n)] + line_end;
  write_file(dir_.path() / "Names.dat", text);
}

int RunFolder::call() const {
  // The listed names are relative, so the folder stays the current directory until IQUORL returns.
  // The setting belongs to the whole process, not to one thread.
  ScopedCwd cwd(dir_.path());
  return IQUORL(QUORL_INTERFACE_FIRST, QUORL_INTERFACE_SECOND);
}

std::string without_timing(const std::string& text) {
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.find("Execution Time") != std::string::npos || line.find("Number Processors") != std::string::npos)
      continue;
    // The date and time of the run header.
    if (line.find("Date:") != std::string::npos && line.find("Time:") != std::string::npos) continue;
    // getline removes the line end, so a last line that had none gains one here.
    out += line + "\n";
  }
  return out;
}

std::string processor_lines(const std::string& runtime) {
  std::istringstream in(runtime);
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.find("Number Processors") != std::string::npos) out += line + "\n";
  }
  return out;
}

std::string repeated(const std::string& line, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += line;
  return out;
}

// The former maximum is read in the initialiser, before the body replaces it.
CallerThreads::CallerThreads(int threads) : saved_(omp_get_max_threads()) { omp_set_num_threads(threads); }
CallerThreads::~CallerThreads() { omp_set_num_threads(saved_); }

}  // namespace quorl::test
