// The run header: the file-name block and the date-and-time block of the report files.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>

#include "frame/channels.h"
#include "input/header.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace header_test {

namespace fs = std::filesystem;

// Opens the five report channels on scratch files named c plus the channel number, so a test can
// see what each one received. The folder is declared before the context, so it is built first and
// destroyed last, after the context that holds the open files.
class HeaderFiles {
 public:
  HeaderFiles() : ctx(std::make_unique<RunContext>()) {
    for (int channel : {kRuntimeFile, kDetailedResultsFile, kResultsFile, kSummaryFile, kEchoFile})
      ctx->files.open(channel, (dir / ("c" + std::to_string(channel))).string());
  }
  std::string read(int channel) {
    // The channel stays open after a read, so text still in its buffer has to be pushed out before
    // the file is read back.
    ctx->files.flush(channel);
    return test::read_file(dir / ("c" + std::to_string(channel)));
  }
  test::TempDir dir;
  std::unique_ptr<RunContext> ctx;
};

std::tm at(int year, int month, int day, int hour, int minute, int second) {
  // std::tm counts years from 1900 and months from 0, so at(2026, 3, 5, ...) stores 126 and 2.
  // Fields not set here, such as the weekday, stay 0.
  std::tm t{};
  t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day, t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second;
  return t;
}

TEST(RunHeader, DateBlockToTheFiveFiles) {
  const std::string rule = "     " + std::string(73, '-') + "\n";
  const std::string head = rule + std::string(26, ' ') + "Time and Date of Analysis\n" + rule + "\n";
  struct Case {
    std::tm time;
    const char* line;
  };
  const Case cases[] = {
      {at(2026, 3, 5, 9, 7, 3), "               Date:  March 05, 2026     Time:  09:07:03\n"},
      {at(2025, 12, 1, 0, 0, 0), "               Date:  December 01, 2025     Time:  00:00:00\n"},
  };
  for (const Case& c : cases) {
    // A new set of files per case: read() returns the whole file, so a second block in the same
    // files would break the comparison.
    HeaderFiles f;
    DATTIM(*f.ctx, c.time);
    for (int channel : {kRuntimeFile, kDetailedResultsFile, kResultsFile, kSummaryFile, kEchoFile})
      EXPECT_EQ(f.read(channel), head + c.line) << channel;
  }
}

TEST(RunHeader, FileNameBlockNamesTheInputLocationAndTheFiles) {
  HeaderFiles f;
  fs::create_directory(f.dir / "run");
  test::ScopedCwd cwd(f.dir / "run");
  FileNames& n = f.ctx->names;
  n.line[5] = "pile group.in";        // relative: completed with the current directory
  n.line[6] = "/elsewhere/echo.txt";  // only the name is printed
  n.line[7] = "results";              // no extension
  n.line[8] = "sub/summary.out";
  n.line[9] = "plot.data";
  n.line[10] = ".runtime";            // a leading point starts a name, not an extension
  write_file_names(*f.ctx);
  // The path line shows the current directory with a closing slash, even though the echo and
  // summary names carry directories of their own.
  const std::string dir = fs::absolute(f.dir / "run").string() + "/";
  const std::string block = "     Path to file locations      : " + dir + "\n" +
                            "     Name of input data file     : pile group.in\n"
                            "     Name of output echo file    : echo.txt\n"
                            "     Name of output results file : results\n"
                            "     Name of output summary file : summary.out\n"
                            "     Name of plot output file    : plot.data\n"
                            "     Name of runtime file        : .runtime\n\n\n";
  for (int channel : {kResultsFile, kDetailedResultsFile, kEchoFile}) EXPECT_EQ(f.read(channel), block) << channel;
  // Unlike the date block, this one leaves the summary and runtime files empty.
  EXPECT_EQ(f.read(kSummaryFile), "");
  EXPECT_EQ(f.read(kRuntimeFile), "");
}

TEST(RunHeader, PathSplit) {
  // The last point alone splits off the extension: model.v2.in gives model.v2 and .in. The
  // directory keeps its closing slash.
  const PathParts p = split_path("/a/b/model.v2.in");
  EXPECT_EQ(p.drive, "");
  EXPECT_EQ(p.directory, "/a/b/");
  EXPECT_EQ(p.name, "model.v2");
  EXPECT_EQ(p.extension, ".in");
}

}  // namespace header_test
}  // namespace
}  // namespace quorl
