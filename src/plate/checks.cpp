/*
 * Tests a plate model's control values (CHECK1), then its mesh, restraints and materials (CHECK2).
 * Both record findings in the shared a.errors, indexed by error number: CHECK1 clears the table
 * and sets 1 to 12, while CHECK2 adds to most of the later entries without clearing them, so it
 * has to run second. Each reports all its findings before returning, and a failure also copies the
 * unread rest of the plate input to the report. CHECK2 also sets NFRMAX from the front width it
 * derives.
 */
#include "plate/checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "frame/format.h"

namespace quorl {

namespace {

constexpr int32_t kMinimumFront = 60;
constexpr double kOriginTolerance = static_cast<double>(1.0e-30f);

bool outside(int64_t v, int64_t low, int64_t high) { return v < low || v > high; }

// The finite tests also reject NaN; a nu strictly between -1 and 1 keeps 1 - nu * nu above zero.
bool material_usable(const Table2<double>& m, int k) {
  const double E = m(k, 1), nu = m(k, 2), t = m(k, 3);
  return std::isfinite(E) && std::isfinite(nu) && std::isfinite(t) && E > 0.0 && t > 0.0 && std::fabs(nu) < 1.0;
}

// Pairs of nodes whose coordinates are all equal (as numbers: -0 equals 0, a NaN equals nothing), counted from
// the sorted coordinates: a point shared by k nodes gives k (k - 1) / 2 pairs.
int32_t coincident_pairs(const Table2<double>& coords, int npoin) {
  std::vector<std::array<double, 2>> points;
  points.reserve(static_cast<std::size_t>(npoin));
  for (int i = 1; i <= npoin; ++i) {
    const double x = coords(i, 1), y = coords(i, 2);
    // A NaN would break the strict ordering std::sort relies on.
    if (std::isnan(x) || std::isnan(y)) continue;
    points.push_back({x + 0.0, y + 0.0});  // -0 becomes +0
  }
  std::sort(points.begin(), points.end());
  int64_t pairs = 0;
  for (std::size_t i = 0; i < points.size();) {
    std::size_t j = i + 1;
    while (j < points.size() && points[j] == points[i]) ++j;
    const int64_t k = static_cast<int64_t>(j - i);
    pairs += k * (k - 1) / 2;
    i = j;
  }
  // The count is held in 64 bits and capped here: 65537 nodes at one point already give 2147516416
  // pairs, more than an int32_t holds.
  return static_cast<int32_t>(std::min<int64_t>(pairs, INT32_MAX));
}

int32_t fail(PlateAnalysis& a) {
  post_disaster_listing(a);
  return plate_status::kModelError;
}

}  // namespace

// Reads on from where the input stands to its end, so no card is left for a later read.
void post_disaster_listing(PlateAnalysis& a) {
  static const Layout kHeading("(/,/,' NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS',/)");
  static const Layout kCard("(5X,80A1)");
  write_record(a.files, kPlateReportFile, kHeading);
  std::string line;
  std::vector<FmtArg> card;
  card.reserve(80);
  while (a.files.read_line(kPlateInputFile, line)) {
    // A longer line is cut and a shorter one padded, so the 80 one-character pieces below always
    // exist.
    line.resize(80, ' ');
    card.clear();
    for (std::size_t k = 0; k < 80; ++k) card.emplace_back(std::string_view(line).substr(k, 1));
    write_record(a.files, kPlateReportFile, kCard, std::span<const FmtArg>(card));
  }
}

int32_t CHECK1(PlateAnalysis& a) {
  static const Layout kDiagnosis("(/,/,' *** DIAGNOSIS BY CHECK1, ERROR',I3)");
  const PlateControl& c = a.control;
  a.errors.fill(0);
  // Entry 0 is a placeholder that makes the index equal the error number. The product under error
  // 2 is formed in 64 bits so that large counts cannot overflow.
  const bool raised[13] = {
      false,
      c.NPOIN <= 0,
      int64_t{c.NELEM} * c.NNODE < c.NPOIN,
      c.NVFIX < 0 || c.NVFIX > c.NPOIN,
      c.NCASE <= 0,
      outside(c.NTYPE, 0, 2),
      c.NNODE != 4 && c.NNODE != 8 && c.NNODE != 9,
      outside(c.NDOFN, 2, 6),
      c.NMATS <= 0 || c.NMATS > c.NELEM,
      outside(c.NPROP, 3, 5),
      outside(c.NGAUS, 1, 3),
      outside(c.NDIME, 1, 3),
      outside(c.NSTRE, 2, 8),
  };
  bool any = false;
  for (int e = 1; e <= 12; ++e) {
    if (!raised[e]) continue;
    a.errors(e) = 1;
    any = true;
  }
  if (!any) return plate_status::kOk;
  for (int e = 1; e <= 12; ++e) {
    if (a.errors(e) == 0) continue;
    const std::string line = format(kDiagnosis, {e});
    a.files.put(kPlateLogFile, line);
    a.files.put(kPlateReportFile, line);
    plate_console(a, line);
  }
  return fail(a);
}

int32_t CHECK2(PlateAnalysis& a) {
  static const Layout kNeverAppears("(/,' CHECK WHY NODE',I4,' NEVER APPEARS')");
  static const Layout kFront("(/,/,' MAXIMUM FRONTWIDTH ENCOUNTERED =',I5)");
  static const Layout kDiagnosis("(/,/,' *** DIAGNOSIS BY CHECK2, ERROR',I3,6X,' ASSOCIATED NUMBER',I5)");
  PlateControl& c = a.control;
  const PlateModel& m = a.model;
  auto& err = a.errors;
  const int npoin = std::max(c.NPOIN, 0), nelem = std::max(c.NELEM, 0);
  c.NFRMAX = kMinimumFront;

  err(13) = coincident_pairs(m.PlateCoords, npoin);
  // 14 to 16: materials and node numbers of the elements.
  for (int e = 1; e <= nelem; ++e) {
    if (outside(m.PlateElemMaterial(e), 1, c.NMATS)) ++err(14);
    for (int k = 1; k <= c.NNODE; ++k) {
      const int32_t n = m.PlateElemNodes(e, k);
      // A zero counts under 15 only; a negative number or one above npoin counts under 16.
      if (n == 0) ++err(15);
      if (n < 0 || n > npoin) ++err(16);
    }
  }

  // The front scan, over the elements in order: where each node enters the front (its first element) and where
  // it leaves it (after its last element). A node listed twice by one element counts under 17.
  std::vector<int> first(static_cast<std::size_t>(npoin) + 1, 0), last(static_cast<std::size_t>(npoin) + 1, 0);
  for (int e = 1; e <= nelem; ++e) {
    for (int k = 1; k <= c.NNODE; ++k) {
      const int32_t n = m.PlateElemNodes(e, k);
      if (n < 1 || n > npoin) continue;
      for (int q = 1; q < k; ++q) {
        if (m.PlateElemNodes(e, q) == n) {
          ++err(17);
          // Stopping at the first match counts each repeated position once: nodes 5, 7, 5, 5 give
          // 2, not 3.
          break;
        }
      }
      if (first[n] == 0) first[n] = e;
      last[n] = e;
    }
  }
  // Holds the change of front width at each element. With NDOFN 3, a node used from element 2 to
  // element 4 adds 3 at 2 and takes 3 off at 5, so it still counts in element 4.
  std::vector<int64_t> increment(static_cast<std::size_t>(nelem) + 1, 0);
  for (int i = 1; i <= npoin; ++i) {
    if (first[i] == 0) {
      write_record(a.files, kPlateReportFile, kNeverAppears, {i});
      ++err(18);
      if (std::fabs(m.PlateCoords(i, 1)) + std::fabs(m.PlateCoords(i, 2)) > kOriginTolerance) ++err(19);
      for (int r = 1; r <= c.NVFIX; ++r)
        if (m.PlateFixNodes(r) == i) ++err(20);
      // An unused node has first and last 0; going on would wrongly take NDOFN off at element 1.
      continue;
    }
    increment[first[i]] += c.NDOFN;
    // A node of the last element never leaves, as there is no entry past nelem.
    if (last[i] != nelem) increment[last[i] + 1] -= c.NDOFN;
  }
  int64_t front = 0, largest = 0;
  for (int e = 1; e <= nelem; ++e) {
    front += increment[e];
    largest = std::max(largest, front);
  }
  // Capped one below the largest int32_t so that widest + 1 still fits.
  const int32_t widest = static_cast<int32_t>(std::min<int64_t>(largest, INT32_MAX - 1));
  write_record(a.files, kPlateReportFile, kFront, {widest});
  // A width of 60 keeps NFRMAX at 60; a width of 61 makes it 62.
  if (widest > kMinimumFront) c.NFRMAX = widest + 1;
  if (widest > c.NFRMAX) err(21) = 1;

  // 22 to 24: the restraint records.
  for (int r = 1; r <= c.NVFIX; ++r) {
    const int32_t node = m.PlateFixNodes(r);
    if (outside(node, 1, npoin)) ++err(22);
    bool prescribed = false;
    for (int d = 1; d <= c.NDOFN; ++d) prescribed = prescribed || m.PlateFixCodes(r, d) > 0;
    if (!prescribed) ++err(23);
    // Counts pairs of records, so three records on one node add 0, 1 and 2, giving 3.
    for (int q = 1; q < r; ++q)
      if (m.PlateFixNodes(q) == node) ++err(24);
  }
  // 25: materials the element matrices cannot be formed from.
  for (int k = 1; k <= c.NMATS; ++k)
    if (!material_usable(m.PlateMaterials, k)) ++err(25);

  bool any = false;
  for (int e = 13; e <= kPlateErrors; ++e) {
    if (err(e) == 0) continue;
    write_record(a.files, kPlateReportFile, kDiagnosis, {e, err(e)});
    any = true;
  }
  return any ? fail(a) : plate_status::kOk;
}

}  // namespace quorl
