// The pass loop of the laterally loaded pile: beam-column passes of every bending plane with the soil moduli of
// the previous pass, until the deflections stop changing, and the warning when they do not.
//
// Concurrency: runs inside the parallel pile loops on the calling thread's own planes; allocates nothing. The
// warning goes to the pile's own log, flushed in pile order after the loop.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "frame/row_log.h"
#include "frame/run_context.h"
#include "lateral/beam_column.h"

namespace quorl {

// One bending plane of the pass loop: the recursion and deflections, the deflections of the previous pass, and
// the plane's stiffness, axial force and load vector (read on every pass, so the hooks may change them).
struct LlpPlane {
  BeamColumnPlane* work = nullptr;
  NodeValues* yold = nullptr;
  const NodeValues* EI = nullptr;
  const NodeValues* P = nullptr;
  const NodeValues* q = nullptr;
};

enum class LlpOutcome {
  kClosed,     // the last pass changed no deflection by the tolerance or more
  kNoClosure,  // the pass limit was passed, or a pass gave a deflection that is not a finite number
  kStopped,    // the soil update asked to stop (its status is not 0)
};

// Runs passes over n increments of length h; `counter` ends as the number of the last pass (the limit plus 1
// after a non-closure at the limit). The first pass never closes; at the limit, a pass that changed no deflection by
// `at_limit` or more closes after all. Hooks:
//   void before_pass();   bending stiffness that follows the current deflections
//   void after_pass();    the same, kept for the next pass
//   bool update_soil();   new soil moduli Es (and load vectors) from the deflections; false stops
// A pass that gives a deflection (head to tip) that is not finite ends the loop at once: the soil update would
// otherwise search its curves at such a deflection.
template <class Hooks>
LlpOutcome llp_iterate(int32_t limit, double tolerance, int32_t n, double h, std::span<LlpPlane> planes,
                       const NodeValues& Es, Hooks& hooks, int32_t& counter, double at_limit = 0.0) {
  const int T = n + 4;
  counter = 1;
  for (;;) {
    hooks.before_pass();
    for (LlpPlane& p : planes) {
      for (int i = 4; i <= T; ++i) (*p.yold)(i) = p.work->y(i);
    }
    if (planes.size() == 2) {
      beam_column_pass_both(n, h, Es, {planes[0].EI, planes[0].P, planes[0].q, planes[0].work},
                            {planes[1].EI, planes[1].P, planes[1].q, planes[1].work});
    } else {
      for (LlpPlane& p : planes) beam_column_pass(n, h, *p.EI, *p.P, Es, *p.q, *p.work);
    }
    hooks.after_pass();
    bool closed = counter != 1, near = closed;
    for (const LlpPlane& p : planes) {
      for (int i = 4; i <= T; ++i) {
        const double y = p.work->y(i);
        if (!std::isfinite(y)) return LlpOutcome::kNoClosure;
        const double change = std::abs((*p.yold)(i) - y);
        if (!(change < tolerance)) closed = false;
        if (!(change < at_limit)) near = false;
      }
    }
    if (closed) return LlpOutcome::kClosed;
    ++counter;
    if (counter > limit) return near ? LlpOutcome::kClosed : LlpOutcome::kNoClosure;
    if (!hooks.update_soil()) return LlpOutcome::kStopped;
  }
}

// The non-closure warning of pile `pile` with the case's pass limit: on the results file only for a total-load
// analysis outside a pushover point, always on the runtime file.
void llp_no_closure_warning(const RunContext& ctx, const LogSink& log, int32_t pile);

}  // namespace quorl
