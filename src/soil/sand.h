// Sand p-y curves (soil-type code 4): an ultimate resistance from a wedge near the surface and a flow around the
// pile at depth, scaled by empirical factors of the depth-to-diameter ratio for static or cyclic loading, and a
// curve of an initial straight line, a parabola, a straight line and a plateau.
//
// PYSAND itself is declared with the other criteria in pygen.h; this header names what the sand curve is made
// of, for the routines that report or test it.
#pragma once

#include <array>

#include "soil/py_common.h"

namespace quorl {

// The sand curve at one node (lengths and forces in internal units).
struct SandCurve {
  double kx = 0.0;               // slope of the initial line, k times the effective depth (force/length^2)
  double pu = 0.0, pm = 0.0;     // resistances at yu and ym (force/length)
  double yu = 0.0, ym = 0.0;     // 3b/80 and b/60
  double m = 0.0, n = 0.0, C = 0.0;  // slope of the line, exponent and factor of the parabola C y^(1/n)
  double yk = 0.0;               // where the parabola meets the initial line
  bool resists = true;           // false without friction or weight: p is 0 everywhere

  double p(double y) const;
  // The analysis point of node fr.node.
  void put(PyEval& e, const PyNodeFrame& fr) const;
  // The 17 deflections of a curve that a report generates.
  std::array<double, 17> own_deflections() const;
};

}  // namespace quorl
