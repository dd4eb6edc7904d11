// The names of the plate files of a run and "qslab.dat", the list of them that the plate analysis reads.
//
// The names come from the input data file (line 5 of "Names.dat"): its base name with an ending of its own. The
// plate input, which the engine reads, lies beside the input data file; every file the engine writes goes into
// the folder of the results file (line 7), so that an input in a read-only folder still runs:
//
//   <input folder>/<base>.pin     the plate model (read)
//   <results folder>/<base>.prp   the plate report
//   <results folder>/<base>.pst   the step data
//   <results folder>/<base>.plg   the plate log
//   <results folder>/<base>.pdk   the numeric model deck (plate mode 2)
//   <results folder>/<base>.pkw   the keyword model deck (plate mode 2)
//   <results folder>/qslab.dat    the list of the plate file names
//
// "qslab.dat" names the plate files relative to the folder that holds it (the results folder), so that their
// length does not depend on where the project lives: the plate report is listed as "<base>.prp", the plate input
// as "<base>.pin" when it lies beside the results, else as a path from the results folder ("../models/<base>.pin").
// A name that is the name of a run file, or a listed name longer than its 75 columns, is refused: the plate
// analysis of the load is then not run (nothing is written, nothing cut short).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/run_context.h"

namespace quorl {

inline constexpr int kPlateNameWidth = 75;

struct PlateFileNames {
  std::string input, report, step, log, deck, keyword, list;
};

// The names of the run's plate files. False with the reason when a name cannot be used.
bool plate_file_names(const FileNames& run, PlateFileNames& out, std::string& why);

// The name of the plate file `name` as "qslab.dat" at `list` lists it: relative to the list's folder.
std::string listed_plate_name(const std::string& name, const std::string& list);
// The file a name of the list `list` stands for: a relative name is taken from the list's folder.
std::string listed_plate_path(const std::string& listed, const std::string& list);

// SLABNAM: reads "Names.dat" again on a channel of its own, takes its line 9 (the plot file, cut to 75 columns)
// and writes "qslab.dat": that line and the names of the plate input, report, step and log files relative to
// the list's folder, each in 75 columns. Status kOk, or plate_status::kFile with the reason when a file cannot be read or written.
int32_t SLABNAM(RunContext& ctx, const PlateFileNames& names, std::string& why);

// A failed plate analysis: one line with its code and the reason on RuntimeFile and on the console (the
// standard error stream, or `console_capture` when it is set). The run goes on with its next load.
void report_plate_failure(RunContext& ctx, int32_t code, std::string_view why, std::string* console_capture = nullptr);

}  // namespace quorl
