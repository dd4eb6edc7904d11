// The numerics of the cap's tangent that both models share: its symmetric form at the first iteration, its solve by
// the inverse, the directions it does not resist (a mechanism), and the weighed lengths the solver's rules compare
// increments by. N x N matrices by columns; the first T entries of a vector are translations (forces), the rest
// rotations (moments).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "frame/numeric.h"

namespace quorl {

// The first iteration's tangent made symmetric (the mean of each pair of coupling terms). N x N by columns.
template <std::size_t N>
void symmetrize(std::array<double, N * N>& K) {
  for (std::size_t r = 0; r < N; ++r) {
    for (std::size_t c = r + 1; c < N; ++c) K[r + N * c] = K[c + N * r] = 0.5 * (K[r + N * c] + K[c + N * r]);
  }
}

// The solution x of K x = b for the N x N matrix K (by columns), by its inverse; false when K is singular.
template <std::size_t N>
bool solve_by_inverse(std::array<double, N * N> K, const std::array<double, N>& b, std::array<double, N>& x) {
  int32_t singular = 0;
  MATINV(K.data(), static_cast<int>(N), static_cast<int>(N), singular);
  if (singular != 0) return false;
  for (std::size_t r = 0; r < N; ++r) {
    x[r] = 0.0;
    for (std::size_t c = 0; c < N; ++c) x[r] += K[r + N * c] * b[c];
  }
  return true;
}

// The first iteration's tangent K made symmetric, unless Newton's increment for the unbalanced force R on the
// symmetric form moves the cap's translations (its first T entries) against the increment on the tangent itself and
// more than `reach` times as far: a tangent whose coupling is far from symmetric (a rotation
// against a lateral movement, near the piles' lateral capacity) can have a symmetric form that is nearly singular or
// of another orientation, whose increment goes back against the load many times as far as the step, and the next
// iteration starts far out on the piles' curves. True when K was made symmetric.
template <std::size_t N, std::size_t T>
bool symmetrize_first_tangent(std::array<double, N * N>& K, const std::array<double, N>& R, double reach) {
  std::array<double, N * N> S = K;
  symmetrize<N>(S);
  std::array<double, N> own{}, symmetric{};
  if (solve_by_inverse<N>(K, R, own) && solve_by_inverse<N>(S, R, symmetric)) {
    double own_length = 0.0, symmetric_length = 0.0, along = 0.0;
    for (std::size_t i = 0; i < T; ++i) {
      own_length += own[i] * own[i];
      symmetric_length += symmetric[i] * symmetric[i];
      along += own[i] * symmetric[i];
    }
    if (along < 0.0 && symmetric_length > reach * reach * own_length) return false;
  }
  K = S;
  return true;
}

// A tangent K (N x N by columns, its first T entries translations) weighed so that its rotations count as movements
// of a point `lever` from the origin and its moments as forces on that lever, and decomposed into its singular values
// (one-sided Jacobi, in place: no allocation): the columns of A are the left singular vectors times their singular
// values, those of V the right singular vectors (the directions of the cap, weighed), sigma2 the squared singular
// values and `largest` the largest of them; w the weights.
template <std::size_t N>
struct WeighedTangent {
  std::array<double, N * N> A{}, V{};
  std::array<double, N> w{}, sigma2{};
  double largest = 0.0;
};

template <std::size_t N, std::size_t T>
WeighedTangent<N> weighed_decomposition(const std::array<double, N * N>& K, double lever) {
  WeighedTangent<N> d;
  std::array<double, N * N>& A = d.A;
  std::array<double, N * N>& V = d.V;
  for (std::size_t i = 0; i < N; ++i) d.w[i] = i < T ? 1.0 : 1.0 / lever;
  for (std::size_t c = 0; c < N; ++c) {
    V[c + N * c] = 1.0;
    for (std::size_t r = 0; r < N; ++r) A[r + N * c] = K[r + N * c] * d.w[r] * d.w[c];
  }
  constexpr int kSweeps = 40;
  for (int sweep = 0; sweep < kSweeps; ++sweep) {
    bool rotated = false;
    for (std::size_t p = 0; p + 1 < N; ++p) {
      for (std::size_t q = p + 1; q < N; ++q) {
        double alpha = 0.0, beta = 0.0, gamma = 0.0;
        for (std::size_t i = 0; i < N; ++i) {
          alpha += A[i + N * p] * A[i + N * p];
          beta += A[i + N * q] * A[i + N * q];
          gamma += A[i + N * p] * A[i + N * q];
        }
        if (gamma == 0.0 || std::abs(gamma) <= 1e-15 * std::sqrt(alpha * beta)) continue;
        rotated = true;
        const double zeta = (beta - alpha) / (2.0 * gamma);
        const double t = std::copysign(1.0, zeta) / (std::abs(zeta) + std::sqrt(1.0 + zeta * zeta));
        const double cs = 1.0 / std::sqrt(1.0 + t * t), sn = cs * t;
        for (std::array<double, N * N>* M : {&A, &V}) {
          for (std::size_t i = 0; i < N; ++i) {
            const double a = (*M)[i + N * p], b = (*M)[i + N * q];
            (*M)[i + N * p] = cs * a - sn * b;
            (*M)[i + N * q] = sn * a + cs * b;
          }
        }
      }
    }
    if (!rotated) break;
  }
  for (std::size_t j = 0; j < N; ++j) {
    for (std::size_t i = 0; i < N; ++i) d.sigma2[j] += A[i + N * j] * A[i + N * j];
    d.largest = std::max(d.largest, d.sigma2[j]);
  }
  return d;
}

// The directions a tangent does not resist, and Newton's increment in those it does. The tangent K is weighed and
// decomposed as weighed_decomposition does. Where its least singular value is no more than `null_ratio` of the
// largest, `found` is set; `increment` is then the least-squares increment for the unbalanced force R in the
// directions whose singular values are kept, and `outside` the part of R that no increment in those directions
// answers (the unbalance along the directions not resisted).
template <std::size_t N>
struct TangentNull {
  bool found = false;
  std::array<double, N> increment{}, outside{};
};

template <std::size_t N, std::size_t T>
TangentNull<N> tangent_null(const std::array<double, N * N>& K, const std::array<double, N>& R, double lever,
                            double null_ratio) {
  const WeighedTangent<N> d = weighed_decomposition<N, T>(K, lever);
  const std::array<double, N>& w = d.w;
  TangentNull<N> out;
  const double cut = null_ratio * null_ratio * d.largest;
  for (std::size_t j = 0; j < N; ++j) out.found = out.found || d.sigma2[j] <= cut;
  if (!out.found) return out;
  std::array<double, N> r{}, step{}, answered{};
  for (std::size_t i = 0; i < N; ++i) r[i] = R[i] * w[i];
  for (std::size_t j = 0; j < N; ++j) {
    if (d.sigma2[j] <= cut) continue;
    double along = 0.0;  // the columns of A are the left singular vectors times their singular values
    for (std::size_t i = 0; i < N; ++i) along += d.A[i + N * j] * r[i];
    along /= d.sigma2[j];
    for (std::size_t i = 0; i < N; ++i) {
      step[i] += d.V[i + N * j] * along;
      answered[i] += d.A[i + N * j] * along;
    }
  }
  for (std::size_t i = 0; i < N; ++i) {
    out.increment[i] = step[i] * w[i];
    out.outside[i] = (r[i] - answered[i]) / w[i];
  }
  return out;
}

// The weighed length of the force that the tangent `reference` (weighed as weighed_decomposition weighs it) puts on
// the cap moved along the unit direction v (weighed), over the largest singular value of `reference`.
template <std::size_t N, std::size_t T>
double held_by(const std::array<double, N * N>& reference, const std::array<double, N>& v, double lever,
               double largest) {
  double sum = 0.0;
  for (std::size_t r = 0; r < N; ++r) {
    double f = 0.0;
    for (std::size_t c = 0; c < N; ++c) {
      const double wr = r < T ? 1.0 : 1.0 / lever, wc = c < T ? 1.0 : 1.0 / lever;
      f += reference[r + N * c] * wr * wc * v[c];
    }
    sum += f * f;
  }
  return largest > 0.0 ? std::sqrt(sum / largest) : 0.0;
}

// Whether the tangent K of a state leaves free a direction of the cap that the tangent `reference` (the group's, with
// its piles on their curves) holds: a direction (its rotations weighed by the lever) along which K resists with no
// more than `ratio` of the largest stiffness of `reference`, while `reference` resists with more. Both are measured on
// the scale of `reference`, the problem's own: a state whose every pile has passed the end of its axial curve has a
// tangent that is small in every direction, and nothing vertical at all. A direction `reference` does not hold
// either (a turn about a line of pinned piles) is no direction of the problem.
template <std::size_t N, std::size_t T>
bool leaves_free(const std::array<double, N * N>& K, const std::array<double, N * N>& reference, double lever,
                 double ratio) {
  const WeighedTangent<N> state = weighed_decomposition<N, T>(K, lever);
  const WeighedTangent<N> problem = weighed_decomposition<N, T>(reference, lever);
  if (!(problem.largest > 0.0)) return false;
  const double cut = ratio * ratio * problem.largest;
  for (std::size_t j = 0; j < N; ++j) {
    if (state.sigma2[j] > cut) continue;
    std::array<double, N> v{};
    for (std::size_t i = 0; i < N; ++i) v[i] = state.V[i + N * j];
    const double held = held_by<N, T>(reference, v, lever, problem.largest);
    if (held > ratio) return true;
  }
  return false;
}

// The length of a, its last N - T entries (rotations, moments) weighed by `weight` against the first T
// (translations, forces): a rotation times the lever, or a moment over it.
template <std::size_t N, std::size_t T>
double weighed_length(const std::array<double, N>& a, double weight) {
  double sum = 0.0;
  for (std::size_t i = 0; i < N; ++i) {
    const double x = a[i] * (i < T ? 1.0 : weight);
    sum += x * x;
  }
  return std::sqrt(sum);
}

// Whether the vectors a and b agree within `same` of a's size, their last N - T entries (rotations, moments) weighed
// by `weight` against the first T (translations, forces): a rotation times the lever, or a moment over it, so that a
// component that is zero but for round-off does not count as a change.
template <std::size_t N, std::size_t T>
bool same_vector(const std::array<double, N>& a, const std::array<double, N>& b, double same, double weight) {
  double size = 0.0;
  for (std::size_t i = 0; i < N; ++i) size = std::max(size, std::abs(a[i]) * (i < T ? 1.0 : weight));
  for (std::size_t i = 0; i < N; ++i) {
    if (!(std::abs(a[i] - b[i]) * (i < T ? 1.0 : weight) <= same * size)) return false;
  }
  return true;
}

}  // namespace quorl
