// Lines that routines write while they compute (a lookup's warning, a criterion's note), sent either straight to
// the run files or, inside a parallel pile loop, to the row's own buffer of a RowLog that the caller flushes
// after the loop in row order. Either way the files receive the same bytes, whatever the number of threads.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/format.h"

namespace quorl {

class FileLayer;

// Per-row text buffers. Size it before the parallel loop; inside the loop each row's buffer must be written by
// one thread only (the thread that owns the row), and nothing else touches the log until the loop has ended.
class RowLog {
 public:
  RowLog() = default;
  explicit RowLog(int rows) { resize(rows); }

  // Rows 1..rows, all empty.
  void resize(int rows);
  int rows() const { return static_cast<int>(rows_.size()); }

  // Appends text (whole lines end with '\n'; an unfinished line stays open on its channel) to row `row`.
  void put(int row, int channel, std::string_view text);
  bool empty() const;

  // Writes every row's text to the files, row 1 first, each row's pieces in the order they were put, and
  // empties the buffers. Call it from one thread, after the loop.
  void flush(FileLayer& files);
  void clear();

 private:
  struct Piece {
    int channel = 0;
    std::string text;
  };
  std::vector<std::vector<Piece>> rows_;
};

// The one interface a reporting routine writes through. A sink is a small value: pass it by value or reference.
class LogSink {
 public:
  // Straight to the files: callers that run on one thread.
  explicit LogSink(FileLayer& files) : files_(&files) {}
  // Into row `row` of a per-row log: callers inside a parallel loop over rows.
  LogSink(RowLog& log, int row) : log_(&log), row_(row) {}

  void put(int channel, std::string_view text) const;
  // A formatted record (see format.h) and a list-directed record.
  void record(int channel, const Layout& layout, std::initializer_list<FmtArg> args = {}) const;
  void list(int channel, std::initializer_list<FmtArg> args) const;

 private:
  FileLayer* files_ = nullptr;
  RowLog* log_ = nullptr;
  int row_ = 0;
};

}  // namespace quorl
