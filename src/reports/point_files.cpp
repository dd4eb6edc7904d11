/*
 * Writes and reads back records of one integer and up to seven reals in a single fixed layout. The
 * level writers go through write_values to write_point_record, so a reader meets one record form.
 * A level that was run, converged or not, adds two records to the pushover-point file and one to
 * the stiffness-point file; a skipped degree of freedom adds to the stiffness-point file alone.
 * Nothing is kept between calls, so the order of calls fixes the order of records, which the
 * widths given to read_point_file must match.
 */
#include "reports/point_files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "frame/channels.h"
#include "frame/check.h"
#include "frame/format.h"

namespace quorl {

namespace {

constexpr int kMaxValues = 7;
constexpr int kMaxDof = 6;
// Below this applied load the displacements themselves are stored (a single-precision constant, widened).
const double kTinyLoad = static_cast<double>(1e-14f);

void write_values(FileLayer& files, int channel, int32_t level, const double* v, int count) {
  write_point_record(files, channel, level, std::span<const double>(v, static_cast<std::size_t>(count)));
}

// Place i counts from 1: i = 2 with n = 3 writes 0, 1, 0.
void write_unit_vector(FileLayer& files, int i, int j, int n) {
  std::array<double, kMaxDof> e{};
  e[static_cast<std::size_t>(i - 1)] = 1.0;
  write_values(files, kStiffnessPointFile, j, e.data(), n);
}

}  // namespace

void write_point_record(FileLayer& files, int channel, int32_t level, std::span<const double> values) {
  static const Layout kPoint("(5X,I5,2X,7(1PG18.8,3X))");
  QUORL_ASSERT(values.size() <= static_cast<std::size_t>(kMaxValues));
  std::array<FmtArg, kMaxValues + 1> args{FmtArg(level), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  // The clamp by itself keeps the loop below inside args, which has one place for the level and
  // seven for values.
  const std::size_t count = std::min(values.size(), static_cast<std::size_t>(kMaxValues));
  for (std::size_t k = 0; k < count; ++k) args[k + 1] = FmtArg(values[k]);
  write_record(files, channel, kPoint, std::span<const FmtArg>(args.data(), count + 1));
}

ReadResult read_point_record(ListReader& reader, int32_t& level, std::span<double> values) {
  return reader.read({level, values});
}

bool read_point_file(FileLayer& files, int channel, const std::string& name, int count, std::span<const int> widths,
                     std::vector<PointRecord>& records, std::string& error) {
  QUORL_ASSERT(!widths.empty());
  records.clear();
  if (const int err = files.open(channel, name, kReadExisting); err != 0) {
    error = "cannot open " + name + " (" + std::strerror(err) + ")";
    return false;
  }
  ListReader reader(files, channel, RealRange::kAnyDouble);
  // A negative count would turn into a huge size; as 0 it reserves nothing, the loop is passed
  // over and the result is true.
  records.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int r = 0; r < count; ++r) {
    // The widths repeat in turn: with {7, 6}, records 1 and 3 hold seven values and record 2 holds
    // six.
    const int width = widths[static_cast<std::size_t>(r) % widths.size()];
    QUORL_ASSERT(width >= 0 && width <= kMaxValues);
    PointRecord record;
    const std::span<double> values(record.values.data(), static_cast<std::size_t>(width));
    const ReadResult got = read_point_record(reader, record.level, values);
    if (!got) {
      error = name + ", record " + std::to_string(r + 1) + " of " + std::to_string(count) + ": " + got.message;
      files.close(channel);
      return false;
    }
    records.push_back(record);
  }
  files.close(channel);
  return true;
}

void write_level_points(FileLayer& files, [[maybe_unused]] int i, int j, int n, double p, std::span<const double> d) {
  QUORL_ASSERT(n >= 1 && n <= kMaxDof && i >= 1 && i <= n && d.size() >= static_cast<std::size_t>(n));
  std::array<double, kMaxDof + 1> row{};
  row[0] = p;
  for (int k = 0; k < n; ++k) row[static_cast<std::size_t>(k + 1)] = d[static_cast<std::size_t>(k)];
  write_values(files, kPushoverPointFile, j, row.data(), n + 1);
  std::array<double, kMaxDof> flexibility{};
  for (int k = 0; k < n; ++k) {
    const double dk = d[static_cast<std::size_t>(k)];
    // A load of 200 with a displacement of 0.01 gives 0.00005; the limit keeps a zero load from
    // dividing.
    flexibility[static_cast<std::size_t>(k)] = std::fabs(p) < kTinyLoad ? dk : dk / p;
  }
  write_values(files, kPushoverPointFile, j, flexibility.data(), n);
  write_values(files, kStiffnessPointFile, j, flexibility.data(), n);
}

void write_level_not_converged(FileLayer& files, int i, int j, int n) {
  QUORL_ASSERT(n >= 1 && n <= kMaxDof && i >= 1 && i <= n);
  const std::array<double, kMaxDof + 1> zeros{};
  // The minus sign marks the level as not converged in this file only; the stiffness-point record
  // below keeps +j.
  write_values(files, kPushoverPointFile, -j, zeros.data(), n + 1);
  write_values(files, kPushoverPointFile, -j, zeros.data(), n);
  write_unit_vector(files, i, j, n);
}

void write_skipped_dof_points(FileLayer& files, int i, int levels, int n) {
  QUORL_ASSERT(n >= 1 && n <= kMaxDof && i >= 1 && i <= n);
  for (int j = 1; j <= levels; ++j) write_unit_vector(files, i, j, n);
}

}  // namespace quorl
