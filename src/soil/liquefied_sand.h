// Liquefied sand p-y curves (soil-type code 11): a power law p = A (B y)^C in kN/m with y in millimetres, whose
// coefficients grow with the vertical effective stress, scaled by a diameter factor and capped at 15 kN/m
// times that factor. The curve is evaluated in metres, millimetres and kilonewtons in either unit system and
// converted at its ends. PYLIQ is declared with the other criteria in soil/pygen.h.
#pragma once

#include <cmath>

#include "soil/py_common.h"

namespace quorl {

// The liquefied-sand curve at one node: the power law A (B x)^C in kN/m of x in millimetres, its diameter factor
// and cap, converted to the run's units at its ends.
struct LiquefiedCurve {
  double A = 0.0, B = 0.0, C = 0.0;
  double Pd = 0.0;           // diameter factor
  double q_far = 0.0;        // the cap of the law (kN/m)
  double to_internal = 1.0;  // kN/m to the force per length of the run
  double pu = 0.0;           // ultimate resistance (internal units)
  double ymax = 0.0;         // deflection (m) at which the curve reaches its cap
  bool si = true;

  double q(double x_mm) const { return A * std::pow(B * x_mm, C); }  // kN/m
  // p at deflection y (the run's length unit), times the p-multiplier pm.
  double p(double y, double pm) const;
  // Own deflection pt of 17, in the run's length unit.
  double own(int pt) const;
  // The analysis point of node fr.node.
  void put(PyEval& e, const PyNodeFrame& fr) const;
};

}  // namespace quorl
