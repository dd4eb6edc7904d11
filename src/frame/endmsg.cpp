/*
 * Ends a run and reports its times. ENDMSG copies the case summary into the summary file, closes
 * the other channels, settles the final status from what those closes revealed, and only then
 * writes the runtime file and closes it. The timing routines take their values from ctx.timers and
 * share time_line for the layout. All output goes through ctx.files by channel number, so ENDMSG
 * must follow the last write to the other channels: text put to a closed channel is dropped.
 */
#include "frame/endmsg.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "frame/console.h"
#include "frame/format.h"
#include "frame/writers.h"

namespace quorl {

namespace {

constexpr std::size_t kSummaryLineLength = 120;

// Whole seconds and the milliseconds of the fraction, both truncated; a time no clock can give is clamped.
void split_time(double t, int64_t& s, int64_t& ms) {
  // The negated test also catches a NaN, for which t < 0.0 would be false. The upper bound keeps
  // the cast to int64_t within range, since an overflowing conversion is undefined.
  if (!(t >= 0.0)) t = 0.0;
  if (t > 1e15) t = 1e15;
  s = static_cast<int64_t>(t);
  ms = static_cast<int64_t>((t - static_cast<double>(s)) * 1000.0);
}

void write_processor_line(RunContext& ctx, int32_t threads) {
  static const Layout kProcessors("(5X,'Number Processors :',I3,'/',I2)");
  write_record(ctx.files, kRuntimeFile, kProcessors, {threads, ctx.timers.processors_available});
}

void write_time_line(RunContext& ctx, double t) {
  ctx.files.put(kRuntimeFile, time_line(t));
  ctx.files.end_line(kRuntimeFile);
}

}  // namespace

// Chooses the layout by the size of t and splits the whole seconds by division: 3725.5 gives s =
// 3725 and ms = 500, printed as 1 hr, 2 min, 5 sec, 500 ms.
std::string time_line(double t) {
  static const Layout kMs("(5X,'Execution Time    :',I5,' ms',\\)");
  static const Layout kSec("(5X,'Execution Time    :',I5,' sec',I5,' ms',\\)");
  static const Layout kMin("(5X,'Execution Time    :',I5,' min',I5,' sec',I5,' ms',\\)");
  static const Layout kHr("(5X,'Execution Time    :',I8,' hr',I5,' min',I5,' sec',I5,' ms',\\)");
  int64_t s = 0, ms = 0;
  split_time(t, s, ms);
  if (t < 1.0) {
    int64_t total_ms = static_cast<int64_t>((t > 0.0 ? t : 0.0) * 1000.0);
    const FmtArg a[] = {total_ms};
    return format(kMs, a);
  }
  if (t < 60.0) {
    const FmtArg a[] = {s, ms};
    return format(kSec, a);
  }
  if (t < 3600.0) {
    const FmtArg a[] = {s / 60, s % 60, ms};
    return format(kMin, a);
  }
  const FmtArg a[] = {(s / 60) / 60, (s / 60) % 60, s % 60, ms};
  return format(kHr, a);
}

void EXTIME(RunContext& ctx) {
  write_time_line(ctx, ctx.timers.run_clock);
  write_processor_line(ctx, ctx.timers.run_thread_max);
}

void ELTIME(RunContext& ctx, int selector) {
  RunTimers& tm = ctx.timers;
  if (selector != 0) {
    write_time_line(ctx, selector == 1 ? tm.run_clock : tm.case_time);
    write_processor_line(ctx, tm.run_thread_max);
    return;
  }
  static const Layout kSerial("(5X,'Serial processing :',F10.3,' sec')");
  static const Layout kParallel("(5X,'Paral. processing :',F10.3,' sec')");
  static const Layout kPrint("(5X,'Print. processing :',F10.3,' sec')");
  write_time_line(ctx, tm.case_time);
  write_processor_line(ctx, tm.case_thread_max);
  // Serial time is not measured but is the remainder of the case time: 10.0 s with 6.5 s parallel
  // and 1.0 s printing leaves 2.5 s.
  tm.serial_time = tm.case_time - tm.parallel_time - tm.print_time;
  write_record(ctx.files, kRuntimeFile, kSerial, {tm.serial_time});
  write_record(ctx.files, kRuntimeFile, kParallel, {tm.parallel_time});
  write_record(ctx.files, kRuntimeFile, kPrint, {tm.print_time});
}

Status ENDMSG(RunContext& ctx, Status status) {
  FileLayer& files = ctx.files;

  // Every file but the runtime file is written and closed first: the status message must tell whether all of
  // them reached their disk, so a failed write never ends under "ANALYSIS COMPLETED". Each file gets its lines in
  // the same order as ever.
  if (status == status::kStoppedByUser) {
    for (int channel : {kResultsFile, kSummaryFile}) {
      files.list_text(channel, "     ");
      files.list_text(channel, "     *** ANALYSIS STOPPED BY USER ***");
    }
  }

  // Closing first puts any text still buffered for the channel on disk, so that the reading below
  // finds it. With an empty name or a failed open the summary gets its heading alone.
  files.close(kCaseSummaryFile);
  static const Layout kSummaryHead("(/,/,/,/,17X,'*****',5X,'SUMMARY FOR LOAD CASES AND COMBINATIONS ',5X,'*****')");
  write_record(files, kSummaryFile, kSummaryHead);
  if (!ctx.names.CaseSummaryFile().empty() &&
      files.open(kCaseSummaryFile, ctx.names.CaseSummaryFile(), {.read_only = true}) == 0) {
    std::string line;
    while (files.read_line(kCaseSummaryFile, line)) {
      if (line.size() > kSummaryLineLength) line.resize(kSummaryLineLength);
      // Trailing blanks go, but a blank line keeps one: "AB  " is put as "AB", while an empty line
      // is padded to a single blank.
      std::size_t end = line.find_last_not_of(' ');
      std::size_t length = end == std::string::npos ? 1 : end + 1;
      if (line.size() < length) line.resize(length, ' ');
      files.put(kSummaryFile, std::string_view(line).substr(0, length));
      WREOL(files, kSummaryFile);
    }
  }

  // Only the first failure at a close is remembered, so this order decides which file the final
  // message names when several fail.
  for (int channel : {kInputDataFile, kResultsFile, kEchoFile, kSummaryFile, kPlotFile, kStatusFile,
                      kDetailedResultsFile, kStiffnessPointFile, kTransferCurveFile, kTraceFile,
                      kAxialDistributionFile, kCurveFile, kDiagnosticFile, kCaseSummaryFile, kMomentCurvatureFile})
    files.close(channel);
  // Channels that their own users should have closed are closed too: nothing stays open past the run.
  for (int channel = 0; channel <= kMaxChannel; ++channel) {
    if (channel != kRuntimeFile) files.close(channel);
  }

  // Asked only after the closes, which flush the buffers and may themselves fail. Any status other
  // than kOk is kept, so a write failure does not hide an earlier cause.
  if (status == status::kOk) {
    if (const auto failure = files.write_failure()) {
      status = status::kRunFileWrite;
      ctx.status_detail = failure->name + ": " + std::strerror(failure->error);
    }
  }

  files.list_text(kRuntimeFile, "    ");
  if (status != status::kOk && status != status::kStoppedByUser) {
    files.list_text(kRuntimeFile, "    * ERROR IN ANALYSIS *");
  }
  const auto lines = status_lines(status);
  if (lines.empty()) {
    write_list(files, kRuntimeFile, {"    ", status, ", UNKNOWN CODE"});
  } else {
    for (std::string_view line : lines) files.list_text(kRuntimeFile, line);
  }
  if (!ctx.status_detail.empty()) files.list_text(kRuntimeFile, "    " + ctx.status_detail);
  files.flush(kRuntimeFile);
  EXTIME(ctx);

  // A copy, because close() destroys the channel that owns the string name() refers to.
  const std::string runtime = files.name(kRuntimeFile);
  if (const int err = files.close(kRuntimeFile); err != 0) {
    // The run log cannot carry its own failure: the console does, with the name of the file.
    if (status == status::kOk) status = status::kRunFileWrite;
    // status_lines must give kRunFileWrite at least one line with a non-blank character: front()
    // needs the line, and substr throws when the search finds nothing.
    const std::string_view message = status_lines(status::kRunFileWrite).front();
    console_write(nullptr, std::string(message.substr(message.find_first_not_of(' '))) + ": " + runtime + ": " +
                               std::strerror(err) + "\n");
  }
  return status;
}

}  // namespace quorl
