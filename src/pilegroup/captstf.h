// The report of the group's linear stiffness at the cap origin after a target-deflection search.
#pragma once

#include "frame/case_control.h"
#include "frame/run_context.h"
#include "frame/files.h"
#include "frame/unit_labels.h"
#include "pilegroup/piletrn.h"

namespace quorl {

// The line of the target and the computed deflection on `channel`, or nothing when the search mode L[t + 1] is
// 0. d = L[t + 2] (truncated) names the degree of freedom: a label and "  TARGET =" with the target for d in
// 1..6, then " , COMPUTED =" and the computed deflection; translations carry the internal length label. Values
// unconverted.
void TARGOUT(FileLayer& files, int channel, const UnitLabels& labels, int t, int dimension, double computed,
             double target, const Array1<double, kMaxStiffnessData>& L);

// The group's linear stiffness K at the cap origin (leading 3 x 3 or 6 x 6 block, by columns with leading
// dimension 6), with its records: on the diagnostic file the count of pile rows, then the inputs of each row's
// linear model in row order; on the cap-stiffness file the matrix block. With flag 1 the pile elements carry
// their pile-top axial force.
void group_stiffness_files(RunContext& ctx, int flag, Matrix6& K);

}  // namespace quorl
