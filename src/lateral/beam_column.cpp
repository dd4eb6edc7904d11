#include "lateral/beam_column.h"

#include <array>

namespace quorl {

void beam_column_head_rows(BeamColumnPlane& plane, const BeamColumnHead& head, double h, double EI4) {
  for (int i = 1; i <= 4; ++i) {
    plane.a(i) = 0.0;
    plane.b(i) = 0.0;
    plane.c(i) = 0.0;
  }
  plane.a(4) = head.v;
  if (head.connection == 1) {
    // y(3) - 2 y(4) + y(5) = 0: no moment at the head.
    plane.a(3) = 2.0 * head.v;
    plane.c(3) = -1.0;
  } else if (head.connection == 2) {
    plane.a(3) = 2.0 * h * head.s;
    plane.c(3) = 1.0;
  } else {
    // EI (y(3) - 2 y(4) + y(5)) / h^2 = k (s + (y(5) - y(3)) / (2h)): the spring carries the head moment.
    const double k = head.spring;
    const double den = 2.0 * EI4 + h * k;
    plane.a(3) = (2.0 * head.s * k * h * h + 4.0 * EI4 * head.v) / den;
    plane.c(3) = (h * k - 2.0 * EI4) / den;
  }
}

namespace {

// The passes of K planes over one pile, node by node in step: the elimination and the back substitution are each
// one chain of dependent divisions and products per plane, and the planes' chains interleaved keep the processor
// busy while one waits. Every plane's arithmetic is that of a pass of its own, in the same order.
template <int K>
void pass_planes(int32_t n, double h, const NodeValues& Es, const std::array<BeamColumnInput, K>& in) {
  const double h2 = h * h;
  const double h4 = h2 * h2;
  const int T = n + 4;

  // The coefficients of the two slots before m ride along in registers: each node's row reads them as soon as
  // they are made, not back from memory.
  std::array<double, K> a1, a2, b1, b2, c1, c2;
  for (int k = 0; k < K; ++k) {
    const BeamColumnPlane& pl = *in[k].plane;
    a1[k] = pl.a(4), a2[k] = pl.a(3), b1[k] = pl.b(4), b2[k] = pl.b(3), c1[k] = pl.c(4), c2[k] = pl.c(3);
  }
  for (int m = 5; m <= n + 5; ++m) {
    const double Esh4 = Es(m) * h4;
    for (int k = 0; k < K; ++k) {
      const NodeValues& EI = *in[k].EI;
      const double Rm1 = EI(m - 1);
      const double R0 = EI(m);
      const double Rp1 = EI(m + 1);
      const double Ph2 = (*in[k].P)(m) * h2;
      const double B = Rm1 * b2[k] - 2.0 * Rm1 - 2.0 * R0 + Ph2;
      const double C = Rm1 + 4.0 * R0 + Rp1 - 2.0 * Ph2 + Esh4;
      const double D = -2.0 * R0 - 2.0 * Rp1 + Ph2;
      const double den = C + B * b1[k] + Rm1 * c2[k];
      const double Q = den == 0.0 ? 0.0 : -1.0 / den;
      const double cm = Q * Rp1;
      const double bm = Q * (D + B * c1[k]);
      const double am = Q * (Rm1 * a2[k] + B * a1[k] - (*in[k].q)(m) * h4);
      BeamColumnPlane& pl = *in[k].plane;
      pl.a(m) = am, pl.b(m) = bm, pl.c(m) = cm;
      a2[k] = a1[k], b2[k] = b1[k], c2[k] = c1[k];
      a1[k] = am, b1[k] = bm, c1[k] = cm;
    }
  }

  // Zero moment y(T-1) - 2 y(T) + y(T+1) = 0 and zero shear y(T+2) - y(T-2) + g (y(T+1) - y(T-1)) = 0, with
  // y(T-2..T) eliminated by their recursion rows, for u = y(T+1) and w = y(T+2).
  for (int k = 0; k < K; ++k) {
    const NodeValues& EI = *in[k].EI;
    const NodeValues& a = in[k].plane->a;
    const NodeValues& b = in[k].plane->b;
    const NodeValues& c = in[k].plane->c;
    NodeValues& y = in[k].plane->y;
    const double g = ((*in[k].P)(T) * h2 - 2.0 * EI(T)) / EI(T);
    const double gB2 = b(T - 2) + g;
    const double t = a(T - 2) + c(T - 2) * a(T) + gB2 * (a(T - 1) + b(T - 1) * a(T));
    const double e0 = c(T - 1) + 1.0 + b(T) * (b(T - 1) - 2.0);
    const double e1 = c(T) * (c(T - 2) + gB2 * b(T - 1)) - 1.0;
    const double e2 = b(T) * c(T - 2) + gB2 * (b(T - 1) * b(T) + c(T - 1)) - g;
    const double e3 = (b(T - 1) - 2.0) * c(T);
    const double e4 = a(T) * (b(T - 1) - 2.0) + a(T - 1);
    const double det = e1 * e0 - e2 * e3;
    double u = 0.0;
    double w = 0.0;
    if (det != 0.0) {
      u = (e3 * t - e1 * e4) / det;
      w = (e2 * e4 - e0 * t) / det;
    }
    y(T + 1) = u;
    y(T + 2) = w;
    y(T + 3) = 0.0;
  }

  std::array<double, K> y1, y2;
  for (int k = 0; k < K; ++k) y1[k] = in[k].plane->y(T + 1), y2[k] = in[k].plane->y(T + 2);
  for (int i = T; i >= 1; --i) {
    for (int k = 0; k < K; ++k) {
      BeamColumnPlane& pl = *in[k].plane;
      const double yi = pl.a(i) + pl.b(i) * y1[k] + pl.c(i) * y2[k];
      pl.y(i) = yi;
      y2[k] = y1[k], y1[k] = yi;
    }
  }
}

}  // namespace

void beam_column_pass(int32_t n, double h, const NodeValues& EI, const NodeValues& P, const NodeValues& Es,
                      const NodeValues& q, BeamColumnPlane& plane) {
  pass_planes<1>(n, h, Es, {{{&EI, &P, &q, &plane}}});
}

void beam_column_pass_both(int32_t n, double h, const NodeValues& Es, const BeamColumnInput& first,
                           const BeamColumnInput& second) {
  pass_planes<2>(n, h, Es, {{first, second}});
}

double beam_column_head_shear(int32_t n, double h, const NodeValues& Es, const NodeValues& y, const NodeValues& q) {
  const int T = n + 4;
  double V = 0.5 * h * (Es(4) * y(4) - q(4));
  for (int i = 5; i < T; ++i) V += h * (Es(i) * y(i) - q(i));
  V += 0.5 * h * (Es(T) * y(T) - q(T));
  return V;
}

double beam_column_head_moment(double h, const NodeValues& EI, const NodeValues& y) {
  return -EI(4) * (y(3) - 2.0 * y(4) + y(5)) / (h * h);
}

}  // namespace quorl
