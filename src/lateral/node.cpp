#include "lateral/node.h"

#include <array>
#include <cmath>

#include "frame/channels.h"
#include "frame/check.h"
#include "frame/format.h"
#include "frame/numeric.h"
#include "soil/node_depth.h"

namespace quorl {

namespace {

// A node this much below the bottom of the deepest layer lies outside the soil profile (length).
constexpr double kBelowBottom = 1e-8;
// Imaginary nodes walked above the head at most: a pile would need as many increments between its head and the
// top of the first layer to reach it, which leaves a walk that cannot end (a horizontal pile) bounded.
constexpr int kMaxImaginaryPasses = 100000;

void fatal_message(const RunContext& ctx, const NodeWrites& out, double length) {
  static const Layout kFatal(
      "(/,/,/,5X,'**** FATAL ERROR ****',/,5X,'THE PILE LENGTH, ',E10.2,'(',A3,')',', EXTENDS BELOW THE',/,5X,"
      "'BOTTOM OF THE DEEPEST LAYER.')");
  for (int channel : {kResultsFile, kRuntimeFile}) {
    out.log.record(channel, kFatal, {length, ctx.labels.length_internal});
  }
}

// The layout of row `row` with its head at depth `head`; returns false (with the message written) when the pile
// reaches below the deepest layer.
bool lay_out(const RunContext& ctx, NodeWrites& out, int32_t row, double head) {
  const SoilCurves& soil = ctx.soil_curves;
  const int32_t NL = soil.layers;
  QUORL_ASSERT(NL >= 0 && NL <= kMaxSoilLayers);
  LayerNodeRange& ranges = out.ranges;
  for (int32_t k = 1; k <= NL; ++k) ranges.first_node(row, k) = ranges.last_node(row, k) = 0;

  const PileRow& rows = ctx.arrays.row;
  const int32_t t = rows.pile_property(row);
  const PileTypeSections& type = ctx.sections.type(t);
  const int32_t n = type.increments;
  const int32_t nn = n + 1;
  QUORL_ASSERT(nn >= 2 && nn <= kMaxIncrements + 1);
  // Along the pile the nodes lie L / n apart; in the vertical the projection of that with the batter-depth
  // option.
  const double L = type.length;
  const bool projected = ctx.options.batter_depth_switch == 1;
  const double Lv = projected ? L * std::cos(rows.batter_angle(row)) : L;

  Table2<double>& D = out.nodes.depth;
  Table2<double>& S = out.nodes.coordinate;

  // Input p-y curves need no soil layers: the nodes only.
  if (ctx.options.user_py_switch == 1 && rows.py_set(row) > 0) {
    for (int32_t i = 1; i <= nn; ++i) {
      S(row, i) = head + node_offset(L, n, i);
      D(row, i) = projected ? head + node_offset(Lv, n, i) : S(row, i);
    }
    return true;
  }
  // Without a soil layer there is no profile to hold the pile: it lies below the (absent) deepest layer.
  if (NL < 1) {
    fatal_message(ctx, out, type.length);
    return false;
  }

  // Boundaries T(1..NL) are the layer tops, T(NL + 1) the bottom of the deepest layer; first(NL + 1) is the
  // scan's working entry beyond the deepest layer.
  auto T = [&](int32_t k) { return k <= NL ? soil.top(k) : soil.bottom(NL); };
  std::array<int32_t, kMaxSoilLayers + 2> first{};
  std::array<int32_t, kMaxSoilLayers + 2> last{};
  auto keep_first = [&]() {
    for (int32_t k = 1; k <= NL; ++k) ranges.first_node(row, k) = first[static_cast<std::size_t>(k)];
  };

  // Each node ends the current layer when it lies at or below the next boundary, one boundary per node at most:
  // first(j) holds the first node at or below boundary j once it is passed.
  const double bottom = T(NL + 1);
  int32_t j = 1;
  // Each node's depth comes from its number, put on a layer boundary within a rounding of one, so that a node on
  // a boundary is classified by the rule for a node on it whatever unit the input used. Without the batter-depth
  // option the coordinate along the pile is the same number.
  for (int32_t i = 1; i <= nn; ++i) {
    D(row, i) = node_depth(soil, head, Lv, n, i);
    S(row, i) = projected ? head + node_offset(L, n, i) : D(row, i);
    if (i > 1) {
      if (D(row, i) > bottom + kBelowBottom) {
        keep_first();
        fatal_message(ctx, out, type.length);
        return false;
      }
    }
    first[static_cast<std::size_t>(j)] = i;
    if (D(row, i) >= T(j) && j <= NL) {
      ++j;
      first[static_cast<std::size_t>(j)] = i;
    }
  }
  // Layers below the tip start where the last boundary passed does.
  for (int32_t k = j + 1; k <= NL; ++k) first[static_cast<std::size_t>(k)] = first[static_cast<std::size_t>(j)];

  // A head below the top of the first layer: the imaginary nodes above it, walked upward to that top, start the
  // layers they fall in. A node at or above the top of the layer being filled moves on to the layer above.
  const double D1 = D(row, 1);
  if (T(1) < D1) {
    int32_t a = 0;
    for (int32_t k = 1; k <= NL && T(k) < D1; ++k) a = k;
    int32_t M = 0;
    double d = node_depth(soil, head, Lv, n, M);
    for (int pass = 0; pass < kMaxImaginaryPasses && a >= 1 && d >= T(1); ++pass) {
      if (d <= T(a)) {
        --a;
      } else {
        first[static_cast<std::size_t>(a)] = M;
      }
      --M;
      const double next = node_depth(soil, head, Lv, n, M);
      if (!(next < d)) break;  // no vertical step left: nothing further above
      d = next;
    }
  }

  for (int32_t k = 1; k <= NL; ++k) last[static_cast<std::size_t>(k)] = first[static_cast<std::size_t>(k + 1)] - 1;
  const double tip = D(row, nn);
  for (int32_t k = 1; k <= NL; ++k) {
    if (tip <= soil.bottom(k)) last[static_cast<std::size_t>(k)] = nn;
  }
  last[static_cast<std::size_t>(NL)] = nn;
  // A layer whose single node is the last node of the layer above holds no node of its own.
  for (int32_t k = NL; k >= 2; --k) {
    const std::size_t u = static_cast<std::size_t>(k);
    if (last[u] == first[u] && last[u] == last[u - 1]) first[u] = last[u] = 0;
  }
  for (int32_t k = 1; k <= NL; ++k) {
    ranges.first_node(row, k) = first[static_cast<std::size_t>(k)];
    ranges.last_node(row, k) = last[static_cast<std::size_t>(k)];
  }
  return true;
}

}  // namespace

NodeWrites node_writes(RunContext& ctx, const LogSink& log) {
  return NodeWrites{ctx.arrays.nodes, ctx.arrays.layer_nodes, log};
}

void set_node_constants(RunContext& ctx) {
  const PileRow& rows = ctx.arrays.row;
  for (int32_t row = 1; row <= ctx.options.pile_rows; ++row) {
    const int32_t t = rows.pile_property(row);
    const PileTypeSections& type = ctx.sections.type(t);
    ctx.py.increment(t) = type.increments >= 1 ? type.length / type.increments : 0.0;
  }
}

void NODE(const RunContext& ctx, NodeWrites& out, int32_t pile, Status& status) {
  status = status::kOk;
  if (!lay_out(ctx, out, pile, ctx.arrays.row.head_x(pile))) status = status::kPileBelowDeepestLayer;
}

void NODE2D(const RunContext& ctx, NodeWrites& out, int32_t row, Status& status) {
  if (!lay_out(ctx, out, row, ctx.arrays.row.head_x(row))) status = status::kPileBelowDeepestLayer2D;
}

}  // namespace quorl
