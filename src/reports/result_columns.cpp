#include "reports/result_columns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "frame/channels.h"
#include "frame/check.h"
#include "frame/format.h"
#include "frame/units.h"
#include "frame/writers.h"

namespace quorl {

namespace {

constexpr int kHeadNode = 4;  // node of the pile head; the real nodes run from here to the row's last node

// Columns that have no meaning in the two-dimensional model (its pile bends in one plane), without the
// rotation and hinge about y, which only the detailed table drops.
constexpr std::array<int, 12> kPlaneMask{3, 4, 7, 8, 10, 11, 13, 14, 16, 17, 21, 23};
constexpr std::array<int, 2> kPlaneMaskDetailed{27, 29};
// Quantities computed only with the axial load along the pile.
constexpr std::array<int, 6> kAxialMask{1, 5, 6, 7, 8, 18};
// Demand over capacity: the resistance factors exist only for load combinations.
constexpr std::array<int, 2> kCombinationMask{24, 25};

template <std::size_t N>
void clear(ColumnFlags& flags, const std::array<int, N>& columns) {
  for (int c : columns) flags(c) = 0;
}

// The masks every table applies after choosing its columns.
void apply_masks(ColumnFlags& flags, int32_t axial_flag, int32_t axial_variation, int32_t combination,
                 int32_t dimension) {
  if (dimension == 2) clear(flags, kPlaneMask);
  if (axial_flag > 0 || axial_variation == 0) clear(flags, kAxialMask);
  if (combination == 0) clear(flags, kCombinationMask);
}

int results_channel(int mode) {
  switch (mode) {
    case 0:
    case 3: return kResultsFile;
    case 1:
    case 4: return kSummaryFile;
    case 2: return kCaseSummaryFile;
    default: return -1;
  }
}

}  // namespace

bool force_converted(int column) { return column >= 9 && column <= 23; }

void PCOLSL(FileLayer& files, int32_t last_node, int32_t row_curve, int32_t axial_variation, int32_t combination,
            int32_t dimension, double h, const PileResultRecord& values) {
  static const Layout kFlagRecord("(I10,30I5)");
  static const Layout kNodeRecord("(6X,1P,30G16.8)");
  ColumnFlags flags;
  flags.fill(1);
  if (dimension == 2) clear(flags, kPlaneMaskDetailed);
  apply_masks(flags, row_curve, axial_variation, combination, dimension);

  std::vector<FmtArg> items;
  items.reserve(kResultQuantities + 1);
  items.emplace_back(int32_t{kResultQuantities});
  for (int q = 1; q <= kResultQuantities; ++q) items.emplace_back(flags(q));
  write_record(files, kDetailedResultsFile, kFlagRecord, items);

  for (int k = kHeadNode; k <= last_node; ++k) {
    items.clear();
    items.emplace_back(static_cast<double>(k - kHeadNode) * h);
    for (int q = 1; q <= kResultQuantities; ++q) {
      if (flags(q) != 1) continue;
      const double v = values(q)(k);
      items.emplace_back(std::fabs(v) < 1e-50 ? 0.0 : v);
    }
    write_record(files, kDetailedResultsFile, kNodeRecord, items);
  }
}

void PCOLOP(const RunContext& ctx, int32_t envelope, int32_t axial_flag, int32_t axial_variation, int32_t dimension,
            ColumnFlags& flags) {
  flags.fill(0);
  const int32_t combination = ctx.case_control.current_combination;
  const CaseTables& t = ctx.cases;
  // The input gives 25 options per case, combination and envelope series; the columns beyond stay 0.
  const Array1<int32_t, kOutputOptions>* chosen = nullptr;
  if (envelope == 0) {
    chosen = combination != 0 ? &t.combinations(combination).output : &t.cases(ctx.state.current_case).output;
  } else {
    chosen = combination != 0 ? &t.combination_envelope.output : &t.case_envelope.output;
  }
  // An option above 0 prints its column, whatever its value; the writers test a flag of 1.
  for (int q = 1; q <= kOutputOptions; ++q) flags(q) = (*chosen)(q) > 0 ? 1 : 0;
  // Rotations and hinges are printed by the detailed table and the hinge tables only.
  for (int q = 26; q <= kResultQuantities; ++q) flags(q) = 0;
  apply_masks(flags, axial_flag, axial_variation, combination, dimension);
}

void COLHDR(FileLayer& files, const UnitLabels& labels, const ColumnFlags& flags, int mode) {
  const int ch = results_channel(mode);
  QUORL_ASSERT(ch >= 0);
  if (ch < 0) return;
  const UnitLabels& u = labels;
  // The pile column's 12-character title holds the 6-character title and the 6-character blank text.
  const std::string_view title12(u.pile_title);
  const std::string_view pile_title = title12.substr(0, 6);
  const std::string_view pile_blank = title12.size() > 6 ? title12.substr(6, 6) : std::string_view();

  auto lead = [&](std::string_view depth_text, std::string_view pile_text) {
    if (mode == 0) {
      WRBLNK(files, ch, 2);
      WRA10(files, ch, depth_text);
    } else {
      WRBLNK(files, ch, mode <= 2 ? 3 : 7);
      WRA6(files, ch, pile_text);
    }
  };
  auto line = [&](std::string_view depth_text, std::string_view pile_text,
                  const Array1<std::string, kResultQuantities>* texts) {
    lead(depth_text, pile_text);
    for (int q = 1; q <= kResultQuantities; ++q) {
      if (flags(q) == 1) WRA10(files, ch, texts != nullptr ? std::string_view((*texts)(q)) : u.first_underline);
    }
    WREOL(files, ch);
  };

  WREOL(files, ch);
  line(u.first_title, pile_title, &u.title);
  line(u.first_label, pile_blank, &u.label);
  line(u.first_unit, pile_blank, &u.unit);
  if (mode <= 2) line(u.first_underline, u.pile_underline, nullptr);
}

void PTABLE(FileLayer& files, const RunOptions& options, const ColumnFlags& flags, int32_t last_node,
            int32_t interval, double h, const PileResultRecord& values) {
  constexpr int kLineCapacity = 500;
  constexpr int kWidth = 12;
  constexpr int kDecimals = 4;
  const int32_t step = std::min(last_node - kHeadNode, interval);
  std::string buffer(kLineCapacity, ' ');
  for (int k = kHeadNode; k <= last_node; k += step) {
    int column = 0;
    BUFBLNK(buffer, 1, column);
    BUFREAL(buffer, kWidth, kDecimals, CNVL01(options, static_cast<double>(k - kHeadNode) * h), column);
    for (int q = 1; q <= kResultQuantities; ++q) {
      if (flags(q) != 1) continue;
      const double v = values(q)(k);
      BUFREAL(buffer, kWidth, kDecimals, force_converted(q) ? CNVF01(options, v) : v, column);
    }
    files.write_line(kResultsFile, std::string_view(buffer).substr(0, static_cast<std::size_t>(column)));
    if (step <= 0) break;
  }
}

}  // namespace quorl
