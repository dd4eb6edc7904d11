// Depths of pile nodes on the depth scale of the soil profile.
//
// A node meant to lie on a layer boundary must lie on it exactly: the layer a node counts in and every lookup
// made at it (the boundary rules of the soil lookups, the layer ranges of the p-y criteria, the soil code of a
// transfer curve) turn on whether the node is above, on or below the boundary. A depth computed from the head,
// the length and the node number still carries the roundings of its inputs, which differ between a problem
// given in feet and the same problem given in metres; a node within such a rounding of a boundary is put on it.
#pragma once

#include "frame/soil_curves.h"

namespace quorl {

// `depth` itself, or the top or bottom of a layer of `soil` that lies within 1e-12 x `scale` of it (`scale`: the
// size of the lengths the depth was computed from, so the test reads the same in any length unit).
double on_layer_boundary(const SoilCurves& soil, double depth, double scale);

// Depth of node k of a pile whose head lies at depth `head` and whose nodes lie `vertical_length` /
// `increments` apart in the vertical (node 1 the head, node increments + 1 the tip, 0, -1, ... above the head),
// put on a layer boundary when it lies within a rounding of one.
double node_depth(const SoilCurves& soil, double head, double vertical_length, int increments, int node);

}  // namespace quorl
