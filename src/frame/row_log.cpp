/*
 * Keeps each row's report text as pieces tagged with a channel number until flush() replays them
 * into the run files. LogSink turns a record into finished text first and then picks the row's
 * buffer or the files in put(), so formatting does not depend on the route.
 */
#include "frame/row_log.h"

#include <cstddef>

#include "frame/check.h"
#include "frame/files.h"

namespace quorl {

void RowLog::resize(int rows) {
  rows_.clear();
  rows_.resize(static_cast<std::size_t>(rows > 0 ? rows : 0));
}

void RowLog::put(int row, int channel, std::string_view text) {
  QUORL_ASSERT(row >= 1 && row <= rows());
  // A row out of range is dropped rather than used as an index; dropping empty text means that no
  // stored piece is empty.
  if (row < 1 || row > rows() || text.empty()) return;
  std::vector<Piece>& pieces = rows_[static_cast<std::size_t>(row - 1)];
  // Consecutive writes to one channel share a piece, so a multi-record warning costs one allocation or so.
  if (!pieces.empty() && pieces.back().channel == channel) {
    // Writes to channels 7, 7, 9, 7 leave three pieces.
    pieces.back().text.append(text);
  } else {
    pieces.push_back(Piece{channel, std::string(text)});
  }
}

bool RowLog::empty() const {
  for (const auto& pieces : rows_)
    if (!pieces.empty()) return false;
  return true;
}

void RowLog::flush(FileLayer& files) {
  for (auto& pieces : rows_) {
    for (const Piece& p : pieces) files.put(p.channel, p.text);
    pieces.clear();
  }
}

void RowLog::clear() {
  for (auto& pieces : rows_) pieces.clear();
}

void LogSink::put(int channel, std::string_view text) const {
  if (log_ != nullptr) {
    log_->put(row_, channel, text);
  } else if (files_ != nullptr) {
    files_->put(channel, text);
  }
}

void LogSink::record(int channel, const Layout& layout, std::initializer_list<FmtArg> args) const {
  put(channel, format(layout, args));
}

void LogSink::list(int channel, std::initializer_list<FmtArg> args) const { put(channel, list_directed(args)); }

}  // namespace quorl
