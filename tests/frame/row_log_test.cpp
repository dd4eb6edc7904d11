// Per-row logs: lines put from a parallel loop over rows reach the files in row order, byte for byte as a serial
// loop writes them, whatever the number of threads.
#include <gtest/gtest.h>

#include <omp.h>

#include <string>
#include <vector>

#include "frame/channels.h"
#include "frame/files.h"
#include "frame/row_log.h"
#include "soil/soil_lookup.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace row_log_test {

using test::read_file;
using test::TempDir;

TEST(RowLog, FlushesInRowOrderAndEmpties) {
  TempDir dir;
  FileLayer files;
  ASSERT_EQ(files.open(kResultsFile, (dir / "a.txt").string()), 0);
  ASSERT_EQ(files.open(kRuntimeFile, (dir / "b.txt").string()), 0);
  files.put(kResultsFile, "open line: ");
  RowLog log(5);
  LogSink(log, 4).put(kResultsFile, "row 4\n");
  LogSink(log, 2).put(kResultsFile, "row 2a\n");
  LogSink(log, 2).put(kRuntimeFile, "row 2 runtime\n");
  LogSink(log, 2).put(kResultsFile, "row 2b\n");
  static const Layout kLine("(1X,'row',I2)");
  LogSink(log, 1).record(kResultsFile, kLine, {int32_t{1}});
  LogSink(log, 5).list(kRuntimeFile, {int32_t{5}});
  EXPECT_FALSE(log.empty());
  EXPECT_EQ(read_file(dir / "a.txt"), "");  // nothing reaches the files before the flush
  log.flush(files);
  EXPECT_TRUE(log.empty());
  log.flush(files);  // a second flush writes nothing again
  files.close_all();
  EXPECT_EQ(read_file(dir / "a.txt"), "open line:  row 1\nrow 2a\nrow 2b\nrow 4\n");
  EXPECT_EQ(read_file(dir / "b.txt"), "row 2 runtime\n           5\n");
}

// Lookups over many rows, some of them below the curves: warnings on both files, the cohesion warning with its
// list-directed lines, and the average-cohesion one on the results file only.
struct RowResult {
  Status status = 0;
  double sum = 0.0;
};

SoilCurves profile() {
  SoilCurves s;
  s.layers = 2;
  s.code(1) = 1;
  s.code(2) = 3;
  s.top(1) = 0.0;
  s.bottom(1) = s.top(2) = 120.0;
  s.bottom(2) = 240.0;
  s.points = s.weight_points = 4;
  const double d[] = {0.0, 120.0, 120.0, 240.0};
  for (int i = 1; i <= 4; ++i) {
    s.depth(i) = s.weight_depth(i) = d[i - 1];
    s.weight(i) = 0.07;
    s.cohesion(i) = 5.0 + i;
    s.friction(i) = 0.5;
    s.side(i) = 1.0 * i;
    s.tip(i) = 10.0 * i;
    s.k(i) = 0.0;
  }
  return s;
}

void lookups(const SoilCurves& s, int row, const LogSink& log, RowResult& out) {
  // Rows are spread over depths 0..260: those below 240 fail one way or another.
  const double x = static_cast<double>((row * 37) % 261);
  switch (row % 4) {
    case 0: out.sum += COHAT(s, x, out.status, log); break;
    case 1: out.sum += SKFAT(s, x, out.status, log) + TIPAT(s, x, out.status, log); break;
    case 2: out.sum += AVGCOH(s, x, out.status, log) + AVGUWT(s, x, out.status, log); break;
    default: out.sum += COHAT2(s, x, 1, log) + PHIAT(s, x, out.status, log); break;
  }
}

class ParallelLookups : public ::testing::Test {
 protected:
  static constexpr int kRows = 2500;

  // The reference: every row in order on this thread, straight to the files.
  std::string serial(std::vector<RowResult>& results) {
    FileLayer files;
    open(files, "serial");
    const LogSink log(files);
    for (int r = 1; r <= kRows; ++r) lookups(soil_, r, log, results[r - 1]);
    files.close_all();
    return read_file(dir_ / "serial.results") + "|" + read_file(dir_ / "serial.runtime");
  }

  std::string parallel(int threads, std::vector<RowResult>& results) {
    FileLayer files;
    const std::string name = "parallel" + std::to_string(threads);
    open(files, name);
    RowLog log(kRows);
    int used = 0;
#pragma omp parallel for schedule(static) num_threads(threads)
    for (int r = 1; r <= kRows; ++r) {
      if (r == 1) used = omp_get_num_threads();
      lookups(soil_, r, LogSink(log, r), results[r - 1]);
    }
    EXPECT_EQ(used, threads);
    log.flush(files);
    files.close_all();
    return read_file(dir_ / (name + ".results")) + "|" + read_file(dir_ / (name + ".runtime"));
  }

  void open(FileLayer& files, const std::string& name) {
    ASSERT_EQ(files.open(kResultsFile, (dir_ / (name + ".results")).string()), 0);
    ASSERT_EQ(files.open(kRuntimeFile, (dir_ / (name + ".runtime")).string()), 0);
  }

  TempDir dir_;
  const SoilCurves soil_ = profile();
};

TEST_F(ParallelLookups, SameFilesOnEightThreads) {
  std::vector<RowResult> reference(kRows), eight(kRows), three(kRows);
  const std::string expected = serial(reference);
  // Every kind of failure happened, so the comparison covers each warning layout.
  int failures = 0;
  for (const RowResult& r : reference) failures += r.status != 0;
  ASSERT_GT(failures, 100);
  for (const char* text : {"THE INPUT FOR COHESION", "THE INPUT MAXIMUM SKIN FRICTION",
                           "INPUT FOR AVERAGE COHESION", "THE INPUT CURVE FOR UNIT WEIGHT"})
    EXPECT_NE(expected.find(text), std::string::npos) << text;

  EXPECT_EQ(parallel(8, eight), expected);
  EXPECT_EQ(parallel(3, three), expected);
  for (int r = 0; r < kRows; ++r) {
    EXPECT_EQ(eight[r].status, reference[r].status) << r + 1;
    EXPECT_EQ(eight[r].sum, reference[r].sum) << r + 1;
    EXPECT_EQ(three[r].status, reference[r].status) << r + 1;
  }
}

}  // namespace row_log_test
}  // namespace
}  // namespace quorl
