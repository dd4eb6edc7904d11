/*
 * Writes the two blocks that identify a run: the names of its files, and the date and time of the
 * analysis. File names are completed and split by split_path, after which one directory and six
 * bare names go to three report channels. The clock is read in one DATTIM and printed by the
 * other, so the five channels that receive the block show the same second.
 */
#include "input/header.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "frame/format.h"

namespace quorl {

// For "/runs/a.dat" the parts are "/runs/", "a" and ".dat"; a name such as ".dat" is all name and
// has no extension. The drive is left empty.
PathParts split_path(const std::string& file_name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error_code form reports a failure to find the current directory without throwing; the name
  // is then split as it was given.
  fs::path full = fs::absolute(fs::path(file_name), ec);
  if (ec) full = fs::path(file_name);
  PathParts parts;
  std::string directory = full.parent_path().string();
  // A file in the root already has "/" as its directory, which must not be doubled.
  if (!directory.empty() && directory.back() != '/') directory += '/';
  parts.directory = directory;
  // A leading point starts a hidden name, not an extension.
  parts.name = full.stem().string();
  // Only the last extension is split off: "a.b.c" gives "a.b" and ".c".
  parts.extension = full.extension().string();
  return parts;
}

void write_file_names(RunContext& ctx) {
  static const Layout kPath("(5X,'Path to file locations      : ',A)");
  static const Layout kInput("(5X,'Name of input data file     : ',A)");
  static const Layout kEcho("(5X,'Name of output echo file    : ',A)");
  static const Layout kResults("(5X,'Name of output results file : ',A)");
  static const Layout kSummary("(5X,'Name of output summary file : ',A)");
  static const Layout kPlot("(5X,'Name of plot output file    : ',A)");
  static const Layout kRuntime("(5X,'Name of runtime file        : ',A,/,/)");
  const FileNames& n = ctx.names;
  const PathParts input = split_path(n.InputDataFile());
  auto file = [](const std::string& name) {
    const PathParts p = split_path(name);
    return p.name + p.extension;
  };
  // The location line carries the directory of the input file alone; the other files appear
  // without theirs.
  const std::string location = input.drive + input.directory;
  // The order of this array is tied to the indices 0 to 5 in the loop below.
  const std::string names[] = {input.name + input.extension, file(n.EchoFile()), file(n.ResultsFile()),
                               file(n.SummaryFile()), file(n.PlotFile()), file(n.RuntimeFile())};
  for (int channel : {kResultsFile, kDetailedResultsFile, kEchoFile}) {
    write_record(ctx.files, channel, kPath, {location});
    write_record(ctx.files, channel, kInput, {names[0]});
    write_record(ctx.files, channel, kEcho, {names[1]});
    write_record(ctx.files, channel, kResults, {names[2]});
    write_record(ctx.files, channel, kSummary, {names[3]});
    write_record(ctx.files, channel, kPlot, {names[4]});
    write_record(ctx.files, channel, kRuntime, {names[5]});
  }
}

void DATTIM(RunContext& ctx) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  // localtime_r fills the caller's own structure, not a static buffer shared between threads.
  localtime_r(&now, &local);
  DATTIM(ctx, local);
}

void DATTIM(RunContext& ctx, const std::tm& local) {
  static const Layout kRule("(5X,73('-'))");
  static const Layout kTitle("(26X,'Time and Date of Analysis')");
  static const Layout kDate("(/,15X,'Date:  ',A,1X,I2.2,', ',I4,5X,'Time:  ',I2.2,':',I2.2,':',I2.2)");
  static constexpr std::array<const char*, 12> kMonths = {"January", "February", "March", "April", "May", "June",
                                                           "July", "August", "September", "October", "November",
                                                           "December"};
  // tm_mon counts from 0. A month outside 0 to 11 falls back to index 0, which keeps the table
  // access in range.
  const int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
  // tm_year counts from 1900, so 100 stands for the year 2000.
  const int32_t year = local.tm_year + 1900;
  for (int channel : {kRuntimeFile, kDetailedResultsFile, kResultsFile, kSummaryFile, kEchoFile}) {
    write_record(ctx.files, channel, kRule);
    write_record(ctx.files, channel, kTitle);
    write_record(ctx.files, channel, kRule);
    write_record(ctx.files, channel, kDate,
                 {kMonths[static_cast<std::size_t>(month)], int32_t{local.tm_mday}, year, int32_t{local.tm_hour},
                  int32_t{local.tm_min}, int32_t{local.tm_sec}});
  }
}

}  // namespace quorl
