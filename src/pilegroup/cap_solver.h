// The cap iteration of one load (CapSolve, cap_solve.h) whole: the solver, its step rules (cap_solve_step.h) and
// its failure policy (cap_solve_failure.h), and the two calls the models make of it.
#pragma once

#include "frame/run_context.h"
#include "pilegroup/cap_iteration_common.h"
#include "pilegroup/cap_observer.h"
#include "pilegroup/cap_solve.h"
#include "pilegroup/cap_solve_failure.h"
#include "pilegroup/cap_solve_step.h"
#include "pilegroup/step_control.h"

namespace quorl {

// One load of the model by CapSolve under the step control `options`: false when the run stops within it.
template <class Model>
bool run_cap_load(Model& model, CapObserver& observer, StallPrecision& precision, CapLoadSummary<Model::kDofs>& summary,
                  const StepControlOptions& options) {
  return CapSolve<Model>(model, observer, precision, options).run(summary);
}

// The outcome and reports of a load run on `model` to `summary`, with the warning of a load abandoned.
template <class Model>
void report_load(RunContext& ctx, Model& model, const CapLoadSummary<Model::kDofs>& summary) {
  if (summary.abandoned) abandon_warning(ctx, summary.findings.code, summary.last_step.end == StepEnd::kLimit);
  model.finish(summary);
}

}  // namespace quorl
