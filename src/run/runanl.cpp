#include "run/runanl.h"

#include <omp.h>

#include "frame/endmsg.h"
#include "frame/openfl.h"
#include "frame/workarrays.h"
#include "input/cnvinp.h"
#include "input/readin.h"
#include "input/validate.h"
#include "pilegroup/casedrv.h"
#include "run/inpecho.h"

namespace quorl {

Status RUNANL(RunContext& ctx) {
  Status status = status::kOk;
  RunTimers& tm = ctx.timers;
  tm.case_time = omp_get_wtime();
  tm.run_clock = omp_get_wtime();
  tm.previous_case_end = 0.0;
  tm.parallel_time = 0.0;
  tm.serial_time = 0.0;
  tm.print_time = 0.0;

  ALLOCA(ctx, status);
  if (status != status::kOk) return status;

  OPENFL(ctx, status);
  if (status == status::kOk) READIN(ctx, status);

  // The one reading of the processor count: the thread rule takes it from here, and the progress and timing
  // lines print it. The run-time's default maximum of threads, so that OMP_NUM_THREADS, the CPUs the process may
  // run on and a host's own omp_set_num_threads all bound it; the rule's regions never change that default.
  tm.processors_available = omp_get_max_threads();
  tm.case_thread_max = 1;
  tm.run_thread_max = 1;

  if (status == status::kOk) CNVINP(ctx, status);
  if (status == status::kOk) validate_input(ctx, status);
  if (status == status::kOk) INPECHO(ctx, status);
  if (status == status::kOk) {
    const int32_t saved = ctx.options.curve_report_option;
    ctx.options.curve_report_option = 0;
    CASEDRV(ctx, saved, status);
  }

  tm.run_clock = omp_get_wtime() - tm.run_clock;
  status = ENDMSG(ctx, status);

  Status release = status::kOk;
  FREEAL(ctx, release);
  // A failed analysis must not reach the caller as success.
  return status != status::kOk ? status : release;
}

}  // namespace quorl
