// Rock layers. Weak rock (soil-type code 9): an ultimate resistance from the compressive strength reduced by the
// rock quality designation, shallow down to three diameters and deep below, an initial modulus from the
// rock-mass modulus, and a curve of the initial line, a quarter-power curve and a plateau. Vuggy limestone
// (code 6): a trilinear curve from the strength alone. Neither makes embedded-cap passes. PYWROCK and PYVUGGY are
// declared with the other criteria in soil/pygen.h.
#pragma once

#include "soil/py_common.h"

namespace quorl {

// The weak-rock curve at one node (internal units).
struct RockCurve {
  bool resists = true;  // false without strength: p = 0, no initial line
  double yA = 0.0;      // end of the initial line
  double Kir = 0.0;     // initial modulus
  double pur = 0.0;     // ultimate resistance
  double yrm = 0.0;     // deflection scale

  double p(double y) const;
  // The analysis point of node fr.node.
  void put(PyEval& e, const PyNodeFrame& fr) const;
};

// The vuggy-limestone curve at one node (internal units).
struct VuggyCurve {
  double Ki = 0.0;          // initial modulus
  double yA = 0.0, pA = 0.0;  // end of the initial line
  double yB = 0.0;          // start of the plateau
  double b = 0.0, c = 0.0;  // diameter and half strength

  double p(double y) const;
  // The analysis point of node fr.node.
  void put(PyEval& e, const PyNodeFrame& fr) const;
};

}  // namespace quorl
