/*
 * Derives the seven plate file names from two names of the run, refuses a set that cannot be used,
 * and writes "qslab.dat" from an accepted set. plate_file_names comes first: SLABNAM takes the
 * names it filled and does not check them again. Names are compared with the run files by the file
 * they reach, but measured for length in the relative form that the list holds. Failures come back
 * as a reason text, which report_plate_failure can put on file and console.
 */
#include "plate/plate_names.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "frame/format.h"
#include "plate/plate_analysis.h"

namespace quorl {

namespace fs = std::filesystem;

namespace {

// True when two names reach one file: the same path once made absolute and normal, or, when both exist, the
// same file under two names.
bool same_file(const std::string& a, const std::string& b) {
  // When the working folder cannot be had, no absolute path can be formed, and the names are
  // compared as plain text.
  std::error_code ec;
  const fs::path pa = fs::absolute(fs::path(a), ec).lexically_normal();
  if (ec) return a == b;
  const fs::path pb = fs::absolute(fs::path(b), ec).lexically_normal();
  if (ec) return a == b;
  if (pa == pb) return true;
  // Asked last because it needs files on disk: for plate files not yet written it gives an error,
  // which counts as two different files.
  return fs::equivalent(pa, pb, ec) && !ec;
}

}  // namespace

std::string listed_plate_name(const std::string& name, const std::string& list) {
  std::error_code ec;
  const fs::path file = fs::absolute(fs::path(name), ec).lexically_normal();
  if (ec) return name;
  const fs::path folder = fs::absolute(fs::path(list), ec).lexically_normal().parent_path();
  if (ec) return name;
  // With the list at /p/out/qslab.dat, /p/in/a.pin becomes ../in/a.pin. No relative path exists
  // between two drives; the result is then empty and the name is listed as given.
  const fs::path relative = file.lexically_relative(folder);
  return relative.empty() ? name : relative.string();
}

std::string listed_plate_path(const std::string& listed, const std::string& list) {
  const fs::path name(listed);
  // An empty name stays empty; joined to the folder it would turn into the folder itself.
  if (name.empty() || name.is_absolute()) return listed;
  return (fs::path(list).parent_path() / name).string();
}

bool plate_file_names(const FileNames& run, PlateFileNames& out, std::string& why) {
  const fs::path input(run.InputDataFile());
  // Just the last ending is dropped: "cap.v2.dat" gives "cap.v2" and so "cap.v2.pin".
  const std::string base = input.stem().string();
  const fs::path written = fs::path(run.ResultsFile()).parent_path();
  auto beside = [&](const fs::path& folder, const std::string& name) { return (folder / name).string(); };
  out.input = beside(input.parent_path(), base + ".pin");
  out.report = beside(written, base + ".prp");
  out.step = beside(written, base + ".pst");
  out.log = beside(written, base + ".plg");
  out.deck = beside(written, base + ".pdk");
  out.keyword = beside(written, base + ".pkw");
  out.list = beside(written, "qslab.dat");
  // out is already filled here, so a caller must go by the return value and not by whether the
  // names are set.
  if (base.empty()) {
    why = "the input data file \"" + run.InputDataFile() + "\" has no base name to form the plate file names from";
    return false;
  }
  const std::array<const std::string*, 7> all{&out.input, &out.report, &out.step, &out.log,
                                              &out.deck,  &out.keyword, &out.list};
  // The decks and the list are opened with replace, so a name shared with a run file would wipe
  // that file. Unused run lines are empty and are skipped.
  for (const std::string* name : all) {
    for (int line = FileNames::kFirstLine; line <= FileNames::kLastLine; ++line) {
      const std::string& file = run.line[static_cast<std::size_t>(line)];
      if (!file.empty() && same_file(*name, file)) {
        why = "the plate file \"" + *name + "\" is the run file of line " + std::to_string(line) + " of " + run.list;
        return false;
      }
    }
  }
  // The deck and keyword names are left out because SLABNAM does not list them; they may be
  // longer.
  for (const std::string* name : {&out.input, &out.report, &out.step, &out.log}) {
    const std::string listed = listed_plate_name(*name, out.list);
    if (listed.size() > static_cast<std::size_t>(kPlateNameWidth)) {
      why = "the plate file name \"" + listed + "\" (in \"" + out.list + "\") is longer than 75 characters";
      return false;
    }
  }
  return true;
}

int32_t SLABNAM(RunContext& ctx, const PlateFileNames& names, std::string& why) {
  static const Layout kName("(A75)");
  FileLayer& files = ctx.files;
  if (const int err = files.open(kPlateNamesList, ctx.names.list, kReadExisting); err != 0) {
    why = ctx.names.list + " cannot be opened again: " + std::error_code(err, std::generic_category()).message();
    return plate_status::kFile;
  }
  std::string line;
  std::string plot;
  int read = 0;
  while (read < 9 && files.read_line(kPlateNamesList, line)) {
    ++read;
    if (read == 9) plot = line;
  }
  files.close(kPlateNamesList);
  if (read < 9) {
    why = ctx.names.list + " has fewer than 9 lines";
    return plate_status::kFile;
  }
  if (const int err = files.open(kPlateNamesFile, names.list, {OpenStatus::kReplace}); err != 0) {
    why = "\"" + names.list + "\" cannot be written: " + std::error_code(err, std::generic_category()).message();
    return plate_status::kFile;
  }
  // Each name is a text of 75 characters, blank after the name (the reader drops trailing blanks only).
  const std::string& line9 = plot;
  const std::array<std::string, 5> records{line9, listed_plate_name(names.input, names.list),
                                           listed_plate_name(names.report, names.list),
                                           listed_plate_name(names.step, names.list),
                                           listed_plate_name(names.log, names.list)};
  for (const std::string& name : records) {
    std::string field = name.substr(0, kPlateNameWidth);
    field.resize(kPlateNameWidth, ' ');
    write_record(files, kPlateNamesFile, kName, {field});
  }
  // The loop does not look at the outcome of its writes; a failure is taken from this flush,
  // before the channel closes.
  const bool written = files.flush(kPlateNamesFile);
  files.close(kPlateNamesFile);
  if (!written) {
    why = "\"" + names.list + "\" cannot be written";
    return plate_status::kFile;
  }
  return plate_status::kOk;
}

void report_plate_failure(RunContext& ctx, int32_t code, std::string_view why, std::string* console_capture) {
  static const Layout kFailure("(' PLATE ANALYSIS FAILED, CODE',I4,': ',A)");
  const std::string line = format(kFailure, {code, why});
  ctx.files.put(kRuntimeFile, line);
  ctx.files.flush(kRuntimeFile);
  console_write(console_capture, line);
}

}  // namespace quorl
