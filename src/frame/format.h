// Fortran-style record layouts and list-directed output.
//
// The engine's report and data files are specified as records written with Fortran edit descriptors. The
// numbers must come out character for character as the Fortran run-time of the reference compiler prints them
// (correct rounding of the exact binary value, asterisks on overflow, its own choice between fixed and exponent
// form for G), so the conversion is done here by hand on top of std::to_chars and never depends on the locale.
//
// A layout is parsed once (call sites keep it as a function-local `static const Layout`), then applied to any
// number of item lists. Nothing here holds mutable state: layouts are immutable after construction and every
// call works on its own output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorl {

class FileLayer;

// One output item: an integer, a real or a text. A text item refers to the caller's characters, which must
// outlive the formatting call.
class FmtArg {
 public:
  enum class Kind : std::uint8_t { kInt32, kInt64, kReal, kText };

  FmtArg(std::int32_t v) : kind_(Kind::kInt32), int_(v) {}     // NOLINT(google-explicit-constructor)
  FmtArg(std::int64_t v) : kind_(Kind::kInt64), int_(v) {}     // NOLINT(google-explicit-constructor)
  FmtArg(double v) : kind_(Kind::kReal), real_(v) {}           // NOLINT(google-explicit-constructor)
  FmtArg(std::string_view v) : kind_(Kind::kText), text_(v) {}  // NOLINT(google-explicit-constructor)
  FmtArg(const char* v) : kind_(Kind::kText), text_(v) {}       // NOLINT(google-explicit-constructor)
  FmtArg(const std::string& v) : kind_(Kind::kText), text_(v) {}  // NOLINT(google-explicit-constructor)

  Kind kind() const { return kind_; }
  bool is_integer() const { return kind_ == Kind::kInt32 || kind_ == Kind::kInt64; }
  bool is_real() const { return kind_ == Kind::kReal; }
  bool is_text() const { return kind_ == Kind::kText; }
  std::int64_t integer() const { return int_; }
  double real() const { return real_; }
  std::string_view text() const { return text_; }

 private:
  Kind kind_;
  union {
    std::int64_t int_;
    double real_;
  };
  std::string_view text_;
};

// One parsed element of a layout. Groups are kept flat: a group's opening element links to its closing one and
// back, so applying a layout needs no recursion.
struct LayoutOp {
  enum class Code : std::uint8_t {
    kInteger,   // Iw, Iw.m
    kFixed,     // Fw.d
    kExponent,  // Ew.d, Ew.dEe, Dw.d (letter in `letter`)
    kScientific,  // ESw.d, ESw.dEe
    kGeneral,   // Gw.d, Gw.dEe
    kText,      // Aw, A
    kLogical,   // Lw
    kSkip,      // nX
    kTab,       // Tn
    kTabRight,  // TRn
    kTabLeft,   // TLn
    kLiteral,   // 'text', "text", nHtext
    kSlash,     // /
    kColon,     // :
    kKeepOpen,  // \ or $
    kScale,     // kP
    kGroup,     // n( ... the repeat count is `repeat`, `link` the index of the matching kGroupEnd
    kGroupEnd,  // )
  };
  Code code = Code::kLiteral;
  char letter = 'E';
  std::int32_t repeat = 1;
  std::int32_t w = -1;  // -1 when not given (A)
  std::int32_t d = -1;  // decimals; minimum digits of I; -1 when not given
  std::int32_t e = -1;  // exponent digits; -1 when not given
  std::int32_t link = 0;  // literal: offset in the literal pool; group: partner; position edits: n; scale: k
  std::int32_t length = 0;  // literal length

  bool is_data() const {
    return code == Code::kInteger || code == Code::kFixed || code == Code::kExponent || code == Code::kScientific ||
           code == Code::kGeneral || code == Code::kText || code == Code::kLogical;
  }
};

// A record layout as quoted in Fortran, e.g. "(/,/,9X,'CURVE NUMBER              =',I5)". A malformed text is a
// programming error: it asserts in the checked build; otherwise the part before the fault is used.
class Layout {
 public:
  explicit Layout(std::string_view text);

  bool valid() const { return valid_; }
  const std::vector<LayoutOp>& ops() const { return ops_; }
  std::string_view literal(const LayoutOp& op) const {
    return std::string_view(literals_).substr(static_cast<std::size_t>(op.link), static_cast<std::size_t>(op.length));
  }
  // Where format reversion restarts: the last group at the outer level, else the first element.
  std::size_t reversion_start() const { return reversion_; }
  // False when the part reused by reversion has no data edit (reusing it could never consume an item).
  bool reversion_has_data() const { return reversion_has_data_; }

 private:
  std::vector<LayoutOp> ops_;
  std::string literals_;
  std::size_t reversion_ = 0;
  bool reversion_has_data_ = false;
  bool valid_ = true;
};

// Formats the items by the layout. Every finished line ends with '\n'; a layout that reaches a backslash (or $)
// leaves its last line open. Output stops at the first data edit with no item left, or at a colon when the items
// are used up; more items than data edits start a new line and reuse the layout from its reversion point.
std::string format(const Layout& layout, std::span<const FmtArg> args);
std::string format(const Layout& layout, std::initializer_list<FmtArg> args = {});
void write_record(FileLayer& files, int channel, const Layout& layout, std::initializer_list<FmtArg> args = {});
void write_record(FileLayer& files, int channel, const Layout& layout, std::span<const FmtArg> args);

// List-directed output as the reference run-time writes it: each item preceded by one blank (except a text right
// after a text), integers right-aligned in 11 columns (20 for 64-bit ones), reals in the 25-column default form
// with 17 significant digits, texts as they stand; then '\n'. No items give an empty line.
std::string list_directed(std::span<const FmtArg> args);
std::string list_directed(std::initializer_list<FmtArg> args);
void write_list(FileLayer& files, int channel, std::initializer_list<FmtArg> args);
void write_list(FileLayer& files, int channel, std::span<const FmtArg> args);

// The number edits on their own, for writers that choose the edit per value. Each appends exactly w characters
// (the shortest form when w is 0), or w asterisks when the value does not fit. `scale` is the kP factor.
void append_integer(std::string& out, int w, int m, std::int64_t n);             // Iw.m (m < 0: no minimum)
void append_fixed(std::string& out, int w, int d, double x, int scale = 0);     // Fw.d
void append_exponent(std::string& out, int w, int d, int e, double x, int scale = 0, char letter = 'E');  // Ew.dEe
void append_general(std::string& out, int w, int d, int e, double x, int scale = 0);                     // Gw.dEe

// Same edits into a caller's character array of at least kMaxField characters; returns the length written.
inline constexpr std::size_t kMaxField = 1024;
std::size_t put_integer(char* out, int w, int m, std::int64_t n);
std::size_t put_fixed(char* out, int w, int d, double x, int scale = 0);
std::size_t put_exponent(char* out, int w, int d, int e, double x, int scale = 0, char letter = 'E');
std::size_t put_general(char* out, int w, int d, int e, double x, int scale = 0);

}  // namespace quorl
