// Minimal formatter for the frame's own lines; replaced by the full record formatter.
#pragma once
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>
#include "frame/files.h"
namespace quorl {
class FmtArg {
 public:
  FmtArg(int32_t v) : v_(int64_t{v}) {}
  FmtArg(int64_t v) : v_(v) {}
  FmtArg(double v) : v_(v) {}
  FmtArg(std::string_view v) : v_(std::string(v)) {}
  FmtArg(const char* v) : v_(std::string(v)) {}
  FmtArg(const std::string& v) : v_(v) {}
  std::variant<int64_t, double, std::string> v_;
};
class Layout {
 public:
  explicit Layout(std::string_view t) : text(t) {}
  std::string text;
};
inline std::string rjust(std::string s, int w) { if ((int)s.size() > w) return std::string(w, '*'); return std::string(w - s.size(), ' ') + s; }
inline std::string format(const Layout& l, std::span<const FmtArg> args) {
  std::string out; size_t ai = 0; std::string_view t = l.text; t = t.substr(1, t.size() - 2);
  size_t i = 0; bool open = false;
  while (i < t.size()) {
    char c = t[i];
    if (c == ',') { ++i; continue; }
    if (c == '\'') { size_t j = t.find('\'', i + 1); out += t.substr(i + 1, j - i - 1); i = j + 1; continue; }
    if (c == '/') { out += '\n'; ++i; continue; }
    if (c == '\\') { open = true; ++i; continue; }
    size_t j = i; int n = 0; while (isdigit(t[j])) n = n * 10 + (t[j++] - '0');
    char d = t[j++];
    if (d == 'X') { out += std::string(n, ' '); i = j; continue; }
    int w = 0; while (j < t.size() && isdigit(t[j])) w = w * 10 + (t[j++] - '0');
    int dec = 0; if (j < t.size() && t[j] == '.') { ++j; while (j < t.size() && isdigit(t[j])) dec = dec * 10 + (t[j++] - '0'); }
    i = j;
    if (ai >= args.size()) break;
    const auto& a = args[ai++].v_;
    char buf[64];
    if (d == 'I') { auto r = std::to_chars(buf, buf + 64, std::get<int64_t>(a)); out += rjust(std::string(buf, r.ptr), w); }
    if (d == 'F') { auto r = std::to_chars(buf, buf + 64, std::get<double>(a), std::chars_format::fixed, dec); out += rjust(std::string(buf, r.ptr), w); }
  }
  if (!open) out += '\n';
  return out;
}
inline void write_record(FileLayer& f, int ch, const Layout& l, std::initializer_list<FmtArg> a = {}) { f.put(ch, format(l, std::span<const FmtArg>(a.begin(), a.size()))); }
inline void write_list(FileLayer& f, int ch, std::initializer_list<FmtArg> a) {
  std::string out = " ";
  for (auto& x : a) { if (auto* s = std::get_if<std::string>(&x.v_)) out += *s; else { out += rjust(std::to_string(std::get<int64_t>(x.v_)), 12) + " "; } }
  f.put(ch, out + "\n");
}
}
