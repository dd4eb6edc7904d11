// The frontal solver of the plate equations of one Newton iteration: the element matrices and vectors are added
// into a front in element order, each variable is eliminated as soon as its node has appeared for the last time,
// the eliminated equations are kept in memory, and back-substitution in reverse order gives the
// increment of every variable and the reactions of the prescribed ones.
#pragma once

#include <cstdint>

#include "plate/plate_analysis.h"

namespace quorl {

// FRONT2Q: solves with the element matrices PlateElemStiffness and the element vectors PlateElemForces (the
// out-of-balance forces). Restraint codes: 1 prescribes the component, 2 solves it as free and makes its entry of
// PlateNodalForces the solved value times the given value; any other code leaves it free.
//
// A prescribed value v is the component's total displacement at the full load: the increment prescribed is
// ratio v - (ASDIS + TSDIS), ratio being the load ratio of TCUR, so that the first iteration of a step moves the
// component to its place and the later ones keep it there (a restraint of value 0 stays at 0).
//
// Out: DSDIS, the increment of every variable (the prescribed increment for a prescribed one); PlateNodalForces,
// the reaction of a prescribed component, k times the solved value for code 2, the given value for the other
// components of a restraint record, 0 elsewhere. Returns plate_status::kOk; kPivot after a zero pivot of a free
// variable (its record on PlateReportFile); kModelError when the front needs more than NFRMAX positions (a
// record on PlateReportFile); kFile when the memory for the eliminated equations cannot be had. The model is left
// unchanged.
int32_t FRONT2Q(PlateAnalysis& a);

}  // namespace quorl
