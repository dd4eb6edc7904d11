// The run header at the top of the report files: the block naming the run's files and the date and time of
// the analysis.
#pragma once

#include <ctime>
#include <string>

#include "frame/run_context.h"

namespace quorl {

// A file name completed to a full path and split for printing. There is no drive on this platform; the
// directory keeps its trailing separator and the extension its leading point.
struct PathParts {
  std::string drive;
  std::string directory;
  std::string name;
  std::string extension;
};
PathParts split_path(const std::string& file_name);

// The file-name block, to ResultsFile, DetailedResultsFile and EchoFile.
void write_file_names(RunContext& ctx);

// The date-and-time block, to RuntimeFile, DetailedResultsFile, ResultsFile, SummaryFile and EchoFile, with
// the local time read once.
void DATTIM(RunContext& ctx);
// The same block for a given local time.
void DATTIM(RunContext& ctx, const std::tm& local);

}  // namespace quorl
