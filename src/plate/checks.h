// The checks of a plate model before it is solved: the control values (CHECK1, right after they are echoed) and
// the mesh (CHECK2, at the end of the plate input), which also measures the front of the frontal solver. A model
// that fails is not solved: the diagnoses are written, the rest of the plate input is listed on the report, and
// the plate analysis ends with code 999.
//
// Errors (each reported with its number; 13 to 25 with the count of their occurrences):
//   1  NPOIN 0 or less                       13  pairs of nodes at one point
//   2  NELEM NNODE below NPOIN               14  elements with a material outside 1..NMATS
//   3  NVFIX below 0 or above NPOIN          15  node-list entries of 0
//   4  NCASE 0 or less                       16  node-list entries below 0 or above NPOIN
//   5  NTYPE outside 0..2                    17  a node listed again by the same element
//   6  NNODE not 4, 8 or 9                   18  nodes in no element
//   7  NDOFN outside 2..6                    19  such nodes away from the origin
//   8  NMATS 0 or less or above NELEM        20  restraints of such nodes
//   9  NPROP outside 3..5                    21  a front above the front size (cannot occur)
//  10  NGAUS outside 1..3                    22  restraints of a node outside 1..NPOIN
//  11  NDIME outside 1..3                    23  restraints that prescribe no freedom
//  12  NSTRE outside 2..8                    24  restraints of a node restrained before
//                                            25  materials with E or the thickness not above 0, or
//                                                Poisson's ratio not inside -1..1
// Error 6 also refuses 3, 5, 6 and 7 nodes, for which the element has no shape functions; error 25 refuses the
// materials the element matrices cannot be formed from (a division by 1 - nu^2, a bending block of 0, a
// drilling stiffness divided by the thickness).
#pragma once

#include <cstdint>

#include "plate/plate_analysis.h"

namespace quorl {

// Status kOk or plate_status::kModelError (the diagnoses and the listing written).
int32_t CHECK1(PlateAnalysis& a);
int32_t CHECK2(PlateAnalysis& a);

// Copies what is left of the plate input, from its current line, to the report after the listing heading.
void post_disaster_listing(PlateAnalysis& a);

}  // namespace quorl
