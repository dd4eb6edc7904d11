#include "frame/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "support/test_support.h"

namespace quorl {
namespace {
namespace files_test {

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

// Text formatted into memory reaches the file as if written there: an untouched buffer leaves an unwritten file
// as it was, a write of nothing still truncates it, an open line carries on, and each hand-on empties the buffer.
TEST(FileLayer, MemoryChannelHandsOnItsTextAsIfWrittenThere) {
  TempDir dir;
  write_file(dir / "kept.txt", "old\n");
  write_file(dir / "emptied.txt", "old\n");
  write_file(dir / "written.txt", "old\n");
  FileLayer files, memory;
  ASSERT_EQ(files.open(40, (dir / "kept.txt").string()), 0);
  ASSERT_EQ(files.open(41, (dir / "emptied.txt").string()), 0);
  ASSERT_EQ(files.open(42, (dir / "written.txt").string()), 0);
  for (int ch : {40, 41, 42, 43}) memory.open_memory(ch);
  EXPECT_TRUE(memory.is_open(42));
  memory.move_text(40, files);
  memory.put(41, "");
  memory.move_text(41, files);
  memory.put(42, "a");
  memory.end_line(42);
  memory.put(42, "b");
  memory.move_text(42, files);
  memory.put(42, "c");
  memory.end_line(42);
  memory.move_text(42, files);
  memory.move_text(42, files);
  memory.put(43, "lost");
  memory.move_text(43, files);  // no such file open: the text goes nowhere
  EXPECT_EQ(memory.close(43), 0);
  files.close_all();
  EXPECT_FALSE(memory.write_failure());
  EXPECT_EQ(read_file(dir / "kept.txt"), "old\n");
  EXPECT_EQ(read_file(dir / "emptied.txt"), "");
  EXPECT_EQ(read_file(dir / "written.txt"), "a\nbc\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

// A channel held back: while exchanged, what is written to it collects in memory and the file is untouched; after
// the exchange back the file takes the text kept, and a text dropped never reaches it.
TEST(FileLayer, ExchangedChannelHoldsItsTextBackUntilKept) {
  TempDir dir;
  FileLayer files, held;
  ASSERT_EQ(files.open(40, (dir / "points.txt").string()), 0);
  files.write_line(40, "level 1");
  for (const bool keep : {false, true}) {
    held.open_memory(40);
    files.exchange(40, held);
    files.write_line(40, keep ? "level 2, kept" : "level 2, dropped");
    files.exchange(40, held);
    if (keep) held.move_text(40, files);
  }
  files.write_line(40, "level 3");
  EXPECT_EQ(files.close(40), 0);
  EXPECT_EQ(read_file(dir / "points.txt"), "level 1\nlevel 2, kept\nlevel 3\n");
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

// The access mode (O_RDONLY, O_WRONLY, O_RDWR) of this process's open descriptor of `path`, -1 when none is
// open: what the system itself says of the open, whoever runs the test (root writes a file of mode 0444 too).
int open_access_mode(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  const fs::path wanted = fs::canonical(path);
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
    if (fs::read_symlink(fd.path(), ec) != wanted) continue;
    std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
    std::string key, flags;
    while (info >> key >> flags) {
      if (key == "flags:") return static_cast<int>(std::stol(flags, nullptr, 8)) & O_ACCMODE;
    }
  }
  return -1;
}

TEST(FileLayer, FilesOnlyReadAreOpenedReadOnly) {
  TempDir dir;
  write_file(dir / "input.in", "the user's input\n");
  std::filesystem::permissions(dir / "input.in", std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::others_read);
  const struct {
    const char* name;
    OpenOptions options;
    int mode;
  } cases[] = {
      {"input.in", kReadExisting, O_RDONLY},  // mode 0444: a read-write open would be refused to a user
      {"missing.mcv", {.read_only = true}, O_RDONLY},  // created empty, as any file of unknown status
      {"report.txt", {}, O_RDWR},
      {"scratch.txt", {.status = OpenStatus::kReplace}, O_RDWR},
  };
  FileLayer files;
  int channel = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(files.open(channel, (dir / c.name).string(), c.options), 0);
    EXPECT_EQ(open_access_mode(dir / c.name), c.mode);
    ++channel;
  }
  // A write to a file opened for reading never reaches it, and counts as a failed write.
  files.write_line(40, "overwritten");
  EXPECT_TRUE(files.failed(40));
  EXPECT_EQ(files.close(40), EBADF);
  files.close_all();
  EXPECT_EQ(read_file(dir / "input.in"), "the user's input\n");
  EXPECT_EQ(read_file(dir / "missing.mcv"), "");
}

// /dev/full takes every open and refuses every write with ENOSPC, as a full disk does.
TEST(FileLayer, AFailedWriteFlushOrCloseIsRemembered) {
  TempDir dir;
  FileLayer files;
  ASSERT_EQ(files.open(40, (dir / "good.txt").string()), 0);
  files.write_line(40, "fine");
  EXPECT_EQ(files.close(40), 0);

  // The progress file's failures are no failure of the run.
  ASSERT_EQ(files.open(21, "/dev/full", {.best_effort = true}), 0);
  files.write_line(21, "progress");
  EXPECT_EQ(files.close(21), ENOSPC);
  EXPECT_FALSE(files.write_failure());

  // Buffered text fails at the flush of an open channel...
  ASSERT_EQ(files.open(16, "/dev/full"), 0);
  files.write_line(16, "a report line");
  EXPECT_FALSE(files.write_failure());  // still in the buffer
  EXPECT_FALSE(files.flush(16));
  ASSERT_TRUE(files.write_failure());
  EXPECT_EQ(files.write_failure()->name, "/dev/full");
  EXPECT_EQ(files.write_failure()->error, ENOSPC);
  EXPECT_EQ(files.close(16), ENOSPC);
  EXPECT_TRUE(files.write_failure());  // kept after the channel is gone

  // ...and at the close, which flushes what a write left in the buffer.
  FileLayer fresh;
  ASSERT_EQ(fresh.open(18, "/dev/full", {.large_buffer = true}), 0);
  fresh.write_line(18, "summary");
  EXPECT_EQ(fresh.close(18), ENOSPC);
  ASSERT_TRUE(fresh.write_failure());
  EXPECT_EQ(fresh.write_failure()->name, "/dev/full");
  EXPECT_EQ(fresh.write_failure()->error, ENOSPC);
}

}  // namespace files_test
}  // namespace
}  // namespace quorl
