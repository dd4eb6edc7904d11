/*
 * Turns a displacement of the pile cap into the reaction of the soil against its buried side, in
 * three dimensions and in one plane, and differentiates the former into a stiffness matrix. A
 * displacement is carried to the member's own axes, the nodes are laid out, the deflections go to
 * the p-y generator for moduli, and modulus times deflection is summed over the nodes into shears
 * and moments, which are turned back to the cap origin. The steps share the pseudo-row tables in
 * the context and the caller's work arrays, so the layout has to run before the springs.
 */
#include "pilegroup/cap_springs.h"

#include <cmath>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/row_log.h"
#include "lateral/cap_differences.h"
#include "pilegroup/fvec2d.h"
#include "soil/py_multipliers.h"
#include "soil/pygen.h"

namespace quorl {

namespace {

int cap_row(const RunContext& ctx) { return ctx.options.pile_rows + 1; }
int cap_type(const RunContext& ctx) { return ctx.sections.type_count + 1; }

struct Member {
  int nc;     // increments
  double hc;  // node spacing (length)
};

// The assertion also guards the division below, and it bounds the nodes, one more than the
// increments, that the fixed work arrays must hold.
Member member(const RunContext& ctx) {
  const int nc = ctx.cap.spring_increments;
  QUORL_ASSERT(nc >= 1 && nc <= kMaxIncrements);  // the input refuses a cap member without increments
  return {nc, ctx.cap.thickness / nc};
}

void fatal_message(RunContext& ctx) {
  static const Layout kFatal(
      "(/,/,/,5X,'**** FATAL ERROR ****',/,5X,'THE PILE LENGTH, ',E10.2,'(',A3,')',', EXTENDS BELOW THE',/,5X,"
      "'BOTTOM OF THE DEEPEST LAYER.')");
  const LogSink log(ctx.files);
  for (int channel : {kResultsFile, kRuntimeFile}) {
    log.record(channel, kFatal, {ctx.cap.thickness, ctx.labels.length_internal});
  }
}

// Tributary length and lever arm (to the strip's centroid, from the top) of node j of nn.
void node_weight(int j, int nn, double hc, double& a, double& b) {
  // Each node stands for the strip nearer to it than to its neighbours, so an end node has half a
  // strip whose centroid lies hc / 4 inside the end. With hc = 2 and nn = 4 the lengths are 1, 2,
  // 2, 1 and the arms 0.5, 2, 4, 5.5: the lengths add up to the thickness 6, and length times arm
  // to 18, the exact moment of a unit uniform pressure about the top.
  const double x = (j - 1) * hc;
  if (j == 1) {
    a = hc / 2.0;
    b = hc / 4.0;
  } else if (j == nn) {
    a = hc / 2.0;
    b = x - hc / 4.0;
  } else {
    a = hc;
    b = x;
  }
}

// The springs of the member at the deflections in work.deflection (nodes 1..nn). With input p-y curves the
// input-curve routine runs for its warnings only and the moduli stay 0. False on a failing generation, with the
// cap flag cleared.
bool member_moduli(RunContext& ctx, CapSpringWork& w, int nn, Status& status) {
  const int row = cap_row(ctx);
  for (int j = 0; j < nn; ++j) {
    w.modulus[static_cast<std::size_t>(j)] = 0.0;
    w.still[static_cast<std::size_t>(j)] = 0.0;
  }
  const PyWrites run = py_writes(ctx, LogSink(ctx.files));
  // Same outputs as the run's, except that the warning word is the member's own, so its warnings
  // stay apart until take_warning collects them.
  PyWrites out{run.slots, w.warning, run.log, run.buffer, run.constants};
  const PileRow& rows = ctx.arrays.row;
  // The input-curve routine reads the row's own type and curve set; a pseudo-row without them has nothing to
  // look up.
  if (ctx.options.user_py_switch == 1 && rows.pile_property(row) >= 1 && rows.py_set(row) != 0) {
    // Node j goes to index j + 2, three places further than in the plain arrays. The moduli of
    // this call land in modulus_slots, which the force sums do not read.
    for (int j = 1; j <= nn; ++j) w.deflection_slots[static_cast<std::size_t>(j + 2)] = w.deflection[static_cast<std::size_t>(j - 1)];
    PYMOD(ctx, out, row,
          PyNodes{NodeArray<const double>(w.deflection_slots), NodeArray<double>(w.modulus_slots),
                  NodeArray<const double>(w.still), NodeArray<const double>(w.still), NodeArray<double>(w.term_slots),
                  NodeArray<double>(w.reaction_slots)});
  }
  ctx.py.cap_member = 1;
  PYGEN(ctx, out, cap_type(ctx), status, row, row,
        PyNodes{NodeArray<const double>(w.deflection), NodeArray<double>(w.modulus), NodeArray<const double>(w.still),
                NodeArray<const double>(w.still), NodeArray<double>(w.term), NodeArray<double>(w.reaction)});
  // Cleared before the status is looked at, so a failed generation does not leave the flag raised
  // for later p-y work.
  ctx.py.cap_member = 0;
  return status == status::kOk;
}

}  // namespace

void CAPNODE(RunContext& ctx, Status& status) {
  status = status::kOk;
  const int row = cap_row(ctx);
  const Member m = member(ctx);
  const int nc = m.nc;
  const double hc = m.hc;
  const int nn = nc + 1;
  const SoilCurves& soil = ctx.soil_curves;
  const int L = soil.layers;
  QUORL_ASSERT(L >= 0 && L <= kMaxSoilLayers);
  LayerNodeRange& ranges = ctx.arrays.layer_nodes;
  // Ranges of an earlier layout are wiped first; the early returns below therefore leave every
  // layer at 0, meaning no nodes.
  for (int k = 1; k <= L; ++k) ranges.first_node(row, k) = ranges.last_node(row, k) = 0;

  // The member stands vertical: its node depths are its coordinates, which the p-y criteria read as depths.
  Table2<double>& S = ctx.arrays.nodes.coordinate;
  Table2<double>& D = ctx.arrays.nodes.depth;
  S(row, 1) = D(row, 1) = ctx.arrays.row.head_x(row);
  ctx.cap_row.head_x = S(row, 1);
  auto place = [&](int j) { S(row, j) = D(row, j) = S(row, j - 1) + hc; };

  // Input curves need coordinates only: neither the layer ranges nor the check against the deepest
  // layer applies.
  if (ctx.options.user_py_switch == 1) {
    for (int j = 2; j <= nn; ++j) place(j);
    return;
  }
  // Without a soil layer nothing holds the member: it lies below the (absent) deepest layer.
  if (L < 1) {
    fatal_message(ctx);
    status = 3;
    return;
  }

  std::array<int32_t, kMaxSoilLayers + 2> first{}, last{};
  const double bottom = soil.bottom(L);
  int i = 1;
  for (int j = 1; j <= nn; ++j) {
    if (j >= 2) {
      place(j);
      // The comparison is strict, so a tip exactly on the bottom of the deepest layer is accepted.
      if (S(row, j) > bottom) {
        fatal_message(ctx);
        status = 3;
        return;
      }
    }
    // A node at or below a layer's top starts that layer, one layer per node.
    if (i <= L && soil.top(i) <= S(row, j)) first[static_cast<std::size_t>(i++)] = j;
  }
  // The first layer not reached gets the tip node as a provisional start, so that the layer above
  // can end at it; the loop below removes it again where that layer holds the tip.
  if (i <= L) first[static_cast<std::size_t>(i)] = nn;

  const double tip = S(row, nn);
  for (int k = 1; k <= L - 1; ++k) {
    const auto u = static_cast<std::size_t>(k);
    // Example: layers 0-3, 3-10 and 10-20, six nodes at depths 0 to 5. The starts are 1, 4 and
    // provisionally 6; layer 1 ends at 3, layer 2 holds the tip and ends at 6, and layer 3 loses
    // its start. A tip exactly on a boundary stays with the upper layer.
    if (soil.bottom(k) >= tip) {
      last[u] = nn;
      if (first[u + 1] == nn) first[u + 1] = 0;
    } else {
      last[u] = first[u + 1] - 1;
    }
  }
  last[static_cast<std::size_t>(L)] = nn;
  // Has to run from the deepest layer up, since each test needs the end of the layer above still
  // unchanged. With the tip in layer 1 of three, the ends are all nn: going up clears 3, then 2,
  // whereas going down would clear 2 first and layer 3 would no longer match.
  for (int k = L; k >= 2; --k) {
    const auto u = static_cast<std::size_t>(k);
    if (last[u] == last[u - 1] && first[u] == 0) last[u] = 0;
  }
  for (int k = 1; k <= L; ++k) {
    ranges.first_node(row, k) = first[static_cast<std::size_t>(k)];
    ranges.last_node(row, k) = last[static_cast<std::size_t>(k)];
  }
}

void CAPPY(RunContext& ctx, CapSpringWork& work, double v, double thz, double w, double thy, double& Vv, double& Vw,
           double& Mz, double& My, Status& status) {
  const auto [nc, hc] = member(ctx);
  const int nn = nc + 1;
  for (int j = 1; j <= nn; ++j) {
    const double x = (j - 1) * hc;
    const double vj = v + x * thz, wj = w - x * thy;
    // The resultant has no sign; the direction comes back in the sums below, where the one modulus
    // multiplies each component separately.
    work.deflection[static_cast<std::size_t>(j - 1)] = std::sqrt(vj * vj + wj * wj);
  }
  if (!member_moduli(ctx, work, nn, status)) return;

  double sv = 0.0, sw = 0.0, mv = 0.0, mw = 0.0;
  for (int j = 1; j <= nn; ++j) {
    const double x = (j - 1) * hc;
    const double E = work.modulus[static_cast<std::size_t>(j - 1)];
    const double pv = E * (v + x * thz), pw = E * (w - x * thy);  // soil reaction (force/length)
    double a = 0.0, b = 0.0;
    node_weight(j, nn, hc, a, b);
    sv += a * pv;
    sw += a * pw;
    mv += a * b * pv;
    mw += a * b * pw;
  }
  // The sums are the push of the member on the soil, so the reactions take the opposite sign. My
  // keeps its sign because a positive thy lowers w with depth, which reverses the lever arm once
  // more.
  Vv = -sv;
  Vw = -sw;
  Mz = -mv;
  My = mw;
}

void CAPPY2D(RunContext& ctx, CapSpringWork& work, double v, double th, double& V, double& M, Status& status) {
  const auto [nc, hc] = member(ctx);
  const int nn = nc + 1;
  // The deflection keeps its sign here, so a member that turns through zero gets opposing
  // reactions above and below that point.
  for (int j = 1; j <= nn; ++j) work.deflection[static_cast<std::size_t>(j - 1)] = v + (j - 1) * hc * th;
  if (!member_moduli(ctx, work, nn, status)) return;

  double s = 0.0, m = 0.0;
  for (int j = 1; j <= nn; ++j) {
    const double p = work.modulus[static_cast<std::size_t>(j - 1)] * work.deflection[static_cast<std::size_t>(j - 1)];
    double a = 0.0, b = 0.0;
    node_weight(j, nn, hc, a, b);
    s += a * p;
    m += a * b * p;
  }
  V = -s;
  M = -m;
}

void CAPMBR(RunContext& ctx, CapSpringWork& work, CapVector& f, const CapVector& top, Status& status) {
  f.fill(0.0);
  const int row = cap_row(ctx);
  PileMatrices m;
  PILETRN(ctx.arrays.row, row, m);
  CapVector d;
  // Only entries 1, 2, 4 and 5 are used below: movement along the member and twist about it meet
  // no spring.
  MATVEC6(d.data(), m.inverse.data(), top.data(), 1);
  CAPNODE(ctx, status);
  if (status != status::kOk) return;
  double Vv = 0.0, Vw = 0.0, Mz = 0.0, My = 0.0;
  CAPPY(ctx, work, d[1], d[5], d[2], d[4], Vv, Vw, Mz, My, status);
  if (status != status::kOk) return;
  const double N = ctx.arrays.row.pile_count(row);
  // N scales one member's reactions by the pseudo-row's count. The order matches d, with My before
  // Mz, and the axial and twist entries stay zero.
  const CapVector r{0.0, N * Vv, N * Vw, 0.0, N * My, N * Mz};
  MATVEC6(f.data(), m.rotation.data(), r.data(), 1);
}

void CAPFOR(RunContext& ctx, CapSpringWork& work, CapVector& F, const CapVector& U, Status& status) {
  F.fill(0.0);
  PileMatrices m;
  PILETRN(ctx.arrays.row, cap_row(ctx), m);
  CapVector top, f;
  // Takes the displacement of the origin to the member's top; m.force takes the reactions back the
  // other way.
  MATVEC6(top.data(), m.carry.data(), U.data(), 1);
  CAPMBR(ctx, work, f, top, status);
  if (status != status::kOk) return;
  MATVEC6(F.data(), m.force.data(), f.data(), 1);
}

void CAPSTFD(RunContext& ctx, const ForceRequest& request, GroupKernelWork& group, CapSpringWork& work, Matrix6& K,
             CapVector& U, const CapVector& dU_prev, int iteration, int fixed_step, Status& status) {
  // The copy gives the caller its exact values back, whatever the differencing does to U.
  const CapVector kept = U;
  double h_t = 0.0, h_r = 0.0;
  difference_steps(ctx, dU_prev, fixed_step, iteration, h_t, h_r);

  cap_central_differences(K, U, h_t, h_r, [&](const CapVector& V, CapVector& Fc) {
    CapVector Fg;
    FVEC(ctx, request, group, Fg, V, status);  // the pile records of this state
    CAPFOR(ctx, work, Fc, V, status);
  });
  U = kept;
}

void CAPFOR2D(RunContext& ctx, CapSpringWork& work, std::array<double, 3>& F, const std::array<double, 3>& U,
              Status& status) {
  F.fill(0.0);
  const int row = cap_row(ctx);
  const PileRow& rows = ctx.arrays.row;
  Matrix3 T, Tt;
  row_transform_2d(rows, row, T, Tt);
  std::array<double, 3> d;
  // One transform takes U straight to the member's axes, and Tt returns the reactions; d[0], the
  // axial part, meets no spring.
  MXV3(d.data(), T.data(), U.data(), 1);
  CAPNOD2D(ctx, status);
  if (status != status::kOk) return;
  double V = 0.0, M = 0.0;
  CAPPY2D(ctx, work, d[1], d[2], V, M, status);
  if (status != status::kOk) return;
  const double N = rows.pile_count(row);
  const std::array<double, 3> r{0.0, N * V, N * M};
  MXV3(F.data(), Tt.data(), r.data(), 1);
}

}  // namespace quorl
