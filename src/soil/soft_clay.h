// Soft clay p-y curves: soil-type code 1 (and every code without a criterion of its own), code 13 with a J factor
// from the profile, and code 14, the same curve limited by an initial line of slope k times the effective depth.
// The curve is the cube-root law 0.5 pu (y/y50)^(1/3), which reaches pu at 8 y50 under static loading; under
// cyclic loading it is held at 0.72 pu beyond 3 y50, and above the transition depth it falls further, linearly,
// to 0.72 pu ze/zr at 15 y50.
//
// PYSOFT, PYSOFTJ and PYSCK are declared with the other criteria in pygen.h.
#pragma once

#include <array>

#include "soil/py_common.h"

namespace quorl {

// Deflections of a generated clay curve as shares of its deflection scale (8 y50 for soft clay, ymax for stiff
// clay without free water): the single-precision decimals widened.
inline constexpr std::array<double, 17> kClayDeflectionRatios = {
    0.0,
    static_cast<double>(0.00025f),
    static_cast<double>(0.0025f),
    static_cast<double>(0.0075f),
    static_cast<double>(0.02f),
    static_cast<double>(0.04f),
    static_cast<double>(0.06f),
    static_cast<double>(0.1f),
    static_cast<double>(0.15f),
    static_cast<double>(0.225f),
    static_cast<double>(0.3f),
    static_cast<double>(0.4f),
    0.5,
    static_cast<double>(0.65f),
    static_cast<double>(0.8f),
    1.0,
    static_cast<double>(1.2f)};

// The soft-clay curve at one node (internal units).
struct SoftClayCurve {
  double pu = 0.0, y50 = 0.0;
  double pr = 0.0, pe = 0.0;  // cyclic plateau and its value at 15 y50 above the transition depth
  bool shallow = false;       // the node lies above the transition depth
  bool statik = true;
  bool line = false;          // limited by the initial line (code 14)
  double kx = 0.0;            // its slope
  double initial = 0.0;       // the modulus below the tiny deflection

  double p(double y) const;
  // p at a point: below the tiny deflection the curve without the initial line is its initial modulus times y.
  double point(double y) const {
    double r = p(y);
    if (y < kPyTinyDeflection && !line) r = y * initial;
    return r;
  }
  // The analysis point of node fr.node.
  void put(PyEval& e, const PyNodeFrame& fr) const;
};

}  // namespace quorl
