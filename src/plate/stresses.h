// The stress resultants of a converged load step of the plate: recovered at every integration point from the
// total displacements, printed with their extremes over the plate, averaged at the nodes, and written with the
// nodal displacements as the step's block of the step data file.
#pragma once

#include <vector>

#include "plate/element_loop.h"
#include "plate/plate_analysis.h"

namespace quorl {

// Resultants of a point, in this order: membrane stresses (xx, yy, xy), moments (x, y, xy), transverse shears
// (xz, yz).
inline constexpr int kPlateResultants = 8;

// STRES2Q: for every element, from its stress record of the last iteration and ASDIS, the resultants of its
// NGAUS x NGAUS points (numbered along the second direction fastest) on PlateReportFile, then the largest and
// smallest of each resultant with the element label and point number where it first occurs; then, on
// PlateStepFile, the step's block: "STEP" and ISTEP, and per node its label, ASDIS and the resultants averaged
// with the inverse squared distance from the node to each point of its elements (the head of the file first when
// ISTEP is 1). A point that lies exactly on a node gives that node the mean of such points' values instead.
void STRES2Q(PlateAnalysis& a, const std::vector<ElementStressRecord>& stress);

}  // namespace quorl
