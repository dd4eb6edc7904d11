/*
 * Multiplies the matrices kept in each element's stress record by that element's nodal
 * displacements, and uses the result three ways in one pass: a printed line, the running extremes
 * and sums gathered at the element's nodes. The nodal sums are divided out only after the last
 * element, because neighbouring elements add to the same node. Points that coincide with a node
 * are gathered apart and replace its weighted mean at the end. ASDIS must already hold the
 * displacements of the step being reported.
 */
#include "plate/stresses.h"

#include <algorithm>
#include <cmath>

#include "frame/format.h"

namespace quorl {

namespace {

using Resultants = Array1<double, kPlateResultants>;

// The largest and the smallest value of each resultant, with the element label and point number of its first
// occurrence.
struct Extremes {
  Resultants high{}, low{};
  Array1<int32_t, kPlateResultants> high_element{}, high_point{}, low_element{}, low_point{};

  // With `first` set, the point fills both bounds whatever its sign; otherwise a resultant that is
  // negative everywhere would keep the initial 0 as its maximum. The strict comparisons leave a
  // tie with the earlier point.
  void add(const Resultants& s, int32_t element, int32_t point, bool first) {
    for (int r = 1; r <= kPlateResultants; ++r) {
      if (first || s(r) > high(r)) {
        high(r) = s(r);
        high_element(r) = element;
        high_point(r) = point;
      }
      if (first || s(r) < low(r)) {
        low(r) = s(r);
        low_element(r) = element;
        low_point(r) = point;
      }
    }
  }
};

void write_extremes(FileLayer& f, const Layout& title, const Resultants& v, const Array1<int32_t, 8>& element,
                    const Array1<int32_t, 8>& point) {
  static const Layout kHead(
      "(' ','    ',2X,'        ',2X,'        ',3X,'SIGMA_XX',4X,'SIGMA_YY',4X,'SIGMA_XY',3X,'X-MOMENT',4X,"
      "'Y-MOMENT',3X,'XY-MOMENT',2X,'XZ-S,FORCE',2X,'YZ-S,FORCE')");
  static const Layout kValues("(10X,A6,9X,8E13.5)");
  static const Layout kNumbers("(10X,A6,9X,I6,7I12)");
  write_record(f, kPlateReportFile, title);
  write_record(f, kPlateReportFile, kHead);
  write_record(f, kPlateReportFile, kValues, {"STRESS", v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8)});
  write_record(f, kPlateReportFile, kNumbers,
               {"ELEM. ", element(1), element(2), element(3), element(4), element(5), element(6), element(7),
                element(8)});
  write_record(f, kPlateReportFile, kNumbers,
               {"IP    ", point(1), point(2), point(3), point(4), point(5), point(6), point(7), point(8)});
}

}  // namespace

void STRES2Q(PlateAnalysis& a, const std::vector<ElementStressRecord>& stress) {
  static const Layout kTitle("(/,10X,'STRESSES',/)");
  static const Layout kHead(
      "(/,' ','G,P.',2X,'X-COORD.',2X,'Y-COORD.',3X,'SIGMA_XX',4X,'SIGMA_YY',4X,'SIGMA_XY',3X,'X-MOMENT',4X,"
      "'Y-MOMENT',3X,'XY-MOMENT',2X,'XZ-S,FORCE',2X,'YZ-S,FORCE')");
  static const Layout kElement("(/,5X,'ELEMENT NO.=',I5)");
  static const Layout kPoint("(I5,2F10.4,8E13.5)");
  static const Layout kMaximum("(/,10X,'MAXIMUM STRESSES',/)");
  static const Layout kMinimum("(/,10X,'MINIMUM STRESSES',/)");
  static const Layout kStep("('STEP',I8)");
  static const Layout kNode("(I5,15E12.4)");
  const PlateControl& c = a.control;
  const PlateModel& m = a.model;
  PlateSolution& s = a.solution;
  FileLayer& f = a.files;

  write_record(f, kPlateReportFile, kTitle);
  write_record(f, kPlateReportFile, kHead);
  // The sums belong to the solution and outlast the call, which leaves averages in them; without
  // this reset the next step would add to those.
  for (int n = 1; n <= c.NPOIN; ++n) {
    for (int r = 1; r <= kPlateResultants; ++r) s.PlateNodalStress(n, r) = 0.0;
    s.PlateNodalWeight(n) = 0.0;
  }
  // Points that lie on a node: there the inverse squared distance has no finite weight, and the node takes the
  // mean of those points' values, the limit of the weighted mean.
  std::vector<Resultants> on_node_sum(static_cast<std::size_t>(std::max(c.NPOIN, 0)));
  // Indexed by node number less one, like the sums. A count above 0 is what later selects the
  // plain mean for the node.
  std::vector<int> on_node_count(on_node_sum.size(), 0);

  Extremes ext;
  bool first = true;
  Array2<double, kMaxElementNodes, 6> u{};
  for (int e = 1; e <= c.NELEM; ++e) {
    // Records are matched by position, so `stress` must hold NELEM entries in the order of e, not
    // of the element labels.
    const ElementStressRecord& rec = stress[static_cast<std::size_t>(e - 1)];
    write_record(f, kPlateReportFile, kElement, {m.PlateElemLabel(e)});
    for (int k = 1; k <= c.NNODE; ++k)
      for (int d = 1; d <= 6; ++d) u(k, d) = s.ASDIS(m.PlateElemNodes(e, k), d);
    // With NGAUS = 2 the pairs (i, j) = (1,1), (1,2), (2,1), (2,2) become p = 1 to 4; the record's
    // matrices and GPXY must be numbered the same way.
    int p = 0;
    for (int i = 1; i <= c.NGAUS; ++i) {
      for (int j = 1; j <= c.NGAUS; ++j) {
        ++p;
        const auto& M = rec.SMEMP(p);
        const auto& B = rec.SBENP(p);
        Resultants sigma{};
        for (int r = 1; r <= 3; ++r) {
          double sum = 0.0;
          for (int k = 1; k <= c.NNODE; ++k) {
            // Two columns per node, for displacements 1 and 2: node 3 uses columns 5 and 6.
            sum += M(r, 2 * (k - 1) + 1) * u(k, 1);
            sum += M(r, 2 * (k - 1) + 2) * u(k, 2);
          }
          sigma(r) = sum;
        }
        // Three columns per node, for displacements 3 to 5: node 2 uses columns 4 to 6. The five
        // rows fill resultants 4 to 8; the sixth displacement enters neither product.
        for (int r = 1; r <= 5; ++r) {
          double sum = 0.0;
          for (int k = 1; k <= c.NNODE; ++k)
            for (int q = 1; q <= 3; ++q) sum += B(r, 3 * (k - 1) + q) * u(k, 2 + q);
          sigma(3 + r) = sum;
        }
        const double xp = rec.GPXY(1, p), yp = rec.GPXY(2, p);
        write_record(f, kPlateReportFile, kPoint,
                     {p, xp, yp, sigma(1), sigma(2), sigma(3), sigma(4), sigma(5), sigma(6), sigma(7), sigma(8)});
        ext.add(sigma, m.PlateElemLabel(e), p, first);
        first = false;
        for (int k = 1; k <= c.NNODE; ++k) {
          const int n = m.PlateElemNodes(e, k);
          const double dx = m.PlateCoords(n, 1) - xp, dy = m.PlateCoords(n, 2) - yp;
          const double d2 = dx * dx + dy * dy;
          const double w = 1.0 / d2;
          // A tiny distance counts as a hit too: dx = 1e-155 with dy = 0 gives d2 near 1e-310,
          // whose inverse overflows. An infinite weight would turn the node's mean into infinity
          // over infinity.
          if (d2 == 0.0 || !std::isfinite(w)) {
            Resultants& hit = on_node_sum[static_cast<std::size_t>(n - 1)];
            for (int r = 1; r <= kPlateResultants; ++r) hit(r) += sigma(r);
            ++on_node_count[static_cast<std::size_t>(n - 1)];
            continue;
          }
          // Points at distances 1 and 2 with values 10 and 20 weigh 1 and 0.25, so the node gets
          // (10 + 5) / 1.25 = 12.
          for (int r = 1; r <= kPlateResultants; ++r) s.PlateNodalStress(n, r) += w * sigma(r);
          s.PlateNodalWeight(n) += w;
        }
      }
    }
  }
  write_extremes(f, kMaximum, ext.high, ext.high_element, ext.high_point);
  write_extremes(f, kMinimum, ext.low, ext.low_element, ext.low_point);

  if (c.ISTEP == 1) {
    f.write_line(kPlateStepFile, "STEP_DATA");
    f.write_line(kPlateStepFile, "14");
    // These 14 names must keep the order of the values after the node label below: six
    // displacements, then eight resultants.
    f.write_line(kPlateStepFile, "UX UY UZ ROTX ROTY ROTZ SXX SYY SXY MOM_X MOM_Y MOM_XY SH_XZ SH_YZ");
  }
  write_record(f, kPlateStepFile, kStep, {c.ISTEP});
  for (int n = 1; n <= c.NPOIN; ++n) {
    const int hits = on_node_count[static_cast<std::size_t>(n - 1)];
    // A single hit discards the weighted sum of the node's other points. The division relies on
    // the node belonging to at least one element.
    for (int r = 1; r <= kPlateResultants; ++r)
      s.PlateNodalStress(n, r) = hits > 0 ? on_node_sum[static_cast<std::size_t>(n - 1)](r) / hits
                                          : s.PlateNodalStress(n, r) / s.PlateNodalWeight(n);
    write_record(f, kPlateStepFile, kNode,
                 {m.PlateNodeLabel(n), s.ASDIS(n, 1), s.ASDIS(n, 2), s.ASDIS(n, 3), s.ASDIS(n, 4), s.ASDIS(n, 5),
                  s.ASDIS(n, 6), s.PlateNodalStress(n, 1), s.PlateNodalStress(n, 2), s.PlateNodalStress(n, 3),
                  s.PlateNodalStress(n, 4), s.PlateNodalStress(n, 5), s.PlateNodalStress(n, 6),
                  s.PlateNodalStress(n, 7), s.PlateNodalStress(n, 8)});
  }
}

}  // namespace quorl
