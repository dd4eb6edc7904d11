// API sand p-y curves (soil-type code 8): p = A pu tanh(k ze y / (A pu)), with the ultimate resistance pu the
// smaller of a shallow (wedge) and a deep (flow-around) value built from the friction angle, and A the loading
// factor (3 - 0.8 ze/b, at least 0.9, under static loading; 0.9 under cyclic loading).
#pragma once

#include <cstdint>

#include "frame/run_context.h"
#include "soil/py_common.h"

namespace quorl {

// PYAPIS is declared with the other criteria in soil/pygen.h.

// The value of pi the curve formulas read: the curve-file writers leave the single-precision value behind them,
// and the API-sand and silt criteria put the double-precision one back when they start a curve. The store is made
// only in the curve modes, which run on the calling thread; in the analysis the value is already the double one
// and nothing is written, so the pile loops never write the run's constants.
void restore_double_pi(PyWrites& out);

// The API-sand curve at one node (internal units).
struct ApiSandCurve {
  double Apu = 0.0;   // A pu (force/length)
  double y0 = 0.0;    // the tanh scale (length)
  bool flat = false;  // p = 0 throughout
  double kx = 0.0;    // k ze, the modulus below the tiny deflection

  double p(double y) const;
  // The analysis point of node fr.node, and the springs of the node at deflection y.
  void put(PyEval& e, const PyNodeFrame& fr) const;
  void put_at(PyEval& e, const PyNodeFrame& fr, double y) const;
};

}  // namespace quorl
