// The displacement and reaction report of a converged load step of the plate.
#pragma once

#include "plate/plate_analysis.h"

namespace quorl {

// OUTDIS2Q: the step line with ISTEP and TCUR, then the total displacements (ASDIS) and the reactions
// (PlateNodalForces as the frontal solver left them) of every node, by internal node number, on PlateReportFile.
void OUTDIS2Q(PlateAnalysis& a);

}  // namespace quorl
