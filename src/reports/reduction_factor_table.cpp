/*
 * Prints two factors for each pile row, with 4 decimals on ResultsFile and SummaryFile and with 8
 * on DetailedResultsFile. All heads are written before the first row, and the factors are read
 * from ctx.arrays.reduction as they stand at the call, so they must be up to date by then.
 */
#include "reports/reduction_factor_table.h"

#include <cstdint>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/row_log.h"
#include "frame/writers.h"

namespace quorl {

void reduction_factor_table(RunContext& ctx, bool two_dimensional) {
  static const Layout kHead(
      "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE',1X,'GROUPS, COMBINED Y AND Z DIRECTIONS')");
  static const Layout kHead2D("(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE',1X,'GROUPS')");
  static const Layout kDefined("(7X,'USING A PREDEFINED MOVEMENT',7X,33X)");
  static const Layout kCapMovement(
      "(7X,'ESTIMATED USING MOVEMENT IN',1X,'THE DIRECTION OF PILE CAP DISPLACEMENTS',/,7X,33X)");
  static const Layout kColumns("(7X,'     GROUP NO     P-FACTOR     Y-FACTOR        ',/)");
  static const Layout kDetailed("(7X,'*REDUCTION FACTORS FOR CLOSELY-SPACED PILE*')");
  const int32_t option = ctx.options.reduction_factor_option;
  // Leaving before the first record means that an option of 0 or less prints no heads either.
  if (option <= 0) return;
  const LogSink log(ctx.files);
  FileLayer& f = ctx.files;
  const ReductionFactors& rf = ctx.arrays.reduction;
  for (int channel : {kResultsFile, kSummaryFile}) {
    log.record(channel, two_dimensional ? kHead2D : kHead);
    // Options 3 and 4 name a predefined movement; any other positive option names the cap
    // displacements.
    log.record(channel, option == 3 || option == 4 ? kDefined : kCapMovement);
    log.record(channel, kColumns);
  }
  log.record(kDetailedResultsFile, kDetailed);
  for (int r = 1; r <= ctx.options.pile_rows; ++r) {
    for (int channel : {kResultsFile, kSummaryFile}) {
      // The number ends in column 17 and the factors in columns 34 and 47, beneath the heads of
      // kColumns.
      WRBLNK(f, channel, 12);
      WRINT(f, channel, 5, r);
      WRBLNK(f, channel, 5);
      WRREAL(f, channel, 12, 4, rf.p_y(r));
      WRBLNK(f, channel, 1);
      WRREAL(f, channel, 12, 4, rf.y_y(r));
      WREOL(f, channel);
    }
    WRINT(f, kDetailedResultsFile, 10, r);
    WRBLNK(f, kDetailedResultsFile, 4);
    WRREAL(f, kDetailedResultsFile, 18, 8, rf.p_y(r));
    WRBLNK(f, kDetailedResultsFile, 4);
    WRREAL(f, kDetailedResultsFile, 18, 8, rf.y_y(r));
    WREOL(f, kDetailedResultsFile);
  }
}

}  // namespace quorl
