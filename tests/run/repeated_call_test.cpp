// A program that calls the engine again and again in one process: the library keeps nothing from one call to the
// next, so the heap the program holds stays flat once the first calls have set up what the process keeps anyway
// (the threading run-time's pool of threads, the standard library's locale and streams).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/heap_in_use.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace repeated_call_test {

namespace fs = std::filesystem;
using test::RunFolder;

// The group example's nine piles made a hundred, 10 by 10 at its spacing of 4.5 ft under a cap that holds them, in
// longer increments, each load case on 8 threads.
std::string hundred_pile_group() {
  std::string text = test::read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / "pipe-group-sand.in");
  const auto replace = [&text](const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  replace("13.0 13.0 4.0", "50.0 50.0 4.0");
  replace("\n120 60.0 1\n", "\n30 60.0 1\n");  // 2-ft increments: the same code at a quarter of the work
  replace("\n1 1 0 1 0 100 100\n", "\n1 1 8 1 0 100 100\n");
  replace("\n2 2 0 0 100 100 100\n", "\n2 2 8 0 100 100 100\n");
  const std::size_t rows = text.find("PILE ROWS");
  const std::size_t types = text.find("PILE TYPES");
  std::string block = "PILE ROWS\n100\n";
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      char at[64];
      std::snprintf(at, sizeof at, "0.0 %.2f %.2f 0.0 90.0 0.0 0.0\n", 4.5 * (i - 4.5), 4.5 * (j - 4.5));
      block += std::string("2 2 1 0 0 0 0 0 1 1\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n") + at;
    }
  }
  text.replace(rows, types - rows, block);
  return text;
}

// 40 analyses of the 100-pile group in one process, on 8 threads: the heap after the 40th call within 1 kB of the
// heap after the 20th (the first calls set up the thread pool and the run-time's other lasting records).
TEST(RepeatedCalls, TheHeapStaysFlatFromCallToCall) {
  RunFolder run;
  run.write(RunFolder::kInput, hundred_pile_group());
  const test::CallerThreads threads(8);
  std::size_t after_20 = 0;
  for (int call = 1; call <= 40; ++call) {
    ASSERT_EQ(run.call(), 0) << "call " << call << "\n" << run.read(RunFolder::kRuntime);
    if (call == 1) {
      // The loops really ran on 8 threads: the run log's last line of the processors, after the two load cases.
      EXPECT_EQ(test::processor_lines(run.read(RunFolder::kRuntime)),
                test::repeated("     Number Processors :  8/ 8\n", 3));
    }
    if (call == 20) after_20 = test::heap_in_use();
  }
  const std::size_t after_40 = test::heap_in_use();
  EXPECT_LE(after_40, after_20 + 1024) << "after call 20: " << after_20 << " B, after call 40: " << after_40 << " B";
}

}  // namespace repeated_call_test
}  // namespace
}  // namespace quorl
