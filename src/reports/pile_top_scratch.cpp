/*
 * Keeps a report's pile-top values and column extremes as fixed-column text, eight records to a
 * pile row. A row is put by write_pile_top_records (records 1 to 4) and then PMINMX (5 to 8), and
 * read_pile_top_row takes them back in that order, with position alone telling one record from
 * another. Writers and readers share no layout object, so a changed layout needs the same change
 * in the offsets of the matching read function. One channel serves both directions, so the file
 * must be opened for the wanted one first.
 */
#include "reports/pile_top_scratch.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/listread.h"
#include "frame/units.h"
#include "reports/result_columns.h"

namespace quorl {

namespace {

constexpr int kChannel = kPileTopScratchFile;
// Node 4 is the pile head at depth 0: PMINMX starts its scan here and counts depths from it.
constexpr int kHeadNode = 4;

// Record layouts as the writers put them.
const Layout& displacement_layout() {
  // After 5 + 6 + 6 characters, value i starts at offset 17 + 14 i, where read_top_record looks
  // for it. A two-dimensional row passes three values and ends the record early.
  static const Layout k("(5X,I6,6X,1P,6(G12.5,2X))");
  return k;
}
const Layout& reaction_layout() {
  static const Layout k("(5X,I6,6X,1P,3(G12.5,2X),3(G12.5,2X),G12.5)");
  return k;
}

// One field of a formatted read: the characters [begin, begin + width) of the line, blanks past its end, every
// blank ignored. An empty field is 0.
std::string field_text(std::string_view line, std::size_t begin, std::size_t width) {
  std::string s;
  // A line may end before the field; substr would throw for a begin past the end, so such a field
  // is left empty.
  if (begin < line.size()) {
    for (char c : line.substr(begin, width)) {
      if (c != ' ') s += c;
    }
  }
  return s;
}

// On failure `out` keeps its old value; a blank field succeeds with 0.
bool read_integer_field(std::string_view line, std::size_t begin, std::size_t width, int32_t& out) {
  const std::string s = field_text(line, begin, width);
  std::size_t i = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) ++i;
  if (i == s.size()) {
    if (!s.empty()) return false;  // a sign alone
    out = 0;
    return true;
  }
  // Nine digits reach at most 999999999, so the sum below cannot overflow. Leading zeros count
  // towards the nine.
  constexpr std::size_t kMaxDigits = 9;  // within the range of a 32-bit integer
  if (s.size() - i > kMaxDigits) return false;
  int32_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = negative ? -v : v;
  return true;
}

// A real field with d decimals: a field without a decimal point takes its mantissa's last d digits as the
// fraction, as a formatted read does.
bool read_real_field(std::string_view line, std::size_t begin, std::size_t width, int d, double& out) {
  std::string s = field_text(line, begin, width);
  if (s.empty()) {
    out = 0.0;
    return true;
  }
  const bool digits_only_mantissa = s.find('.') == std::string::npos && s.find_first_of("iInN") == std::string::npos;
  if (digits_only_mantissa) {
    const std::size_t start = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    const std::size_t end = std::min(s.find_first_of("eEdDqQ+-", start), s.size());
    std::string mantissa = s.substr(start, end - start);
    // With d = 4, "12345" becomes "1.2345", while "-5" is first padded to "0005" and becomes
    // "-.0005". The exponent, if there is one, is put back behind the new mantissa.
    if (mantissa.size() < static_cast<std::size_t>(d)) {
      mantissa.insert(0, static_cast<std::size_t>(d) - mantissa.size(), '0');
    }
    mantissa.insert(mantissa.size() - static_cast<std::size_t>(d), 1, '.');
    s = s.substr(0, start) + mantissa + s.substr(end);
  }
  return read_real(s, out, RealRange::kAnyDouble);
}

// Records 1 to 4 as the readers read them: the row number and the values after it.
bool read_top_record(std::string_view line, int32_t dimension, int32_t& row, std::array<double, 7>& values) {
  if (!read_integer_field(line, 5, 6, row)) return false;
  // The two-dimensional branch reads six fields only, so without this the seventh value would be
  // left from the row before.
  values.fill(0.0);
  if (dimension == 2) {  // 5X I6 6X 6(E12.4 2X)
    for (std::size_t i = 0; i < 6; ++i) {
      if (!read_real_field(line, 17 + 14 * i, 12, 4, values[i])) return false;
    }
    return true;
  }
  // These fields are 14 wide and take in the two blanks before each value: the first spans offsets
  // 15 to 28, its number 17 to 28. Records 1 and 3 end after six values, so their seventh reads as
  // 0.
  for (std::size_t i = 0; i < 7; ++i) {  // 5X I6 4X 7E14.4
    if (!read_real_field(line, 15 + 14 * i, 14, 4, values[i])) return false;
  }
  return true;
}

// Record 5 or 7: I9 2X 29(2X G12.5).
bool read_extreme_record(std::string_view line, int32_t& row, std::array<double, kResultQuantities>& values) {
  if (!read_integer_field(line, 0, 9, row)) return false;
  // The writer puts 1 + 8 + 2 characters and a gap of 2 before the first value, hence 13; the
  // pitch is 2 + 12 = 14.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!read_real_field(line, 13 + 14 * i, 12, 5, values[i])) return false;
  }
  return true;
}

// Record 6 or 8: 1X 4X A5 1X 29(3X F11.4).
bool read_depth_record(std::string_view line, std::string& text, std::array<double, kResultQuantities>& depths) {
  text = line.size() > 5 ? std::string(line.substr(5, 5)) : std::string();
  // Padding keeps the text five wide even from a short line, so the depths printed after it in the
  // tables stay in their columns.
  text.resize(5, ' ');
  for (std::size_t i = 0; i < depths.size(); ++i) {
    if (!read_real_field(line, 14 + 14 * i, 11, 4, depths[i])) return false;
  }
  return true;
}

}  // namespace

int open_pile_top_scratch_for_writing(FileLayer& files, const FileNames& names) {
  return files.open(kChannel, names.PileTopScratchFile(), {OpenStatus::kReplace, false});
}

int open_pile_top_scratch_for_reading(FileLayer& files, const FileNames& names) {
  return files.open(kChannel, names.PileTopScratchFile(), kReadExisting);
}

void write_pile_top_records(FileLayer& files, const RunOptions& options, int32_t row,
                            const std::array<double, kPileTopValues>& global,
                            const std::array<double, kPileTopValues>& local) {
  const bool plane = options.dimension == 2;
  const std::size_t n = plane ? 3 : 6;          // displacements, then as many reactions
  // The stress follows both groups of n values, so its index is 2n: 6 or 12.
  const std::size_t stress = plane ? 6 : 12;    // index of the stress
  std::vector<FmtArg> items;
  items.reserve(8);
  // The global set gives records 1 and 2, the pile-axes set 3 and 4; the reader depends on this
  // order.
  for (const auto* set : {&global, &local}) {
    items.assign(1, FmtArg(row));
    for (std::size_t i = 0; i < n; ++i) items.emplace_back((*set)[i]);
    write_record(files, kChannel, displacement_layout(), items);

    items.assign(1, FmtArg(row));
    for (std::size_t i = n; i < 2 * n; ++i) items.emplace_back(CNVF01(options, (*set)[i]));
    items.emplace_back(CNVF01(options, global[stress]));
    write_record(files, kChannel, reaction_layout(), items);
  }
}

void PMINMX(FileLayer& files, const RunOptions& options, const UnitLabels& labels, int32_t row, int32_t last_node,
            double h, const PileResultRecord& values) {
  static const Layout kExtremes("(1X,I8,2X,29(2X,E12.5))");
  static const Layout kDepths("(1X,4X,'x(',A2,')',1X,29(3X,F11.4))");
  std::array<double, kResultQuantities> lo{}, hi{}, lo_depth{}, hi_depth{};
  for (int k = kHeadNode; k <= last_node; ++k) {
    const double depth = static_cast<double>(k - kHeadNode) * h;
    for (int q = 1; q <= kResultQuantities; ++q) {
      const auto i = static_cast<std::size_t>(q - 1);
      const double v = values(q)(k);
      // The head node seeds both extremes, so columns that are wholly positive or wholly negative
      // do not pick up a false 0.
      if (k == kHeadNode) {
        lo[i] = hi[i] = v;
        lo_depth[i] = hi_depth[i] = 0.0;
        continue;
      }
      if (v < lo[i]) {
        lo[i] = v;
        lo_depth[i] = depth;
      }
      if (v > hi[i]) {
        hi[i] = v;
        hi_depth[i] = depth;
      }
    }
  }
  // Conversion waits until the search is over, so nodes are compared in internal units and only
  // the two extremes of a column are converted.
  for (int q = 1; q <= kResultQuantities; ++q) {
    if (!force_converted(q)) continue;
    const auto i = static_cast<std::size_t>(q - 1);
    lo[i] = CNVF01(options, lo[i]);
    hi[i] = CNVF01(options, hi[i]);
  }

  std::vector<FmtArg> items;
  items.reserve(kResultQuantities + 1);
  const std::string unit = labels.length_output_short;
  auto write_pair = [&](const std::array<double, kResultQuantities>& extremes,
                        const std::array<double, kResultQuantities>& depths) {
    items.assign(1, FmtArg(row));
    for (double v : extremes) items.emplace_back(v);
    write_record(files, kChannel, kExtremes, items);
    items.assign(1, FmtArg(unit));
    for (double d : depths) items.emplace_back(CNVL01(options, d));
    write_record(files, kChannel, kDepths, items);
  };
  // Minima with their depths make records 5 and 6, maxima with theirs 7 and 8.
  write_pair(lo, lo_depth);
  write_pair(hi, hi_depth);
}

ScratchRead read_pile_top_row(FileLayer& files, int32_t dimension, unsigned records, PileTopScratchRow& row) {
  std::string line;
  for (int r = 1; r <= kScratchRecordsPerRow; ++r) {
    if (!files.read_line(kChannel, line)) return {ScratchRead::kMissing, files.line_number(kChannel)};
    // The line is read before it is passed over, so the file stays in step and a row cut short is
    // noticed even where the lost record is not wanted.
    if ((records & scratch_record(r)) == 0) continue;
    bool ok = true;
    switch (r) {
      case 1:
      case 2:
      case 3:
      case 4: {
        const auto i = static_cast<std::size_t>(r - 1);
        ok = read_top_record(line, dimension, row.top_row[i], row.top[i]);
        break;
      }
      case 5: ok = read_extreme_record(line, row.minimum_row, row.minimum); break;
      case 6: ok = read_depth_record(line, row.minimum_depth_text, row.minimum_depth); break;
      case 7: ok = read_extreme_record(line, row.maximum_row, row.maximum); break;
      default: ok = read_depth_record(line, row.maximum_depth_text, row.maximum_depth); break;
    }
    // The rest of the row is left unread, so a further call would take the next line for record 1;
    // callers have to stop here.
    if (!ok) return {ScratchRead::kUnreadable, files.line_number(kChannel)};
  }
  return {ScratchRead::kOk, files.line_number(kChannel)};
}

}  // namespace quorl
