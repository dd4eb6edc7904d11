/*
 * Reads the input file forward through one ListReader and turns each failure into a run status
 * with a message. The reading methods return true or pass through failed, fail or directly to
 * stop, which puts the current section in front, stores the text in ctx.status_detail and returns
 * false. A section routine can therefore return that result at once. The section name is state:
 * heading replaces it, and later messages use it until the next heading.
 */
#include "input/input_reader.h"

#include <charconv>
#include <iterator>

#include "frame/format.h"
#include "input/section_titles.h"

namespace quorl {

// A long long needs at most 20 characters with its sign, so 24 are enough. std::to_chars writes no
// terminating zero; the length comes from r.ptr.
std::string number_text(long long n) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, r.ptr);
}

namespace {

// The section `number` as the messages name it.
std::string section_name(int number) {
  if (number >= 1 && number <= kSectionCount) return std::string(kSectionTitles[number]);
  return "SECTION " + number_text(number);
}

}  // namespace

InputReader::InputReader(RunContext& ctx, Status& status)
    : ctx_(ctx), status_(status), list_(ctx.files, kInputDataFile) {}

bool InputReader::heading(int number) {
  static const Layout kReading("(5X,'READING ',A80)");
  // Set before the read, so that a file ending here is reported under the section that was
  // expected, not the previous one.
  section_ = section_name(number);
  std::string text;
  const ReadResult r = list_.read_text(text, 80);
  if (!r) {
    return stop(status::kInputEnd,
                "AFTER LINE " + number_text(r.line) + ": expected the heading of the section, found the end of the file");
  }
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

// A count equal to the capacity passes: with 2500 places, 2500 fits and 2501 stops the run. Only
// the upper limit is tested, so zero and negative counts pass too.
bool InputReader::fits(int32_t count, int capacity, std::string_view what) {
  if (count <= capacity) return true;
  std::string message = number_text(count);
  message += ' ';
  message += what;
  message += ", at most ";
  message += number_text(capacity);
  return fail(status::kInputCapacity, message);
}

// The line number is the reader's current one, so this has to be called before another record is
// read.
bool InputReader::fail(Status code, std::string_view what) {
  return stop(code, "LINE " + number_text(list_.line_number()) + ": " + std::string(what));
}

bool InputReader::stop(Status code, std::string_view where_and_what) {
  std::string detail = section_;
  detail += ", ";
  detail += where_and_what;
  ctx_.status_detail = std::move(detail);
  status_ = code;
  return false;
}

bool InputReader::failed(const ReadResult& result) {
  // The list reader's message is "<where>: <what>"; the place is given here in the words of the other messages.
  const std::size_t colon = result.message.find(": ");
  // Keeps what follows the first ": "; a message without that separator is kept whole.
  const std::string what = colon == std::string::npos ? result.message : result.message.substr(colon + 2);
  std::string where;
  // An end of file has no line of its own, so it is placed after the last line read, or at the
  // start when nothing was read.
  if (result.kind != ReadResult::kEnd) {
    where = "LINE " + number_text(result.line);
  } else if (result.line > 0) {
    where = "AFTER LINE " + number_text(result.line);
  } else {
    where = "AT THE START OF THE FILE";
  }
  return stop(result.kind == ReadResult::kEnd ? status::kInputEnd : status::kInputValue, where + ": " + what);
}

}  // namespace quorl
