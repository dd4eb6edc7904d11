// A run context that has read and converted an input; the echo file then starts empty, so it holds exactly what
// the step under test writes.
#pragma once

#include <memory>
#include <string>

#include "frame/run_context.h"
#include "support/test_support.h"

namespace quorl::test {

class Echo {
 public:
  Echo();
  ~Echo();
  // Reads and converts `text` as the input data file; returns the status the reading left.
  Status load(const std::string& text);
  // What the steps wrote to the echo file since the load.
  std::string echo();
  RunContext& ctx() { return *ctx_; }

 private:
  TempDir dir_;
  std::unique_ptr<RunContext> ctx_;
};

}  // namespace quorl::test
