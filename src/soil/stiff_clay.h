// Stiff clay without free water p-y curves: soil-type code 3, and code 10 with the curve limited by an initial
// line of slope k times the effective depth. The ultimate resistance is the smaller of a wedge value, built from
// the average cohesion above the node, and the flow-around value 9 c b; the static curve is the fourth-root law
// 0.5 pu (y/y50)^(1/4), which reaches pu at 16 y50, and cyclic loading stretches its deflections by
// 1 + 0.6 log10 N for N cycles.
//
// PYSTIFF and PYSTFK are declared with the other criteria in pygen.h.
#pragma once

#include <cstdint>

#include "soil/py_common.h"

namespace quorl {

// The stiff-clay curve at one node (internal units).
struct StiffClayCurve {
  int32_t loading = 1;
  double pu = 0.0, y50 = 0.0, ymax = 0.0;
  double stretch = 1.0;  // 1 + 0.6 log10 N under cyclic loading
  bool line = false;     // limited by the initial line (code 10)
  double kx = 0.0;
  double initial = 0.0;  // the modulus below the tiny deflection

  double p(double y) const;
  // The analysis point of node fr.node.
  void put(PyEval& e, const PyNodeFrame& fr) const;
};

}  // namespace quorl
