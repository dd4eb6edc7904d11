// Stiff clay with free water p-y curves (soil-type code 2). The ultimate resistance is the smaller of a wedge value,
// built from the average cohesion above the node, and the flow-around value 11 c b. Empirical factors As (static)
// and Ac (cyclic) of the normalised depth shape the curves: the static curve is a square-root parabola followed by
// a softening branch and a linear decay to a residual value; the cyclic curve rises to Ac pc and then decays
// linearly in two stages. Both are limited by an initial line of slope k times the effective depth.
//
// PYSTFW is declared with the other criteria in pygen.h.
#pragma once

#include <array>

#include "soil/py_common.h"

namespace quorl {

// The curve at one node (internal units).
struct StiffWaterCurve {
  bool statik = true;
  double pc = 0.0, y50 = 0.0, As = 0.0, Ac = 0.0, kx = 0.0;

  double yp() const;
  double p(double y) const;
  std::array<double, 17> own_deflections() const;
  // The analysis point of node fr.node.
  void put(PyEval& e, const PyNodeFrame& fr) const;
};

}  // namespace quorl
