// The status file: a running log of the analysed loads for the front end, one numbered status line per load
// with the headings of the cases, combinations, points and envelopes around them. Written through the run's
// open channel; never read back.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/run_context.h"

namespace quorl {

// "COMPUTATION RESULTS" and the first title line of the input.
void status_computation_results(RunContext& ctx);
// "LOAD CASES RESULTS " or "LOAD COMBINATIONS RESULTS ", before the first case or combination.
void status_series(RunContext& ctx, bool combinations);
// "LOAD CASE : " or "LOAD COMB. : " and the number.
void status_case(RunContext& ctx, bool combination, int number);
// The two lines of a case or combination marked not to be analysed.
void status_not_analysed(RunContext& ctx);
// "      ANALYSIS DUE TO TOTAL LOAD".
void status_total_load(RunContext& ctx);
// A target-deflection point i of `count` with its level factor, and one trial of its search.
void status_target_point(RunContext& ctx, int point, int count, double factor);
void status_target_trial(RunContext& ctx, int trial, double factor);
// Level j of degree of freedom i of a stiffness estimation, and the line of a degree of freedom skipped for a
// zero applied cap force.
void status_dof_level(RunContext& ctx, int dof, int level);
void status_dof_skipped(RunContext& ctx);
// Step i of `count` of a pushover analysis with its load factor.
void status_pushover_step(RunContext& ctx, int point, int count, double factor);

// The outcome of one load; the number is the code that opens its line.
enum class LoadOutcome {
  kCompleted = 1,         // carried in full
  kPartial = 2,           // carried up to a fraction of the load
  kNoCapConvergence = 3,  // no load step converged
  kNoPileConvergence = 6, // a lateral pile analysis did not close
  kSingularStiffness = 7,
  kTargetNotReached = 10, // a target trial whose error is above the tolerance
};
// `fraction` is the last converged fraction of a partial load (printed as a percentage); unused otherwise.
void status_outcome(RunContext& ctx, LoadOutcome outcome, double fraction = 0.0);

// The heading of an envelope report: series 1 load cases, 2 combinations; extent 1 minimum, 2 maximum. Then,
// after the report, its closing line.
void status_envelope(RunContext& ctx, int series, int extent);
void status_envelope_done(RunContext& ctx);

// The flexible cap's plate analysis of a load. A plate analysis that failed, with its failure code (901 to 999)
// as the number of its line and the share of the plate loads carried by its last converged step (0 before any);
// a plate analysis that made no step at all ("     9 ANALYSIS NOT PERFORMED"); and the line under a load's
// status line that says, in words, how its plate analysis ended.
void status_plate_failed(RunContext& ctx, int32_t code, double fraction);
void status_plate_not_performed(RunContext& ctx);
void status_plate_note(RunContext& ctx, std::string_view text);
// A line under the status of a load whose cap went to the plate model decks (plate mode 2): what was written or
// left out.
void status_plate_deck_note(RunContext& ctx, std::string_view text);

}  // namespace quorl
