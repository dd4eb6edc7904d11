/*
 * Collects the output of numbered channels in memory and passes it to POSIX descriptors when a
 * buffer reaches its limit or the channel is flushed, rewound, loaded or closed. The public
 * methods look up the slot by number and leave the work to Channel, which truncates at the first
 * write and reads a file whole at the first read_line. Errors stay in the channel until close()
 * copies the first one that counts into closed_failure_, because the channel is then destroyed.
 */
#include "frame/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorl {

namespace {

constexpr std::size_t kDefaultBuffer = 64 * 1024;
constexpr std::size_t kLargeBuffer = 16 * 64 * 1024;

// 0, or the system error number of the failure.
int write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may take only part of the data: if 60 of 100 bytes are accepted, the loop goes on
    // with the last 40.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

// One open file or memory buffer. `out` holds text not yet written, `in` the file as load() read
// it, and `in_pos` the start of the next unread line. Destroying a Channel does not close `fd`;
// FileLayer::close must do that first.
struct FileLayer::Channel {
  int fd = -1;
  std::string name;
  std::size_t buffer_limit = kDefaultBuffer;
  bool written = false;  // truncated by a first write since the open or the last rewind
  bool read_only = false;
  bool best_effort = false;
  bool memory = false;   // a text buffer: `out` is kept until move_text takes it
  bool error = false;
  int error_number = 0;  // of the first failure
  std::string out;
  std::string in;
  bool loaded = false;
  std::size_t in_pos = 0;
  int line_no = 0;

  // Keeps the first error number, so that later failures do not cover the cause; 0 becomes EIO
  // because close() uses 0 for success.
  void fail(int err) {
    if (!error) error_number = err != 0 ? err : EIO;
    error = true;
  }

  // The text is dropped even when the write fails, so a broken file neither grows the buffer nor
  // gets the same text twice. The result tells of any failure since the open, not just this one.
  bool flush_out() {
    if (memory || out.empty()) return !error;
    if (const int err = write_all(fd, out.data(), out.size()); err != 0) fail(err);
    out.clear();
    return !error;
  }

  void start_writing() {
    if (written) return;
    written = true;
    if (memory) {
      out.clear();  // a rewound buffer starts again empty, as a file is truncated
      return;
    }
    // A device (a terminal, a pipe, /dev/null) cannot be truncated: EINVAL is no failure.
    if (::ftruncate(fd, 0) != 0 && errno != EINVAL) fail(errno);
    // ftruncate leaves the file offset alone: without the seek, a write after a rewind would land
    // at the old position behind a gap of zero bytes. ESPIPE marks a descriptor that cannot seek.
    if (::lseek(fd, 0, SEEK_SET) < 0 && errno != ESPIPE) fail(errno);
  }

  void append(const char* data, std::size_t size) {
    if (read_only) {
      fail(EBADF);
      return;
    }
    start_writing();
    out.append(data, size);
    if (out.size() >= buffer_limit) flush_out();
  }

  // Flushes first so that a reader sees what was just written. pread uses its own offset and
  // leaves the write position unmoved.
  void load() {
    flush_out();
    if (memory) return;
    in.clear();
    in_pos = 0;
    loaded = true;
    char buf[65536];
    off_t offset = 0;
    for (;;) {
      ssize_t n = ::pread(fd, buf, sizeof buf, offset);
      if (n < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (n == 0) break;
      in.append(buf, static_cast<std::size_t>(n));
      offset += n;
    }
  }
};

FileLayer::FileLayer() = default;

FileLayer::~FileLayer() { close_all(); }

FileLayer::Channel* FileLayer::find(int channel) {
  if (channel < 0 || channel > kMaxChannel) return nullptr;
  return channels_[static_cast<std::size_t>(channel)].get();
}

const FileLayer::Channel* FileLayer::find(int channel) const {
  if (channel < 0 || channel > kMaxChannel) return nullptr;
  return channels_[static_cast<std::size_t>(channel)].get();
}

int FileLayer::open(int channel, const std::string& name, OpenOptions options) {
  if (channel < 0 || channel > kMaxChannel) return EBADF;
  close(channel);
  if (name.empty()) return ENOENT;
  int flags = O_CLOEXEC;
  switch (options.status) {
    case OpenStatus::kUnknown: flags |= O_CREAT; break;
    case OpenStatus::kOld: break;
    case OpenStatus::kReplace: flags |= O_CREAT | O_TRUNC; break;
  }
  const int fd = ::open(name.c_str(), flags | (options.read_only ? O_RDONLY : O_RDWR), 0666);
  if (fd < 0) return errno;
  struct stat st {};
  // A directory opens for reading without an error, so it has to be refused here.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  auto ch = std::make_unique<Channel>();
  ch->fd = fd;
  ch->name = name;
  ch->buffer_limit = options.large_buffer ? kLargeBuffer : kDefaultBuffer;
  // O_TRUNC has already emptied a replaced file, so the first write need not truncate it.
  ch->written = options.status == OpenStatus::kReplace;
  ch->read_only = options.read_only;
  ch->best_effort = options.best_effort;
  channels_[static_cast<std::size_t>(channel)] = std::move(ch);
  return 0;
}

void FileLayer::open_memory(int channel) {
  if (channel < 0 || channel > kMaxChannel) return;
  close(channel);
  auto ch = std::make_unique<Channel>();
  ch->memory = true;
  channels_[static_cast<std::size_t>(channel)] = std::move(ch);
}

bool FileLayer::is_open(int channel) const { return find(channel) != nullptr; }

const std::string& FileLayer::name(int channel) const {
  static const std::string kNone;
  const Channel* ch = find(channel);
  return ch ? ch->name : kNone;
}

int FileLayer::close(int channel) {
  Channel* ch = find(channel);
  if (!ch) return 0;
  if (ch->memory) {
    channels_[static_cast<std::size_t>(channel)].reset();
    return 0;
  }
  ch->flush_out();
  // A file system may report a failed write only at the close (a full disk behind a network mount). EINTR leaves
  // the descriptor closed and says nothing of the data.
  if (::close(ch->fd) != 0 && errno != EINTR) ch->fail(errno);
  const int err = ch->error ? ch->error_number : 0;
  if (err != 0 && !ch->best_effort && !closed_failure_) closed_failure_ = WriteFailure{ch->name, err};
  channels_[static_cast<std::size_t>(channel)].reset();
  return err;
}

void FileLayer::close_all() {
  for (int c = 0; c <= kMaxChannel; ++c) close(c);
}

void FileLayer::put(int channel, std::string_view text) {
  if (Channel* ch = find(channel)) ch->append(text.data(), text.size());
}

void FileLayer::end_line(int channel) { put(channel, "\n"); }

void FileLayer::write_line(int channel, std::string_view text) {
  if (Channel* ch = find(channel)) {
    ch->append(text.data(), text.size());
    ch->append("\n", 1);
  }
}

void FileLayer::list_text(int channel, std::string_view text) {
  if (Channel* ch = find(channel)) {
    ch->append(" ", 1);
    ch->append(text.data(), text.size());
    ch->append("\n", 1);
  }
}

void FileLayer::put_bytes(int channel, const void* data, std::size_t size) {
  if (Channel* ch = find(channel)) ch->append(static_cast<const char*>(data), size);
}

void FileLayer::move_text(int channel, FileLayer& to) {
  Channel* ch = find(channel);
  // Tests `written`, not an empty buffer: a put of no characters must still reach the target,
  // where it truncates an older file.
  if (!ch || !ch->memory || !ch->written) return;
  to.put(channel, ch->out);
  ch->out.clear();
  ch->written = false;
}

bool FileLayer::take_text(int channel, std::string& to) {
  Channel* ch = find(channel);
  if (!ch || !ch->memory || !ch->written) return false;
  to.assign(ch->out);
  ch->out.clear();
  ch->written = false;
  return true;
}

void FileLayer::exchange(int channel, FileLayer& other) {
  if (channel < 0 || channel > kMaxChannel) return;
  const auto k = static_cast<std::size_t>(channel);
  // Only the owning pointers change places: pending text, read position and errors travel with the
  // channel, while closed_failure_ stays with its layer.
  channels_[k].swap(other.channels_[k]);
}

bool FileLayer::flush(int channel) {
  Channel* ch = find(channel);
  return ch ? ch->flush_out() : false;
}

bool FileLayer::failed(int channel) const {
  const Channel* ch = find(channel);
  return ch ? ch->error : false;
}

std::optional<WriteFailure> FileLayer::write_failure() const {
  if (closed_failure_) return closed_failure_;
  for (const auto& ch : channels_) {
    if (ch && ch->error && !ch->best_effort) return WriteFailure{ch->name, ch->error_number};
  }
  return std::nullopt;
}

// For "a\r\nb" the first call gives "a" and moves in_pos to 3, the second gives "b" without
// needing a line end, and the third returns false. A final line end yields no extra empty line.
bool FileLayer::read_line(int channel, std::string& line) {
  Channel* ch = find(channel);
  line.clear();
  if (!ch) return false;
  if (!ch->loaded) ch->load();
  if (ch->in_pos >= ch->in.size()) return false;
  std::size_t end = ch->in.find('\n', ch->in_pos);
  std::size_t next = end == std::string::npos ? ch->in.size() : end + 1;
  if (end == std::string::npos) end = ch->in.size();
  std::size_t stop = end;
  if (stop > ch->in_pos && ch->in[stop - 1] == '\r') --stop;
  line.assign(ch->in, ch->in_pos, stop - ch->in_pos);
  ch->in_pos = next;
  ++ch->line_no;
  return true;
}

int FileLayer::line_number(int channel) const {
  const Channel* ch = find(channel);
  return ch ? ch->line_no : 0;
}

void FileLayer::rewind(int channel) {
  Channel* ch = find(channel);
  if (!ch) return;
  // Must come before `written` is cleared: text left in `out` would survive the truncation at the
  // next write and head the new content.
  ch->flush_out();
  ch->loaded = false;
  ch->in.clear();
  ch->in_pos = 0;
  ch->line_no = 0;
  ch->written = false;
}

}  // namespace quorl
