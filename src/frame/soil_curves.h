// The soil profile the analyses read: the layers and their property curves against depth, set up once from the
// soil-layer input by the echo and only read afterwards (the lookups run inside the parallel pile loops).
#pragma once

#include <cstdint>

#include "frame/capacities.h"
#include "frame/table.h"

namespace quorl {

inline constexpr int kMaxSoilCurvePoints = 2 * kMaxSoilLayers;  // a top and a bottom point per layer

// One value column of the main curves, points 1..2L.
using SoilColumn = Array1<double, kMaxSoilCurvePoints>;

struct SoilCurves {
  int32_t layers = 0;
  Array1<int32_t, kMaxSoilLayers> code{};  // soil-type code of each layer
  Array1<double, kMaxSoilLayers> top{}, bottom{};

  // Main curves: point 2m-1 is the top of layer m, point 2m its bottom, so a boundary depth appears twice.
  int32_t points = 0;
  SoilColumn depth{};
  SoilColumn cohesion{};    // undrained strength; compressive strength of rock; maximum stress of a subgrade
  SoilColumn friction{};    // friction angle, radians
  SoilColumn k{};           // p-y subgrade modulus (elastic subgrade modulus of code 12)
  SoilColumn Er{};          // rock-mass modulus
  SoilColumn e50{};         // strain at 50 percent stress (krm of weak rock)
  SoilColumn rqd{};         // RQD of weak rock, J factor of soft clay
  SoilColumn side{};        // ultimate unit side friction
  SoilColumn tip{};         // ultimate unit tip resistance

  // Unit-weight curve, with its own depths and count (the same as the main curves once set up).
  int32_t weight_points = 0;
  SoilColumn weight_depth{};
  SoilColumn weight{};
};

}  // namespace quorl
