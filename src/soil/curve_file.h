// The curve file: the whole foundation as springs for another program. For every pile row the geometry of the
// pile and its sections, then at N+1 points along it the lateral (p-y), axial and, in the three-dimensional
// model, torsional springs of the soil, each a force against a displacement.
//
// The file is text, one line per record in fixed columns, or unformatted when the run asks for it: each record
// then holds the same items, integers as 4-byte and reals as 8-byte values in the byte order of the machine,
// framed by a 4-byte record length (the count of item bytes) before and after it.
//
// Values are in the internal units of the run (inches and pounds, or metres and kilonewtons).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "frame/format.h"
#include "frame/py_records.h"
#include "frame/run_context.h"
#include "frame/status.h"
#include "frame/table.h"
#include "soil/pygen.h"

namespace quorl {

// One record of the curve file: written with the text layout, or unformatted.
void curve_file_record(RunContext& ctx, const Layout& layout, std::span<const FmtArg> items);
void curve_file_record(RunContext& ctx, const Layout& layout, std::initializer_list<FmtArg> items);

// The spring of one node: points 1..points of (displacement, force), the first at the origin, displacements
// rising.
struct SpringCurve {
  int32_t points = 0;
  Array1<double, kCurveBufferPoints> x{};
  Array1<double, kCurveBufferPoints> y{};
};

// Force of `c` at displacement x: linear between the points j-1 and j, j the first point from 2 on whose
// displacement reaches x; past the last point the last segment extended.
double spring_force_at(const SpringCurve& c, double x);

// A node stands for half of the increment above it and half of the one below: its spring is the sum of the
// two half springs, taken at the displacements of the half that ends first (the lower one when both end
// together), the other half's force interpolated there.
SpringCurve add_half_springs(const SpringCurve& upper, const SpringCurve& lower);

// Header of a node's curve: below-ground flag and point count, and the curve-kind code for the p-y block
// (kind < 0: the axial and torsional blocks, which carry no kind).
void PYPLTH(RunContext& ctx, int32_t flag, int32_t points, int32_t kind);
// The curve of a node mirrored about the origin, 2m-1 records numbered from 1: -Pm .. -P2, then P1 .. Pm.
void PYPLTC(RunContext& ctx, const SpringCurve& curve);
// The same with the negative branch taken from one curve and the positive branch (P1 .. Pm) from another of as
// many points.
void PYPLTC(RunContext& ctx, const SpringCurve& negative, const SpringCurve& positive);

// Block header (row, nodes, kind: 1 p-y, 2 axial, 3 torsional) and node record (i, coordinate).
void curve_block_header(RunContext& ctx, int32_t row, int32_t nodes, int32_t kind);
void curve_node_record(RunContext& ctx, int32_t node, double coordinate);

// First record of the file: the number of pile rows, the model dimension and the unit system.
void curve_file_header(RunContext& ctx);

// Geometry block of a row: length, head, direction cosines, and the section at the middle of each increment.
void PYGEOM(RunContext& ctx, int32_t row);

// The p-y block of a row: at each of the N+1 nodes the sum of the half springs of the increments above and
// below it, each the curve at the middle of its increment times half the increment length. The curves come
// from the generator in its curve-file mode; a failing soil lookup leaves its status and the remaining nodes
// are still written. `criteria` replaces the engine's routines (tests).
void PYPLOT(RunContext& ctx, int32_t row, Status& status, const PyCriteria& criteria = standard_py_criteria());

}  // namespace quorl
