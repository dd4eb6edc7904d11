#include "pilegroup/captstf.h"

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/writers.h"
#include "pilegroup/equiv_stiffness_file.h"
#include "pilegroup/linear_pile.h"

namespace quorl {

void TARGOUT(FileLayer& files, int channel, const UnitLabels& labels, int t, int dimension, double computed,
             double target, const Array1<double, kMaxStiffnessData>& L) {
  if (L(t + 1) == 0.0) return;
  const int d = static_cast<int>(L(t + 2));
  const bool three_d = dimension != 2;
  static constexpr const char* kLabel[6] = {"  DISPLACEMENT X,", "  DISPLACEMENT Y,", "  DISPLACEMENT Z,",
                                            "      ROTATION X,", "      ROTATION Y,", "      ROTATION Z,"};
  // Below 1 the value is still a length; the plane model's third degree of freedom is its rotation.
  const bool length = d < 3 || (d == 3 && three_d);
  if (d >= 1 && d <= 6) {
    WRBLNK(files, channel, 5);
    files.put(channel, (d == 3 && !three_d) ? kLabel[5] : kLabel[d - 1]);
    files.put(channel, "  TARGET =");
    WRREAL(files, channel, 13, 5, target);
    if (length) {
      WRBLNK(files, channel, 1);
      WRA2(files, channel, labels.length_internal_short);
    }
  }
  files.put(channel, " , COMPUTED =");
  WRREAL(files, channel, 13, 5, computed);
  if (length) {
    WRBLNK(files, channel, 1);
    WRA2(files, channel, labels.length_internal_short);
  }
  WREOL(files, channel);
}

void group_stiffness_files(RunContext& ctx, int flag, Matrix6& K) {
  static const Layout kCount("(5X,'NPILES=',I5)");
  const int rows = ctx.options.pile_rows;
  write_record(ctx.files, kDiagnosticFile, kCount, {rows});
  linear_group_stiffness(ctx, flag, K);
  // The blocks after the loop, in row order, whatever the thread count.
  for (int r = 1; r <= rows; ++r) write_linear_pile_inputs(ctx, r);
  write_stiffness_matrix(ctx.files, kCapStiffnessFile, ctx.options.dimension == 2 ? 3 : 6, K.data(), 6);
}

}  // namespace quorl
