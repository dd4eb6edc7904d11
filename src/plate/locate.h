// Where the points of the plate lie in its mesh, and the Gauss rule of the element integration.
#pragma once

#include <array>

#include "plate/element.h"
#include "plate/plate_data.h"

namespace quorl {

// Gauss-Legendre positions and weights, entries 1..NGAUS in use.
struct GaussRule {
  Array1<double, 3> PlateGaussPositions{};
  Array1<double, 3> PlateGaussWeights{};
};

// Sets the rule for NGAUS points per direction: 1 point, 3 points for 3 or more, else 2 points. The values are
// the single-precision constants of the rule, widened.
void GAUSS2Q(GaussRule& g, int NGAUS);

// Locates the points of one block in the mesh: each point's element (the lowest-numbered one that holds it) and
// its natural coordinates (xi, eta), which replace its (x, y). A point in no element keeps element 0 and its
// (x, y). Elements that name a node outside 1..NPOIN are passed over. Returns the number of points located.
//
// Every element is first searched by Newton's method on the isoparametric map with a relative convergence test and
// the exact range -1..1. A point on a shared edge or on an element's centre line can miss that search by
// rounding alone (the edge comes out at 1 + 1e-16 in both neighbours, or a coordinate converges to noise
// that the relative test never accepts); the points left over are searched once more with an absolute test as
// well and a range widened by 1e-9, their coordinates clamped to -1..1. Points the first search locates are
// never touched by the second.
int LOCATE2Q(const PlateControl& c, ElementWork& w, PlatePointBlock& block, int count, const PlateModel& model);

// The same, with the second search only when `second_search` is true (LOCATE2Q passes true).
int locate_points(const PlateControl& c, ElementWork& w, PlatePointBlock& block, int count, const PlateModel& model,
                  bool second_search);

}  // namespace quorl
