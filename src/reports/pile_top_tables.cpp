/*
 * Prints the tables that set the piles of a report side by side, from the rows of the pile-top
 * scratch file. For each table reaction_table writes the heads, then read_scratch_rows passes over
 * the whole file and hands each row to a callback that prints it and feeds PEXTRW, and last come
 * the extremes over the piles. The rows go to the summary file only, while the case summary gets
 * heads and extremes. A pair of codes picks the table: code1 is 1 for global axes, 2 for pile axes
 * and 3 for extremes along the pile, and code2 picks the kind within it.
 */
#include "reports/pile_top_tables.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "frame/channels.h"
#include "frame/check.h"
#include "frame/format.h"
#include "frame/writers.h"
#include "reports/pile_top_scratch.h"
#include "reports/runtime_lines.h"

namespace quorl {

namespace {

// One table of pile-top values: the scratch record it reads (1 to 4), the first value position it shows and
// how many, and the number of values its extremes run over.
struct TopTable {
  // 0 in the tables of extremes along the pile, which read two records and use only `count`.
  int record;
  std::size_t first;
  std::size_t shown;
  // Counted from value 0 and not from `first`, so it must reach at least first + shown for the
  // printed extremes to be filled.
  int count;
};

TopTable top_table(int code1, int code2, bool plane) {
  // Pile-axes displacements, codes 2 and 1, give (2 - 1) * 2 + 1 = record 3. The two-dimensional
  // reactions show four values, the fourth being the stress.
  if (plane) return {(code1 - 1) * 2 + code2, 0, code2 == 1 ? 3u : 4u, code2 == 1 ? 3 : 4};
  // The stress is value 6 of the record, so its extremes must run over all seven values although
  // one is shown.
  if (code2 == 3) return {4, 6, 1, 7};  // the stress, read with the pile-axes reactions
  return {(code1 - 1) * 2 + code2, 0, 6, 6};
}

// The name a RuntimeFile line gives the table.
std::string_view table_name(int code1, int code2) {
  // With code1 3, code2 means minimum or maximum, so this case has to be settled before code2 is
  // looked at.
  if (code1 == 3) return code2 == 1 ? "MINIMUM VALUES AND LOCATIONS" : "MAXIMUM VALUES AND LOCATIONS";
  if (code2 == 3) return "PILE TOP STRESS";
  if (code1 == 1) return code2 == 1 ? "PILE TOP DISPLACEMENTS, GLOBAL" : "PILE TOP REACTIONS, GLOBAL";
  return code2 == 1 ? "PILE TOP DISPLACEMENTS, LOCAL" : "PILE TOP REACTIONS, LOCAL";
}

// The titles of a table of pile-top values (code1 1 global, 2 pile axes; code2 1 displacements, 2 reactions)
// on SummaryFile and CaseSummaryFile.
void table_titles(FileLayer& f, int code1, int code2) {
  // No empty line comes first here, because the coordinate system heading written before it
  // already ends with one; the reaction title follows a table and brings its own.
  static const Layout kDisplacementTitle("(7X,'* PILE TOP DISPLACEMENTS *')");
  static const Layout kReactionTitle("(/,7X,'* PILE TOP REACTIONS *')");
  static const Layout kGlobalDisplacementCase("(/,7X,'* PILE TOP DISPLACEMENTS, GLOBAL *')");
  static const Layout kLocalDisplacementCase("(/,7X,'* PILE TOP DISPLACEMENTS, LOCAL *')");
  static const Layout kGlobalReactionCase("(/,7X,'* PILE TOP REACTIONS, GLOBAL *')");
  static const Layout kLocalReactionCase("(/,7X,'* PILE TOP REACTIONS, LOCAL *')");
  const bool global = code1 == 1;
  if (code2 == 1) {
    write_record(f, kSummaryFile, kDisplacementTitle);
    write_record(f, kCaseSummaryFile, global ? kGlobalDisplacementCase : kLocalDisplacementCase);
  } else {
    write_record(f, kSummaryFile, kReactionTitle);
    write_record(f, kCaseSummaryFile, global ? kGlobalReactionCase : kLocalReactionCase);
  }
}

// The heads of one table on SummaryFile and CaseSummaryFile.
void table_heads(RunContext& ctx, int code1, int code2, const ColumnFlags& flags) {
  // The lead of the first head line and of the asterisk line are items: the summary names the pile column, the
  // case summary leaves it blank. A leading slash only on the summary.
  static const std::string kStars = ",/,6X,A,6(2X,'***********'))";
  // These texts lack the opening parenthesis, so that the layouts below can start them with "(/,"
  // for the summary or "(" for the case summary. kStars closes them and must be built before them.
  static const std::string kGlobalDisplacement =
      "5X,A,' DISP. X,',A2,3X,'DISP. Y,',A2,3X,'DISP. Z,',A2,3X,'ROT. X,',A3,3X,'ROT. Y,',A3,3X,'ROT. Z,',A3,2X" +
      kStars;
  static const std::string kLocalDisplacement =
      "5X,A,' DISP. x,',A2,3X,'DISP. y,',A2,3X,'DISP. z,',A2,3X,'ROT. x,',A3,3X,'ROT. y,',A3,3X,'ROT. z,',A3,2X" +
      kStars;
  // Each moment takes three items for its unit, force, dash and length, so a record of this layout
  // needs 14 items in all.
  static const std::string kGlobalReaction =
      "5X,A,' FOR. X,',A3,3X,'FOR. Y,',A3,3X,'FOR. Z,',A3,1X,'MOM X,',A3,A1,A2,1X,'MOM Y,',A3,A1,A2,1X,"
      "'MOM Z,',A3,A1,A2" +
      kStars;
  static const std::string kLocalReaction =
      "5X,A,'  AXIAL,',A3,4X,'LAT. y,',A3,3X,'LAT. z,',A3,1X,'MOM x,',A3,A1,A2,1X,'MOM y,',A3,A1,A2,1X,"
      "'MOM z,',A3,A1,A2" +
      kStars;
  static const Layout kGlobalDisplacementSummary("(/," + kGlobalDisplacement);
  static const Layout kGlobalDisplacementCaseHead("(" + kGlobalDisplacement);
  static const Layout kLocalDisplacementSummary("(/," + kLocalDisplacement);
  static const Layout kLocalDisplacementCaseHead("(" + kLocalDisplacement);
  static const Layout kGlobalReactionSummary("(/," + kGlobalReaction);
  static const Layout kGlobalReactionCaseHead("(" + kGlobalReaction);
  static const Layout kLocalReactionSummary("(/," + kLocalReaction);
  static const Layout kLocalReactionCaseHead("(" + kLocalReaction);
  static const Layout kStress("(/,5X,' PILE GROUP ',2X,'STRESS,',A3,A1,A2,A2,A1,/,6X,'**********',2X,'****************')");
  static const Layout kMinimumTitle("(/,7X,'* MINIMUM VALUES AND LOCATIONS *')");
  static const Layout kMaximumTitle("(/,7X,'* MAXIMUM VALUES AND LOCATIONS *')");
  constexpr std::string_view kPileGroup = " PILE GROUP  ";
  // One blank shorter than the other lead, which the 4X after AXIAL makes up for: 5 + 12 + 8 + 3 +
  // 4 = 32 characters before the second head, as 5 + 13 + 8 + 3 + 3 gives for the global
  // reactions.
  constexpr std::string_view kPileGroupLocal = " PILE GROUP ";
  constexpr std::string_view kStarLead = "**********";
  constexpr std::string_view kBlankLead = "          ";

  FileLayer& f = ctx.files;
  const UnitLabels& u = ctx.labels;
  const std::string& L = u.length_internal_short;
  const std::string& R = u.radians;
  const std::string& F = u.force_output_short;
  constexpr int S = kSummaryFile;
  constexpr int C = kCaseSummaryFile;
  // The texts live as long as the records that refer to them.
  const std::string stars(kStarLead);
  const std::string blanks(kBlankLead);
  const auto displacements = [&](const Layout& summary, const Layout& case_head, std::string_view lead) {
    const std::string pile(lead);
    // Blanks of the same width as the lead keep the heads of the case summary in the same columns
    // as those of the summary.
    const std::string no_pile(lead.size(), ' ');
    write_record(f, S, summary, {pile, L, L, L, R, R, R, stars});
    write_record(f, C, case_head, {no_pile, L, L, L, R, R, R, blanks});
  };
  const auto reactions = [&](const Layout& summary, const Layout& case_head, std::string_view lead) {
    const std::string pile(lead);
    const std::string no_pile(lead.size(), ' ');
    write_record(f, S, summary, {pile, F, F, F, F, u.dash, L, F, u.dash, L, F, u.dash, L, stars});
    write_record(f, C, case_head, {no_pile, F, F, F, F, u.dash, L, F, u.dash, L, F, u.dash, L, blanks});
  };
  // A pair of codes that matches no branch writes nothing.
  if (code1 == 1 && code2 == 1) {
    table_titles(f, code1, code2);
    displacements(kGlobalDisplacementSummary, kGlobalDisplacementCaseHead, kPileGroup);
  } else if (code1 == 2 && code2 == 1) {
    table_titles(f, code1, code2);
    displacements(kLocalDisplacementSummary, kLocalDisplacementCaseHead, kPileGroup);
  } else if (code1 == 1 && code2 == 2) {
    table_titles(f, code1, code2);
    reactions(kGlobalReactionSummary, kGlobalReactionCaseHead, kPileGroup);
  } else if (code1 == 2 && code2 == 2) {
    table_titles(f, code1, code2);
    reactions(kLocalReactionSummary, kLocalReactionCaseHead, kPileGroupLocal);
  } else if (code1 == 2 && code2 == 3) {
    // The stress table has its head on the summary alone; reaction_table leaves its extremes off
    // the case summary to match.
    write_record(f, S, kStress, {F, u.slash, L, u.power, u.two});
  } else if (code1 == 3 && code2 == 1) {
    write_record(f, S, kMinimumTitle);
    COLHDR(f, u, flags, 1);
    COLHDR(f, u, flags, 2);
  } else if (code1 == 3 && code2 == 2) {
    write_record(f, S, kMaximumTitle);
    // The maxima call COLHDR with 1 only, where the minima call it with 1 and then 2.
    COLHDR(f, u, flags, 1);
  }
}

// The heads of a pile-top table of the two-dimensional model on SummaryFile and CaseSummaryFile.
void table_heads_2d(RunContext& ctx, int code1, int code2) {
  // The pile column's head and its asterisks are items: the case summary leaves both blank and has no leading
  // empty line.
  static const std::string kDisplacement = "6X,A,A,A2,3X,A,A2,3X,A,A3,2X,/,7X,A,3(2X,'***********'))";
  // Axis names are items here, so one layout serves both global and pile axes. The stress shares
  // the table, which is why no table of its own is printed in this model.
  static const std::string kReaction =
      "6X,A,A,A3,3X,A,A3,3X,A,A3,A1,A2,2X,'STRESS,',A3,A1,A2,A2,A1,/,7X,A,2(2X,'***********'),2X,"
      "'************',2X,'****************')";
  static const Layout kDisplacementSummary("(/," + kDisplacement);
  static const Layout kDisplacementCaseHead("(" + kDisplacement);
  static const Layout kReactionSummary("(/," + kReaction);
  static const Layout kReactionCaseHead("(" + kReaction);
  FileLayer& f = ctx.files;
  const UnitLabels& u = ctx.labels;
  const std::string& L = u.length_internal_short;
  const std::string& F = u.force_output_short;
  const std::string pile = " PILE GROUP ";
  const std::string no_pile(pile.size(), ' ');
  const std::string stars = "**********";
  const std::string blanks(stars.size(), ' ');
  const bool global = code1 == 1;
  // Displacements are finished in this branch and return; what follows is for the reactions.
  if (code2 == 1) {
    const std::string x = global ? " DISP. X," : " DISP. x,";
    const std::string y = global ? "DISP. Y," : "DISP. y,";
    const std::string z = global ? "ROT. Z," : "ROT. z,";
    table_titles(f, code1, code2);
    write_record(f, kSummaryFile, kDisplacementSummary, {pile, x, L, y, L, z, u.radians, stars});
    write_record(f, kCaseSummaryFile, kDisplacementCaseHead, {no_pile, x, L, y, L, z, u.radians, blanks});
    return;
  }
  const std::string x = global ? " FOR. X," : "  AXIAL,";
  const std::string y = global ? "FOR. Y," : "LAT. y,";
  const std::string z = global ? "MOM Z," : "MOM z,";
  table_titles(f, code1, code2);
  // The 15 items must keep the order of the layout: lead, three names with their units, the stress
  // unit in five parts, and the asterisks.
  write_record(f, kSummaryFile, kReactionSummary,
               {pile, x, F, y, F, z, F, u.dash, L, F, u.slash, L, u.power, u.two, stars});
  write_record(f, kCaseSummaryFile, kReactionCaseHead,
               {no_pile, x, F, y, F, z, F, u.dash, L, F, u.slash, L, u.power, u.two, blanks});
}

}  // namespace

void top_extremes_2d(FileLayer& f, int channel, const TableExtremes& e, std::size_t shown) {
  // The label takes 7 + 10 + 2 = 19 characters and each number 6 + 7 = 13, the same as the value
  // line below (11 and 2 blanks), so a pile number stands under its value.
  static const Layout kPiles("(7X,'  Pile G. ',2X,6(I6,7X),I8)");
  std::vector<FmtArg> piles;
  const auto rows = [&](std::string_view label, const std::array<double, kResultQuantities>& v,
                        const std::array<int32_t, kResultQuantities>& pile) {
    WRBLNK(f, channel, 7);
    f.put(channel, label);
    WRBLNK(f, channel, 2);
    for (std::size_t i = 0; i < shown; ++i) {
      WRREAL(f, channel, 11, 4, v[i]);
      WRBLNK(f, channel, 2);
    }
    WREOL(f, channel);
    // The list is shared by both calls of the lambda and must be emptied, or the line of the
    // maxima would begin with the piles of the minima.
    piles.clear();
    for (std::size_t i = 0; i < shown; ++i) piles.emplace_back(pile[i]);
    write_record(f, channel, kPiles, piles);
  };
  rows("  MINIMUM ", e.minimum, e.pile_of_minimum);
  rows("  MAXIMUM ", e.maximum, e.pile_of_maximum);
}

void top_extremes(FileLayer& f, int channel, const TableExtremes& e, std::size_t first, std::size_t shown) {
  // The first pile number ends at 5 + 10 + 4 + 6 = 25 characters, inside the first value's field,
  // which runs from 16 to 29; both lines then go on in steps of 13.
  static const Layout kPiles("(5X,'  Pile N. ',4X,6(I6,7X),I7)");
  std::vector<FmtArg> piles;
  const auto rows = [&](std::string_view label, const std::array<double, kResultQuantities>& v,
                        const std::array<int32_t, kResultQuantities>& pile) {
    WRBLNK(f, channel, 5);
    f.put(channel, label);
    // Indexes are those of the scratch record, so for the stress this prints only element 6.
    for (std::size_t i = first; i < first + shown; ++i) WRREAL(f, channel, 13, 4, v[i]);
    WREOL(f, channel);
    piles.clear();
    for (std::size_t i = first; i < first + shown; ++i) piles.emplace_back(pile[i]);
    write_record(f, channel, kPiles, piles);
  };
  rows("  MINIMUM  ", e.minimum, e.pile_of_minimum);
  rows("  MAXIMUM  ", e.maximum, e.pile_of_maximum);
}

void column_extremes(FileLayer& f, int channel, const ColumnFlags& flags, std::string_view label,
                     const std::array<double, kResultQuantities>& v, const std::array<int32_t, kResultQuantities>& pile,
                     int lead) {
  // The second line starts three characters further left, so a smaller lead would ask for a
  // negative number of blanks.
  QUORL_ASSERT(lead >= 3);
  WRBLNK(f, channel, lead);
  f.put(channel, label);
  for (int q = 1; q <= kResultQuantities; ++q) {
    // Flags count the columns from 1 and the arrays from 0. Both lines skip the same columns,
    // which keeps each pile number under its value.
    if (flags(q) == 1) WRREAL(f, channel, 12, 4, v[static_cast<std::size_t>(q - 1)]);
  }
  WREOL(f, channel);
  // With a lead of 6 the values start after 6 + 4 = 10 characters, as in the rows above, and the
  // pile numbers after 3 + 9 = 12. Each number takes 6 + 6 = 12, the width of a value.
  WRBLNK(f, channel, lead - 3);
  f.put(channel, "Pile N.  ");
  for (int q = 1; q <= kResultQuantities; ++q) {
    if (flags(q) != 1) continue;
    WRINT(f, channel, 6, pile[static_cast<std::size_t>(q - 1)]);
    WRBLNK(f, channel, 6);
  }
  WREOL(f, channel);
}

// Calls `take` for rows 1 to n in order and returns true only if all were read. After a failure
// part way, the rows before it have already been taken, so a caller that prints as it goes has a
// table that ends early.
bool read_scratch_rows(RunContext& ctx, std::string_view table, int32_t dimension, int32_t n, unsigned records,
                       const std::function<void(int32_t, const PileTopScratchRow&)>& take) {
  static const Layout kNoFile("(5X,'** WARNING **  TABLE ',A,': THE PILE-TOP SCRATCH FILE CANNOT BE OPENED')");
  static const Layout kShort(
      "(5X,'** WARNING **  TABLE ',A,' ENDS AT PILE ',I6,': THE PILE-TOP SCRATCH FILE ENDS AFTER LINE ',I8)");
  static const Layout kUnreadable(
      "(5X,'** WARNING **  TABLE ',A,' ENDS AT PILE ',I6,': NO NUMBER WHERE ONE IS DUE IN LINE ',I8,"
      "' OF THE PILE-TOP SCRATCH FILE')");
  FileLayer& f = ctx.files;
  const std::string name(table);
  if (open_pile_top_scratch_for_reading(f, ctx.names) != 0) {
    runtime_line(ctx, kNoFile, {name});
    return false;
  }
  // One object is filled again for each row, so `take` must copy what it wants to keep. Records
  // that were not asked for hold their initial zeros.
  const auto row = std::make_unique<PileTopScratchRow>();
  for (int32_t r = 1; r <= n; ++r) {
    const ScratchRead read = read_pile_top_row(f, dimension, records, *row);
    if (!read) {
      // The channel is released on this path too, since the next table opens the same file again
      // from its start.
      f.close(kPileTopScratchFile);
      runtime_line(ctx, read.kind == ScratchRead::kMissing ? kShort : kUnreadable, {name, r, read.line});
      return false;
    }
    take(r, *row);
  }
  f.close(kPileTopScratchFile);
  return true;
}

// Feeds one pile into the running extremes. Pile 1 must come first, as it alone sets the starting
// values. For a column with 3, 5 and 5 in piles 1 to 3, the minimum is 3 at pile 1 and the maximum
// 5 at pile 2, since an equal value does not replace an earlier one.
void PEXTRW(int32_t pile, int count, const std::array<double, kResultQuantities>& values, TableExtremes& extremes) {
  if (count < 1) return;
  QUORL_ASSERT(count <= kResultQuantities);
  const auto n = static_cast<std::size_t>(count);
  TableExtremes& e = extremes;
  for (std::size_t i = 0; i < n && i < values.size(); ++i) {
    // Whatever `extremes` held before is overwritten here in the first `count` columns; the others
    // are not touched.
    if (pile == 1) {
      e.minimum[i] = e.maximum[i] = values[i];
      e.pile_of_minimum[i] = e.pile_of_maximum[i] = 1;
    }
    if (values[i] > e.maximum[i]) {
      e.maximum[i] = values[i];
      e.pile_of_maximum[i] = pile;
    }
    if (values[i] < e.minimum[i]) {
      e.minimum[i] = values[i];
      e.pile_of_minimum[i] = pile;
    }
  }
}

namespace {

// One table of either model; `plane` for the two-dimensional one.
void reaction_table(RunContext& ctx, int code1, int code2, int32_t n, const ColumnFlags& flags, bool plane) {
  static const Layout kEmpty("()");
  QUORL_ASSERT((code1 == 1 || code1 == 2 || code1 == 3) && code2 >= 1 && code2 <= 3);
  FileLayer& f = ctx.files;
  constexpr int S = kSummaryFile;
  // Extremes along the pile have the same columns in both models, so code1 3 takes the common
  // heads even for the two-dimensional one.
  if (plane && code1 != 3) {
    table_heads_2d(ctx, code1, code2);
  } else {
    table_heads(ctx, code1, code2, flags);
  }

  const bool along = code1 == 3;
  const bool minima = code2 == 1;
  // PEXTRW then runs over all result columns, also those the flags keep out of the print.
  const TopTable top = along ? TopTable{0, 0, 0, kResultQuantities} : top_table(code1, code2, plane);
  // Only the wanted records are taken apart, so a bad number in another record does not stop this
  // table.
  const unsigned wanted = along ? (minima ? scratch_record(5) | scratch_record(6) : scratch_record(7) | scratch_record(8))
                                : scratch_record(top.record);
  // Both live outside the callback: `extremes` gathers over the rows, and `values` carries one row
  // to PEXTRW in the array size it expects.
  TableExtremes extremes;
  std::array<double, kResultQuantities> values{};
  const auto take = [&](int32_t r, const PileTopScratchRow& row) {
    if (along) {
      const auto& v = minima ? row.minimum : row.maximum;
      const auto& depth = minima ? row.minimum_depth : row.maximum_depth;
      WRBLNK(f, S, 1);
      // The number printed is the one stored in the record, while the extremes name a pile by its
      // position r in the file.
      WRINT(f, S, 8, minima ? row.minimum_row : row.maximum_row);
      WRBLNK(f, S, 1);
      for (int q = 1; q <= kResultQuantities; ++q) {
        if (flags(q) == 1) WRREAL(f, S, 12, 4, v[static_cast<std::size_t>(q - 1)]);
      }
      WREOL(f, S);
      // 5 blanks and the five characters of the depth text make 10, the same as 1 + 8 + 1 on the
      // line above, so each depth stands under its value.
      WRBLNK(f, S, 5);
      f.put(S, minima ? row.minimum_depth_text : row.maximum_depth_text);
      for (int q = 1; q <= kResultQuantities; ++q) {
        if (flags(q) == 1) WRREAL(f, S, 12, 4, depth[static_cast<std::size_t>(q - 1)]);
      }
      WREOL(f, S);
      values = v;
    } else {
      const auto i = static_cast<std::size_t>(top.record - 1);
      if (plane) {
        // 7 + 6 + 6 = 19 characters before the first value and 11 + 2 for each one, the spacing
        // top_extremes_2d counts on.
        WRBLNK(f, S, 7);
        WRINT(f, S, 6, row.top_row[i]);
        WRBLNK(f, S, 6);
        for (std::size_t k = 0; k < top.shown; ++k) {
          WRREAL(f, S, 11, 4, row.top[i][k]);
          WRBLNK(f, S, 2);
        }
      } else {
        // 5 + 6 + 5 = 16 characters before the first value, the same as the 5 blanks and
        // 11-character label in top_extremes.
        WRBLNK(f, S, 5);
        WRINT(f, S, 6, row.top_row[i]);
        WRBLNK(f, S, 5);
        for (std::size_t k = top.first; k < top.first + top.shown; ++k) WRREAL(f, S, 13, 4, row.top[i][k]);
      }
      WREOL(f, S);
      values.fill(0.0);
      // The record's seven values go to the front of the longer array; top.count then limits how
      // many of them are compared.
      for (std::size_t k = 0; k < row.top[i].size(); ++k) values[k] = row.top[i][k];
    }
    PEXTRW(r, top.count, values, extremes);
  };
  // After a failed read no extremes are printed, as they would cover only some of the piles. The
  // heads and the rows already written stay, and the warning is on the runtime file.
  if (!read_scratch_rows(ctx, table_name(code1, code2), plane ? 2 : 3, n, wanted, take)) return;
  write_record(f, S, kEmpty);

  if (along) {
    const std::string_view label = minima ? "Min." : "Max.";
    for (int channel : {S, kCaseSummaryFile}) {
      column_extremes(f, channel, flags, label, minima ? extremes.minimum : extremes.maximum,
                      minima ? extremes.pile_of_minimum : extremes.pile_of_maximum, 6);
    }
    return;
  }
  if (plane) {
    top_extremes_2d(f, S, extremes, top.shown);
    top_extremes_2d(f, kCaseSummaryFile, extremes, top.shown);
    return;
  }
  top_extremes(f, S, extremes, top.first, top.shown);
  // The stress has no head on the case summary, so its extremes are left out there.
  if (code2 != 3) top_extremes(f, kCaseSummaryFile, extremes, top.first, top.shown);
}

}  // namespace

// Prints a single table in the three-dimensional form; the two-dimensional one is reached only
// through PTOPWR2D.
void REACTW(RunContext& ctx, int code1, int code2, int32_t n, const ColumnFlags& flags) {
  reaction_table(ctx, code1, code2, n, flags, false);
}

namespace {

// Sets the order of the whole report section. Each table opens the scratch file anew and reads all
// n rows, so the file has to be complete before the first call: seven passes in the
// three-dimensional model, six in the two-dimensional one.
void all_tables(RunContext& ctx, int32_t n, const ColumnFlags& flags, bool plane) {
  static const Layout kGlobal(
      "(/,/,7X,'THE GLOBAL STRUCTURAL COORDINATE SYSTEM',/,7X,'---------------------------------------',/)");
  static const Layout kLocal(
      "(/,/,7X,'THE PILE COORDINATE SYSTEM (LOCAL AXES)',/,7X,'---------------------------------------',/)");
  static const Layout kEffects("(/,7X,'* EFFECTS FOR LATERALLY LOADED PILE *   ')");
  FileLayer& f = ctx.files;
  // The axes headings go to the summary only; on the case summary the table titles themselves say
  // GLOBAL or LOCAL.
  write_record(f, kSummaryFile, kGlobal);
  reaction_table(ctx, 1, 1, n, flags, plane);
  reaction_table(ctx, 1, 2, n, flags, plane);
  write_record(f, kSummaryFile, kLocal);
  reaction_table(ctx, 2, 1, n, flags, plane);
  reaction_table(ctx, 2, 2, n, flags, plane);
  // The other model prints the stress apart; this one with the reactions.
  if (!plane) reaction_table(ctx, 2, 3, n, flags, plane);
  write_record(f, kSummaryFile, kEffects);
  // The titles for minimum and maximum are written to the summary alone, so this heading is what
  // introduces the extremes on the case summary.
  write_record(f, kCaseSummaryFile, kEffects);
  reaction_table(ctx, 3, 1, n, flags, plane);
  reaction_table(ctx, 3, 2, n, flags, plane);
}

}  // namespace

void PTOPWR(RunContext& ctx, int32_t n, const ColumnFlags& flags) { all_tables(ctx, n, flags, false); }

// The model chosen here must be the one the scratch rows were written in, because it decides the
// offsets at which records 1 to 4 are read.
void PTOPWR2D(RunContext& ctx, int32_t n, const ColumnFlags& flags) { all_tables(ctx, n, flags, true); }

}  // namespace quorl
