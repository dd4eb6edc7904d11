#include "lateral/pile_results.h"

#include <cmath>

#include "frame/check.h"
#include "frame/numeric.h"
#include "input/section_lookup.h"
#include "lateral/envelopes.h"
#include "lateral/node_loads.h"
#include "lateral/piletrn.h"
#include "soil/soil_lookup.h"

namespace quorl {

namespace {

// Section values, capacities and pile-top movements at or below this count as absent (none of them is a
// single-precision constant).
constexpr double kTiny = 1e-14;

// Total stress at slots 4..T from the moments of both planes and the plane-1 axial force, and, when asked, the
// moment and shear capacity ratios with the case's resistance factors.
void section_checks(const RunContext& ctx, LateralPileWork& work, int32_t pile, int32_t type, int32_t n,
                    bool ratios) {
  const CaseControl& cc = ctx.case_control;
  const double fm = cc.bending_factor;
  const double fv = cc.shear_factor;
  for (int i = 4; i <= n + 4; ++i) {
    const double z = ctx.arrays.nodes.coordinate(pile, i - 3);
    const double M1 = work.moment[0](i), M2 = work.moment[1](i);
    double sb = 0.0;  // bending stress at the extreme fibre
    if (PSNLIN(ctx, pile, type, z) == 0) {
      const double Iz = PSIZ(ctx, pile, type, z), Iy = PSIY(ctx, pile, type, z);
      if (PSTYPE(ctx, pile, type, z) < 2) {
        const double D = PSDIAM(ctx, pile, type, z);
        const double sz = M1 * D / (2.0 * Iz), sy = M2 * D / (2.0 * Iy);
        sb = std::sqrt(sz * sz + sy * sy);
      } else {
        const double Wz = PSWIDZ(ctx, pile, type, z), Wy = PSWIDY(ctx, pile, type, z);
        sb = std::abs(M1 * Wz / (2.0 * Iz)) + std::abs(M2 * Wy / (2.0 * Iy));
      }
    }
    work.stress(i) = std::abs(work.P[0](i)) / PSAREA(ctx, pile, type, z) + sb;
    if (!ratios) continue;

    const double Mpz = PSMPLZ(ctx, pile, type, z), Mpy = PSMPLY(ctx, pile, type, z);
    work.moment_ratio(i) = Mpz > kTiny && Mpy > kTiny ? std::abs(M1) / Mpz / fm + std::abs(M2) / Mpy / fm : 0.0;
    const double V1 = work.shear[0](i), V2 = work.shear[1](i);
    const double Vc1 = PSVCAP1(ctx, pile, type, z), Vc2 = PSVCAP2(ctx, pile, type, z);
    work.shear_ratio(i) = Vc1 > kTiny && Vc2 > kTiny ? std::abs(V1) / Vc1 / fv + std::abs(V2) / Vc2 / fv : 0.0;
  }
}

// The depth below the head and the secant soil spring p / y of each of `planes` bending planes at every pile node
// of the pile's row of EquivStiffness. Where the plane does not deflect, p / y is 0 / 0: its limit is the modulus
// the last pass gave the node, which for a node that does not move at all is the curve's initial modulus. A pile
// in soil keeps its lateral stiffness at zero load.
void equivalent_springs(EquivStiffness& e, const LateralPileWork& work, int32_t pile, int32_t n, double h,
                        int planes) {
  for (int k = 1; k <= n + 1; ++k) {
    const int i = k + 3;
    e.along(pile, i, 1) = (k - 1) * h;
    for (int p = 0; p < planes; ++p) {
      const double y = work.plane[static_cast<std::size_t>(p)].y(i);
      e.along(pile, i, 2 + p) = std::abs(y) > kTiny ? work.Es(i) * y / y : work.Es(i);
    }
  }
}

// The pile's row of EquivStiffness: the pile-top axial and torsional stiffness (the secant of the pile-top
// movement, or the initial slope of the row's curve when the movement is nil) and the secant soil spring of each
// plane at every node.
void equivalent_stiffness(const RunContext& ctx, EquivStiffness& e, const LateralPileWork& work, int32_t pile,
                          int32_t n, double h, double N, double T, const std::array<double, 6>& d) {
  const double ua = d[0], tx = d[3];
  e.top(pile, 1) = N;
  e.top(pile, 2) = std::abs(ua) > kTiny ? N / ua : SLOPEA(ctx, pile);
  e.top(pile, 3) = std::abs(tx) > kTiny ? T / tx : SLOPEB(ctx, pile);
  e.top(pile, 4) = h;
  equivalent_springs(e, work, pile, n, h, 2);
}

// The pile-top values and the 29 quantities along the pile of the load being reported, into the envelopes.
void record_results(const RunContext& ctx, PileResultWrites& out, LateralPileWork& work, int32_t pile, int32_t n,
                    double N, double T, double V1, double V2, double M1, double M2, const std::array<double, 6>& d,
                    const std::array<double, 36>& C, bool soil_movement) {
  const std::array<double, 6> F{N, V1, V2, T, -M2, M1};  // pile-top reactions in pile axes
  std::array<double, 6> global_force{}, global_displacement{};
  MATV6(global_force.data(), C.data(), F.data(), 1);
  MATV6(global_displacement.data(), C.data(), d.data(), 1);
  ENVTOP(ctx, out.tops, pile, work.stress(4), global_displacement, d, global_force, F);

  const bool node_axial = ctx.case_control.axial_variation == 1 && ctx.arrays.row.axial_curve(pile) <= 0;
  const bool ratios = ctx.case_control.current_combination != 0;
  PileResultRecord& r = work.record;
  const NodeValues &y1 = work.plane[0].y, &y2 = work.plane[1].y;
  for (int i = 4; i <= n + 4; ++i) {
    const int k = i - 3;
    // The record keeps the moment as EI y'', the opposite sign of the head moment handed back to the caller.
    const double m1 = -work.moment[0](i), m2 = -work.moment[1](i);
    const double v1 = work.shear[0](i), v2 = work.shear[1](i);
    double p1 = work.reaction[0](i), p2 = work.reaction[1](i);
    double p = 0.0;  // resultant soil reaction
    if (soil_movement) {
      // The soil moving past the pile: the reaction X2 of the p-y curves acts against the movement.
      const double s1 = work.SM[0](k), s2 = work.SM[1](k);
      const double s = std::sqrt(s1 * s1 + s2 * s2);
      if (s != 0.0) {
        p1 = -work.X2(k) * s1 / s;
        p2 = -work.X2(k) * s2 / s;
      }
      p = work.X2(k);
    } else {
      p = HYPOT2(p1, p2);
    }
    const double w = node_axial ? work.axial_movement(i) : 0.0;
    double X = 0.0, Y = 0.0, Z = 0.0;
    ROTVEC(ctx, pile, w, y1(i), y2(i), X, Y, Z);

    r(1)(i) = w;
    r(2)(i) = y1(i);
    r(3)(i) = y2(i);
    r(4)(i) = HYPOT2(y1(i), y2(i));
    r(5)(i) = X;
    r(6)(i) = Y;
    r(7)(i) = Z;
    r(8)(i) = HYPOT2(Y, Z);
    r(9)(i) = m1;
    r(10)(i) = m2;
    r(11)(i) = HYPOT2(m1, m2);
    r(12)(i) = v1;
    r(13)(i) = v2;
    r(14)(i) = HYPOT2(v1, v2);
    r(15)(i) = p1;
    r(16)(i) = p2;
    r(17)(i) = p;
    r(18)(i) = node_axial ? work.axial_force(i) : N;
    r(19)(i) = work.stress(i);
    r(20)(i) = work.EI[0](i);
    r(21)(i) = work.EI[1](i);
    // The soil-movement force is part of the load vector only while solving: the record shows the applied load.
    r(22)(i) = soil_movement ? work.DL[0](k) : work.q[0](i);
    r(23)(i) = soil_movement ? work.DL[1](k) : work.q[1](i);
    r(24)(i) = ratios ? work.moment_ratio(i) : 0.0;
    r(25)(i) = ratios ? work.shear_ratio(i) : 0.0;
    r(26)(i) = work.slope[0](i);
    r(27)(i) = work.slope[1](i);
    r(28)(i) = static_cast<double>(work.hinge[0](i));
    r(29)(i) = static_cast<double>(work.hinge[1](i));
  }
  ENVNOD(ctx, out.nodes, pile, n + 4, r);
}

// Total stress at slots 4..T of a two-dimensional row from its one moment and axial force, and, when asked, the
// moment and shear capacity ratios with the case's resistance factors.
void section_checks_2d(const RunContext& ctx, LateralPileWork& work, int32_t row, int32_t type, int32_t n,
                       bool ratios) {
  const CaseControl& cc = ctx.case_control;
  for (int i = 4; i <= n + 4; ++i) {
    const double z = ctx.arrays.nodes.coordinate(row, i - 3);
    const double M = work.moment[0](i);
    double sb = 0.0;  // bending stress at the extreme fibre
    if (PSNLIN(ctx, row, type, z) == 0) {
      const double width = PSTYPE(ctx, row, type, z) < 2 ? PSDIAM(ctx, row, type, z) : PSWIDZ(ctx, row, type, z);
      sb = std::abs(M) * width / (2.0 * PSIZ(ctx, row, type, z));
    }
    work.stress(i) = std::abs(work.P[0](i)) / PSAREA(ctx, row, type, z) + sb;
    if (!ratios) continue;

    const double Mp = PSMPL(ctx, row, type, z);
    work.moment_ratio(i) = Mp > kTiny ? std::abs(M) / Mp / cc.bending_factor : 0.0;
    const double Vc = PSVCAP(ctx, row, type, z);
    work.shear_ratio(i) = Vc > kTiny ? std::abs(work.shear[0](i)) / Vc / cc.shear_factor : 0.0;
  }
}

}  // namespace

void PACKPIL(PileResultRecord& record, const PackedRow& row) {
  for (NodeValues& quantity : record.quantity) quantity.v.fill(0.0);
  record(1) = row.axial_movement;
  record(2) = row.deflection;
  record(5) = row.X;
  record(6) = row.Y;
  record(9) = row.moment;
  record(12) = row.shear;
  record(15) = row.reaction;
  record(18) = row.axial_force;
  record(19) = row.stress;
  record(20) = row.EI;
  record(22) = row.load;
  record(24) = row.moment_ratio;
  record(25) = row.shear_ratio;
  record(26) = row.slope;
  for (int i = 1; i <= kMaxNodes; ++i) record(28)(i) = static_cast<double>(row.hinge(i));
}

PileResultWrites pile_result_writes(RunContext& ctx) {
  return PileResultWrites{ctx.arrays.node_env, ctx.arrays.pile_top, ctx.arrays.equiv};
}

void pile_plane_quantities(int32_t n, double h, const NodeValues& y, const NodeValues& EI, const NodeValues& P,
                           const NodeValues& Es, PilePlaneQuantities out) {
  const int T = n + 4;
  const double h2 = h * h;
  const double twoh = 2.0 * h;
  for (int i = 4; i <= n + 5; ++i) {
    out.slope(i) = (y(i + 1) - y(i - 1)) / twoh;
    out.moment(i) = -EI(i) * (y(i - 1) - 2.0 * y(i) + y(i + 1)) / h2;
  }
  out.shear(4) = P(4) * out.slope(4) - (out.moment(5) - out.moment(4)) / h;
  for (int i = 5; i <= T; ++i) out.shear(i) = P(i) * out.slope(i) - (out.moment(i + 1) - out.moment(i - 1)) / twoh;
  for (int i = 4; i <= T; ++i) out.reaction(i) = Es(i) * y(i);
}

void llp3d_results(const RunContext& ctx, ForceEvaluation mode, PileResultWrites& out, LateralPileWork& work,
                   int32_t pile, double N, double T, double V1, double V2, double M1, double M2,
                   const std::array<double, 6>& d, const std::array<double, 36>& C, bool soil_movement) {
  if (mode == ForceEvaluation::kIteration) return;  // the cap iterations read only the head forces
  QUORL_ASSERT(pile >= 1 && pile <= ctx.options.pile_rows);
  const int32_t type = ctx.arrays.row.pile_property(pile);
  const int32_t n = ctx.sections.type(type).increments;
  const double h = ctx.py.increment(type);

  if (mode == ForceEvaluation::kEquivalentStiffness) {
    equivalent_stiffness(ctx, out.equivalent, work, pile, n, h, N, T, d);
    return;
  }
  for (std::size_t p = 0; p < 2; ++p) {
    pile_plane_quantities(n, h, work.plane[p].y, work.EI[p], work.P[p], work.Es,
                          {work.slope[p], work.moment[p], work.shear[p], work.reaction[p]});
  }
  section_checks(ctx, work, pile, type, n, ctx.case_control.current_combination != 0);
  record_results(ctx, out, work, pile, n, N, T, V1, V2, M1, M2, d, C, soil_movement);
}

void llp2d_results(const RunContext& ctx, ForceEvaluation mode, PileResultWrites& out, LateralPileWork& work,
                   int32_t row, double N, double v, double s, double V, double M, const std::array<double, 3>& d,
                   const std::array<double, 9>& C, bool soil_movement) {
  if (mode == ForceEvaluation::kIteration) return;  // the cap iterations read only the head forces
  QUORL_ASSERT(row >= 1 && row <= ctx.options.pile_rows);
  const int32_t type = ctx.arrays.row.pile_property(row);
  const int32_t n = ctx.sections.type(type).increments;
  const double h = ctx.py.increment(type);
  const int T = n + 4;
  const NodeValues& y = work.plane[0].y;

  if (mode == ForceEvaluation::kEquivalentStiffness) {
    // The pile-top axial stiffness is the secant of the pile-top movement, or 0 without movement; the row keeps
    // no torsional stiffness.
    EquivStiffness& e = out.equivalent;
    const double ua = d[0];
    e.top(row, 1) = N;
    e.top(row, 2) = std::abs(ua) > kTiny ? N / ua : 0.0;
    e.top(row, 4) = h;
    equivalent_springs(e, work, row, n, h, 1);
    return;
  }

  pile_plane_quantities(n, h, y, work.EI[0], work.P[0], work.Es,
                        {work.slope[0], work.moment[0], work.shear[0], work.reaction[0]});
  const bool ratios = ctx.case_control.current_combination != 0;
  section_checks_2d(ctx, work, row, type, n, ratios);

  // The pile top: forces in pile axes (axial, lateral, moment) turned to global axes, and the global
  // displacement from the axial pile-top movement and the head deflection on the row's batter.
  const double b = ctx.arrays.row.batter_angle(row);
  const double cb = std::cos(b), sb = std::sin(b);
  const std::array<double, 3> F{N, V, M};
  std::array<double, 3> G{};
  MXV3(G.data(), C.data(), F.data(), 1);
  const double u = d[0];
  ENVTOP2D(ctx, out.tops, row, u * cb - v * sb, u * sb + v * cb, s, u, y(4), s, G[0], G[1], M, N, V, M,
           work.stress(4));

  // Along the pile. The second plane's arrays are free in two dimensions: they hold the global displacements.
  NodeValues& X = work.slope[1];
  NodeValues& Y = work.moment[1];
  const bool node_axial = ctx.case_control.axial_variation == 1 && ctx.arrays.row.axial_curve(row) <= 0;
  for (int i = 4; i <= T; ++i) {
    // The record keeps the moment as EI y'', the opposite sign of the head moment handed back to the caller.
    work.moment[0](i) = -work.moment[0](i);
    if (!node_axial) {
      work.axial_movement(i) = 0.0;
      work.axial_force(i) = N;
    }
    if (!ratios) {
      work.moment_ratio(i) = 0.0;
      work.shear_ratio(i) = 0.0;
    }
    const double w = work.axial_movement(i);
    X(i) = w * cb - y(i) * sb;
    Y(i) = w * sb + y(i) * cb;
  }
  if (soil_movement) {
    for (int k = 1; k <= n + 1; ++k) {
      // The soil moving past the pile: the reaction is that of the p-y curves at the deflection relative to the
      // soil, so a row that moves with the soil feels none (Es y alone would be the reaction to the whole
      // deflection). The curves give it against the relative deflection, y - movement, both signed.
      if (work.SM[0](k) != 0.0) work.reaction[0](k + 3) = -work.X2(k);
      // The soil-movement force is part of the load vector only while solving: the record shows the applied load.
      work.q[0](k + 3) = work.DL[0](k);
    }
  }
  PACKPIL(work.record, {y, work.moment[0], work.shear[0], work.reaction[0], work.stress, work.EI[0],
                        work.moment_ratio, work.shear_ratio, work.axial_movement, work.axial_force, X, Y, work.q[0],
                        work.slope[0], work.hinge[0]});
  ENVNOD(ctx, out.nodes, row, T, work.record);
}

}  // namespace quorl
