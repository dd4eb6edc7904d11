// The parallel loop over the pile rows that every group evaluation of both models runs: one row per iteration,
// each row writing its contribution and its status into its own slot and its lines into its own buffer. After the
// loop the calling thread adds the slots in row order, merges the statuses, codes and counts in row order and
// flushes the buffers in row order, so that the sums, the findings and the files are the same bytes whatever the
// number of threads.
//
// The rows are handed to the threads one at a time as they come free (a dynamic schedule): the rows' costs differ
// (a pile the cap load bends or pulls further takes more passes), so equal blocks of rows leave threads waiting
// at the loop's end, and on a machine shared with other work a thread the system delays holds up only the row it
// is on instead of its whole block. Which thread solves a row changes nothing in its values: a thread's work
// record carries nothing from one row to the next that a solve reads (each solve sets what it reads; what a
// stiffness holds is held for its own row only).
#pragma once

#include <omp.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "frame/numeric.h"
#include "frame/pile_call.h"
#include "frame/row_log.h"
#include "frame/run_context.h"
#include "frame/status.h"
#include "lateral/force_request.h"
#include "lateral/piletrn.h"
#include "lateral/presp.h"

namespace quorl {

// One pile response: PRESP, or a stand-in of the same contract.
using PileResponseFn = void (*)(const RunContext&, const ForceRequest&, PileResponseWrites&, PileResponseWork&, int32_t,
                                std::array<double, 6>&, const std::array<double, 6>&, Status&);

// The work of the group loops, owned by the caller and set up once per run (before the first group
// evaluation): one pile-response work record per thread the rule may choose, and per pile row its call slot,
// its log buffer and its contribution. FVEC and STIFF allocate nothing.
struct GroupKernelWork {
  std::vector<std::unique_ptr<PileResponseWork>> threads;
  PileCallSlots slots;
  RowLog log;
  std::unique_ptr<Matrix6[]> contribution;  // rows 1..n: T'R (first six) or T'Kp T
  int rows = 0;
  PileResponseFn response = PRESP;
  // What the rows of the loops since it was last taken found (their codes and counts, in row order): the caller
  // takes them with each evaluation it makes.
  PileFindings findings;
  PileFindings take_findings() { return std::exchange(findings, PileFindings{}); }

  // Sized for the run's pile rows and its processor count; also sets the node constants the pile loops read.
  // False when memory runs out.
  bool allocate(RunContext& ctx);
  Matrix6& row(int r) {
    QUORL_ASSERT(r >= 1 && r <= rows);
    return contribution[static_cast<std::size_t>(r - 1)];
  }
};

// Which rows a sum takes when some rows fail.
enum class FailedRows {
  kLeftOut,    // every row that did not fail
  kEndTheSum,  // the rows before the lowest-numbered failing row only
};

// row_fn(row, thread's work, row's writes, row's contribution) returns the row's status. sum (width values)
// receives the contributions, added in row order, of the rows `failed` asks for, and status becomes that of the
// lowest-numbered failing row (0 when none failed). The rows' codes and counts are added to work.findings; their
// lines are written where `writes_lines`, else dropped. No rows: sum is zero and the status is left as it is.
template <class RowFn>
void group_loop(RunContext& ctx, GroupKernelWork& work, int width, double* sum, Status& status, bool writes_lines,
                RowFn&& row_fn, FailedRows failed = FailedRows::kLeftOut) {
  std::fill(sum, sum + width, 0.0);
  const int rows = ctx.options.pile_rows;
  // No rows: no region (the run-time accepts no team of zero threads), nothing to add, the status as it was.
  if (rows <= 0) return;
  QUORL_ASSERT(rows <= work.rows && !work.threads.empty());

  RunTimers& tm = ctx.timers;
  int nt = NTHRD(ctx.case_control.threads, tm.processors_available, tm.case_thread_max, tm.run_thread_max, rows, 0);
  nt = std::min(nt, static_cast<int>(work.threads.size()));
  work.slots.clear();

#pragma omp parallel for num_threads(nt) schedule(dynamic, 1)
  for (int r = 1; r <= rows; ++r) {
    PileResponseWork& w = *work.threads[static_cast<std::size_t>(omp_get_thread_num())];
    PileCallSlot& slot = work.slots(r);
    PileResponseWrites out = pile_response_writes(ctx, slot, work.log, r);
    slot.status = row_fn(r, w, out, work.row(r).data());
  }

  for (int r = 1; r <= rows; ++r) {
    if (work.slots(r).status != status::kOk) {
      if (failed == FailedRows::kEndTheSum) break;
      continue;  // a failed row adds nothing
    }
    const double* c = work.row(r).data();
    for (int j = 0; j < width; ++j) sum[j] += c[j];
  }
  status = work.slots.merge(work.findings);
  if (writes_lines) {
    work.log.flush(ctx.files);
  } else {
    work.log.clear();
  }
}

}  // namespace quorl
