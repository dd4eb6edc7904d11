/*
 * Gives the tests scratch folders, a scoped current directory, whole-file reads and writes, and a
 * way to run a Fortran program. Folder and directory guards undo their work in destructors that
 * ignore filesystem errors. Failures elsewhere are reported through non-fatal test checks, so the
 * caller goes on with whatever text is returned.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quorl::test {

TempDir::TempDir() {
  // mkdtemp overwrites the six X characters in place, so it needs a writable string of its own.
  std::string tmpl = (std::filesystem::temp_directory_path() / "quorl-test-XXXXXX").string();
  char* made = ::mkdtemp(tmpl.data());
  if (made == nullptr) throw std::runtime_error("cannot create a scratch folder");
  // Symbolic links are resolved here, so paths built from the folder match the real paths a
  // program reports.
  path_ = std::filesystem::canonical(made);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

ScopedCwd::ScopedCwd(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
  std::error_code ec;
  std::filesystem::current_path(old_, ec);
}

std::string clay_example_not_analysed() {
  std::string text = read_file(std::filesystem::path(QUORL_SOURCE_DIR) / "examples" / "pile-row-clay.in");
  // The not-analysed flag is item 8 of the case's and the combination's print-control record.
  const std::pair<std::string, std::string> flags[] = {
      {"\n1 10 1.0 0 0.0 0.0 0 0 0 0 0\n", "\n1 10 1.0 0 0.0 0.0 0 1 0 0 0\n"},
      {"\n1 10 0 0.0 0.0 0 0 0\n", "\n1 10 0 0.0 0.0 0 1 0\n"}};
  int marked = 0;
  for (const auto& [from, to] : flags) {
    // Both strings of a pair have the same length, and the search resumes after the replaced text.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
      ++marked;
    }
  }
  // Two load cases and one combination make three; another count means the flags no longer match
  // the example's text.
  EXPECT_EQ(marked, 3) << "the example's print-control records changed";
  return text;
}

std::string read_file(const std::filesystem::path& path) {
  // A file that cannot be opened gives an empty string, just as an empty file does.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

bool gfortran_available() { return std::system("gfortran --version >/dev/null 2>&1") == 0; }

std::string run_fortran(const std::filesystem::path& dir, const std::string& source, const std::string& input) {
  const auto src = dir / "oracle.f90";
  const auto exe = dir / "oracle";
  const auto in = dir / "oracle.in";
  const auto out = dir / "oracle.out";
  write_file(src, source);
  write_file(in, input);
  std::string compile = "gfortran -O0 -o '" + exe.string() + "' '" + src.string() + "' 2>'" + (dir / "gf.err").string() + "'";
  if (std::system(compile.c_str()) != 0) {
    ADD_FAILURE() << "gfortran failed:\n" << read_file(dir / "gf.err");
    return "";
  }
  // The program starts inside dir, so files it opens by relative name stay there. The single
  // quotes keep spaces in paths intact, but a path must not itself contain one.
  std::string run = "cd '" + dir.string() + "' && '" + exe.string() + "' <'" + in.string() + "' >'" + out.string() + "'";
  if (std::system(run.c_str()) != 0) {
    ADD_FAILURE() << "the Fortran program failed";
    return "";
  }
  return read_file(out);
}

}  // namespace quorl::test
