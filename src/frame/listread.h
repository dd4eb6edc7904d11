// Reader of the input data file: list-directed (free-format) records and whole lines of fixed-format text.
//
// A list-directed read takes values separated by blanks, tabs, commas or line ends, the way the Fortran runtime
// the input files were written for reads them: r*v repeats a value, r* and an empty value between commas leave
// their items unchanged, a slash ends the record early, texts are quoted with ' or " or are single words. Every
// read starts on a new line and skips what its last line holds beyond the values it takes, so a record is
// normally one line, and lines read whole as text (titles, case names) can sit between records.
//
// Numbers are converted without the process locale: a comma-decimal locale of the host does not change what a
// file means. A real must be finite and at most kMaxRealMagnitude in magnitude (below).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "frame/check.h"
#include "frame/files.h"

namespace quorl {

// The largest magnitude a real may have. No quantity of an input file in any of its unit systems comes near it,
// and products of several such values still stay far from the range of a double, so a value that passes cannot
// overflow the conversions and sums of a run; a larger one is a typing or file fault.
inline constexpr double kMaxRealMagnitude = 1e30;

// A text item of a fixed width: the value is stored cut to the width or padded with blanks to it.
struct TextTarget {
  std::string* text;
  int width;
};

// One item of a read. A span stands for as many items as it has elements.
class ReadTarget {
 public:
  enum class Kind { kInteger, kReal, kText };

  // Implicit, so that a read lists its items as they are: reader.read({count, depth, TextTarget{&name, 80}}).
  ReadTarget(int32_t& value) : kind_(Kind::kInteger), data_(&value), count_(1) {}
  ReadTarget(double& value) : kind_(Kind::kReal), data_(&value), count_(1) {}
  ReadTarget(TextTarget text) : kind_(Kind::kText), data_(text.text), count_(1), width_(text.width) {
    QUORL_ASSERT(text.text != nullptr);
  }
  ReadTarget(std::span<int32_t> values) : kind_(Kind::kInteger), data_(values.data()), count_(values.size()) {}
  ReadTarget(std::span<double> values) : kind_(Kind::kReal), data_(values.data()), count_(values.size()) {}

  Kind kind() const { return kind_; }
  std::size_t count() const { return count_; }
  int32_t& integer(std::size_t i) const { return static_cast<int32_t*>(data_)[i]; }
  double& real(std::size_t i) const { return static_cast<double*>(data_)[i]; }
  std::string& text() const { return *static_cast<std::string*>(data_); }
  int width() const { return width_; }

 private:
  Kind kind_;
  void* data_;
  std::size_t count_;
  int width_ = 0;
};

struct ReadResult {
  enum Kind { kOk, kEnd, kError } kind = kOk;
  int line = 0;          // line of the file where the read ended or failed
  std::string message;   // for kEnd and kError: what was expected and what was found, with the line number
  explicit operator bool() const { return kind == kOk; }
};

// Which reals a reader takes. Files written by people (the input data file, the plate input) hold quantities:
// finite and at most kMaxRealMagnitude. Files the engine writes and reads back itself (the point files) hold
// whatever it computed, so they are read as the Fortran runtime reads: inf, infinity, nan and nan(...) in either
// case, and a magnitude beyond the range of a double as an infinity.
enum class RealRange { kQuantities, kAnyDouble };

// One real written as a list-directed value or a fixed-format field holds it (blanks trimmed by the caller):
// the forms and the range of a ListReader's reads. False for anything else.
bool read_real(std::string_view text, double& out, RealRange range);

class ListReader {
 public:
  ListReader(FileLayer& files, int channel, RealRange range = RealRange::kQuantities);

  // One list-directed read: starts on the next line of the file and takes as many values as the targets hold,
  // continuing onto the following lines when a line holds fewer; the rest of its last line is skipped. A read
  // without targets skips one line. On an error the items before the bad value keep what they were given.
  ReadResult read(std::initializer_list<ReadTarget> targets);
  ReadResult read(std::span<const ReadTarget> targets);

  // A whole line as fixed-format text: its first `width` characters, padded with blanks.
  ReadResult read_text(std::string& text, int width);
  // words.size() texts of `word_width` characters side by side on one line, each padded with blanks.
  ReadResult read_words(std::span<std::string> words, int word_width);

  int line_number() const;  // the last line consumed (0 before the first)

 private:
  struct Value;

  bool next_line();
  bool at_line_end() const { return pos_ >= line_.size(); }
  void skip_blanks();
  ReadResult take_value(const ReadTarget& target, std::size_t item, Value& value);
  // "after line 7: expected a real for item 3, found the end of the file" (no item when `item` is 0)
  ReadResult end_of_file(std::string_view expected, std::size_t item) const;
  // "line 7: expected an integer for item 3, found '1.5'"
  ReadResult failure(std::string_view expected, std::size_t item, std::string_view found) const;

  FileLayer& files_;
  int channel_;
  RealRange range_;
  std::string line_;        // the line being read
  std::size_t pos_ = 0;     // next character of line_
  std::string quoted_;      // a quoted text taken apart from its quotes (it may run over lines)
  std::string number_;      // a real rewritten for the locale-free conversion
};

}  // namespace quorl
