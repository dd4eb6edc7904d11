#include "frame/files.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace quorl {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

TEST(FileLayer, UnknownOpenKeepsAnUnwrittenFileAndTruncatesAtTheFirstWrite) {
  TempDir dir;
  write_file(dir / "kept.txt", "old line 1\nold line 2\n");
  write_file(dir / "rewritten.txt", "a much longer earlier content\nline 2\nline 3\n");
  FileLayer files;
  ASSERT_EQ(files.open(40, (dir / "kept.txt").string()), 0);
  ASSERT_EQ(files.open(41, (dir / "rewritten.txt").string()), 0);
  ASSERT_EQ(files.open(42, (dir / "created.txt").string()), 0);
  files.put(41, "new");
  files.put(41, " line");
  files.end_line(41);
  files.close_all();
  EXPECT_EQ(read_file(dir / "kept.txt"), "old line 1\nold line 2\n");
  EXPECT_EQ(read_file(dir / "rewritten.txt"), "new line\n");
  EXPECT_TRUE(std::filesystem::exists(dir / "created.txt"));
  EXPECT_EQ(read_file(dir / "created.txt"), "");
}

TEST(FileLayer, OldStatusNeverCreatesAndReadsLinesWithEitherLineEnd) {
  TempDir dir;
  FileLayer files;
  EXPECT_NE(files.open(15, (dir / "missing.in").string(), {OpenStatus::kOld}), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.in"));
  EXPECT_FALSE(files.is_open(15));

  write_file(dir / "in.txt", "first\r\nsecond\n\nlast without end");
  ASSERT_EQ(files.open(15, (dir / "in.txt").string(), {OpenStatus::kOld}), 0);
  std::string line;
  std::vector<std::string> lines;
  while (files.read_line(15, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "", "last without end"}));
  EXPECT_EQ(files.line_number(15), 4);
  files.rewind(15);
  ASSERT_TRUE(files.read_line(15, line));
  EXPECT_EQ(line, "first");
}

TEST(FileLayer, ListTextAndClosedChannelsAreHarmless) {
  TempDir dir;
  FileLayer files;
  files.put(10, "nothing is open");  // dropped, no crash
  files.close(10);
  ASSERT_EQ(files.open(10, (dir / "log.txt").string(), {OpenStatus::kReplace, true}), 0);
  files.list_text(10, "    ");
  files.list_text(10, "- ANALYSIS STARTED");
  files.close(10);
  EXPECT_EQ(read_file(dir / "log.txt"), "     \n - ANALYSIS STARTED\n");
}

TEST(FileLayer, ReadsBackWhatItWroteAfterARewind) {
  TempDir dir;
  FileLayer files;
  ASSERT_EQ(files.open(30, (dir / "scratch.txt").string()), 0);
  files.write_line(30, "one");
  files.write_line(30, "two");
  files.rewind(30);
  std::string line;
  ASSERT_TRUE(files.read_line(30, line));
  EXPECT_EQ(line, "one");
  files.rewind(30);
  files.write_line(30, "three");
  files.close(30);
  EXPECT_EQ(read_file(dir / "scratch.txt"), "three\n");
}

}  // namespace
}  // namespace quorl
