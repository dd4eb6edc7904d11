// The central differences of the group's numerical stiffnesses (a pile row's, the cap's own resistances, the
// direction-dependent term): twelve evaluations of a force at a six-component displacement, each component moved
// by +h and then each by -h (in that order, the others at their base values).
#pragma once

#include <cstddef>

#include "pilegroup/group_kernels.h"

namespace quorl {

// K(r, c) = (F+c(r) - F-c(r)) 0.5 / hc by columns, hc = h_t for translations and h_r for rotations; eval(U, F)
// evaluates the force at U. `U` is moved in place and comes back with its base values.
template <class Eval>
void cap_central_differences(Matrix6& K, CapVector& U, double h_t, double h_r, Eval&& eval) {
  for (int sign = 0; sign < 2; ++sign) {
    for (std::size_t c = 0; c < 6; ++c) {
      const double h = c < 3 ? h_t : h_r;
      const double base = U[c];
      U[c] = sign == 0 ? base + h : base - h;
      CapVector F;
      eval(static_cast<const CapVector&>(U), F);
      U[c] = base;
      for (std::size_t r = 0; r < 6; ++r) {
        K[r + 6 * c] = sign == 0 ? F[r] : (K[r + 6 * c] - F[r]) * 0.5 / h;
      }
    }
  }
}

}  // namespace quorl
