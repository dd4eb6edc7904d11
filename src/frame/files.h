// The engine's file layer: sequential files addressed by channel number.
//
// Files are opened by name with "unknown" semantics: an existing file is opened at its beginning and a missing
// one is created empty. A file is truncated when the run first writes to it, so nothing of a longer earlier file
// survives, while a file that is opened and never written keeps what it held. Text is appended to the open line
// of a channel; a line ends only with end_line() (or a '\n' in the text put), so a record can be built item by
// item across several writes.
//
// Every write, flush and close is checked: the first file that could not be written whole is remembered, so that
// the run can end with a failure rather than report a completed analysis over a truncated file.
//
// Channels are opened and closed by one thread; writes to different channels may come from different threads.
// A channel may also be opened on a text buffer in memory (open_memory), so that a part of a report can be
// formatted by the same writers on another thread and handed on to the file later (move_text).
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frame/channels.h"

namespace quorl {

enum class OpenStatus {
  kUnknown,  // created when missing; truncated at the first write
  kOld,      // must exist; never created
  kReplace,  // created, or emptied at once when it exists
};

struct OpenOptions {
  OpenStatus status = OpenStatus::kUnknown;
  bool large_buffer = false;  // reports written in bulk
  bool read_only = false;     // a file the run only reads: no write can reach it (a write is a failure)
  bool best_effort = false;   // a failure to write it is no failure of the run (the front end's progress file)
};

// A file the run only reads and that must exist: never created, and opened so that no write can reach it.
inline constexpr OpenOptions kReadExisting{.status = OpenStatus::kOld, .read_only = true};

// A file that could not be written whole: its name and the system error number.
struct WriteFailure {
  std::string name;
  int error = 0;
};

class FileLayer {
 public:
  FileLayer();
  ~FileLayer();
  FileLayer(const FileLayer&) = delete;
  FileLayer& operator=(const FileLayer&) = delete;

  // Opens `name` on `channel`, closing whatever the channel held. Returns 0, or the system error number of the
  // failure (the channel is then closed).
  int open(int channel, const std::string& name, OpenOptions options = {});
  // Opens `channel` on a text buffer in memory, closing whatever the channel held: what is written there
  // collects until move_text() hands it on; it never reaches a file on its own.
  void open_memory(int channel);
  bool is_open(int channel) const;
  const std::string& name(int channel) const;  // empty when closed
  // Flushes and closes; nothing when the channel is not open. Returns 0, or the system error number of the
  // first write, flush or close of the file that failed since the channel opened.
  int close(int channel);
  void close_all();

  // Appends text to the open line (a '\n' inside ends a line). Writing to a closed channel does nothing.
  void put(int channel, std::string_view text);
  void end_line(int channel);
  void write_line(int channel, std::string_view text);
  // A list-directed record of one text item: a blank, the text, the line end.
  void list_text(int channel, std::string_view text);
  // Raw bytes of an unformatted record.
  void put_bytes(int channel, const void* data, std::size_t size);
  // Appends the text held by memory channel `channel` to the same channel of `to`, exactly as if it had been
  // written there (a write of no characters included), and empties the buffer, keeping its storage. Nothing
  // when `channel` is no memory channel.
  void move_text(int channel, FileLayer& to);
  // Replaces `to` with the text held by memory channel `channel` and empties the buffer, keeping its storage. False,
  // `to` untouched, when nothing was written there since the open or the last take (a write of no characters counts
  // as written), or when `channel` is no memory channel.
  bool take_text(int channel, std::string& to);
  // Exchanges what `channel` holds (a file, a memory buffer, or nothing) with the same channel of `other`, so that
  // what the engine writes to the channel for a while can be held back, and then kept (move_text) or dropped.
  void exchange(int channel, FileLayer& other);
  // Writes the buffered output to the file. False when a write to the file failed since the channel opened.
  bool flush(int channel);
  bool failed(int channel) const;
  // The first file, in the order of detection, whose write, flush or close failed: among the closed channels
  // first, then among the open ones by channel number. Null when every file was written whole; files opened
  // best_effort are left out.
  std::optional<WriteFailure> write_failure() const;

  // Reads the next line without its line end (LF or CR LF). False at the end of the file or when closed.
  bool read_line(int channel, std::string& line);
  // Number of the last line read (1 for the first line), 0 before any read.
  int line_number(int channel) const;
  // Back to the start: the next read gives the first line, and the next write truncates the file.
  void rewind(int channel);

 private:
  struct Channel;
  Channel* find(int channel);
  const Channel* find(int channel) const;
  std::array<std::unique_ptr<Channel>, kMaxChannel + 1> channels_;
  std::optional<WriteFailure> closed_failure_;  // the first failure of a channel since closed
};

}  // namespace quorl
