#include "frame/listread.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <system_error>

#include "frame/check.h"

namespace quorl {

namespace {

constexpr std::size_t kShownLength = 40;  // longest piece of a bad value quoted in a message

// A carriage return left inside a line (an old Mac line end, or CR CR LF) separates values like a blank.
constexpr bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
// The Fortran runtime of the input files takes a semicolon for a comma.
constexpr bool is_comma(char c) { return c == ',' || c == ';'; }
constexpr bool ends_value(char c) { return is_blank(c) || is_comma(c) || c == '/'; }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_quote(char c) { return c == '\'' || c == '"'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_word(std::string_view text, std::string_view lower_word) {
  return text.size() == lower_word.size() &&
         std::equal(text.begin(), text.end(), lower_word.begin(), [](char a, char b) { return lower(a) == b; });
}

std::string_view kind_name(ReadTarget::Kind kind) {
  switch (kind) {
    case ReadTarget::Kind::kInteger: return "an integer";
    case ReadTarget::Kind::kReal: return "a real";
    case ReadTarget::Kind::kText: return "a text";
  }
  return "a value";
}

std::string number_text(long long n) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  (void)ec;
  return std::string(buf, end);
}

std::string cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s.append(p);
  return s;
}

// A value as a message shows it: in quotes, and cut when long. A quoted text keeps its own quotes.
std::string shown(std::string_view text, bool quoted = false) {
  const std::string_view q = quoted ? "''" : "'";
  const bool cut = text.size() > kShownLength;
  return cat({q.substr(1), "'", text.substr(0, kShownLength), cut ? "..." : "", "'", q.substr(1)});
}

enum class IntegerParse { kOk, kBad, kRange };

IntegerParse parse_integer(std::string_view s, int32_t& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return IntegerParse::kBad;
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t value = 0;
  bool over = false;
  for (; i < s.size(); ++i) {
    if (!is_digit(s[i])) return IntegerParse::kBad;
    if (!over) {
      value = value * 10 + (s[i] - '0');
      over = value > kLimit;
    }
  }
  if (negative) value = -value;
  if (over || value > std::numeric_limits<int32_t>::max()) return IntegerParse::kRange;
  out = static_cast<int32_t>(value);
  return IntegerParse::kOk;
}

enum class RealParse { kOk, kBad, kRange };

// A real in the forms the input files use: 5. .5 +1 1e5 1.5D+03 1q2, an exponent without its letter (1.5-3).
// A magnitude below the smallest subnormal gives zero, as in the runtime the files were written for. Unlike that
// runtime, for quantities the words inf, infinity, nan and nan(...) and magnitudes above kMaxRealMagnitude (an
// infinity among them) are refused: such a value is no quantity, and carried into the analysis it turns every
// sum it enters into an infinity or a NaN. With kAnyDouble they are read as that runtime reads them. `buffer` is
// scratch space for the rewritten number; `out` is written only for kOk.
RealParse parse_real(std::string_view s, std::string& buffer, double& out, RealRange range) {
  const bool quantities = range == RealRange::kQuantities;
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const std::string_view rest = s.substr(i);
  if (same_word(rest, "inf") || same_word(rest, "infinity")) {
    if (quantities) return RealParse::kRange;
    out = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return RealParse::kOk;
  }
  if (same_word(rest, "nan") ||
      (rest.size() >= 5 && same_word(rest.substr(0, 4), "nan(") && rest.back() == ')' &&
       rest.substr(4, rest.size() - 5).find_first_of("()") == std::string_view::npos)) {
    if (quantities) return RealParse::kRange;
    out = negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
    return RealParse::kOk;
  }

  const std::size_t int_begin = i;
  while (i < s.size() && is_digit(s[i])) ++i;
  const std::string_view int_digits = s.substr(int_begin, i - int_begin);
  std::string_view frac_digits;
  if (i < s.size() && s[i] == '.') {
    const std::size_t frac_begin = ++i;
    while (i < s.size() && is_digit(s[i])) ++i;
    frac_digits = s.substr(frac_begin, i - frac_begin);
  }
  if (int_digits.empty() && frac_digits.empty()) return RealParse::kBad;

  // Exponents beyond this bound decide nothing more: the value is an infinity or zero already.
  constexpr long long kExponentBound = 1000000000;
  long long exponent = 0;
  if (i < s.size()) {
    const char c = lower(s[i]);
    bool exponent_negative = false;
    if (c == 'e' || c == 'd' || c == 'q') {
      ++i;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponent_negative = s[i++] == '-';
    } else if (c == '+' || c == '-') {
      exponent_negative = s[i++] == '-';
    } else {
      return RealParse::kBad;
    }
    const std::size_t exp_begin = i;
    for (; i < s.size() && is_digit(s[i]); ++i) exponent = std::min(exponent * 10 + (s[i] - '0'), kExponentBound);
    if (i == exp_begin || i != s.size()) return RealParse::kBad;
    if (exponent_negative) exponent = -exponent;
  }

  buffer.assign(int_digits);
  buffer += '.';
  buffer.append(frac_digits);
  buffer += 'e';
  buffer += number_text(exponent);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Decimal exponent of the leading significant digit tells overflow from underflow.
    const std::size_t lead = std::min(buffer.find_first_not_of("0."), buffer.find('e'));
    const long long lead_position = static_cast<long long>(lead < int_digits.size() ? lead : lead - 1);
    const long long magnitude = static_cast<long long>(int_digits.size()) - 1 - lead_position + exponent;
    if (magnitude > 0 && quantities) return RealParse::kRange;
    value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc() || end != buffer.data() + buffer.size()) {
    return RealParse::kBad;
  }
  if (quantities && value > kMaxRealMagnitude) return RealParse::kRange;
  out = negative ? -value : value;
  return RealParse::kOk;
}

void store_text(std::string& target, std::string_view value, int width) {
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  target.assign(value.substr(0, std::min(w, value.size())));
  target.resize(w, ' ');
}

}  // namespace

struct ListReader::Value {
  enum Kind { kNull, kWord, kQuoted } kind = kNull;
  std::string_view text;  // a word of line_, or the content of quoted_
};

ListReader::ListReader(FileLayer& files, int channel, RealRange range)
    : files_(files), channel_(channel), range_(range) {}

int ListReader::line_number() const { return files_.line_number(channel_); }

bool ListReader::next_line() {
  pos_ = 0;
  if (!files_.read_line(channel_, line_)) return false;
  // A byte-order mark that an editor put at the start of a UTF-8 file is not part of the first line.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (line_number() == 1 && std::string_view(line_).starts_with(kByteOrderMark)) line_.erase(0, kByteOrderMark.size());
  return true;
}

void ListReader::skip_blanks() {
  while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
}

ReadResult ListReader::end_of_file(std::string_view expected, std::size_t item) const {
  const int line = line_number();
  const std::string where = line > 0 ? cat({"after line ", number_text(line)}) : "at the start of the file";
  return {ReadResult::kEnd, line,
          cat({where, ": expected ", expected, item > 0 ? " for item " : "",
               item > 0 ? number_text(static_cast<long long>(item)) : "", ", found the end of the file"})};
}

ReadResult ListReader::failure(std::string_view expected, std::size_t item, std::string_view found) const {
  const int line = line_number();
  return {ReadResult::kError, line,
          cat({"line ", number_text(line), ": expected ", expected, " for item ",
               number_text(static_cast<long long>(item)), ", found ", found})};
}

// Takes the value that starts at pos_ (past any repeat count) for an item of the target's kind. A quoted text
// is taken whole only for a text item; for a number it is a bad word like any other.
ReadResult ListReader::take_value(const ReadTarget& target, std::size_t item, Value& value) {
  const char first = line_[pos_];
  if (target.kind() == ReadTarget::Kind::kText && is_quote(first)) {
    quoted_.clear();
    ++pos_;
    for (;;) {
      if (at_line_end()) {
        // The line end inside a quoted text is dropped: the text goes on at the start of the next line. A text
        // still open at the end of the file is an error, not a value that swallowed the rest of the file.
        if (!next_line()) {
          return end_of_file("the closing quote of the text", item);
        }
        continue;
      }
      const char c = line_[pos_++];
      if (c != first) {
        quoted_ += c;
      } else if (pos_ < line_.size() && line_[pos_] == first) {
        quoted_ += c;  // a doubled quote stands for one
        ++pos_;
      } else {
        break;
      }
    }
    if (!at_line_end() && !ends_value(line_[pos_])) {
      std::size_t end = pos_;
      while (end < line_.size() && !ends_value(line_[end])) ++end;
      return failure("a blank, comma or slash after the quoted text", item,
                     shown(std::string_view(line_).substr(pos_, end - pos_)));
    }
    value = {Value::kQuoted, quoted_};
    return {};
  }
  const std::size_t begin = pos_;
  while (pos_ < line_.size() && !ends_value(line_[pos_])) ++pos_;
  value = {Value::kWord, std::string_view(line_).substr(begin, pos_ - begin)};
  return {};
}

ReadResult ListReader::read(std::initializer_list<ReadTarget> targets) {
  return read(std::span<const ReadTarget>(targets.begin(), targets.size()));
}

ReadResult ListReader::read(std::span<const ReadTarget> targets) {
  std::size_t total = 0;
  for (const ReadTarget& t : targets) total += t.count();

  std::size_t ti = 0;  // target of the next item
  std::size_t ei = 0;  // element of that target
  auto current = [&]() -> const ReadTarget& {
    while (ei >= targets[ti].count()) {
      ++ti;
      ei = 0;
    }
    return targets[ti];
  };
  if (!next_line()) return total == 0 ? end_of_file("a line", 0) : end_of_file(kind_name(current().kind()), 1);

  std::size_t done = 0;  // items given a value or passed over
  // The separator rules of the Fortran runtime the files were written for. Blanks around one comma make a single
  // separator; a second comma, or a comma first on the first line of the record, makes a null value. A comma
  // that opens a line after the line end of a value goes with that line end (alone on its line it is passed
  // over, and lines of such commas with it), while a semicolon there makes a null value.
  bool after_comma = true;     // a comma now makes a null value
  bool after_line_end = false; // a line end since the last value or comma
  bool at_start = true;        // still on the first line of the record, nothing taken
  bool slash = false;
  Value value;
  while (done < total && !slash) {
    const std::size_t item = done + 1;

    bool null = false;
    for (;;) {
      skip_blanks();
      if (at_line_end()) {
        if (!next_line()) return end_of_file(kind_name(current().kind()), item);
        if (at_start) after_comma = false;
        at_start = false;
        if (!after_comma) after_line_end = true;
        continue;
      }
      const char c = line_[pos_];
      if (c == ',' && after_line_end) {
        ++pos_;
        skip_blanks();
        if (!at_line_end()) {
          after_line_end = false;
          after_comma = true;
        }
        continue;
      }
      if (is_comma(c)) {
        ++pos_;
        at_start = false;
        if (after_comma || after_line_end) null = true;
        after_comma = true;
        after_line_end = false;
        if (null) break;
        continue;
      }
      if (c == '/') {
        ++pos_;
        slash = true;
      }
      break;
    }
    if (slash) break;
    if (null) {
      current();
      ++ei;
      ++done;
      continue;
    }

    const std::size_t value_begin = pos_;
    auto whole_value = [&] {
      std::size_t end = value_begin;
      while (end < line_.size() && !ends_value(line_[end])) ++end;
      return std::string_view(line_).substr(value_begin, end - value_begin);
    };

    // A repeat count: digits and a star. "r*" alone stands for r null values.
    long long repeat = 1;
    std::size_t star = pos_;
    while (star < line_.size() && is_digit(line_[star])) ++star;
    const bool repeated = star > pos_ && star < line_.size() && line_[star] == '*';
    if (repeated) {
      constexpr long long kMaxRepeat = std::numeric_limits<int32_t>::max();
      repeat = 0;
      for (std::size_t k = pos_; k < star && repeat <= kMaxRepeat; ++k) repeat = repeat * 10 + (line_[k] - '0');
      if (repeat == 0 || repeat > kMaxRepeat) {
        return failure("a repeat count of 1 to 2147483647", item, shown(whole_value()));
      }
      pos_ = star + 1;
    }
    if (repeated && (at_line_end() || ends_value(line_[pos_]))) {
      value = {Value::kNull, {}};
    } else if (ReadResult r = take_value(current(), item, value); !r) {
      return r;
    }

    at_start = false;
    after_comma = false;
    after_line_end = false;
    skip_blanks();
    if (!at_line_end()) {
      if (is_comma(line_[pos_])) {
        ++pos_;
        after_comma = true;
      } else if (line_[pos_] == '/') {
        ++pos_;
        slash = true;
      }
    }

    // A repeat count beyond the remaining items is cut to them. A repeated value fills only items of the kind
    // it started on, as the Fortran runtime requires.
    const ReadTarget::Kind repeat_kind = current().kind();
    for (long long n = 0; n < repeat && done < total; ++n) {
      const ReadTarget& t = current();
      const std::size_t at = done + 1;
      if (value.kind != Value::kNull) {
        auto found = [&] { return shown(value.text, value.kind == Value::kQuoted); };
        if (t.kind() != repeat_kind) {
          return failure(kind_name(t.kind()), at, cat({found(), " repeated from ", kind_name(repeat_kind), " item"}));
        }
        switch (t.kind()) {
          case ReadTarget::Kind::kInteger: {
            const IntegerParse p = value.kind == Value::kWord ? parse_integer(value.text, t.integer(ei))
                                                              : IntegerParse::kBad;
            if (p == IntegerParse::kRange) {
              return failure("an integer of -2147483648 to 2147483647", at, found());
            }
            if (p == IntegerParse::kBad) {
              return failure("an integer", at, found());
            }
            break;
          }
          case ReadTarget::Kind::kReal: {
            const RealParse p = value.kind == Value::kWord ? parse_real(value.text, number_, t.real(ei), range_)
                                                           : RealParse::kBad;
            if (p == RealParse::kRange) {
              return failure("a finite real of at most 1E+30 in magnitude", at, found());
            }
            if (p == RealParse::kBad) {
              return failure("a real", at, found());
            }
            break;
          }
          case ReadTarget::Kind::kText:
            store_text(t.text(), value.text, t.width());
            break;
        }
      }
      ++ei;
      ++done;
    }
  }
  return {ReadResult::kOk, line_number(), {}};
}

ReadResult ListReader::read_text(std::string& text, int width) {
  if (!next_line()) return end_of_file("a line of text", 0);
  store_text(text, line_, width);
  return {ReadResult::kOk, line_number(), {}};
}

ReadResult ListReader::read_words(std::span<std::string> words, int word_width) {
  if (!next_line()) return end_of_file("a line of text", 0);
  const std::size_t w = word_width > 0 ? static_cast<std::size_t>(word_width) : 0;
  const std::string_view line(line_);
  for (std::size_t k = 0; k < words.size(); ++k) {
    const std::size_t begin = std::min(k * w, line.size());
    store_text(words[k], line.substr(begin, w), word_width);
  }
  return {ReadResult::kOk, line_number(), {}};
}

bool read_real(std::string_view text, double& out, RealRange range) {
  std::string buffer;
  return parse_real(text, buffer, out, range) == RealParse::kOk;
}

}  // namespace quorl
