/*
 * Runs the spring generator for a pile solve, recording the node curves on the first call and
 * replaying them on later ones. pygen_solve takes the record from empty to ready when the first
 * walk ends without trouble, and otherwise to direct, after which calls go straight to PYGEN until
 * the record is reset. The criteria add their curves through py_record.
 */
#include "soil/py_prepared.h"

namespace quorl {

template <class Curve>
void py_record(PyPrepared& prepared, const PyNodeFrame& fr, const Curve& c) {
  prepared.add(fr, c);
}
// Every point type of PyPointCurve.
template void py_record(PyPrepared&, const PyNodeFrame&, const PyClearNode&);
template void py_record(PyPrepared&, const PyNodeFrame&, const PyCarryReset&);
template void py_record(PyPrepared&, const PyNodeFrame&, const SoftClayCurve&);
template void py_record(PyPrepared&, const PyNodeFrame&, const StiffClayCurve&);
template void py_record(PyPrepared&, const PyNodeFrame&, const StiffWaterCurve&);
template void py_record(PyPrepared&, const PyNodeFrame&, const SandCurve&);
template void py_record(PyPrepared&, const PyNodeFrame&, const UserCurvePoint&);
template void py_record(PyPrepared&, const PyNodeFrame&, const VuggyCurve&);
template void py_record(PyPrepared&, const PyNodeFrame&, const SiltCurve&);
template void py_record(PyPrepared&, const PyNodeFrame&, const ApiSandCurve&);
template void py_record(PyPrepared&, const PyNodeFrame&, const RockCurve&);
template void py_record(PyPrepared&, const PyNodeFrame&, const LiquefiedCurve&);
template void py_record(PyPrepared&, const PyNodeFrame&, const ElasticCurve&);

bool py_preparable(const RunContext& ctx) {
  return ctx.case_control.curve_at_depth == 0 && ctx.options.curve_report_option == 0 && ctx.py.curve_file == 0 &&
         ctx.py.cap_member == 0;
}

void pygen_solve(const RunContext& ctx, PyWrites& out, int32_t type, Status& status, int32_t row,
                 const PyNodes& nodes, PyPrepared& prepared) {
  using State = PyPrepared::State;
  if (prepared.state_ == State::kDirect || !py_preparable(ctx)) {
    PYGEN(ctx, out, type, status, row, row, nodes);
    return;
  }
  if (prepared.state_ == State::kEmpty) {
    // The walk may change the status, so a discarded first call needs this copy to start again
    // from what it was given.
    const Status entry = status;
    prepared.count_ = 0;
    prepared.full_ = false;
    prepared.log_.clear();
    prepared.warning_.store(0, std::memory_order_relaxed);
    // Warnings and the warning word go to the record's own log and word, so a discarded walk
    // leaves none in the run's; the slots are the run's own.
    PyWrites first{out.slots, prepared.warning_, LogSink(prepared.log_, 1), out.buffer, out.constants, &prepared};
    py_walk(ctx, first, type, status, row, row, nodes, standard_py_criteria());
    if (status != status::kOk || prepared.full_ || !prepared.log_.empty() ||
        prepared.warning_.load(std::memory_order_relaxed) != 0) {
      // Made again directly, with its warnings where they belong; the rest of the solve stays direct. The slots
      // the walk wrote are written again to the same values.
      prepared.log_.clear();
      prepared.count_ = 0;
      prepared.state_ = State::kDirect;
      status = entry;
      PYGEN(ctx, out, type, status, row, row, nodes);
      return;
    }
    prepared.state_ = State::kReady;
  }
  // A first call comes through here too, since its walk has recorded the curves but not yet read
  // them.
  PyEval e{ctx, out.slots, nodes, row};
  prepared.evaluate(e);
  py_finish(ctx, out, type, row, nodes);
}

}  // namespace quorl
