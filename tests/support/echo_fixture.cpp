/*
 * Allocates a run context's work arrays for the object's life and takes an input text through the
 * reading and conversion steps, leaving an empty echo file for the step that follows.
 */
#include "support/echo_fixture.h"

#include "frame/channels.h"
#include "frame/workarrays.h"
#include "input/cnvinp.h"
#include "input/readin.h"

namespace quorl::test {

Echo::Echo() : ctx_(std::make_unique<RunContext>()) {
  for (int n = 5; n <= 28; ++n) ctx_->names.line[n] = (dir_ / ("f" + std::to_string(n) + ".txt")).string();
  ctx_->names.line[5] = (dir_ / "run.in").string();
  Status s = 0;
  ALLOCA(*ctx_, s);
}

Echo::~Echo() {
  Status s = 0;
  FREEAL(*ctx_, s);
}

Status Echo::load(const std::string& text) {
  write_file(dir_ / "run.in", text);
  FileLayer& f = ctx_->files;
  f.open(kInputDataFile, ctx_->names.InputDataFile(), {OpenStatus::kOld});
  for (int channel : {kRuntimeFile, kResultsFile, kDetailedResultsFile, kSummaryFile, kPlotFile})
    f.open(channel, (dir_ / ("c" + std::to_string(channel))).string());
  f.open(kEchoFile, ctx_->names.EchoFile());
  Status status = 0;
  READIN(*ctx_, status);
  if (status == 0) CNVINP(*ctx_, status);
  // Reopening with kReplace drops what reading and conversion echoed, after a failed status too.
  f.close(kEchoFile);
  f.open(kEchoFile, ctx_->names.EchoFile(), {OpenStatus::kReplace});
  return status;
}

std::string Echo::echo() {
  // The channel is still open, so buffered text has to reach the disk before the file is read by
  // name.
  ctx_->files.flush(kEchoFile);
  return read_file(ctx_->names.EchoFile());
}

}  // namespace quorl::test
