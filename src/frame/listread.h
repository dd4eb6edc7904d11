#pragma once
// Minimal reader of one integer; replaced by the full list-directed reader.
#include <charconv>
#include <initializer_list>
#include "frame/files.h"
namespace quorl {
struct ReadTarget { ReadTarget(int32_t& v) : p(&v) {} int32_t* p; };
struct ReadResult { bool ok; explicit operator bool() const { return ok; } };
class ListReader { public: ListReader(FileLayer& f, int ch) : f_(f), ch_(ch) {}
  ReadResult read(std::initializer_list<ReadTarget> t) { std::string line; while (f_.read_line(ch_, line)) { size_t b = line.find_first_not_of(" \t"); if (b == std::string::npos) continue; size_t e = line.find_first_of(" ,\t/", b); if (e == std::string::npos) e = line.size(); int v; auto r = std::from_chars(line.data() + b, line.data() + e, v); if (r.ec != std::errc() || r.ptr != line.data() + e) return {false}; *t.begin()->p = v; return {true}; } return {false}; }
  FileLayer& f_; int ch_; };
}
