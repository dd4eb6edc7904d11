// Elastic subgrade (soil-type code 12): p = b k y, limited to b ST when the maximum stress transfer ST is above
// 0. User-defined p-y curves (code 5): the curves of the row's p-y set, read at the node's deflection above and
// below the node and interpolated in depth, the layer-by-layer counterpart of PYMOD. PYELAS and PYUSER are
// declared with the other criteria in soil/pygen.h.
#pragma once

#include "soil/py_common.h"

namespace quorl {

// The elastic-subgrade curve at one node (internal units).
struct ElasticCurve {
  double Es0 = 0.0;        // b k
  bool limited = false;    // limited to pu
  bool reaches = false;    // the line reaches pu at yult
  double yult = 0.0, pu = 0.0;

  double p(double y) const;
  // The analysis point of node fr.node.
  void put(PyEval& e, const PyNodeFrame& fr) const;
};

// A node of the user curves: curves lo and hi of set s, weighed t (the depth between them), read at the node's
// deflection, or in the cap's pass (fr.keep_cap) at the cap's deflection.
struct UserCurvePoint {
  int s = 0, lo = 0, hi = 0;
  double t = 0.0;

  // The analysis point of node fr.node.
  void put(PyEval& e, const PyNodeFrame& fr) const;
};

}  // namespace quorl
