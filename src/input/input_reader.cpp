#include "input/input_reader.h"

#include <charconv>

#include "frame/format.h"

namespace quorl {

std::string number_text(long long n) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, r.ptr);
}

namespace {

std::string trimmed(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

}  // namespace

InputReader::InputReader(RunContext& ctx, Status& status)
    : ctx_(ctx), status_(status), list_(ctx.files, kInputDataFile) {}

bool InputReader::heading(std::string_view expected) {
  static const Layout kReading("(5X,'READING ',A80)");
  std::string text;
  const ReadResult r = list_.read_text(text, 80);
  if (!r) {
    section_ = "heading of the ";
    section_ += expected;
    return failed(r);
  }
  section_ = trimmed(text);
  write_record(ctx_.files, kRuntimeFile, kReading, {text});
  return true;
}

bool InputReader::record(std::initializer_list<ReadTarget> targets) {
  return record(std::span<const ReadTarget>(targets.begin(), targets.size()));
}

bool InputReader::record(std::span<const ReadTarget> targets) {
  const ReadResult r = list_.read(targets);
  return r ? true : failed(r);
}

bool InputReader::text_line(std::string& text, int width) {
  const ReadResult r = list_.read_text(text, width);
  return r ? true : failed(r);
}

bool InputReader::title_line(std::span<std::string> words) {
  const ReadResult r = list_.read_words(words, 4);
  return r ? true : failed(r);
}

bool InputReader::fits(int32_t count, int capacity, std::string_view what) {
  if (count <= capacity) return true;
  std::string message = number_text(count);
  message += ' ';
  message += what;
  message += ", at most ";
  message += number_text(capacity);
  return fail(status::kInputCapacity, message);
}

bool InputReader::fail(Status code, std::string_view what) {
  std::string detail = "SECTION \"" + section_ + "\", LINE " + number_text(list_.line_number()) + ": ";
  detail += what;
  ctx_.status_detail = std::move(detail);
  status_ = code;
  return false;
}

bool InputReader::failed(const ReadResult& result) {
  std::string detail = "SECTION \"" + section_ + "\": " + result.message;
  ctx_.status_detail = std::move(detail);
  status_ = result.kind == ReadResult::kEnd ? status::kInputEnd : status::kInputValue;
  return false;
}

}  // namespace quorl
