// Helpers shared by the tests: scratch folders, whole-file reads and writes, and the gfortran oracle.
#pragma once

#include <filesystem>
#include <string>

namespace quorl::test {

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Makes `dir` the current directory for the lifetime of the object.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::filesystem::path& dir);
  ~ScopedCwd();
  ScopedCwd(const ScopedCwd&) = delete;
  ScopedCwd& operator=(const ScopedCwd&) = delete;

 private:
  std::filesystem::path old_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& text);

// True when a run read and checked its input and completed its analysis.
inline bool input_accepted(int status) { return status == 0; }

// The shipped two-dimensional example (a pile row in clay) with its two load cases and its combination marked
// not to be analysed, for quick tests of what a run writes around the analysis (the echo, the curve file).
std::string clay_example_not_analysed();

// True when gfortran can be run on this machine.
bool gfortran_available();
// Compiles a Fortran program in `dir` and runs it with `input` on standard input; returns what it wrote to
// standard output. Fails the calling test (and returns "") when compiling or running fails.
std::string run_fortran(const std::filesystem::path& dir, const std::string& source, const std::string& input = "");

}  // namespace quorl::test
