// The report of the group's linear stiffness at the cap origin after a target-deflection search.
#pragma once

#include "frame/case_control.h"
#include "frame/run_context.h"
#include "frame/files.h"
#include "frame/unit_labels.h"
#include "lateral/piletrn.h"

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

// The linear stiffness of the group at the cap origin after a target-deflection search at point `point` (level
// factor `level`): K (as group_stiffness_files gives it), then the point's line, the target line (followed by a
// warning when the search's last trial missed the target: the stiffness is then that of the computed
// deflection), the equivalent load and the cap displacement at the origin, and the matrix, on the summary, detailed-results and
// results files. Offset t locates the case's search mode and target degree of freedom in its stiffness values.
// Reports forces with the force factor only (every matrix entry too); displacements and the detailed blocks
// are unconverted.
void CAPTSTF(RunContext& ctx, int flag, int t, int point, double level, const double* load, const double* disp,
             Matrix6& K);

// A target point whose search ended on a trial carried only in part, carried with piles failing, or not carried
// (outcome 3, 6 or 7), which leaves no stiffness: in place of the report above, on the results and summary files
// after an empty line: the point's line, the target line (the target and the deflection computed at the part
// carried; for a trial not carried, its outcome lines in that place), then a warning naming the trial that ended
// the search, its factor and its outcome, and that the point's stiffness is not computed (without a search, mode 0,
// only the latter).
void target_point_not_computed(RunContext& ctx, int t, int point, double level);

}  // namespace quorl
