// What both cap models share for their solver (CapSolve): the values a load's iteration reads once (CapLoadControl),
// and the run context's access the solver needs besides the models' own evaluations (CapModelContext): the soil
// movement of a fraction, the record of the state the iteration is at (EvaluationRecord: its pile code, its failing
// piles, its axial warnings) and its writing at the load's end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/channels.h"
#include "frame/run_context.h"
#include "frame/status.h"
#include "lateral/force_request.h"
#include "lateral/group_kernels.h"
#include "pilegroup/cap_iteration_common.h"
#include "pilegroup/cap_springs.h"
#include "pilegroup/load_stepper.h"
#include "pilegroup/step_acceptance.h"

namespace quorl {

// Whether an evaluation is of the iteration's own state, or of a state a search tries (FarStartRule), whose rows
// write no lines and record no failures.
enum class Evaluated { kIterate, kSearched };

// What a load's iteration reads of its case and group once, before its first step: the model fills it from the run
// context (CapModelContext) or, in a test, from its own values.
struct CapLoadControl {
  int limit = 0;              // the iteration limit of an attempt
  double tol_cap = 0.0;       // the cap tolerance of the convergence test
  double first = 0.0;         // the first load step, above 0
  double minimum = 0.0;       // the least load step, above 0
  double round_off = 1e-14;   // the round-off of the sums of fractions
  bool soil_moves = false;    // the load's soil moves
  bool rows_move = false;     // the rows' soil-movement curves act whole (and no movement table of the group)
  double reach = 0.0;         // the largest distance of a pile head from the cap origin
  double lever = 1.0;         // the lever of the moments' balance scale (balance_lever)
  double report_scale = 1.0;  // the lever of a report's moments (report_lever)
  double longest = 0.0;       // the longest pile
  bool ends_drop = false;     // past the end of its axial or torsional curve a pile carries nothing (no extension)
};

// What both cap models read and change of the run context for their solver, besides their own evaluations.
class CapModelContext {
 public:
  CapModelContext(RunContext& ctx, Status& status) : ctx_(ctx), status_(status) {}
  CapLoadControl control() const {
    const CaseControl& cc = ctx_.case_control;
    CapLoadControl c;
    c.limit = cc.max_cap_iterations;
    c.tol_cap = cc.tol_cap;
    c.first = cc.first_increment;
    c.minimum = cc.min_increment;
    c.round_off = ctx_.constants.tol3 > 0.0 ? ctx_.constants.tol3 : 1e-14;
    c.soil_moves = moving_soil(ctx_);
    c.rows_move = ctx_.soil_movement.points <= 0 && c.soil_moves;
    c.reach = head_reach(ctx_);
    c.lever = balance_lever(ctx_);
    c.report_scale = report_lever(ctx_);
    c.longest = longest_pile(ctx_);
    c.ends_drop = ctx_.options.curve_extension_switch != 1;
    return c;
  }
  // The load's soil movement whole until its steps say otherwise.
  void load_started() {
    ctx_.arrays.soil_movement.movement_factor = 1.0;
    ctx_.arrays.row_load.movement_scale = 1.0;
  }
  // The soil movement of the fraction tcur about to be evaluated.
  void soil_at(double tcur, const LoadStepper& stepper) {
    if (ctx_.soil_movement.points > 0) scale_soil_movement(ctx_, tcur);
    stepper.apply_movement(ctx_);
  }
  // The pile warning code of the state (1 no closure, 5 p-y curves too short, 2 singular tangent), and the piles
  // failing axially or in torsion at it: its record's.
  int32_t pile_code() const { return record_.findings.code; }
  void set_pile_code(int32_t code) { record_.findings.code = code; }
  int32_t failing() const { return record_.findings.failing(); }
  int32_t axial_failing() const { return record_.findings.axial_failing(); }
  // A force evaluation failed or a stop was asked for: the run stops.
  bool halted() const { return status_ != status::kOk; }
  // The load's steps ended with the fraction `carried` reported.
  void load_ended(double carried) { LoadStepper::end_movement(ctx_, carried); }
  // The step control handed to the solver is not valid: the run ends as an internal failure.
  void options_refused(const char* field) {
    status_ = status::kInternal;
    ctx_.status_detail = std::string("THE STEP CONTROL OF THE CAP ITERATION IS NOT VALID: ") + field;
  }

 protected:
  // Every pile row's reactions of the last evaluation added to `forces`, the row's head at head(r).
  template <std::size_t N, class Head>
  void add_rows(ForcesInPlay<N>& forces, GroupKernelWork& group, Head&& head) const {
    for (int r = 1; r <= ctx_.options.pile_rows; ++r) {
      const std::array<double, 3> h = head(r);
      forces.add_row({group.row(r).data(), N}, h[0], h[1], h[2]);
    }
  }

 public:
  // The record of the state the iteration is at (EvaluationRecord), and a record kept by the solver put in force
  // again: the load goes on, or ends, as that state left it.
  const EvaluationRecord& record() const { return record_; }
  void report(const EvaluationRecord& kept) { record_ = kept; }
  // The load's end, reported or stopped: the axial warning file gets the text of the record in force, where an
  // evaluation of the load recorded its failures (it is created by the first; where none of the load's evaluations
  // wrote any, it keeps what the loads before left in it).
  void write_ending() {
    if (!recorded_) return;
    ctx_.files.open(kAxialWarningFile, ctx_.names.AxialWarningFile());
    if (record_.written) ctx_.files.put(kAxialWarningFile, record_.axial);
    ctx_.files.close(kAxialWarningFile);
  }

 protected:
  // A new iteration: its state's record starts empty (the text of the axial warnings stays that of the last
  // evaluation that recorded any); what the group's loops found outside the iterations is not the state's.
  void new_record(GroupKernelWork& group) {
    record_.findings = {};
    group.take_findings();
  }
  // The evaluation of the iteration's state by `evaluate`, whose request records the piles' axial and torsional
  // failures: their units are kept as the text the axial warning file would hold, in the state's record.
  template <class Evaluate>
  void recorded(GroupKernelWork& group, Evaluate&& evaluate) {
    ctx_.files.open_memory(kAxialWarningFile);
    evaluate();
    if (ctx_.files.take_text(kAxialWarningFile, record_.axial)) record_.written = true;
    ctx_.files.close(kAxialWarningFile);
    recorded_ = true;
    taken(group);
  }
  // The evaluation by evaluate(request) of the iteration's state (kIterate: the piles' failures recorded) or of a
  // state a search tries (kSearched: none recorded); what its rows found goes into the state's record.
  template <class Evaluate>
  void evaluated(GroupKernelWork& group, ForceRequest request, Evaluated how, Evaluate&& evaluate) {
    if (how == Evaluated::kSearched) {
      evaluate(request);
      taken(group);
      return;
    }
    request.records_failures = true;
    recorded(group, [&] { evaluate(request); });
  }
  // The pile code of a probe outside the iterations (balances_at): that of its rows, else the state's.
  int32_t probe_code(GroupKernelWork& group) {
    const int32_t code = group.take_findings().code;
    return code != 0 ? code : pile_code();
  }
  // The probe's end: what its evaluations found since is dropped, the state's record stays the iteration's.
  void probe_ended(GroupKernelWork& group, CapSpringWork* springs) {
    group.take_findings();
    if (springs != nullptr) springs->take_warning();
  }
  // What the group's loops (and an embedded cap member's springs) found since, added to the state's record.
  void taken(GroupKernelWork& group, CapSpringWork* springs = nullptr) {
    record_.findings.add(group.take_findings());
    if (springs != nullptr) record_.findings.add({springs->take_warning(), {}});
  }

 protected:
  RunContext& ctx_;
  Status& status_;

 private:
  EvaluationRecord record_;  // of the state the iteration is at
  bool recorded_ = false;    // an evaluation of the load recorded its failures
};

}  // namespace quorl
