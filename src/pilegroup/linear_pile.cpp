#include "pilegroup/linear_pile.h"

#include <omp.h>

#include <algorithm>
#include <vector>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/numeric.h"
#include "input/section_lookup.h"
#include "pilegroup/fvec2d.h"

namespace quorl {
namespace {

double& at(double* a, int n, int i, int j) { return a[(i - 1) + (j - 1) * n]; }

// Sets (i, j) and its mirror.
void put(Matrix12& e, int i, int j, double v) {
  at(e.data(), 12, i, j) = v;
  at(e.data(), 12, j, i) = v;
}
void add(Matrix12& e, int i, int j, double v) {
  at(e.data(), 12, i, j) += v;
  if (i != j) at(e.data(), 12, j, i) += v;
}

// What the linear model of a pile reads of its row: the pile type, its increments and their length, and the
// read-back pile-top axial force.
struct PileChain {
  PileChain(const RunContext& c, int32_t r)
      : ctx(c), row(r), type(c.arrays.row.pile_property(r)), n(c.sections.type(type).increments),
        h(c.sections.type(type).length / n), P(c.arrays.equiv.top_read[0](r)) {}
  // The section lookups' coordinate for node k: the bending stiffnesses of node k are those of the section at
  // node k - 1 (node 1 for the top two). The coordinate runs along the pile, as in the lateral solvers, also
  // where the node depths of a battered pile advance by less than the increment.
  double x(int k) const { return ctx.arrays.nodes.coordinate(row, std::max(k - 1, 1)); }
  double spring(int k) const { return ctx.arrays.equiv.node_read(row, k); }

  const RunContext& ctx;
  int32_t row, type;
  int n;
  double h, P;
};

}  // namespace

void BEAMK12(double eiz, double eiy, double ea, double gj, double l, double p, int flag, Matrix12& e) {
  e.fill(0.0);
  const double l2 = l * l, l3 = l2 * l;
  put(e, 1, 1, ea / l);
  put(e, 7, 7, ea / l);
  put(e, 1, 7, -ea / l);
  put(e, 4, 4, gj / l);
  put(e, 10, 10, gj / l);
  put(e, 4, 10, -gj / l);

  // Bending with v and the rotation about z.
  put(e, 2, 2, 12.0 * eiz / l3);
  put(e, 8, 8, 12.0 * eiz / l3);
  put(e, 2, 8, -12.0 * eiz / l3);
  put(e, 2, 6, -6.0 * eiz / l2);
  put(e, 2, 12, -6.0 * eiz / l2);
  put(e, 6, 8, 6.0 * eiz / l2);
  put(e, 8, 12, 6.0 * eiz / l2);
  put(e, 6, 6, 4.0 * eiz / l);
  put(e, 12, 12, 4.0 * eiz / l);
  put(e, 6, 12, 2.0 * eiz / l);

  // Bending with w and the rotation about y.
  put(e, 3, 3, 12.0 * eiy / l3);
  put(e, 9, 9, 12.0 * eiy / l3);
  put(e, 3, 9, -12.0 * eiy / l3);
  put(e, 3, 5, 6.0 * eiy / l2);
  put(e, 3, 11, 6.0 * eiy / l2);
  put(e, 5, 9, -6.0 * eiy / l2);
  put(e, 9, 11, -6.0 * eiy / l2);
  put(e, 5, 5, 4.0 * eiy / l);
  put(e, 11, 11, 4.0 * eiy / l);
  put(e, 5, 11, 2.0 * eiy / l);

  if (flag != 1) return;
  // Geometric stiffness of the axial force (compression positive): it softens the element.
  const double pl = p / l, p10 = p / 10.0, g4 = 2.0 * p * l / 15.0, g2 = p * l / 30.0;
  for (int i : {2, 8, 3, 9}) add(e, i, i, -pl);
  add(e, 2, 8, pl);
  add(e, 3, 9, pl);
  add(e, 2, 6, p10);
  add(e, 2, 12, p10);
  add(e, 6, 8, -p10);
  add(e, 8, 12, -p10);
  add(e, 3, 5, -p10);
  add(e, 3, 11, -p10);
  add(e, 5, 9, p10);
  add(e, 9, 11, p10);
  for (int i : {5, 6, 11, 12}) add(e, i, i, -g4);
  add(e, 5, 11, g2);
  add(e, 6, 12, g2);
}

void release_head(double* s, int n, int t, int q, int32_t code, double k) {
  if (code == 1 || (code == 3 && k == 0.0)) {
    const double sqq = at(s, n, q, q);
    // A zero rotation term has nothing to condense: only its row and column go.
    if (sqq != 0.0) {
      for (int j = 1; j <= n; ++j) {
        if (j == q) continue;
        for (int i = 1; i <= n; ++i) {
          if (i != q) at(s, n, i, j) -= at(s, n, i, q) * at(s, n, q, j) / sqq;
        }
      }
    }
    for (int i = 1; i <= n; ++i) at(s, n, i, q) = at(s, n, q, i) = 0.0;
  } else if (code == 3) {
    const double d = 1.0 + at(s, n, q, q) / k;
    at(s, n, t, t) -= at(s, n, t, q) * at(s, n, q, t) / (d * k);
    at(s, n, t, q) /= d;
    at(s, n, q, t) /= d;
    at(s, n, q, q) /= d;
  }
}

void PILEKH(const RunContext& ctx, int32_t pile, int flag, Matrix6& kp) {
  const PileChain c(ctx, pile);
  const int32_t type = c.type;
  const int n = c.n;

  Matrix6 S{};
  Matrix12 E;
  double eiz_up = PSEIZ(ctx, pile, type, c.x(n + 1)), eiy_up = PSEIY(ctx, pile, type, c.x(n + 1));
  for (int j = n; j >= 1; --j) {
    const double eiz = PSEIZ(ctx, pile, type, c.x(j)), eiy = PSEIY(ctx, pile, type, c.x(j));
    BEAMK12((eiz + eiz_up) / 2.0, (eiy + eiy_up) / 2.0, 1.0, 1.0, c.h, c.P, flag, E);
    eiz_up = eiz;
    eiy_up = eiy;
    for (int q = 1; q <= 6; ++q) {
      for (int p = 1; p <= 6; ++p) at(E.data(), 12, p, q) += at(S.data(), 6, p, q);
    }
    if (j == n) {
      at(E.data(), 12, 2, 2) += c.spring(n + 1);
      at(E.data(), 12, 3, 3) += c.spring(n + 1);
    }
    at(E.data(), 12, 8, 8) += c.spring(j);
    at(E.data(), 12, 9, 9) += c.spring(j);
    // A zero pivot leaves S zero: the stiffness below this element is dropped.
    int32_t status = 0;
    CONDNS(E.data(), S.data(), 12, 6, status);
  }
  const PileRow& rows = ctx.arrays.row;
  release_head(S.data(), 6, 2, 6, rows.connection_z(pile), rows.head_spring_z(pile));
  release_head(S.data(), 6, 3, 5, rows.connection_y(pile), rows.head_spring_y(pile));
  kp = S;
  at(kp.data(), 6, 1, 1) = ctx.arrays.equiv.top_read[1](pile);
  at(kp.data(), 6, 4, 4) = ctx.arrays.equiv.top_read[2](pile);
}

void PILSTF(const RunContext& ctx, int32_t row, int flag, Matrix3& kp) {
  const PileChain c(ctx, row);
  const int32_t type = c.type;
  const int n = c.n;

  Matrix3 S{};
  Array2<double, 6, 6> E;  // symmetric, so its row order serves as column order
  double ei_up = PSEIZ(ctx, row, type, c.x(n + 1));
  for (int j = n; j >= 1; --j) {
    const double ei = PSEIZ(ctx, row, type, c.x(j));
    BEAMK((ei + ei_up) / 2.0, 1.0, c.h, c.P, flag, E);
    ei_up = ei;
    for (int q = 1; q <= 3; ++q) {
      for (int p = 1; p <= 3; ++p) E(p, q) += at(S.data(), 3, p, q);
    }
    if (j == n) E(2, 2) += c.spring(n + 1);
    E(5, 5) += c.spring(j);
    int32_t status = 0;
    CONDNS(E.v.data(), S.data(), 6, 3, status);
  }
  release_head(S.data(), 3, 2, 3, ctx.arrays.row.connection_z(row), ctx.arrays.row.head_spring_z(row));
  kp = S;
  at(kp.data(), 3, 1, 1) = ctx.arrays.equiv.top_read[1](row);
}

void linear_group_stiffness(const RunContext& ctx, int flag, Matrix6& K) {
  K.fill(0.0);
  const int rows = ctx.options.pile_rows;
  if (rows <= 0) return;
  const bool three_d = ctx.options.dimension != 2;
  // The thread count of the group kernels, without touching the run's thread maxima.
  const int nt = thread_count(ctx.case_control.threads, ctx.timers.processors_available, rows, 0);
  std::vector<Matrix6> slots(static_cast<std::size_t>(rows));
  const RunContext& in = ctx;

#pragma omp parallel for num_threads(nt) schedule(static)
  for (int r = 1; r <= rows; ++r) {
    Matrix6& kg = slots[static_cast<std::size_t>(r - 1)];
    kg.fill(0.0);
    if (three_d) {
      PileMatrices m;
      PILETRN(in.arrays.row, r, m);
      Matrix6 kp, a, b;
      PILEKH(in, r, flag, kp);
      MATV6(a.data(), m.rotation.data(), kp.data(), 6);  // C Kp
      MATV6(b.data(), a.data(), m.inverse.data(), 6);    // C Kp D
      MATV6(a.data(), m.force.data(), b.data(), 6);      // A C Kp D
      MATV6(kg.data(), a.data(), m.carry.data(), 6);     // A C Kp D B
    } else {
      Matrix3 T, Tt, kp, a, b;
      row_transform_2d(in.arrays.row, r, T, Tt);
      PILSTF(in, r, flag, kp);
      MXV3(a.data(), Tt.data(), kp.data(), 3);
      MXV3(b.data(), a.data(), T.data(), 3);
      const double piles = in.arrays.row.pile_count(r);
      for (int j = 1; j <= 3; ++j) {
        for (int i = 1; i <= 3; ++i) at(kg.data(), 6, i, j) = piles * at(b.data(), 3, i, j);
      }
    }
  }
  for (const Matrix6& kg : slots) {
    for (std::size_t i = 0; i < K.size(); ++i) K[i] += kg[i];
  }
}

void write_linear_pile_inputs(RunContext& ctx, int32_t row) {
  static const Layout kPile("(5X,'PILE=',I5,5X,'NNODES=',I5)");
  const int nodes = ctx.sections.type(ctx.arrays.row.pile_property(row)).increments + 1;
  const EquivStiffness& eq = ctx.arrays.equiv;
  write_record(ctx.files, kDiagnosticFile, kPile, {row, nodes});
  if (ctx.options.dimension != 2) {
    write_list(ctx.files, kDiagnosticFile, {eq.top_read[1](row), eq.top_read[2](row)});
  } else {
    write_list(ctx.files, kDiagnosticFile, {eq.top_read[1](row)});
  }
  for (int k = 1; k <= nodes; ++k) write_list(ctx.files, kDiagnosticFile, {eq.node_read(row, k)});
}

}  // namespace quorl
