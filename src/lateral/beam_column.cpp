#include "lateral/beam_column.h"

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

void beam_column_pass(int32_t n, double h, const NodeValues& EI, const NodeValues& P, const NodeValues& Es,
                      const NodeValues& q, BeamColumnPlane& plane) {
  NodeValues& a = plane.a;
  NodeValues& b = plane.b;
  NodeValues& c = plane.c;
  NodeValues& y = plane.y;
  const double h2 = h * h;
  const double h4 = h2 * h2;
  const int T = n + 4;

  for (int m = 5; m <= n + 5; ++m) {
    const double Rm1 = EI(m - 1);
    const double R0 = EI(m);
    const double Rp1 = EI(m + 1);
    const double Ph2 = P(m) * h2;
    const double B = Rm1 * b(m - 2) - 2.0 * Rm1 - 2.0 * R0 + Ph2;
    const double C = Rm1 + 4.0 * R0 + Rp1 - 2.0 * Ph2 + Es(m) * h4;
    const double D = -2.0 * R0 - 2.0 * Rp1 + Ph2;
    const double den = C + B * b(m - 1) + Rm1 * c(m - 2);
    const double Q = den == 0.0 ? 0.0 : -1.0 / den;
    c(m) = Q * Rp1;
    b(m) = Q * (D + B * c(m - 1));
    a(m) = Q * (Rm1 * a(m - 2) + B * a(m - 1) - q(m) * h4);
  }

  // Zero moment y(T-1) - 2 y(T) + y(T+1) = 0 and zero shear y(T+2) - y(T-2) + g (y(T+1) - y(T-1)) = 0, with
  // y(T-2..T) eliminated by their recursion rows, for u = y(T+1) and w = y(T+2).
  const double g = (P(T) * h2 - 2.0 * EI(T)) / EI(T);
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

  for (int i = T; i >= 1; --i) y(i) = a(i) + b(i) * y(i + 1) + c(i) * y(i + 2);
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
