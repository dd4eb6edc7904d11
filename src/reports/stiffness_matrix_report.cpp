// The cap stiffness matrix per level of an estimation by degree of freedom: the flexibility columns of the
// stiffness-point file assembled and inverted.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frame/channels.h"
#include "frame/check.h"
#include "frame/format.h"
#include "frame/numeric.h"
#include "frame/units.h"
#include "frame/writers.h"
#include "reports/dof_units.h"
#include "reports/point_files.h"
#include "reports/stiffness_reports.h"

namespace quorl {

namespace {

constexpr int kMaxDof = 6;
// Below this, the output force unit is the thousand (kips): a placeholder's 1.0 is scaled to print as 1.0.
const double kThousandsTest = static_cast<double>(0.1f);

// The 6 x 6 work matrix, stored by columns with leading dimension ld.
struct WorkMatrix {
  std::array<double, kMaxDof * kMaxDof> a{};
  int ld = kMaxDof;
  double& operator()(int i, int j) { return a[at(i, j)]; }
  double operator()(int i, int j) const { return a[at(i, j)]; }
  std::size_t at(int i, int j) const {
    return static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(ld);
  }
};

// The DOF header of the full matrix.
void dof_header(RunContext& ctx, int channel, bool plane) {
  static const Layout kPlane("(5X,' DOF ',4X,7(I9,9X))");
  if (plane) {
    write_record(ctx.files, channel, kPlane, {1, 2, 3});
  } else {
    write_dof_header(ctx, channel, kMaxDof);
  }
}

// The unit of every entry of the full matrix of the two-dimensional model.
void stiffness_units_2d(RunContext& ctx, int channel) {
  static const Layout kForceRow("(5X,I5,4X,4X,A3,A1,A2,12X,A3,A1,A2,13X,A3,A1,A3)");
  static const Layout kMomentRow("(5X,I5,4X,6X,A3,15X,A3,11X,A3,A1,A2,A1,A3)");
  const auto [F, L, rad, s, d] = dof_unit_texts(ctx);
  for (int32_t i = 1; i <= 2; ++i) write_record(ctx.files, channel, kForceRow, {i, F, s, L, F, s, L, F, s, rad});
  write_record(ctx.files, channel, kMomentRow, {3, F, F, F, d, L, s, rad});
}

// The heads K11, K22 ... of the diagonal-only table.
void diagonal_labels(RunContext& ctx, int channel, bool plane) {
  static const Layout kPlane("(5X,'     ',3X,3(7X,'K',I1,I1,8X))");
  static const Layout kSpace("(2X,5X,6(9X,'K',I1,I1,3X))");
  if (plane) {
    write_record(ctx.files, channel, kPlane, {1, 1, 2, 2, 3, 3});
  } else {
    write_record(ctx.files, channel, kSpace, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6});
  }
}

// The units of the diagonal-only table: force per length, then force times length per radian.
void diagonal_units(RunContext& ctx, int channel, bool plane) {
  static const Layout kPlane("(18X,A3,A1,A2,12X,A3,A1,A2,10X,A3,A1,A2,A1,A3)");
  static const Layout kSpace(
      "(11X,3X,A3,A1,A2,9X,A3,A1,A2,9X,A3,A1,A2,7X,A3,A1,A2,A1,A3,5X,A3,A1,A2,A1,A3,5X,A3,A1,A2,A1,A3)");
  const auto [F, L, rad, s, d] = dof_unit_texts(ctx);
  if (plane) {
    write_record(ctx.files, channel, kPlane, {F, s, L, F, s, L, F, d, L, s, rad});
  } else {
    write_record(ctx.files, channel, kSpace,
                 {F, s, L, F, s, L, F, s, L, F, d, L, s, rad, F, d, L, s, rad, F, d, L, s, rad});
  }
}

void units_block(RunContext& ctx, int channel, bool diagonal_only, bool plane) {
  static const Layout kUnits("(/,4X,'UNITS')");
  write_record(ctx.files, channel, kUnits);
  if (diagonal_only) {
    diagonal_labels(ctx, channel, plane);
    diagonal_units(ctx, channel, plane);
  } else {
    dof_header(ctx, channel, plane);
    if (plane) {
      stiffness_units_2d(ctx, channel);
    } else {
      write_stiffness_units_3d(ctx, channel);
    }
  }
}

// One value of a converted table: 14.5 and 4 blanks in the two-dimensional layouts, 15.5 in the others.
void table_value(RunContext& ctx, int channel, double x, bool plane) {
  const double out = CNVF01(ctx.options, x);
  if (plane) {
    WRREAL(ctx.files, channel, 14, 5, out);
    WRBLNK(ctx.files, channel, 4);
  } else {
    WRREAL(ctx.files, channel, 15, 5, out);
  }
}

void diagonal_row(RunContext& ctx, int channel, WorkMatrix& k, int ndof, bool plane) {
  WRBLNK(ctx.files, channel, plane ? 24 : 7);
  for (int j = 1; j <= ndof; ++j) table_value(ctx, channel, k(j, j), plane);
  WREOL(ctx.files, channel);
}

void matrix_row(RunContext& ctx, int channel, WorkMatrix& k, int i, int ndof, bool plane) {
  FileLayer& f = ctx.files;
  if (plane) {
    WRBLNK(f, channel, 5);
    WRINT(f, channel, 5, i);
    WRBLNK(f, channel, 4);
  } else {
    WRBLNK(f, channel, 2);
    WRINT(f, channel, 5, i);
  }
  for (int j = 1; j <= ndof; ++j) table_value(ctx, channel, k(i, j), plane);
  WREOL(f, channel);
}

// The warning that names components by their labels (K44, ...), then says why.
void components_warning(RunContext& ctx, int channel, std::span<const std::string> labels, const Layout& why) {
  static const Layout kNamed("(/,5X,'WARNING : STIFFNESS VALUES FOR COMPONENT(S): ',6(A3,A2))");
  std::array<FmtArg, 2 * kMaxDof> items{FmtArg(""), "", "", "", "", "", "", "", "", "", "", ""};
  for (std::size_t m = 0; m < labels.size(); ++m) {
    items[2 * m] = FmtArg(labels[m]);
    items[2 * m + 1] = FmtArg(m + 1 < labels.size() ? ", " : "  ");
  }
  write_record(ctx.files, channel, kNamed, std::span<const FmtArg>(items.data(), 2 * labels.size()));
  write_record(ctx.files, channel, why);
}

// The components printed as 1.0 for want of an estimate.
void not_estimated_warning(RunContext& ctx, int channel, std::span<const std::string> labels) {
  static const Layout kWhy(
      "(5X,'WERE NOT ESTIMATED SINCE THERE WAS ','NO CONVERGENCE ON PILE CAP ','OR APPLIED FORCE AT CAP IS ZERO',/,"
      "5X,'VALUE OF 1.0 IS PRINTED FOR THE STIFFNESS(ES)',/)");
  components_warning(ctx, channel, labels, kWhy);
}

// The components whose column the piles' closure could not resolve: the cap moved too little under the level's
// load for the closure of the pile solutions, even closed finer, to tell its movement from the closure's error.
// A stiffness of the full matrix is the inverse's, and the inverse moves it by the error of every column its
// degree of freedom couples with, in the share |K(l,i) K(i,l)| / |K(l,l) K(i,i)|. A column the piles' closure could
// not resolve may be off by tens of percent: a degree of freedom coupled with one by more than kUnresolvedShare is
// named with it. A resolved column is known to about kResolvedError (its closure against its movement); a degree of
// freedom whose shares of the resolved columns, times that, add up to more than kNamedError (a matrix whose columns
// nearly repeat each other) is named too.
constexpr double kUnresolvedShare = 0.03;
constexpr double kResolvedError = 1e-3;
constexpr double kNamedError = 1e-2;

// The columns named unresolved at a level: those of `unresolved` (bit i for degree of freedom i), and, in the full
// matrix k, those the inverse spreads their errors to (above). Placeholder columns (flagged) take no part.
std::uint8_t coupled_unresolved(const WorkMatrix& k, int n, std::uint8_t unresolved,
                                const std::array<bool, kMaxDof + 1>& flagged, bool diagonal) {
  if (diagonal) return unresolved;
  std::uint8_t named = unresolved;
  for (int c = 1; c <= n; ++c) {
    if (flagged[static_cast<std::size_t>(c)]) continue;
    double spread = 0.0;
    for (int i = 1; i <= n; ++i) {
      if (i == c || flagged[static_cast<std::size_t>(i)]) continue;
      const double direct = std::abs(k(c, c) * k(i, i));
      if (!(direct > 0.0)) continue;
      const double share = std::abs(k(c, i) * k(i, c)) / direct;
      if ((unresolved >> i & 1u) != 0) {
        if (share > kUnresolvedShare) named = static_cast<std::uint8_t>(named | (1u << c));
      } else {
        spread += share * kResolvedError;
      }
    }
    if (spread > kNamedError) named = static_cast<std::uint8_t>(named | (1u << c));
  }
  return named;
}

void unresolved_warning(RunContext& ctx, int channel, std::span<const std::string> labels) {
  static const Layout kWhy(
      "(5X,'WERE NOT RESOLVED SINCE THE CAP MOVED TOO LITTLE ','AGAINST THE PILE TOLERANCE',/,"
      "5X,'THESE STIFFNESS(ES) AND THEIR COUPLING TERMS MAY BE MOSTLY CLOSURE ERROR',/)");
  components_warning(ctx, channel, labels, kWhy);
}

// The components whose column was taken at a part of the level's load, each with the percentage carried: the
// level's load was not carried whole, and the column is the secant of the part that was.
void part_warning(RunContext& ctx, int channel, std::span<const std::string> labels, std::span<const double> parts) {
  static const Layout kWhy(
      "(5X,'WERE TAKEN AT PART OF THE LOAD OF THE LEVEL: ','QUORL COULD NOT GET SOLUTION FOR 100% OF IT')");
  static const Layout kPart("(5X,A3,' AT ',F8.2,'% OF THE LOAD OF THE LEVEL')");
  static const Layout kEnd("(5X,'THESE STIFFNESS(ES) ARE SECANTS OF THE PART CARRIED',/)");
  components_warning(ctx, channel, labels, kWhy);
  for (std::size_t m = 0; m < labels.size(); ++m) write_record(ctx.files, channel, kPart, {labels[m], 100.0 * parts[m]});
  write_record(ctx.files, channel, kEnd);
}

// The label K<i><i> of the diagonal of degree of freedom i.
std::string diagonal_label(int i) {
  std::string label(1, 'K');
  label += std::to_string(i);
  label += std::to_string(i);
  return label;
}

}  // namespace

void STFMAT(RunContext& ctx, int32_t matrix_report, int32_t diagonal_only, int32_t levels, int32_t ndof, int32_t ld,
            std::span<const double> factors, std::span<const LevelNotes> notes) {
  static const Layout kReportTitle("(/,/,5X,'* PILE CAP STIFFNESS ESTIMATION *')");
  static const Layout kTitle("(5X,'* PILE CAP STIFFNESS ESTIMATION *')");
  static const Layout kReportLevel("(/,4X,'   N:',I5,'  FACTOR :',F10.4)");
  static const Layout kLevel("(4X,'   N:',I5,'  FACTOR :',F10.4)");
  static const Layout kUnreadable("(5X,'NO STIFFNESS MATRIX REPORTED: ',A)");
  static const Layout kSingular(
      "(5X,'NO STIFFNESS MATRIX FOR THIS LEVEL: THE FLEXIBILITY MATRIX IS SINGULAR')");
  if (matrix_report != 1) return;
  QUORL_ASSERT((ndof == 3 || ndof == 6) && ld >= ndof && ld <= kMaxDof);
  QUORL_ASSERT(levels <= 0 || factors.size() >= static_cast<std::size_t>(levels));
  const bool plane = ndof == 3;
  const int n = plane ? 3 : kMaxDof;
  const bool diagonal = diagonal_only == 1;
  FileLayer& f = ctx.files;

  write_record(f, kResultsFile, kReportTitle);
  write_record(f, kSummaryFile, kReportTitle);
  write_record(f, kDetailedResultsFile, kTitle);
  write_record(f, kRuntimeFile, kTitle);
  f.flush(kRuntimeFile);
  // The estimation left the file connected for writing: every record is complete on disk once it is closed.
  f.close(kStiffnessPointFile);

  // n blocks of `levels` records, one block per loaded degree of freedom. The file is read whole before anything
  // is printed from it, so that a short or damaged file reports no stiffness at all.
  const int count = std::max(levels, 0);
  const std::array<int, 1> widths = {n};
  std::vector<PointRecord> records;
  std::string error;
  if (!read_point_file(f, kStiffnessPointFile, ctx.names.StiffnessPointFile(), n * count, widths, records, error)) {
    write_record(f, kRuntimeFile, kUnreadable, {error});
    f.flush(kRuntimeFile);
    return;
  }

  for (int ch : {kResultsFile, kSummaryFile}) units_block(ctx, ch, diagonal, plane);

  for (int32_t level = 1; level <= count; ++level) {
    WorkMatrix k;
    k.ld = std::clamp(ld, n, kMaxDof);
    std::array<bool, kMaxDof + 1> flagged{};
    std::vector<std::string> labels;
    for (int i = 1; i <= n; ++i) {
      const PointRecord& column = records[static_cast<std::size_t>((i - 1) * count + (level - 1))];
      const auto value = [&column](int r) { return column.values[static_cast<std::size_t>(r - 1)]; };
      // Exactly 1.0 in its own place is the placeholder of a component without an estimate.
      if (value(i) == 1.0) {
        flagged[static_cast<std::size_t>(i)] = true;
        labels.push_back(diagonal_label(i));
      }
      for (int r = 1; r <= n; ++r) k(r, i) = 0.0;
      if (diagonal) {
        k(i, i) = value(i);
      } else {
        for (int r = 1; r <= n; ++r) k(r, i) = value(r);
      }
    }
    int32_t singular = 0;
    MATINV(k.a.data(), n, k.ld, singular);

    const double factor = factors[static_cast<std::size_t>(level - 1)];
    for (int ch : {kResultsFile, kSummaryFile}) write_record(f, ch, kReportLevel, {level, factor});
    write_record(f, kDetailedResultsFile, kLevel, {level, factor});
    if (singular != 0) {
      // A partly reduced matrix is no stiffness: the level gets the note in place of its tables.
      for (int ch : {kDetailedResultsFile, kResultsFile, kSummaryFile}) write_record(f, ch, kSingular);
      continue;
    }
    write_detailed_matrix(ctx.files, n, k.a.data(), k.ld);
    const std::size_t l = static_cast<std::size_t>(level - 1);
    const std::uint8_t unresolved =
        l < notes.size() ? coupled_unresolved(k, n, notes[l].unresolved, flagged, diagonal) : std::uint8_t{0};

    if (CNVF01(ctx.options, 1.0) < kThousandsTest) {
      for (int i = 1; i <= n; ++i) {
        if (flagged[static_cast<std::size_t>(i)]) k(i, i) *= 1000.0;
      }
    }
    if (diagonal) {
      for (int ch : {kResultsFile, kSummaryFile}) {
        diagonal_labels(ctx, ch, plane);
        diagonal_row(ctx, ch, k, n, plane);
      }
    } else {
      for (int ch : {kResultsFile, kSummaryFile}) dof_header(ctx, ch, plane);
      for (int i = 1; i <= n; ++i) {
        for (int ch : {kResultsFile, kSummaryFile}) matrix_row(ctx, ch, k, i, n, plane);
      }
    }
    if (!labels.empty()) {
      for (int ch : {kSummaryFile, kResultsFile}) not_estimated_warning(ctx, ch, labels);
    }
    if (l >= notes.size()) continue;
    const LevelNotes& note = notes[l];
    std::vector<std::string> part_labels, unresolved_labels;
    std::vector<double> parts;
    for (int i = 1; i <= n; ++i) {
      if (flagged[static_cast<std::size_t>(i)]) continue;
      const double part = note.carried[static_cast<std::size_t>(i)];
      if (part < 1.0) {
        part_labels.push_back(diagonal_label(i));
        parts.push_back(part);
      }
      if ((unresolved >> i & 1u) != 0) unresolved_labels.push_back(diagonal_label(i));
    }
    for (int ch : {kSummaryFile, kResultsFile}) {
      if (!part_labels.empty()) part_warning(ctx, ch, part_labels, parts);
      if (!unresolved_labels.empty()) unresolved_warning(ctx, ch, unresolved_labels);
    }
  }
}

}  // namespace quorl
