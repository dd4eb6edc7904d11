// The engine's file layer: sequential files addressed by channel number.
//
// Files are opened by name with "unknown" semantics: an existing file is opened at its beginning and a missing
// one is created empty. A file is truncated when the run first writes to it, so nothing of a longer earlier file
// survives, while a file that is opened and never written keeps what it held. Text is appended to the open line
// of a channel; a line ends only with end_line() (or a '\n' in the text put), so a record can be built item by
// item across several writes.
//
// Channels are opened and closed by one thread; writes to different channels may come from different threads.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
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
  bool is_open(int channel) const;
  const std::string& name(int channel) const;  // empty when closed
  // Flushes and closes; nothing when the channel is not open.
  void close(int channel);
  void close_all();

  // Appends text to the open line (a '\n' inside ends a line). Writing to a closed channel does nothing.
  void put(int channel, std::string_view text);
  void end_line(int channel);
  void write_line(int channel, std::string_view text);
  // A list-directed record of one text item: a blank, the text, the line end.
  void list_text(int channel, std::string_view text);
  // Raw bytes of an unformatted record.
  void put_bytes(int channel, const void* data, std::size_t size);
  // Writes the buffered output to the file. False when a write to the file failed since the channel opened.
  bool flush(int channel);
  bool failed(int channel) const;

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
};

}  // namespace quorl
