// The target-deflection search of a load case: the target data at the end of the case's stiffness values, the
// state of each target point, and the rule that picks the load factor of the next trial.
#pragma once

#include <cstdint>

#include "frame/case_control.h"
#include "frame/table.h"
#include "frame/target_control.h"

namespace quorl {

// The target data that follow the n levels of a case of analysis kind 11 or more.
struct TargetData {
  int32_t levels = 0;          // n
  int32_t search_mode = 0;     // 1 searches the target deflection; 0 analyses each level once
  int32_t dof = 0;             // 1..NDOF (6 read as 3 in the two-dimensional model); 0 for none or out of range
  Array1<double, 6> targets{}; // displacement X, Y, Z and rotation X, Y, Z for a level factor of 1
  int32_t target_entry = 0;    // the entry of targets that belongs to dof: the plane model's dof 3 is rotation Z
  double tolerance = 1.0;      // percent: the input's in search mode 1, else 1
  int32_t trials = 1;          // most trials of a point: the input's in search mode 1, bounded to 1..19
  int32_t geometric = 0;       // 1: the linear pile models take the axial-load terms
  int32_t component_only = 0;  // 1: only the load component of dof is scaled (never in search mode 0 or dof 0)
};

// Decodes the target data of the current case; `dimension` is 2 or 3. The case holds more than 12 values (the
// input check refuses fewer).
TargetData target_data(const CaseControl& cc, int dimension);

// Start of a case with target points: no first pair yet.
void begin_target_case(TargetControl& tc);

// Start of target point `point` (1-based) with its level factor: the target, tolerance and component flag of
// the point, target flag 1, and the history empty at point 1 (or when the case's first trial left no pair),
// else the first pair alone.
void begin_target_point(TargetControl& tc, const TargetData& data, int point, double level_factor);

// The factor of the next trial of a search: 0 with an empty history, 1 with one pair, else TARGFAC's.
double next_target_factor(TargetControl& tc);

// After a trial that leaves more to do (search state above 0): the first trial of the case keeps its pair as
// the first pair, and the pair (computed deflection, factor) joins the history. A full history keeps its pairs.
void record_target_trial(TargetControl& tc);

// Puts the newest pair of the history in its place by factor and sets the factor of the next trial on the trials'
// own slope: where two neighbouring trials bracket the target, the secant through the two trials nearest it when
// that falls between the bracket's nearer end and its middle, else the bracket's middle; where none do, the secant
// through the two trials nearest the target (an extrapolation), taken at most half the trials' span past the
// outermost trial while fewer than two trials lie beyond the factors 0 and 1 on its side. Two nearest trials with
// the same deflection and no bracket leave the factor as it was. An empty history gives the factor 0.
void TARGFAC(TargetControl& tc);

}  // namespace quorl
