/*
 * Prints fixed-width tables of unit texts and matrix values, each unit row made by one layout that
 * takes the texts in argument order. Nothing is converted here: matrix values go out as stored. A
 * change to a layout's fields needs the same change in its argument list.
 */
#include "reports/dof_units.h"

#include <string>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/writers.h"

namespace quorl {

// The result refers to strings inside ctx.labels, so it must not outlive ctx. The bindings below
// unpack it by position.
DofUnitTexts dof_unit_texts(const RunContext& ctx) {
  const UnitLabels& u = ctx.labels;
  return {u.force_output_short, u.length_internal_short, u.radians, u.slash, u.dash};
}

void write_dof_header(RunContext& ctx, int channel, int ndof) {
  static const Layout kDofs("(2X,'  DOF',6(I11,4X))");
  if (ndof == 3) {
    write_record(ctx.files, channel, kDofs, {1, 2, 3});
  } else {
    write_record(ctx.files, channel, kDofs, {1, 2, 3, 4, 5, 6});
  }
}

void write_load_disp_units(RunContext& ctx, int channel, int32_t dimension) {
  // Each column adds up to 15: force 6+3+6, moment 4+3+1+2+5, and in the next row length 6+2+7.
  // Texts of other lengths would not fill their fields.
  static const Layout kLoad2("(2X,' LOAD',3X,6X,A3,6X,6X,A3,6X,4X,A3,A1,A2,5X)");
  static const Layout kDisplacement2("(2X,' DISP',3X,6X,A2,7X,6X,A2,7X,6X,A3,6X)");
  static const Layout kLoad3("(2X,' LOAD',3X,3(6X,A3,6X),3(4X,A3,A1,A2,5X))");
  static const Layout kDisplacement3("(2X,' DISP',3X,3(6X,A2,7X),3(6X,A3,6X))");
  const auto [F, L, rad, s, d] = dof_unit_texts(ctx);
  if (dimension == 2) {
    write_record(ctx.files, channel, kLoad2, {F, F, F, d, L});
    write_record(ctx.files, channel, kDisplacement2, {L, L, rad});
  } else {
    write_record(ctx.files, channel, kLoad3, {F, F, F, F, d, L, F, d, L, F, d, L});
    write_record(ctx.files, channel, kDisplacement3, {L, L, L, rad, rad, rad});
  }
}

void write_stiffness_units_3d(RunContext& ctx, int channel) {
  static const Layout kForceRow(
      "(2X,I5,3X,4X,A3,A1,A2,9X,A3,A1,A2,9X,A3,A1,A2,9X,A3,A1,A3,8X,A3,A1,A3,8X,A3,A1,A3)");
  // In a moment row the length cancels in the first three columns, leaving a bare force text.
  static const Layout kMomentRow(
      "(2X,I5,3X,6X,A3,12X,A3,12X,A3,8X,A3,A1,A2,A1,A3,5X,A3,A1,A2,A1,A3,5X,A3,A1,A2,A1,A3)");
  const auto [F, L, rad, s, d] = dof_unit_texts(ctx);
  for (int32_t i = 1; i <= 3; ++i) {
    write_record(ctx.files, channel, kForceRow, {i, F, s, L, F, s, L, F, s, L, F, s, rad, F, s, rad, F, s, rad});
  }
  for (int32_t i = 4; i <= 6; ++i) {
    write_record(ctx.files, channel, kMomentRow,
                 {i, F, F, F, F, d, L, s, rad, F, d, L, s, rad, F, d, L, s, rad});
  }
}

void write_detailed_matrix(FileLayer& files, int ndof, const double* k, int ld) {
  constexpr int ch = kDetailedResultsFile;
  // Takes 1-based indices: with ld = 6, entry (2, 3) is at 1 + 2 * 6 = 13. ld may exceed ndof.
  const auto at = [k, ld](int i, int j) {
    return k[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(ld)];
  };
  // The 14 blanks equal the 5 + 5 + 4 columns that lead each row below, so the diagonal values
  // stand over the matrix columns.
  WRBLNK(files, ch, 14);
  for (int j = 1; j <= ndof; ++j) {
    WRREAL(files, ch, 18, 8, at(j, j));
    WRBLNK(files, ch, 4);
  }
  WREOL(files, ch);
  for (int i = 1; i <= ndof; ++i) {
    WRBLNK(files, ch, 5);
    WRINT(files, ch, 5, i);
    WRBLNK(files, ch, 4);
    for (int j = 1; j <= ndof; ++j) {
      WRREAL(files, ch, 18, 8, at(i, j));
      WRBLNK(files, ch, 4);
    }
    WREOL(files, ch);
  }
}

}  // namespace quorl
