/*
 * Formats the non-closure warning and records it on the pile's log, for one or two output
 * channels.
 */
#include "lateral/llp_iteration.h"

#include "frame/channels.h"
#include "frame/format.h"

namespace quorl {

void llp_no_closure_warning(const RunContext& ctx, const LogSink& log, int32_t pile) {
  // Static, so the format is built once, at the first call, and then shared.
  static const Layout kNoClosure(
      "(//,5X,'** WARNING **  ','NO CLOSURE OF A LLP AFTER ',I5,2X,'ITERATIONS',10X,'PILE GROUP',I5)");
  const CaseControl& cc = ctx.case_control;
  if (cc.analysis_kind <= 0 && cc.pushover_step <= 0) {
    log.record(kResultsFile, kNoClosure, {cc.max_pile_iterations, pile});
  }
  log.record(kRuntimeFile, kNoClosure, {cc.max_pile_iterations, pile});
}

}  // namespace quorl
