#include "frame/writers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "frame/check.h"
#include "frame/files.h"
#include "frame/format.h"

namespace quorl {

namespace {

constexpr int kMaxWriterField = 99;  // widths and decimals are two-digit numbers in the report layouts
constexpr std::size_t kTrimLength = 256;

// 10^n rounded to single precision and widened: the notation bounds are single-precision values, so that with
// d = 2 the lower bound is 0.10000000149... and 0.1 itself is not above it.
double single_power_of_ten(int n) {
  constexpr int kLow = -99;
  constexpr int kHigh = 99;
  static const std::array<float, kHigh - kLow + 1> kTable = [] {
    std::array<float, kHigh - kLow + 1> t{};
    for (int i = kLow; i <= kHigh; ++i) {
      char text[8] = {'1', 'e'};
      char* end = std::to_chars(text + 2, text + sizeof text, i).ptr;
      // Out of the single range the conversion reports it and leaves 0; below the range that is the value.
      float v = 0.0f;
      const auto res = std::from_chars(text, end, v);
      if (res.ec == std::errc::result_out_of_range) v = i > 0 ? HUGE_VALF : 0.0f;
      t[static_cast<std::size_t>(i - kLow)] = v;
    }
    return t;
  }();
  return static_cast<double>(kTable[static_cast<std::size_t>(std::clamp(n, kLow, kHigh) - kLow)]);
}

// The notation rule; `lower_shift` is 1 for the file writers and 3 for the line buffer.
std::size_t real_field_into(char* out, int w, int d, double x, int lower_shift) {
  QUORL_ASSERT(w >= 0 && w <= kMaxWriterField && d >= 0 && d <= kMaxWriterField);
  w = std::clamp(w, 0, kMaxWriterField);
  d = std::clamp(d, 0, kMaxWriterField);
  const double ax = std::fabs(x);
  if (x == 0.0 || ax < 1e-50) return put_fixed(out, w, d, 0.0);  // never a negative zero
  const double c = single_power_of_ten(lower_shift - d);
  const double e = single_power_of_ten(d);
  if (c < ax && ax < e) {
    int k = static_cast<int>(std::log10(ax));  // truncated toward zero
    if (k < 0) k -= 1;
    // d - k < 0 is only possible when 10^d overflows single precision (d > 38).
    if (k >= -2 && d - k >= 0) return put_fixed(out, w, d - k, x);
  }
  return put_exponent(out, w, d, -1, x, 1);
}

void put_padded(FileLayer& files, int channel, std::string_view text, std::size_t width, bool framed) {
  char buf[16];
  std::size_t n = 0;
  if (framed) buf[n++] = ' ';
  const std::size_t k = std::min(text.size(), width);
  if (k > 0) std::memcpy(buf + n, text.data(), k);  // an empty view may hold no address at all
  std::memset(buf + n + k, ' ', width - k);
  n += width;
  if (framed) buf[n++] = ' ';
  files.put(channel, std::string_view(buf, n));
}

constexpr std::string_view kBlanks = "                                                                ";

}  // namespace

std::string real_field(int w, int d, double x) {
  char buf[kMaxField];
  return std::string(buf, real_field_into(buf, w, d, x, 1));
}

void WRREAL(FileLayer& files, int channel, int w, int d, double x) {
  char buf[kMaxField];
  files.put(channel, std::string_view(buf, real_field_into(buf, w, d, x, 1)));
}

void WRINT(FileLayer& files, int channel, int w, std::int32_t n) {
  QUORL_ASSERT(w >= 0 && w <= kMaxWriterField);
  char buf[kMaxField];
  files.put(channel, std::string_view(buf, put_integer(buf, std::clamp(w, 0, kMaxWriterField), -1, n)));
}

void WRBLNK(FileLayer& files, int channel, int n) {
  for (int left = n; left > 0;) {
    const int k = std::min(left, static_cast<int>(kBlanks.size()));
    files.put(channel, kBlanks.substr(0, static_cast<std::size_t>(k)));
    left -= k;
  }
}

void WRA10(FileLayer& files, int channel, std::string_view text10) { put_padded(files, channel, text10, 10, true); }
void WRA6(FileLayer& files, int channel, std::string_view text6) { put_padded(files, channel, text6, 6, true); }
void WRA1(FileLayer& files, int channel, std::string_view text1) { put_padded(files, channel, text1, 1, false); }
void WRA2(FileLayer& files, int channel, std::string_view text2) { put_padded(files, channel, text2, 2, false); }
void WRA3(FileLayer& files, int channel, std::string_view text3) { put_padded(files, channel, text3, 3, false); }

void WRTRIM(FileLayer& files, int channel, std::string_view text) {
  text = text.substr(0, std::min(text.size(), kTrimLength));
  const std::size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return;
  files.put(channel, text.substr(0, last + 1));
}

void WREOL(FileLayer& files, int channel) {
  files.put(channel, " ");
  files.end_line(channel);
}

bool BUFREAL(std::string& buffer, int w, int d, double x, int& column) {
  if (column < 0 || w < 0 || static_cast<std::size_t>(column) + static_cast<std::size_t>(w) > buffer.size()) {
    return false;
  }
  char buf[kMaxField];
  const std::size_t n = real_field_into(buf, w, d, x, 3);
  // Only the w positions of the field are placed (a width of 0 places nothing).
  std::memcpy(buffer.data() + column, buf, std::min(n, static_cast<std::size_t>(w)));
  column += w;
  return true;
}

bool BUFBLNK(std::string& buffer, int n, int& column) {
  if (n < 1) return true;
  if (column < 0 || static_cast<std::size_t>(column) + static_cast<std::size_t>(n) > buffer.size()) return false;
  std::memset(buffer.data() + column, ' ', static_cast<std::size_t>(n));
  column += n;
  return true;
}

}  // namespace quorl
