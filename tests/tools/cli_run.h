// The command-line front end run as a separate program: its exit status and what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace quorl::test {

struct CliOutcome {
  int exit_code = -1;
  std::string out;  // standard output
  std::string err;  // standard error
  std::string output() const { return out + err; }
};

// Runs the front end with `args` (shell words) in `cwd`; `env`, when given, is put before it through the env
// program (assignments and `-u NAME`).
inline CliOutcome run_cli(const std::string& args, const std::filesystem::path& cwd, const std::string& env = "") {
  TempDir capture;
  const std::string launcher = env.empty() ? "" : "env " + env + " ";
  const std::string cmd = "cd '" + cwd.string() + "' && " + launcher + "'" + QUORL_CLI_PATH + "' " + args + " >'" +
                          (capture / "out").string() + "' 2>'" + (capture / "err").string() + "'";
  CliOutcome o;
  const int st = std::system(cmd.c_str());
  o.exit_code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  o.out = read_file(capture / "out");
  o.err = read_file(capture / "err");
  return o;
}

}  // namespace quorl::test
