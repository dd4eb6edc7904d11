// Layered soil: below the first layer the ultimate resistance of a layer is taken at an effective depth, the
// equivalent depth of the layer's top plus the distance below that top. The equivalent top depth he is the depth
// at which the layer's own soil, integrated from the ground surface, gives the total ultimate resistance of the
// layers above it.
//
// Per row and layer two slots of LayerNodeRange carry the method: the layer resistance, built node by node by the
// layer's criterion, and he, computed once per run (0 until then). Both are written only by the thread that
// handles the row.
#pragma once

#include <array>
#include <cstdint>

#include "frame/run_context.h"
#include "soil/pygen.h"

namespace quorl {

// The two slots of row `row` and layer `layer`.
inline double& layer_resistance(LayerNodeRange& slots, int32_t row, int32_t layer) { return slots.layered1(row, layer); }
inline double& equivalent_top(LayerNodeRange& slots, int32_t row, int32_t layer) { return slots.layered2(row, layer); }
inline double layer_resistance(const LayerNodeRange& slots, int32_t row, int32_t layer) {
  return slots.layered1(row, layer);
}
inline double equivalent_top(const LayerNodeRange& slots, int32_t row, int32_t layer) {
  return slots.layered2(row, layer);
}

// Weight of a node at depth d in the running resistance of a layer from zt to zb, with node spacing h: the part of
// the increment below the node inside the layer, and the rest of the layer below its last node.
double layer_weight(double d, double zt, double zb, double h);

// At the first node of layer `layer`: true when the criterion must compute he now with EQDEPTH (a lower layer, the
// analysis, he not yet known, and the options ask for an equivalent depth). Where the options ask for the actual
// depth, stores the actual depth of the layer top as he and returns false.
bool equivalent_depth_due(const RunContext& ctx, PyWrites& out, int32_t row, int32_t layer);

// Effective depth of a node at depth d of layer `layer`: d - ground level in layer 1, else d - top + he.
double effective_depth(const RunContext& ctx, const PyWrites& out, int32_t row, int32_t layer, double d);

// The soil values of the calling node that the rules read; a criterion fills those its soil type uses. Angles in
// radians.
struct EqDepthSoil {
  double b = 0.0;      // pile diameter
  double c = 0.0;      // cohesion at the node; the rock strength q for weak rock
  double ca = 0.0;     // average cohesion of the layer down to the node
  double gamma = 0.0;  // average unit weight down to the node
  double phi = 0.0, alpha = 0.0, beta = 0.0;
  double K0 = 0.0, Ka = 0.0;
  double T = 0.0;      // tan^2(beta)
  double z0 = 0.0;     // depth of the calling node below the ground surface
  double J = 0.0;      // soft clay with a given J
  std::array<double, 10> a_depths{};  // normalised depths of the sand A tables
};

// Computes he of row `row` and layer `layer` from the layer resistances above it and stores it. `type` is the pile
// type for the diameters of the coefficient tables.
void EQDEPTH(const RunContext& ctx, PyWrites& out, int32_t row, int32_t layer, int32_t type, const EqDepthSoil& soil);

}  // namespace quorl
