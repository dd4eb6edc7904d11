// What one evaluation of the piles' forces is for, and how closely their lateral solutions close. The cap
// iterations read only the head forces; the report of a load evaluates the piles once more at its cap displacement
// so that each pile records its results, and the stiffness estimation of a target trial has each pile store its
// equivalent stiffnesses instead.
#pragma once

#include "frame/case_control.h"

namespace quorl {

enum class ForceEvaluation {
  kIteration,            // the head forces only; wall time to the analysis accumulator
  kReport,               // each pile records its pile-top and node results for the reports
  kEquivalentStiffness,  // each pile stores its equivalent stiffnesses
};

struct ForceRequest {
  ForceEvaluation mode = ForceEvaluation::kIteration;
  double pile_tolerance = 0.0;  // closure of the lateral solutions: the largest change of a deflection (length)
  // A lateral solution that reaches its pass limit still closes where its last pass changed no deflection by this
  // much (length; 0: it does not close): a closure finer than the case asks, sought where it can be reached.
  double closed_at_limit = 0.0;
  // The piles' axial and torsional failures are recorded: their units written to the axial warning file and
  // counted (an evaluation of the cap iteration's state; its tangent's differences and its probes record none).
  bool records_failures = false;
  // The rows' lines are written (false: dropped, the evaluations of a search that are not the iteration's).
  bool writes_lines = true;
};

// A request at the case's pile tolerance.
inline ForceRequest case_request(const CaseControl& cc, ForceEvaluation mode) { return {mode, cc.tol_pile}; }

}  // namespace quorl
