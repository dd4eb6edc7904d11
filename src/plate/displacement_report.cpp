/*
 * Writes the step line and then two headed tables to the plate report, both through one row
 * writer, so that a node's displacements and reactions stand in the same columns.
 */
#include "plate/displacement_report.h"

#include "frame/format.h"

namespace quorl {

void OUTDIS2Q(PlateAnalysis& a) {
  static const Layout kStep("('   STEP =',I5,'   TIME =',F10.4)");
  static const Layout kDisplacements("(/,' ',5X,'DISPLACEMENTS')");
  static const Layout kDisplacementHead(
      "(/,' ',5X,'NODE',5X,'X-DISP',8X,'Y-DISP',7X,'Z-DISP',8X,'XZ-ROT.',7X,'YZ-ROT.',7X,'Z-ROT')");
  static const Layout kReactions("(/,' ',5X,'REACTIONS')");
  static const Layout kReactionHead(
      "(/,' ',5X,'NODE',4X,'X-FORCE',7X,'Y-FORCE',7X,'Z-FORCE',6X,'XZ-MOMENT',6X,'YZ-MOMENT',5X,'Z-MOMENT')");
  static const Layout kNode("(I10,6E14.6)");
  const PlateControl& c = a.control;
  FileLayer& f = a.files;
  // Both tables go through this writer, so each must have six columns for the nodes 1 to NPOIN,
  // whatever NDOFN is. With NPOIN 0 the headings appear without rows.
  auto table = [&](const Table2<double>& v) {
    for (int n = 1; n <= c.NPOIN; ++n)
      write_record(f, kPlateReportFile, kNode, {n, v(n, 1), v(n, 2), v(n, 3), v(n, 4), v(n, 5), v(n, 6)});
  };
  write_record(f, kPlateReportFile, kStep, {c.ISTEP, c.TCUR});
  write_record(f, kPlateReportFile, kDisplacements);
  write_record(f, kPlateReportFile, kDisplacementHead);
  table(a.solution.ASDIS);
  write_record(f, kPlateReportFile, kReactions);
  write_record(f, kPlateReportFile, kReactionHead);
  table(a.solution.PlateNodalForces);
}

}  // namespace quorl
