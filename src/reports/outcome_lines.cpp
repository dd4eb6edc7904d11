/*
 * Writes the messages for a solution that failed or reached only part of the load. The failure
 * records share one opening line, followed by a line with the cause, and outcome_record chooses
 * between them from the outcome number. The partial-load warning stands apart and goes to both the
 * results and the summary file.
 */
#include "reports/outcome_lines.h"

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/row_log.h"

namespace quorl {

namespace {
void not_achieved_line(FileLayer& files, int channel) {
  static const Layout kNotAchieved("('    ** SOLUTION NOT ACHIEVED ')");
  write_record(files, channel, kNotAchieved);
}
}  // namespace

void not_achieved_record(FileLayer& files, int channel) {
  static const Layout kNoCap("('    ** NO CONVERGENCE ON PILE CAP')");
  not_achieved_line(files, channel);
  write_record(files, channel, kNoCap);
}

// `converged` is a fraction of the total load: 0.625 prints as 62.50 %.
void not_carried_record(FileLayer& files, int channel, std::string_view words, double converged) {
  static const Layout kOutcome("('    ** ',A,', SOLUTION AT ',F8.2,' % OF THE TOTAL LOAD')");
  not_achieved_line(files, channel);
  write_record(files, channel, kOutcome, {words, 100.0 * converged});
}

void outcome_record(FileLayer& files, int channel, int outcome, double converged) {
  if (outcome == 3) {
    not_achieved_record(files, channel);
  } else {
    // Any outcome other than 3 or 6 gets the text of 7.
    not_carried_record(files, channel, outcome == 6 ? "6 NO CONVERGENCE ON PILES" : "7 SINGULAR STIFFNESS MATRIX",
                       converged);
  }
}

void partial_load_lines(FileLayer& files, double converged) {
  static const Layout kPartial(
      "(/,5X,'** WARNING **  ','  QUORL COULD NOT GET SOLUTION FOR 100% OF THE LOAD',/,5X,15X,"
      "'  RESULTS ARE FOR ',F8.2,'% OF THE TOTAL LOAD',/)");
  const LogSink log(files);
  log.record(kResultsFile, kPartial, {100.0 * converged});
  log.record(kSummaryFile, kPartial, {100.0 * converged});
}

}  // namespace quorl
