// Silt p-y curves (soil-type code 7): a soil with both cohesion and friction. The ultimate resistance has a
// frictional part built like that of sand and a cohesive part of the soft-clay form (J = 0.5); the curve is an
// initial line, a parabola, a line and a plateau, in one of three shapes by where the initial line meets the
// rest. PYSILT is declared with the other criteria in soil/pygen.h.
#pragma once

#include "soil/py_common.h"

namespace quorl {

// The curve of a node (internal units), kept from node to node within a call: a node at which ze <= 0 reuses its
// predecessor's.
struct SiltCurve {
  int shape = 0;  // 0 none yet, 1 line-parabola-line-plateau, 2 line-line-plateau, 3 line-plateau
  double kx = 0.0, pu = 0.0, pm = 0.0, yu = 0.0, ym = 0.0;
  double m = 0.0, n = 0.0, C = 0.0, yk = 0.0, y2 = 0.0, y3 = 0.0;

  // p at deflection y (y >= 0); `last` is the p of the previous point, which a curve without a shape keeps.
  double p(double y, double last) const;
  // The analysis point of node fr.node; e.last_p carries p to the next point.
  void put(PyEval& e, const PyNodeFrame& fr) const;
};

}  // namespace quorl
