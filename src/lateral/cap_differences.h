// The central differences of the group's numerical stiffnesses (a pile row's, the cap's own resistances, the
// direction-dependent term, the two-dimensional cap): 2N evaluations of a force at an N-component displacement,
// each component moved one way and then each the other way, the others at their base values.
#pragma once

#include <array>
#include <cstddef>

#include "lateral/piletrn.h"

namespace quorl {

// K(r, c) = (F+c(r) - F-c(r)) 0.5 / h(c) by columns; eval(U, F) evaluates the force at U. The components are
// moved by +h first (then by -h), or by -h first when `minus_first`. `U` is moved in place and comes back with
// its base values.
template <std::size_t N, class Eval>
void central_differences(std::array<double, N * N>& K, std::array<double, N>& U, const std::array<double, N>& h,
                         bool minus_first, Eval&& eval) {
  for (int pass = 0; pass < 2; ++pass) {
    const bool plus = (pass == 0) != minus_first;
    for (std::size_t c = 0; c < N; ++c) {
      const double base = U[c];
      U[c] = plus ? base + h[c] : base - h[c];
      std::array<double, N> F;
      eval(static_cast<const std::array<double, N>&>(U), F);
      U[c] = base;
      for (std::size_t r = 0; r < N; ++r) {
        double& k = K[r + N * c];
        k = pass == 0 ? F[r] : (plus ? F[r] - k : k - F[r]) * 0.5 / h[c];
      }
    }
  }
}

// The six cap components, +h first: hc = h_t for translations and h_r for rotations.
template <class Eval>
void cap_central_differences(Matrix6& K, CapVector& U, double h_t, double h_r, Eval&& eval) {
  central_differences<6>(K, U, {h_t, h_t, h_t, h_r, h_r, h_r}, false, eval);
}

}  // namespace quorl
