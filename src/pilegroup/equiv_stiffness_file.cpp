#include "pilegroup/equiv_stiffness_file.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/listread.h"
#include "frame/writers.h"

namespace quorl {

namespace {

constexpr int kTopWidth = 17;    // pile-top values and lateral springs
constexpr int kDepthWidth = 16;  // increment length and node depth
constexpr int kDecimals = 8;
constexpr int kIndent = 6;       // blanks before the increment and node records

// The real in columns [column, column + width) of a record, as the writers put it: blank-padded fixed or
// exponent notation, the exponent letter missing before a three-digit exponent. False for a blank or
// malformed field, or one the record does not reach.
bool field_value(std::string_view line, int column, int width, double& out) {
  const auto begin = static_cast<std::size_t>(column);
  if (begin >= line.size()) return false;
  std::string_view f = line.substr(begin, static_cast<std::size_t>(width));
  const std::size_t first = f.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  f = f.substr(first, f.find_last_not_of(' ') - first + 1);
  return read_real(f, out, RealRange::kAnyDouble);
}

}  // namespace

void write_equiv_case_record(FileLayer& files, int case_number) {
  static const Layout kCase("('LOAD CASE : ',I5)");
  write_record(files, kEquivStiffnessFile, kCase, {case_number});
}

void write_stiffness_matrix(FileLayer& files, int channel, int ndof, const double* k, int ld) {
  static const Layout kHeading("(5X,'* EQV. STIFFNESS MATRIX AT ORIGIN *')");
  write_record(files, channel, kHeading);
  for (int i = 1; i <= ndof; ++i) {
    WRBLNK(files, channel, 5);
    for (int j = 1; j <= ndof; ++j) WRREAL(files, channel, 19, 5, k[(i - 1) + (j - 1) * ld]);
    WREOL(files, channel);
  }
}

void write_equiv_rows(RunContext& ctx) {
  static const Layout kRow("('* PILE GROUP *',I6)");
  static const Layout kTop("(7X,'* PILE TOP EQUIVALENT STIFFNESSES')");
  static const Layout kAlong("(7X,'* EQUIVALENT STIFFNESSES ALONG PILE')");
  FileLayer& files = ctx.files;
  const EquivStiffness& e = ctx.arrays.equiv;
  const bool three_d = ctx.options.dimension != 2;
  const int top_values = three_d ? 3 : 2;
  const int planes = three_d ? 2 : 1;
  constexpr int ch = kEquivStiffnessFile;
  for (int r = 1; r <= ctx.options.pile_rows; ++r) {
    write_record(files, ch, kRow, {r});
    write_record(files, ch, kTop);
    for (int v = 1; v <= top_values; ++v) WRREAL(files, ch, kTopWidth, kDecimals, e.top(r, v));
    WREOL(files, ch);
    write_record(files, ch, kAlong);
    WRBLNK(files, ch, kIndent);
    WRREAL(files, ch, kDepthWidth, kDecimals, e.top(r, 4));
    WREOL(files, ch);
    const int m = ctx.sections.type(ctx.arrays.row.pile_property(r)).increments;
    for (int node = 4; node <= m + 4; ++node) {
      WRBLNK(files, ch, kIndent);
      WRREAL(files, ch, kDepthWidth, kDecimals, e.along(r, node, 1));
      for (int p = 1; p <= planes; ++p) WRREAL(files, ch, kTopWidth, kDecimals, e.along(r, node, 1 + p));
      WREOL(files, ch);
    }
  }
}

bool RDEQST(RunContext& ctx) {
  FileLayer& files = ctx.files;
  constexpr int ch = kEquivStiffnessFile;
  if (files.open(ch, ctx.names.EquivStiffnessFile(), kReadExisting) != 0) return false;
  EquivStiffness& e = ctx.arrays.equiv;
  const bool three_d = ctx.options.dimension != 2;
  const int ndof = three_d ? 6 : 3;
  std::string line;
  auto skip = [&](int records) {
    for (int i = 0; i < records; ++i) {
      if (!files.read_line(ch, line)) return false;
    }
    return true;
  };

  bool ok = skip(2 + ndof);
  for (int r = 1; ok && r <= ctx.options.pile_rows; ++r) {
    const int m = ctx.sections.type(ctx.arrays.row.pile_property(r)).increments;
    ok = skip(3);  // the row heading, the pile-top heading, then the pile-top record itself
    const int top_values = three_d ? 3 : 2;
    for (int v = 0; ok && v < top_values; ++v) {
      double x = 0.0;
      ok = field_value(line, v * kTopWidth, kTopWidth, x);
      e.top_read[static_cast<std::size_t>(v)](r) = x;
    }
    double h = 0.0;
    ok = ok && skip(2) && field_value(line, kIndent, kDepthWidth, h);
    for (int k = 1; ok && k <= m + 1; ++k) {
      // The depth column is not read: the node's place along the pile follows from h.
      const int first = kIndent + kDepthWidth;
      double k1 = 0.0, k2 = 0.0;
      ok = skip(1) && field_value(line, first, kTopWidth, k1) &&
           (!three_d || field_value(line, first + kTopWidth, kTopWidth, k2));
      e.node_read(r, k) = three_d ? std::max(k1, k2) : k1;
    }
    if (!ok) break;
    // Trapezoid rule: each node carries the spring over its tributary length.
    for (int k = 1; k <= m + 1; ++k) e.node_read(r, k) *= (k == 1 || k == m + 1) ? h / 2.0 : h;
  }
  files.close(ch);
  return ok;
}

}  // namespace quorl
