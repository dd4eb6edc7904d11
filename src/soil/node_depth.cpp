#include "soil/node_depth.h"

#include <algorithm>
#include <cmath>

#include "frame/check.h"
#include "frame/numeric.h"

namespace quorl {

namespace {

// A few roundings of the input and its unit conversion are some 1e-16 of the lengths involved; a node meant to
// lie off a boundary lies further from it than this by many orders.
constexpr double kBoundaryRounding = 1e-12;

}  // namespace

double on_layer_boundary(const SoilCurves& soil, double depth, double scale) {
  QUORL_ASSERT(soil.layers >= 0 && soil.layers <= kMaxSoilLayers);
  const int layers = std::clamp<int>(soil.layers, 0, kMaxSoilLayers);
  const double tol = kBoundaryRounding * std::fabs(scale);
  for (int m = 1; m <= layers; ++m) {
    if (std::fabs(depth - soil.top(m)) <= tol) return soil.top(m);
    if (std::fabs(depth - soil.bottom(m)) <= tol) return soil.bottom(m);
  }
  return depth;
}

double node_depth(const SoilCurves& soil, double head, double vertical_length, int increments, int node) {
  const double depth = head + node_offset(vertical_length, increments, node);
  return on_layer_boundary(soil, depth, std::fabs(head) + std::fabs(vertical_length));
}

}  // namespace quorl
