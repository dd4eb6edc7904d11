#include "frame/openfl.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "frame/listread.h"

namespace quorl {

namespace {

// The identity of a file name for the duplicate check: two spellings of one path are one file.
std::string file_identity(const std::string& name) {
  std::error_code ec;
  auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(name, ec), ec);
  return ec ? name : p.string();
}

bool read_names(RunContext& ctx, Status& status) {
  FileLayer& files = ctx.files;
  if (int err = files.open(kNamesFile, ctx.names.list, kReadExisting); err != 0) {
    status = status::kNamesList;
    ctx.status_detail = ctx.names.list + ": " + std::strerror(err);
    return false;
  }
  std::string line;
  for (int n = 1; n <= FileNames::kLastLine; ++n) {
    if (!files.read_line(kNamesFile, line)) {
      files.close(kNamesFile);
      status = status::kNamesList;
      ctx.status_detail = ctx.names.list + " has " + std::to_string(n - 1) + " lines";
      return false;
    }
    if (n < FileNames::kFirstLine) continue;
    if (line.size() > static_cast<std::size_t>(kFileNameLength)) line.resize(kFileNameLength);
    std::size_t end = line.find_last_not_of(' ');
    line.resize(end == std::string::npos ? 0 : end + 1);
    ctx.names.line[static_cast<std::size_t>(n)] = line;
  }
  files.close(kNamesFile);

  for (int n = FileNames::kFirstLine; n <= FileNames::kLastLine; ++n) {
    if (ctx.names.line[static_cast<std::size_t>(n)].empty()) {
      status = status::kNamesBlank;
      ctx.status_detail = "line " + std::to_string(n) + " of " + ctx.names.list;
      return false;
    }
  }
  std::array<std::string, FileNames::kLastLine + 1> ids;
  for (int n = FileNames::kFirstLine; n <= FileNames::kLastLine; ++n) {
    ids[static_cast<std::size_t>(n)] = file_identity(ctx.names.line[static_cast<std::size_t>(n)]);
    for (int m = FileNames::kFirstLine; m < n; ++m) {
      if (ids[static_cast<std::size_t>(m)] == ids[static_cast<std::size_t>(n)]) {
        status = status::kNamesDuplicate;
        ctx.status_detail = "lines " + std::to_string(m) + " and " + std::to_string(n) + ": " +
                            ctx.names.line[static_cast<std::size_t>(n)];
        return false;
      }
    }
  }
  return true;
}

// Opens one run file; the first failure sets the status and its detail, later files are still opened so that
// the runtime file can carry the message.
void open_run_file(RunContext& ctx, int channel, const std::string& name, OpenOptions options, Status& status) {
  int err = ctx.files.open(channel, name, options);
  if (err == 0 || status != status::kOk) return;
  if (err == ENOENT && options.status == OpenStatus::kOld) {
    status = status::kInputMissing;
  } else {
    status = status::kRunFileOpen;
  }
  ctx.status_detail = name + ": " + std::strerror(err);
}

}  // namespace

bool write_progress(RunContext& ctx, std::string_view text) {
  FileLayer& files = ctx.files;
  if (files.open(kProgressFile, ctx.names.ProgressFile(), {.best_effort = true}) != 0) return false;
  files.put(kProgressFile, text);
  bool ok = files.flush(kProgressFile);
  files.close(kProgressFile);
  return ok;
}

int read_stop_flag(RunContext& ctx) {
  FileLayer& files = ctx.files;
  int32_t flag = 0;
  if (files.open(kStopFlagFile, ctx.names.StopFlagFile(), {.read_only = true}) != 0) return 0;
  ListReader reader(files, kStopFlagFile);
  if (!reader.read({flag})) flag = 0;
  files.close(kStopFlagFile);
  return flag;
}

bool stop_requested(RunContext& ctx, Status& status) {
  if (read_stop_flag(ctx) != 1) return false;
  status = status::kStoppedByUser;
  return true;
}

void OPENFL(RunContext& ctx, Status& status) {
  ctx.state.METHOD = 2;
  ctx.state.pile_axis_transform = 1;

  if (!read_names(ctx, status)) return;
  const FileNames& n = ctx.names;

  Status open_status = status::kOk;
  const OpenOptions bulk{OpenStatus::kUnknown, true};
  open_run_file(ctx, kInputDataFile, n.InputDataFile(), kReadExisting, open_status);
  open_run_file(ctx, kEchoFile, n.EchoFile(), {}, open_status);
  open_run_file(ctx, kResultsFile, n.ResultsFile(), bulk, open_status);
  open_run_file(ctx, kSummaryFile, n.SummaryFile(), {}, open_status);
  open_run_file(ctx, kPlotFile, n.PlotFile(), {}, open_status);
  open_run_file(ctx, kRuntimeFile, n.RuntimeFile(), {}, open_status);
  open_run_file(ctx, kStatusFile, n.StatusFile(), {}, open_status);
  open_run_file(ctx, kDetailedResultsFile, n.DetailedResultsFile(), bulk, open_status);
  open_run_file(ctx, kTransferCurveFile, n.TransferCurveFile(), {}, open_status);
  open_run_file(ctx, kMomentCurvatureFile, n.MomentCurvatureFile(), {.read_only = true}, open_status);

  // The progress file is the front end's to watch: failing to write it is no error.
  if (ctx.files.open(kProgressFile, n.ProgressFile(), {.best_effort = true}) == 0) {
    ctx.files.list_text(kProgressFile, "- ANALYSIS STARTED");
    if (ctx.files.flush(kProgressFile)) ctx.files.end_line(kProgressFile);
    ctx.files.close(kProgressFile);
  }

  open_run_file(ctx, kTraceFile, n.TraceFile(), {}, open_status);
  open_run_file(ctx, kAxialDistributionFile, n.AxialDistributionFile(), {}, open_status);
  // Emptied at once, as are the cap stiffness file and the case summary: a run that writes nothing to one of them
  // must not leave an earlier run's matrices or summaries there as if they were its own (the summary copies the
  // case summary at the end).
  open_run_file(ctx, kDiagnosticFile, n.DiagnosticFile(), {OpenStatus::kReplace}, open_status);
  open_run_file(ctx, kCapStiffnessFile, n.CapStiffnessFile(), {OpenStatus::kReplace}, open_status);
  open_run_file(ctx, kCaseSummaryFile, n.CaseSummaryFile(), {OpenStatus::kReplace}, open_status);

  if (open_status != status::kOk) {
    if (status == status::kOk) status = open_status;
    return;
  }
  if (status == status::kOk) stop_requested(ctx, status);
}

}  // namespace quorl
