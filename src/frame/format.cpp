/*
 * Turns a Fortran-style layout text into a list of operations and runs that list over typed
 * arguments to build output lines. Layout's constructor parses the text once; format and
 * write_record then walk the operations, giving each data edit an argument and placing the
 * converted field on the current line through a movable column. The numeric converters write into
 * a caller's buffer of kMaxField characters, return the length without adding a terminator, and
 * fill the field with asterisks when the value does not fit. The append functions call those
 * converters directly, while list_directed picks a field by argument type and needs no layout.
 */
#include "frame/format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "frame/check.h"
#include "frame/files.h"

namespace quorl {

namespace {

// Field sizes beyond these are never meant; clamping them keeps every field inside kMaxField characters
// (the longest is F0.255 of 1e308 under 100P: 309 + 100 + 1 + 255 characters).
constexpr int kMaxNumberWidth = 255;
constexpr int kMaxScale = 100;
constexpr int kMaxExponentDigits = 9;
// The parser's stack of open groups and the stack in run_layout both have this size, so a layout
// that parsed cannot nest deeper than the run can follow.
constexpr int kMaxGroupDepth = 32;

// A negative width becomes 0, which the converters take as "as narrow as the value allows"; a
// width over 255 is cut so that padding and asterisks stay inside the caller's buffer.
int clamp_width(int w) {
  QUORL_ASSERT(w <= kMaxNumberWidth);
  return std::clamp(w, 0, kMaxNumberWidth);
}

// A field of width 0 that cannot be written still shows one asterisk, so the failure leaves a mark
// in the output.
std::size_t stars(char* out, int w) {
  const std::size_t n = static_cast<std::size_t>(std::max(w, 1));
  std::memset(out, '*', n);
  return n;
}

// Returns the count written, so callers can add it straight to their output pointer; zero or a
// negative count writes nothing.
std::size_t blanks(char* out, int n) {
  if (n <= 0) return 0;
  std::memset(out, ' ', static_cast<std::size_t>(n));
  return static_cast<std::size_t>(n);
}

// Right-aligns s in w columns (w = 0: as it stands).
std::size_t right_align(char* out, int w, const char* s, std::size_t len) {
  std::size_t lead = 0;
  if (w > 0 && static_cast<std::size_t>(w) > len) lead = blanks(out, w - static_cast<int>(len));
  std::memmove(out + lead, s, len);
  return lead + len;
}

// Infinity and NaN as the reference run-time writes them in a real field: the longest form that fits.
std::size_t put_special(char* out, int w, double x) {
  // The sign of a NaN is dropped. Width 0 takes the short forms: -Infinity needs w >= 9, so w = 8
  // gives four blanks and "-Inf", w = 0 gives "-Inf", and w = 3 gives three asterisks.
  const bool nan = std::isnan(x);
  const bool neg = !nan && std::signbit(x);
  const char* s = nullptr;
  if (nan) {
    if (w == 0 || w >= 3) s = "NaN";
  } else if (neg) {
    s = w >= 9 ? "-Infinity" : ((w == 0 || w >= 4) ? "-Inf" : nullptr);
  } else {
    s = w >= 8 ? "Infinity" : ((w == 0 || w >= 3) ? "Inf" : nullptr);
  }
  if (s == nullptr) return stars(out, w);
  return right_align(out, w, s, std::strlen(s));
}

// 10^n by repeated multiplication, as the run-time computes the thresholds of the G edit.
double repeated_power_of_ten(int n) {
  // The rounding errors of the repeated products are wanted here, since general_field must
  // reproduce the same thresholds; the table of nearest doubles below would shift some of them. A
  // negative n takes the reciprocal of the whole product, so n = -1 is 1.0 / 10.0.
  double r = 1.0;
  for (int i = 0; i < (n >= 0 ? n : -n); ++i) r *= 10.0;
  return n >= 0 ? r : 1.0 / r;
}

// 10^n for 0 <= n <= 308, the nearest doubles.
double power_of_ten(int n) {
  // Filled once, on first use, by parsing "1e0" to "1e308", because from_chars rounds correctly
  // where repeated multiplication would drift. The index is not checked, so callers must keep n
  // within 0 to 308.
  static const std::array<double, 309> kTable = [] {
    std::array<double, 309> t{};
    for (int i = 0; i <= 308; ++i) {
      char text[8] = {'1', 'e'};
      char* end = std::to_chars(text + 2, text + sizeof text, i).ptr;
      std::from_chars(text, end, t[static_cast<std::size_t>(i)]);
    }
    return t;
  }();
  return kTable[static_cast<std::size_t>(n)];
}

// Fw.d under kP; `overflow` tells the G edit that the field was filled with asterisks.
std::size_t fixed_field(char* out, int w, int d, double x, int scale, bool& overflow) {
  overflow = false;
  if (!std::isfinite(x)) return put_special(out, w, x);
  const bool neg = std::signbit(x);
  double ax = std::fabs(x);
  // The scale is applied by moving the decimal point in the text, not by multiplying, so no binary
  // error creeps in. With x = 1.5, d = 2 and scale = 1, prec is 3, the digits are "1.500", and
  // taking the last two as the fraction gives "15.00".
  int prec = d + scale;
  if (prec < 0) {
    // The decimal shift would round left of the point; a shifted binary value is close enough for a layout
    // nobody writes.
    ax *= repeated_power_of_ten(scale);
    prec = d;
    scale = 0;
  }
  // Values whose integer part alone is wider than the field need no conversion.
  const int limit = w - scale;
  // The printed value is ax times 10^scale, so it has more than w integer digits once ax reaches
  // 10^(w - scale): with w = 5 and no scale, 100000 already fails. Outside 0 to 308 the table has
  // no entry and the length test further down decides.
  if (w > 0 && limit >= 0 && limit <= 308 && ax >= power_of_ten(limit)) {
    overflow = true;
    return stars(out, w);
  }
  char digits[kMaxField];
  const auto res = std::to_chars(digits, digits + sizeof digits, ax, std::chars_format::fixed, prec);
  if (res.ec != std::errc{}) {
    overflow = true;
    return stars(out, w);
  }
  // All digits without the point: the printed value times 10^d as an integer.
  char* end = res.ptr;
  // With prec = 0 to_chars writes no point, so there is nothing to remove. Otherwise the fraction
  // moves one place left over the point and the end shrinks by one.
  if (prec > 0) {
    char* point = end - prec - 1;
    std::memmove(point, point + 1, static_cast<std::size_t>(prec));
    --end;
  }
  const std::size_t n = static_cast<std::size_t>(end - digits);
  const std::size_t ud = static_cast<std::size_t>(d);
  // Integer part without leading zeros; fraction the last d digits (zero-filled on the left when short).
  const char* int_begin = digits;
  // With no more than d digits there is no integer part at all. For x = 0.4, d = 3 and scale = -2
  // the digits are "04", so the fraction takes both and one zero is added in front: "004".
  const char* int_end = n > ud ? end - d : digits;
  while (int_begin < int_end && *int_begin == '0') ++int_begin;
  const std::size_t int_len = static_cast<std::size_t>(int_end - int_begin);
  const std::size_t frac_have = std::min(n, ud);

  // Without this zero a value below one under d = 0 would print as a bare point; it is therefore
  // counted as required, and the field overflows if it does not fit.
  const bool zero_needed = int_len == 0 && d == 0;
  const bool zero_optional = int_len == 0 && d > 0;
  std::size_t len = (neg ? 1 : 0) + int_len + (zero_needed ? 1 : 0) + 1 + ud;
  bool with_zero = zero_needed;
  // The zero before the point is written only when a given width has room for it: 0.25 is "0.25"
  // in F4.2, but ".25" in F3.2 and in F0.2.
  if (zero_optional && w > 0 && len + 1 <= static_cast<std::size_t>(w)) {
    with_zero = true;
    ++len;
  }
  // Catches what the early test lets through, such as 9.99 in F3.1: it is below 1000, but rounds
  // to "10.0", which needs four columns.
  if (w > 0 && len > static_cast<std::size_t>(w)) {
    overflow = true;
    return stars(out, w);
  }
  char* p = out + ((w > 0) ? blanks(out, w - static_cast<int>(len)) : 0);
  // The sign comes from the sign bit of x, not from the rounded digits, so -0.001 in F5.2 prints
  // as "-0.00".
  if (neg) *p++ = '-';
  if (with_zero) *p++ = '0';
  std::memcpy(p, int_begin, int_len);
  p += int_len;
  *p++ = '.';
  const std::size_t frac_zeros = ud - frac_have;
  std::memset(p, '0', frac_zeros);
  p += frac_zeros;
  std::memcpy(p, end - frac_have, frac_have);
  p += frac_have;
  return static_cast<std::size_t>(p - out);
}

// Two or three exponent digits without a width of its own, e digits with one; false when it does not fit.
bool exponent_text(char* out, std::size_t& len, int ex, int e, int w, char letter) {
  const unsigned a = static_cast<unsigned>(ex < 0 ? -ex : ex);
  char digits[16];
  const auto res = std::to_chars(digits, digits + sizeof digits, a);
  const std::size_t nd = static_cast<std::size_t>(res.ptr - digits);
  std::size_t width = 0;
  bool with_letter = true;
  if (e > 0) {
    // An explicit exponent width is strict: too many digits fail the whole field, and a smaller
    // exponent is zero-filled, so e = 3 writes 5 as "E+005".
    if (nd > static_cast<std::size_t>(e)) return false;
    width = static_cast<std::size_t>(e);
  } else if (w == 0) {
    width = nd;
  } else if (a <= 99) {
    width = 2;
  } else if (a <= 999) {
    width = 3;
    // Both default forms take four characters, "E+05" and "+123", so the mantissa keeps its column
    // whichever is used.
    with_letter = false;  // the letter gives way to the third digit
  } else {
    return false;
  }
  char* p = out;
  if (with_letter) *p++ = letter;
  *p++ = ex < 0 ? '-' : '+';
  std::memset(p, '0', width - nd);
  p += width - nd;
  std::memcpy(p, digits, nd);
  p += nd;
  len = static_cast<std::size_t>(p - out);
  return true;
}

// Takes the decimal digits from to_chars in scientific form and lays them out again around the
// point. The scale k moves the point and the exponent makes up for it: 1234.0 with d = 4 is
// "0.1234E+04" under k = 0 and "1.2340E+03" under k = 1.
std::size_t exponent_field(char* out, int w, int d, int e, double x, int k, char letter) {
  if (!std::isfinite(x)) return put_special(out, w, x);
  // The run-time rejects a scale factor outside -d < k < d+2.
  if (k <= -d || k > d + 1) {
    // Beyond these bounds the digit counts below would go wrong: k <= -d leaves no significant
    // digit, and k > d + 1 would ask for more digits before the point than there are.
    QUORL_ASSERT(k > -d && k <= d + 1);
    return stars(out, w);
  }
  const bool neg = std::signbit(x);
  const double ax = std::fabs(x);
  // A positive k puts k digits before the point and d + 1 - k after it, one significant digit more
  // than k = 0. A negative k spends -k of the d places on zeros after the point.
  const int sig = k > 0 ? d + 1 : d + k;
  char digits[kMaxField];
  int ex = 0;  // printed exponent
  // Zero keeps the exponent 0; the formula used for other values would give it an exponent of 1
  // under k = 0.
  if (ax == 0.0) {
    std::memset(digits, '0', static_cast<std::size_t>(sig));
  } else {
    char buf[kMaxField];
    const auto res = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, sig - 1);
    if (res.ec != std::errc{}) return stars(out, w);
    // "d.ddde+XX" or "de+XX"
    const char* epos = static_cast<const char*>(std::memchr(buf, 'e', static_cast<std::size_t>(res.ptr - buf)));
    digits[0] = buf[0];
    if (sig > 1) std::memcpy(digits + 1, buf + 2, static_cast<std::size_t>(sig - 1));
    int e10 = 0;
    const char* q = epos + 1;
    // from_chars accepts a minus sign but not a plus sign, so the plus has to be stepped over.
    if (*q == '+') ++q;
    std::from_chars(q, res.ptr, e10);
    // to_chars puts one digit before the point, while this field puts k there, so the exponent
    // changes by 1 - k: 1.234e+03 becomes 0.1234E+04 for k = 0.
    ex = e10 + 1 - k;
  }
  char exp_buf[32];
  std::size_t exp_len = 0;
  if (!exponent_text(exp_buf, exp_len, ex, e, w, letter)) return stars(out, w);

  const std::size_t us = static_cast<std::size_t>(sig);
  std::size_t mant_len = 0;
  bool zero_optional = false;
  if (k > 0) {
    mant_len = us + 1;
  } else {
    mant_len = 1 + static_cast<std::size_t>(-k) + us;  // ".", -k zeros, the digits
    zero_optional = true;
  }
  std::size_t len = (neg ? 1 : 0) + mant_len + exp_len;
  bool with_zero = false;
  // Unlike in the fixed form, width 0 gets the leading zero here. For a positive value with d = 3,
  // a width of 8 gives ".123E+04" and 9 gives "0.123E+04".
  if (zero_optional && (w == 0 || len + 1 <= static_cast<std::size_t>(w))) {
    with_zero = true;
    ++len;
  }
  if (w > 0 && len > static_cast<std::size_t>(w)) return stars(out, w);
  char* p = out + ((w > 0) ? blanks(out, w - static_cast<int>(len)) : 0);
  if (neg) *p++ = '-';
  if (k > 0) {
    std::memcpy(p, digits, static_cast<std::size_t>(k));
    p += k;
    *p++ = '.';
    std::memcpy(p, digits + k, us - static_cast<std::size_t>(k));
    p += us - static_cast<std::size_t>(k);
  } else {
    if (with_zero) *p++ = '0';
    *p++ = '.';
    std::memset(p, '0', static_cast<std::size_t>(-k));
    p += -k;
    std::memcpy(p, digits, us);
    p += us;
  }
  std::memcpy(p, exp_buf, exp_len);
  p += exp_len;
  return static_cast<std::size_t>(p - out);
}

// The G edit as the reference run-time decides it: the thresholds 10^n (1 - 0.5/10^d) are computed in double
// precision and compared with the binary value, so the choice of form follows that arithmetic rather than the
// decimal rounding (G12.4 of 9.9995, stored just below it, prints as 10.00). `comp_d` takes one digit from the
// exponent form, as list-directed output does.
std::size_t general_field(char* out, int w, int d, int e, double x, int scale, int comp_d) {
  if (!std::isfinite(x)) return put_special(out, w, x);
  const double m = std::fabs(x);
  const double r = 0.5;
  const double exp_d = repeated_power_of_ten(d);
  const double r_sc = 1.0 - r / exp_d;
  // These are the values that d digits cannot show without an exponent. For d = 4 they are nonzero
  // magnitudes below about 0.099995 and those from 9999.5 up, which would round to 10000.
  if ((m > 0.0 && (m < 0.1 * r_sc || r >= exp_d - m)) || d == 0) {
    return exponent_field(out, w, d - comp_d, e, x, scale, 'E');
  }
  int mid = 0;
  int low = 0;
  int high = d + 1;
  int lbound = 0;
  int ubound = d + 1;
  // Binary search for the decade of m among the thresholds 10^(mid-1) * r_sc; mid ends on the
  // first threshold above m, and a value equal to a threshold belongs to the decade above it. For
  // d = 4 and m = 12.5, mid goes 2, 4, 3 and stops, since m lies between about 9.9995 and 99.995.
  while (low <= high) {
    mid = (low + high) / 2;
    const double t = repeated_power_of_ten(mid - 1) * r_sc;
    if (m < t) {
      ubound = mid;
      if (ubound == lbound + 1) break;
      high = mid - 1;
    } else if (m > t) {
      lbound = mid;
      if (ubound == lbound + 1) {
        ++mid;
        break;
      }
      low = mid + 1;
    } else {
      ++mid;
      break;
    }
  }
  // The fixed form leaves blank the columns an exponent would take, four for "E+05" or e + 2 for
  // an explicit width, so both forms line up in a column of output.
  int npad = e <= 0 ? 4 : e + 2;
  if (w == 0) npad = 0;
  // At least one column stays for the number. For w = 0 this step gives -1, which the next line
  // brings back to 0.
  if (npad >= w) npad = w - 1;
  if (npad < 0) npad = 0;
  // Keeps d significant digits in total: 12.5 with d = 4 and mid = 3 gets two decimals, "12.50".
  // Zero lies below all thresholds, so the search says nothing useful about it and it gets d - 1
  // decimals.
  const int fd = m == 0.0 ? d - 1 : d + 1 - mid;
  bool overflow = false;
  const int fw = w - npad;
  std::size_t n = 0;
  if (fd < 0 || (w > 0 && fw <= 0)) {
    overflow = true;
  } else {
    // The scale factor is passed as 0 because it acts only on the exponent form of this edit.
    n = fixed_field(out, fw, fd, x, 0, overflow);
  }
  // fixed_field has filled only the narrower fw columns, so the asterisks are written again over
  // the full width.
  if (overflow) return stars(out, w);
  return n + blanks(out + n, npad);
}

// ---- Parsing -----------------------------------------------------------------------------------------------

class Parser {
 public:
  Parser(std::string_view text, std::vector<LayoutOp>& ops, std::string& literals)
      : s_(text), ops_(ops), literals_(literals) {}

  // Returns false at the first fault; `reversion` gets the last outer-level group.
  bool parse(std::size_t& reversion) {
    // Commas are skipped wherever they stand between edits, so they are optional and may repeat.
    // On a fault the operations read so far stay in ops_, possibly with groups still open, and the
    // caller has to close them.
    if (peek() != '(') return false;
    ++i_;
    std::size_t depth = 0;
    std::array<std::size_t, kMaxGroupDepth> open{};
    for (;;) {
      int c = peek();
      if (c < 0) return false;
      if (c == ',') {
        ++i_;
        continue;
      }
      if (c == ')') {
        ++i_;
        // This parenthesis closes the whole layout, and only blanks may follow it.
        if (depth == 0) return peek() < 0;
        const std::size_t begin = open[--depth];
        LayoutOp end;
        end.code = LayoutOp::Code::kGroupEnd;
        end.link = static_cast<std::int32_t>(begin);
        // The two ends of a group point at each other. The opening entry can be completed only
        // now, because the index of its end was not known when it was pushed.
        ops_[begin].link = static_cast<std::int32_t>(ops_.size());
        ops_.push_back(end);
        continue;
      }
      if (c == '/') {
        ++i_;
        push_simple(LayoutOp::Code::kSlash, 1);
        continue;
      }
      if (c == ':') {
        ++i_;
        push_simple(LayoutOp::Code::kColon, 1);
        continue;
      }
      if (c == '\\' || c == '$') {
        ++i_;
        push_simple(LayoutOp::Code::kKeepOpen, 1);
        continue;
      }
      if (c == '\'' || c == '"') {
        if (!quoted(static_cast<char>(c))) return false;
        continue;
      }
      bool negative = false;
      // A sign is of use only to P. Repeat counts that come out zero or negative are refused
      // below, and a negative X is kept but moves nothing when the layout runs.
      if (c == '-' || c == '+') {
        negative = c == '-';
        ++i_;
      }
      int n = 0;
      const bool has_n = number(n);
      if (negative) n = -n;
      c = peek();
      if (c < 0) return false;
      ++i_;
      switch (c) {
        case 'P': {
          if (!has_n) return false;
          LayoutOp op;
          op.code = LayoutOp::Code::kScale;
          op.link = std::clamp(n, -kMaxScale, kMaxScale);
          ops_.push_back(op);
          continue;
        }
        case 'X':
          push_position(LayoutOp::Code::kSkip, has_n ? n : 1);
          continue;
        case 'H':
          // The count says how many raw characters follow the H, so quotes, parentheses and blanks
          // among them are plain text: 5HA (b) prints "A (b)". The bound is checked first because
          // the count comes from the text.
          if (!has_n || n <= 0 || i_ + static_cast<std::size_t>(n) > s_.size()) return false;
          push_literal(s_.substr(i_, static_cast<std::size_t>(n)));
          i_ += static_cast<std::size_t>(n);
          continue;
        case '/':
          if (!has_n || n <= 0) return false;
          push_simple(LayoutOp::Code::kSlash, n);
          continue;
        case '(': {
          if (has_n && n <= 0) return false;
          if (depth == kMaxGroupDepth) return false;
          // Nested groups do not count. If the layout has no inner group at all, reversion keeps
          // the caller's 0 and reuse starts at the first operation.
          if (depth == 0) reversion = ops_.size();
          open[depth++] = ops_.size();
          LayoutOp op;
          op.code = LayoutOp::Code::kGroup;
          op.repeat = has_n ? n : 1;
          ops_.push_back(op);
          continue;
        }
        case 'T': {
          LayoutOp::Code code = LayoutOp::Code::kTab;
          const int t = peek();
          if (t == 'L' || t == 'R') {
            ++i_;
            code = t == 'L' ? LayoutOp::Code::kTabLeft : LayoutOp::Code::kTabRight;
          }
          int pos = 0;
          // The number belongs after T, TL or TR, so a repeat count in front is a fault, and so is
          // a missing position.
          if (has_n || !number(pos)) return false;
          push_position(code, pos);
          continue;
        }
        default:
          break;
      }
      if (has_n && n <= 0) return false;
      if (!data_edit(c, has_n ? n : 1)) return false;
    }
  }

 private:
  // Skips blanks and returns the next character in upper case without consuming it, or -1 at the
  // end. It moves i_ onto that character, so a following ++i_ consumes just that one. Literal text
  // must be read from s_ directly, as this would lose its blanks and case.
  int peek() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    if (i_ >= s_.size()) return -1;
    const char c = s_[i_];
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
  }

  bool number(int& v) {
    bool any = false;
    long long acc = 0;
    for (;;) {
      const int c = peek();
      if (c < '0' || c > '9') break;
      // Capping at each digit keeps a long run of digits from overflowing. As peek skips blanks,
      // "1 2" reads as 12.
      acc = std::min(acc * 10 + (c - '0'), 1000000LL);
      any = true;
      ++i_;
    }
    v = static_cast<int>(acc);
    return any;
  }

  void push_simple(LayoutOp::Code code, int repeat) {
    LayoutOp op;
    op.code = code;
    op.repeat = repeat;
    ops_.push_back(op);
  }

  void push_position(LayoutOp::Code code, int n) {
    LayoutOp op;
    op.code = code;
    op.link = n;
    ops_.push_back(op);
  }

  void push_literal(std::string_view text) {
    LayoutOp op;
    op.code = LayoutOp::Code::kLiteral;
    // Stores an offset into the shared string rather than a view, since later appends may move the
    // string's memory.
    op.link = static_cast<std::int32_t>(literals_.size());
    op.length = static_cast<std::int32_t>(text.size());
    literals_.append(text);
    ops_.push_back(op);
  }

  bool quoted(char quote) {
    ++i_;
    std::string text;
    for (;;) {
      if (i_ >= s_.size()) return false;
      const char c = s_[i_++];
      if (c == quote) {
        // A doubled quote stands for one quote character, so 'it''s' yields it's; a single one
        // ends the literal.
        if (i_ < s_.size() && s_[i_] == quote) {
          text.push_back(quote);
          ++i_;
          continue;
        }
        break;
      }
      text.push_back(c);
    }
    push_literal(text);
    return true;
  }

  bool data_edit(int c, int repeat) {
    LayoutOp op;
    op.repeat = repeat;
    switch (c) {
      case 'I': op.code = LayoutOp::Code::kInteger; break;
      case 'F': op.code = LayoutOp::Code::kFixed; break;
      case 'D':
        op.code = LayoutOp::Code::kExponent;
        op.letter = 'D';
        break;
      case 'E':
        op.code = LayoutOp::Code::kExponent;
        if (peek() == 'S') {
          ++i_;
          op.code = LayoutOp::Code::kScientific;
        }
        break;
      case 'G': op.code = LayoutOp::Code::kGeneral; break;
      case 'A': op.code = LayoutOp::Code::kText; break;
      case 'L': op.code = LayoutOp::Code::kLogical; break;
      default: return false;
    }
    int w = 0;
    if (!number(w)) {
      // Only A may stand without a width; -1 then tells put_text to write the text at its own
      // length.
      if (op.code != LayoutOp::Code::kText) return false;
      op.w = -1;
      ops_.push_back(op);
      return true;
    }
    op.w = w;
    if (op.code == LayoutOp::Code::kText || op.code == LayoutOp::Code::kLogical) {
      ops_.push_back(op);
      return true;
    }
    if (op.code != LayoutOp::Code::kInteger) QUORL_ASSERT(w <= kMaxNumberWidth);
    if (peek() == '.') {
      ++i_;
      int d = 0;
      if (!number(d)) return false;
      op.d = d;
    } else if (op.code != LayoutOp::Code::kInteger) {
      return false;
    }
    const bool exp_form = op.code == LayoutOp::Code::kExponent || op.code == LayoutOp::Code::kScientific ||
                          op.code == LayoutOp::Code::kGeneral;
    if (exp_form && peek() == 'E') {
      // The E may be the start of the next edit instead of an exponent width, as in E12.4ES12.3.
      // When no positive number follows, the position goes back so that the main loop reads the E
      // again.
      const std::size_t save = i_;
      ++i_;
      int e = 0;
      if (number(e) && e > 0) {
        op.e = std::min(e, kMaxExponentDigits);
      } else {
        i_ = save;
      }
    }
    ops_.push_back(op);
    return true;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::vector<LayoutOp>& ops_;
  std::string& literals_;
};

// ---- Applying a layout ----------------------------------------------------------------------------------------

// The line being built at the end of `out`, with a column that X and T edits move without writing; positions
// passed over are filled with blanks only when something is written after them, so trailing skips vanish.
class Record {
 public:
  explicit Record(std::string& out) : out_(out), start_(out.size()) {}

  void place(const char* s, std::size_t n) {
    const std::size_t len = out_.size() - start_;
    if (pos_ > len) out_.append(pos_ - len, ' ');
    // len was taken before the gap was filled, so this also covers a column that lay beyond the
    // end. A column inside the line overwrites what is there and appends only the rest: after
    // "abcdef", column 2 and "XY" give "abXYef".
    if (pos_ >= len) {
      out_.append(s, n);
    } else {
      const std::size_t over = std::min(n, len - pos_);
      std::memcpy(out_.data() + start_ + pos_, s, over);
      out_.append(s + over, n - over);
    }
    pos_ += n;
  }
  void skip(std::size_t n) { pos_ += n; }
  // Writes the blanks of the skips passed over: the line stays open and the next write goes on after them.
  void settle() {
    const std::size_t len = out_.size() - start_;
    if (pos_ > len) out_.append(pos_ - len, ' ');
  }
  void tab(std::size_t column) { pos_ = column; }
  // Moving left stops at the start of the current line, so earlier lines and text already in the
  // string are out of reach.
  void back(std::size_t n) { pos_ = n > pos_ ? 0 : pos_ - n; }
  void new_line() {
    out_.push_back('\n');
    start_ = out_.size();
    pos_ = 0;
  }

 private:
  std::string& out_;
  std::size_t start_;
  std::size_t pos_ = 0;
};

// Lets a mismatched argument through with a usable value once the check has been passed: an
// integer is converted and a text becomes NaN.
double real_of(const FmtArg& a) {
  if (a.is_real()) return a.real();
  QUORL_ASSERT(a.is_real());
  if (a.is_integer()) return static_cast<double>(a.integer());
  return std::nan("");
}

// A wider field aligns the text right and a narrower one keeps its first w characters: A5 of "ab"
// is three blanks and "ab", A2 of "hello" is "he".
void put_text(Record& rec, int w, std::string_view text) {
  if (w < 0) {
    rec.place(text.data(), text.size());
  } else if (static_cast<std::size_t>(w) >= text.size()) {
    const std::size_t pad = static_cast<std::size_t>(w) - text.size();
    if (pad > 0) {
      // Leading blanks of a field are written, not merely skipped.
      char b[64];
      std::memset(b, ' ', sizeof b);
      for (std::size_t left = pad; left > 0;) {
        const std::size_t k = std::min(left, sizeof b);
        rec.place(b, k);
        left -= k;
      }
    }
    rec.place(text.data(), text.size());
  } else {
    rec.place(text.data(), static_cast<std::size_t>(w));
  }
}

// Numbers are built in buf and placed at the end; texts and logicals go to the record directly and
// return early, leaving buf unused.
void put_item(Record& rec, const LayoutOp& op, const FmtArg& a, int scale, char* buf) {
  std::size_t n = 0;
  switch (op.code) {
    case LayoutOp::Code::kInteger: {
      const int w = op.w;
      if (a.is_integer()) {
        n = put_integer(buf, w, op.d, a.integer());
      } else {
        QUORL_ASSERT(a.is_integer());
        const double x = a.is_real() ? std::trunc(a.real()) : std::nan("");
        // The bound lies just under 2^63, about 9.223e18, because converting a larger double to
        // int64 is undefined. NaN and infinity fail the finite test and give asterisks.
        if (std::isfinite(x) && std::fabs(x) < 9.2e18) {
          n = put_integer(buf, w, op.d, static_cast<std::int64_t>(x));
        } else {
          n = stars(buf, std::clamp(w, 1, kMaxNumberWidth));
        }
      }
      break;
    }
    case LayoutOp::Code::kFixed:
      n = put_fixed(buf, op.w, op.d, real_of(a), scale);
      break;
    case LayoutOp::Code::kExponent:
      n = put_exponent(buf, op.w, op.d, op.e, real_of(a), scale, op.letter);
      break;
    case LayoutOp::Code::kScientific:
      // The scale is fixed at 1, one digit before the point, whatever P factor is in force.
      n = put_exponent(buf, op.w, op.d, op.e, real_of(a), 1, 'E');
      break;
    case LayoutOp::Code::kGeneral:
      if (a.is_integer()) {
        // A minimum digit count of -1 means none, so a zero prints as "0"; a count of 0 would
        // leave the field blank.
        n = put_integer(buf, op.w, -1, a.integer());
      } else if (a.is_text()) {
        put_text(rec, op.w, a.text());
        return;
      } else {
        n = put_general(buf, op.w, op.d, op.e, a.real(), scale);
      }
      break;
    case LayoutOp::Code::kText:
      if (a.is_text()) {
        put_text(rec, op.w, a.text());
      } else {
        QUORL_ASSERT(a.is_text());
        put_text(rec, op.w, std::string_view());
      }
      return;
    case LayoutOp::Code::kLogical: {
      QUORL_ASSERT(!a.is_text());
      const bool v = a.is_integer() ? a.integer() != 0 : (a.is_real() && a.real() != 0.0);
      const std::string_view t = v ? "T" : "F";
      put_text(rec, std::max(op.w, 1), t);
      return;
    }
    default:
      return;
  }
  rec.place(buf, n);
}

// Walks the operations with an index and a stack of group counters, taking arguments in order. It
// ends when a data edit or a colon finds no argument left, or when the operations run out together
// with the arguments; literals and slashes before that point are still carried out.
void run_layout(const Layout& layout, std::span<const FmtArg> args, std::string& out) {
  const std::vector<LayoutOp>& ops = layout.ops();
  Record rec(out);
  struct Frame {
    std::size_t begin;
    std::int32_t left;
  };
  std::array<Frame, kMaxGroupDepth> stack{};
  std::size_t depth = 0;
  std::size_t next = 0;
  int scale = 0;
  bool keep_open = false;
  char buf[kMaxField];
  std::size_t i = 0;
  for (;;) {
    if (i == ops.size()) {
      if (next >= args.size()) break;
      // Items left but nothing in the reused part could take them.
      QUORL_ASSERT(layout.reversion_has_data());
      // Without a data edit in the reused part no argument would ever be consumed, and the loop
      // would go on adding lines forever.
      if (!layout.reversion_has_data()) break;
      rec.new_line();
      // The layout (I3) with the arguments 1 and 2 thus prints two lines. The scale factor is not
      // reset and stays in force in the reused part.
      i = layout.reversion_start();
      depth = 0;
      continue;
    }
    const LayoutOp& op = ops[i];
    switch (op.code) {
      case LayoutOp::Code::kGroup:
        if (depth < stack.size()) stack[depth++] = Frame{i, op.repeat};
        ++i;
        break;
      case LayoutOp::Code::kGroupEnd:
        // The counter starts at the repeat count and drops at the end of each pass: for 2(I3) it
        // goes from 2 to 1, which jumps back to just after the opening, then to 0, which leaves
        // the group.
        if (depth > 0 && --stack[depth - 1].left > 0) {
          i = stack[depth - 1].begin + 1;
        } else {
          if (depth > 0) --depth;
          ++i;
        }
        break;
      case LayoutOp::Code::kSlash:
        for (std::int32_t r = 0; r < op.repeat; ++r) rec.new_line();
        ++i;
        break;
      case LayoutOp::Code::kColon:
        if (next >= args.size()) goto done;
        ++i;
        break;
      case LayoutOp::Code::kKeepOpen:
        keep_open = true;
        // The blanks must be written now, because without a closing line break a prompt such as
        // text followed by 2X would lose them.
        rec.settle();
        ++i;
        break;
      case LayoutOp::Code::kScale:
        scale = op.link;
        ++i;
        break;
      case LayoutOp::Code::kLiteral: {
        const std::string_view t = layout.literal(op);
        rec.place(t.data(), t.size());
        ++i;
        break;
      }
      case LayoutOp::Code::kSkip:
        rec.skip(static_cast<std::size_t>(std::max(op.link, 0)));
        ++i;
        break;
      case LayoutOp::Code::kTab:
        // Layout columns count from 1 and the record's from 0, so T1 is the start of the line.
        rec.tab(static_cast<std::size_t>(std::max(op.link - 1, 0)));
        ++i;
        break;
      case LayoutOp::Code::kTabRight:
        rec.skip(static_cast<std::size_t>(std::max(op.link, 0)));
        ++i;
        break;
      case LayoutOp::Code::kTabLeft:
        rec.back(static_cast<std::size_t>(std::max(op.link, 0)));
        ++i;
        break;
      default:
        for (std::int32_t r = 0; r < op.repeat; ++r) {
          if (next >= args.size()) goto done;
          put_item(rec, op, args[next++], scale, buf);
        }
        ++i;
        break;
    }
  }
done:
  if (!keep_open) rec.new_line();
}

// The default real of list-directed output: G25.17E3 with the exponent form one digit shorter under 1P.
std::size_t list_real(char* out, double x) { return general_field(out, 25, 17, 3, x, 1, 1); }

}  // namespace

// ---- Public ------------------------------------------------------------------------------------------------------

Layout::Layout(std::string_view text) {
  Parser parser(text, ops_, literals_);
  std::size_t reversion = 0;
  const bool layout_is_well_formed = parser.parse(reversion);
  QUORL_ASSERT(layout_is_well_formed);
  valid_ = layout_is_well_formed;
  // run_layout still has to walk these operations if the check lets a faulty layout pass.
  if (!valid_) {
    // Close what the fault left open so the group links stay sound.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < ops_.size(); ++i) {
      if (ops_[i].code == LayoutOp::Code::kGroup) open.push_back(i);
      if (ops_[i].code == LayoutOp::Code::kGroupEnd && !open.empty()) open.pop_back();
    }
    // Closing from the top of the stack ends the innermost group first, which keeps the nesting
    // right.
    while (!open.empty()) {
      LayoutOp end;
      end.code = LayoutOp::Code::kGroupEnd;
      end.link = static_cast<std::int32_t>(open.back());
      ops_[open.back()].link = static_cast<std::int32_t>(ops_.size());
      ops_.push_back(end);
      open.pop_back();
    }
    if (reversion >= ops_.size()) reversion = 0;
  }
  reversion_ = reversion;
  // run_layout relies on this flag to know whether reuse can consume arguments, so it looks only
  // at the part that is repeated.
  for (std::size_t i = reversion_; i < ops_.size(); ++i) {
    if (ops_[i].is_data()) reversion_has_data_ = true;
  }
}

// m is the least number of digits, filled up with zeros: -7 with w = 5 and m = 3 gives " -007". A
// negative m asks for no filling.
std::size_t put_integer(char* out, int w, int m, std::int64_t n) {
  w = std::clamp(w, 0, kMaxNumberWidth);
  m = std::min(m, kMaxNumberWidth);
  if (m > w && w > 0) {
    QUORL_ASSERT(m <= w);
    return stars(out, w);
  }
  // A zero with a minimum of no digits prints as w blanks, or as nothing at all when w is 0.
  if (m == 0 && n == 0) return blanks(out, w);
  const bool neg = n < 0;
  // Negating as unsigned gives the right magnitude even for the smallest int64, whose positive
  // counterpart does not fit in the signed type.
  const unsigned long long a = neg ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  char digits[32];
  const auto res = std::to_chars(digits, digits + sizeof digits, a);
  const std::size_t nd = static_cast<std::size_t>(res.ptr - digits);
  const std::size_t zeros = m > 0 && static_cast<std::size_t>(m) > nd ? static_cast<std::size_t>(m) - nd : 0;
  const std::size_t len = (neg ? 1 : 0) + zeros + nd;
  if (w > 0 && len > static_cast<std::size_t>(w)) return stars(out, w);
  char* p = out + ((w > 0) ? blanks(out, w - static_cast<int>(len)) : 0);
  if (neg) *p++ = '-';
  std::memset(p, '0', zeros);
  p += zeros;
  std::memcpy(p, digits, nd);
  p += nd;
  return static_cast<std::size_t>(p - out);
}

// The public converters clamp the sizes before the internal ones use them, as those rely on a
// non-negative d and on fields that fit in kMaxField.
std::size_t put_fixed(char* out, int w, int d, double x, int scale) {
  bool overflow = false;
  return fixed_field(out, clamp_width(w), std::clamp(d, 0, kMaxNumberWidth), x,
                     std::clamp(scale, -kMaxScale, kMaxScale), overflow);
}

std::size_t put_exponent(char* out, int w, int d, int e, double x, int scale, char letter) {
  return exponent_field(out, clamp_width(w), std::clamp(d, 0, kMaxNumberWidth), std::min(e, kMaxExponentDigits), x,
                        std::clamp(scale, -kMaxScale, kMaxScale), letter);
}

std::size_t put_general(char* out, int w, int d, int e, double x, int scale) {
  return general_field(out, clamp_width(w), std::clamp(d, 0, kMaxNumberWidth), std::min(e, kMaxExponentDigits), x,
                       std::clamp(scale, -kMaxScale, kMaxScale), 0);
}

// The local buffer can hold the longest field because put_integer limits both w and m to 255.
void append_integer(std::string& out, int w, int m, std::int64_t n) {
  char buf[kMaxField];
  out.append(buf, put_integer(buf, w, m, n));
}

void append_fixed(std::string& out, int w, int d, double x, int scale) {
  char buf[kMaxField];
  out.append(buf, put_fixed(buf, w, d, x, scale));
}

void append_exponent(std::string& out, int w, int d, int e, double x, int scale, char letter) {
  char buf[kMaxField];
  out.append(buf, put_exponent(buf, w, d, e, x, scale, letter));
}

void append_general(std::string& out, int w, int d, int e, double x, int scale) {
  char buf[kMaxField];
  out.append(buf, put_general(buf, w, d, e, x, scale));
}

std::string format(const Layout& layout, std::span<const FmtArg> args) {
  std::string out;
  run_layout(layout, args, out);
  return out;
}

std::string format(const Layout& layout, std::initializer_list<FmtArg> args) {
  // The span only points into the list's array, which lives until the call is over, so it must not
  // be kept beyond that.
  return format(layout, std::span<const FmtArg>(args.begin(), args.size()));
}

void write_record(FileLayer& files, int channel, const Layout& layout, std::span<const FmtArg> args) {
  std::string out;
  out.reserve(128);
  run_layout(layout, args, out);
  // The text is complete before it goes to the channel, so all lines that one layout produces are
  // handed over in a single call.
  files.put(channel, out);
}

void write_record(FileLayer& files, int channel, const Layout& layout, std::initializer_list<FmtArg> args) {
  write_record(files, channel, layout, std::span<const FmtArg>(args.begin(), args.size()));
}

// Builds one line without wrapping, whatever its length; with no arguments it is just the line
// break.
std::string list_directed(std::span<const FmtArg> args) {
  std::string out;
  char buf[kMaxField];
  bool prev_text = false;
  bool first = true;
  for (const FmtArg& a : args) {
    if (a.is_text()) {
      // Adjacent texts run together; a text after a number gets a separating blank.
      if (first || !prev_text) out.push_back(' ');
      out.append(a.text());
      prev_text = true;
    } else {
      out.push_back(' ');
      std::size_t n = 0;
      // The widths fit the longest values with their sign: -2147483648 takes 11 characters and the
      // smallest 64-bit integer takes 20, so neither can turn into asterisks.
      if (a.kind() == FmtArg::Kind::kInt32) {
        n = put_integer(buf, 11, -1, a.integer());
      } else if (a.kind() == FmtArg::Kind::kInt64) {
        n = put_integer(buf, 20, -1, a.integer());
      } else {
        n = list_real(buf, a.real());
      }
      out.append(buf, n);
      prev_text = false;
    }
    first = false;
  }
  out.push_back('\n');
  return out;
}

std::string list_directed(std::initializer_list<FmtArg> args) {
  return list_directed(std::span<const FmtArg>(args.begin(), args.size()));
}

void write_list(FileLayer& files, int channel, std::span<const FmtArg> args) {
  files.put(channel, list_directed(args));
}

void write_list(FileLayer& files, int channel, std::initializer_list<FmtArg> args) {
  write_list(files, channel, std::span<const FmtArg>(args.begin(), args.size()));
}

}  // namespace quorl
