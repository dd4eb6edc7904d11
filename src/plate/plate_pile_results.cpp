/*
 * Interpolates the solved plate displacements at each located pile point and has that point's pile
 * row analysed under them. It reads the totals in ASDIS, so it belongs after the march.
 */
#include "plate/plate_pile_results.h"

#include "frame/format.h"

namespace quorl {

void SLABPDSP(PlateAnalysis& a, PlatePileSprings& piles) {
  static const Layout kVector("(A5,6E13.5)");
  static const Layout kFailed("(' PILE ROW',I5,' AT THE FINAL PLATE DISPLACEMENTS FAILED WITH STATUS',I5)");
  const PlateControl& c = a.control;
  const PlateModel& m = a.model;
  if (c.IPILE <= 0 || c.NCTSTI < 1) return;
  FileLayer& f = a.files;
  const bool trace = f.is_open(kPlateTraceFile);
  if (trace) write_list(f, kPlateTraceFile, {"ITER = ", c.ITER});
  for (int i = 1; i <= c.NCTSTI; ++i) {
    // Element 0 marks a point that was not located; its coordinates are then no natural
    // coordinates.
    const int e = m.PlatePilePoints.element(i);
    if (e < 1 || e > c.NELEM) continue;
    // Fills a.work.SHAPE for this point; the sum below reads it, so the call must come first.
    SHAPE2Q(a.work, m.PlatePilePoints.point(i, 1), m.PlatePilePoints.point(i, 2), c.NNODE);
    CapVector p{};
    for (int d = 1; d <= 6; ++d)
      for (int k = 1; k <= c.NNODE; ++k)
        p[static_cast<std::size_t>(d - 1)] += a.work.SHAPE(k) * a.solution.ASDIS(m.PlateElemNodes(e, k), d);
    const CapVector g = group_from_plate(p);
    if (trace) {
      write_list(f, kPlateTraceFile, {i});
      write_record(f, kPlateTraceFile, kVector, {"DDD  ", p[0], p[1], p[2], p[3], p[4], p[5]});
      write_record(f, kPlateTraceFile, kVector, {"DD2  ", g[0], g[1], g[2], g[3], g[4], g[5]});
    }
    CapVector reactions{};
    // The record number i doubles as the pile row number.
    const Status st = piles.final_reactions(i, reactions, g);
    if (st != status::kOk) write_record(f, kPlateLogFile, kFailed, {i, st});
  }
}

}  // namespace quorl
