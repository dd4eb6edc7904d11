/*
 * Writes pile rows and their soil springs as records to the curve-file channel. Every record
 * passes through curve_file_record, where the run option selects text or binary form. PYGEOM
 * writes a row's geometry and mid-increment sections. PYPLOT has PYGEN fill the shared buffer in
 * ctx.py once per increment, scales that curve to a half spring, joins it to the half spring kept
 * from the increment above, and writes the node through PYPLTH and PYPLTC. The order of calls is
 * the order of records in the file.
 */
#include "soil/curve_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "frame/channels.h"
#include "frame/check.h"
#include "input/section_lookup.h"
#include "soil/py_report.h"

namespace quorl {

namespace {

const Layout& ints_layout() {
  static const Layout kInts("(3I10)");
  return kInts;
}
const Layout& node_layout() {
  static const Layout kNode("(I10,F10.4)");
  return kNode;
}
// The ten blank columns match the width of the integer field in the other layouts. Six reals fit
// on a line, as many as the widest section record of PYGEOM holds.
const Layout& reals_layout() {
  static const Layout kReals("(1P,10X,6(1X,G15.8))");
  return kReals;
}
const Layout& point_layout() {
  static const Layout kPoint("(1P,I10,2(1X,G15.8))");
  return kPoint;
}

// The items of an unformatted record with its length before and after them.
void unformatted_record(FileLayer& files, std::span<const FmtArg> items) {
  // The first four bytes are held for the leading length, filled in once the items are appended.
  // Three integers give a length of 12 and a record of 20 bytes.
  std::vector<unsigned char> bytes(4);
  const auto append = [&bytes](const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    bytes.insert(bytes.end(), b, b + n);
  };
  for (const FmtArg& item : items) {
    if (item.is_integer()) {
      const auto v = static_cast<int32_t>(item.integer());
      append(&v, sizeof v);
    } else {
      QUORL_ASSERT(item.is_real());
      const double v = item.real();
      append(&v, sizeof v);
    }
  }
  const auto length = static_cast<int32_t>(bytes.size() - 4);
  std::memcpy(bytes.data(), &length, sizeof length);
  append(&length, sizeof length);
  files.put_bytes(kCurveFile, bytes.data(), bytes.size());
}

constexpr double f32(float x) { return static_cast<double>(x); }

}  // namespace

void curve_file_record(RunContext& ctx, const Layout& layout, std::span<const FmtArg> items) {
  if (ctx.options.curve_file_unformatted != 0) {
    // The layout plays no part here: the order and types of the items alone fix the bytes, so
    // passing an integer in place of a real shortens the record by 4 bytes.
    unformatted_record(ctx.files, items);
  } else {
    write_record(ctx.files, kCurveFile, layout, items);
  }
}

void curve_file_record(RunContext& ctx, const Layout& layout, std::initializer_list<FmtArg> items) {
  curve_file_record(ctx, layout, std::span<const FmtArg>(items.begin(), items.size()));
}

double spring_force_at(const SpringCurve& c, double x) {
  const int m = c.points;
  if (m < 1) return 0.0;
  if (m == 1) return c.y(1);
  // Starting at 2 keeps point j-1 valid, and stopping at m leaves the last segment for larger x.
  // With (0,0), (1,10), (2,14), x = 3 stops at j = 3 and gives 10 + 4 * 2 / 1 = 18.
  int j = 2;
  while (j < m && c.x(j) < x) ++j;
  const double x0 = c.x(j - 1), x1 = c.x(j);
  // Two points at one displacement (a curve of zeros) have no slope between them.
  if (x1 == x0) return c.y(j - 1);
  return c.y(j - 1) + (c.y(j) - c.y(j - 1)) * (x - x0) / (x1 - x0);
}

SpringCurve add_half_springs(const SpringCurve& upper, const SpringCurve& lower) {
  // An empty half adds nothing, so the other is returned unchanged; two empty halves give an empty
  // curve.
  if (upper.points < 1) return lower;
  if (lower.points < 1) return upper;
  // Taking the shorter range keeps the other half from being read past its last point. If lower
  // ends at 2 and upper at 3, the sum keeps lower's displacements and ends at 2.
  const bool lower_leads = lower.x(lower.points) <= upper.x(upper.points);
  const SpringCurve& own = lower_leads ? lower : upper;
  const SpringCurve& other = lower_leads ? upper : lower;
  SpringCurve sum = own;
  for (int k = 1; k <= own.points; ++k) sum.y(k) = own.y(k) + spring_force_at(other, own.x(k));
  return sum;
}

void PYPLTH(RunContext& ctx, int32_t flag, int32_t points, int32_t kind) {
  if (kind < 0) {
    curve_file_record(ctx, ints_layout(), {flag, points});
  } else {
    curve_file_record(ctx, ints_layout(), {flag, points, kind});
  }
}

void PYPLTC(RunContext& ctx, const SpringCurve& curve) { PYPLTC(ctx, curve, curve); }

// For m = 3, records 1 and 2 are points 3 and 2 with signs reversed, and records 3 to 5 are points
// 1 to 3. Point 1 is written once, from the positive curve; m = 0 writes nothing.
void PYPLTC(RunContext& ctx, const SpringCurve& negative, const SpringCurve& positive) {
  QUORL_ASSERT(negative.points == positive.points);
  const int32_t m = positive.points;
  for (int32_t k = 1; k <= m - 1; ++k) {
    const int p = m - k + 1;
    curve_file_record(ctx, point_layout(), {k, -negative.x(p), -negative.y(p)});
  }
  for (int32_t k = m; k <= 2 * m - 1; ++k) {
    const int p = k - m + 1;
    curve_file_record(ctx, point_layout(), {k, positive.x(p), positive.y(p)});
  }
}

void curve_block_header(RunContext& ctx, int32_t row, int32_t nodes, int32_t kind) {
  curve_file_record(ctx, ints_layout(), {row, nodes, kind});
}

void curve_node_record(RunContext& ctx, int32_t node, double coordinate) {
  curve_file_record(ctx, node_layout(), {node, coordinate});
}

void curve_file_header(RunContext& ctx) {
  const RunOptions& o = ctx.options;
  curve_file_record(ctx, ints_layout(), {o.pile_rows, o.dimension, o.unit_system});
}

void PYGEOM(RunContext& ctx, int32_t row) {
  const PileRow& p = ctx.arrays.row;
  const int32_t type = p.pile_property(row);
  const int32_t N = ctx.curve_file.increments;
  QUORL_ASSERT(N >= 1);
  const double L = ctx.sections.type(type).length;
  const double h = L / N;
  const bool three_d = ctx.options.dimension == 3;
  const Layout& reals = reals_layout();

  curve_file_record(ctx, ints_layout(), {row, N, 0});
  curve_file_record(ctx, reals, {L});
  if (three_d) {
    curve_file_record(ctx, reals, {p.head_x(row), p.head_y(row), p.head_z(row)});
    const double a = p.angle1(row), b = p.angle2(row);
    // These three records are perpendicular unit vectors. With both angles zero they are (0,1,0),
    // (-1,0,0) and (0,0,1).
    curve_file_record(ctx, reals, {std::sin(b), std::cos(b) * std::cos(a), std::cos(b) * std::sin(a)});
    curve_file_record(ctx, reals, {-std::cos(b), std::cos(a) * std::sin(b), std::sin(b) * std::sin(a)});
    curve_file_record(ctx, reals, {0.0, -std::sin(a), std::cos(a)});
  } else {
    curve_file_record(ctx, reals, {p.head_x(row), p.head_y(row)});
    // The run constant: after a row's spring blocks it holds the single-precision value.
    const double theta = ctx.constants.pi / 2.0 - p.batter_angle(row);
    // A batter angle of zero gives theta = pi/2, so the two vectors are (0,1) and (-1,0) to
    // rounding, the same as the first two components of the three-dimensional case.
    curve_file_record(ctx, reals, {std::cos(theta), std::sin(theta)});
    curve_file_record(ctx, reals, {-std::sin(theta), std::cos(theta)});
  }
  const double head = p.head_level(row);
  for (int32_t i = 1; i <= N; ++i) {
    // Sections are read at mid-increment: with h = 2 the first lies 1 below the head. This level
    // counts from head_level, while the coordinate in the node record counts from head_x.
    const double z = head + (i - 0.5) * h;
    curve_node_record(ctx, i, p.head_x(row) + (i - 0.5) * h);
    const double D = PSDIAM(ctx, row, type, z), A = PSAREA(ctx, row, type, z), Iz = PSIZ(ctx, row, type, z);
    const double E = PSEMOD(ctx, row, type, z);
    if (three_d) {
      curve_file_record(ctx, reals, {D, A, Iz, PSIY(ctx, row, type, z), E, PSGJ(ctx, row, type, z)});
    } else {
      curve_file_record(ctx, reals, {D, A, Iz, E});
    }
  }
}

void PYPLOT(RunContext& ctx, int32_t row, Status& status, const PyCriteria& criteria) {
  ctx.soil_curves.layers = ctx.options.soil_layers;
  ctx.case_control.curve_at_depth = 1;
  const int32_t type = ctx.arrays.row.pile_property(row);
  const int32_t N = ctx.curve_file.increments;
  QUORL_ASSERT(N >= 1);
  const double h = ctx.sections.type(type).length / N;
  const double head = ctx.arrays.row.head_x(row);
  curve_block_header(ctx, row, N + 1, 1);

  const CurveFileControl& cf = ctx.curve_file;
  const bool listed = cf.deflection_switch == 1 && cf.deflection_count != 0;
  const int32_t n = listed ? cf.deflection_count : kOwnCurvePoints;
  QUORL_ASSERT(n <= kCurveBufferPoints);
  const int points = std::clamp<int>(n, 0, kCurveBufferPoints);
  // Zero lets the criteria step through deflections of their own; any other count makes them read
  // the listed ones, as PYELAS shows.
  ctx.py.requested_points = listed ? n : 0;
  ctx.py.request = row;

  CurveBuffer& buffer = ctx.py.buffer;
  LogSink sink(ctx.files);
  PyWrites out = py_writes(ctx, sink);
  std::array<double, kMaxNodes> deflection{}, movement1{}, movement2{}, modulus{}, term{}, reaction{};
  const PyNodes nodes{deflection, modulus, movement1, movement2, term, reaction};

  SpringCurve lower;  // the half spring of the increment below the previous node
  for (int32_t i = 1; i <= N + 1; ++i) {
    const SpringCurve upper = lower;
    // Read before below_ground is cleared for this node. The first node has no increment above it,
    // and the buffer may still hold the flag of an earlier call.
    const int32_t upper_flag = i == 1 ? 0 : buffer.below_ground;
    // Points the generator leaves unfilled stay at zero rather than repeating the previous
    // increment's curve.
    for (int k = 1; k <= points; ++k) buffer.deflection(k) = buffer.resistance(k) = 0.0;
    buffer.below_ground = 0;

    const double c = head + (i - 1) * h;
    curve_node_record(ctx, i, c);
    buffer.z = c;
    SpringCurve curve;
    if (i <= N) {
      place_curve_node(ctx, row, c + h / 2.0);
      modulus.fill(0.0);
      term.fill(0.0);
      reaction.fill(0.0);
      PYGEN(ctx, out, type, status, row, row, nodes, criteria);
      lower.points = points;
      for (int k = 1; k <= points; ++k) {
        lower.x(k) = buffer.deflection(k);
        // Resistance per unit length times half the increment gives a force. With h = 2 and a
        // resistance of 50 the half spring carries 50, and a node between two such increments 100.
        lower.y(k) = buffer.resistance(k) * (h / 2.0);
      }
      // The upper half counts only if its increment was flagged below ground.
      curve = upper_flag == 1 ? add_half_springs(upper, lower) : lower;
    } else {
      curve = upper;  // the tip: the lower half of node N alone
    }
    // Tests buffer.z as it stands after the generator has run; below_ground serves the next node
    // instead. The limit is the single-precision 1e-6, slightly less than the double of that name.
    const int32_t flag = buffer.z >= f32(1e-6f) ? 1 : 0;
    // The count announced must equal the records PYPLTC writes: 17 points give 33. A node with
    // flag 0 announces none and no curve follows.
    PYPLTH(ctx, flag, flag == 1 ? 2 * n - 1 : 0, buffer.kind);
    if (flag == 1) PYPLTC(ctx, curve);
  }
}

}  // namespace quorl
