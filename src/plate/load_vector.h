// The external loads of the plate at the current load factor, entered into the element vectors from which the
// frontal solver assembles its right-hand side, and the small nodal-vector routines of the load march.
#pragma once

#include "plate/plate_analysis.h"

namespace quorl {

// Load ratio of the current load factor: (TCUR - TINI) / (TEND - TINI), or 1 when TEND equals TINI.
double plate_load_ratio(const PlateControl& c);

// Length per unit of the natural coordinate along side `side` (1 to 4) of the element whose coordinates are in
// w.ELXY, at the side's natural coordinate xi. Leaves w.SHAPE and w.DNDST at (xi, -1) of the 4- or 8-node
// element, whose entries 1, 2 and 5 are the weights of the side's first corner, second corner and middle.
double side_length_factor(ElementWork& w, int NNODE, int side, double xi);

// The element positions of the side's first corner, second corner and middle (0 for 4-node elements):
// side k runs from corner k to corner k + 1 (side 4 back to corner 1), its middle is node k + 4.
struct SideNodes {
  int first, second, middle;
};
SideNodes side_nodes(int NNODE, int side);

// LOADS2Q: adds the nodal, distributed, concentrated and edge loads times the load ratio into PlateElemForces
// (not cleared first). A nodal load enters the first element, in element order, that holds its node. Records
// that name no element of the mesh (a node in no element, an element outside 1..NELEM, a point located in no
// element) add nothing. False when an element of a distributed load has no positive Jacobian (the failure record
// is on PlateReportFile).
bool LOADS2Q(PlateAnalysis& a);

// ASSEM2Q: adds every element vector into the nodal vector (node, degree of freedom), not cleared first.
void ASSEM2Q(const PlateControl& c, const Table2<double>& element_vectors, Table2<double>& nodal,
             const Table2<int32_t>& PlateElemNodes);

// VADD: A(i) += B(i), i = 1..N.
void VADD(double* A, const double* B, int N);

// NORMTR: the root of the sum of squares of the translations (components 1-3) and of the rotations (4-6) over
// N/6 consecutive groups of six values.
void NORMTR(const double* V, double& TN, double& RN, int N);

// Contributions smaller than this in magnitude are skipped (1e-30 held in single precision).
inline constexpr double kPlateTiny = static_cast<double>(1e-30f);

}  // namespace quorl
