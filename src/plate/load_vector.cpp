/*
 * Turns the load records of the model into entries of the element vectors, scaled by the load
 * ratio of the current step. LOADS2Q takes nodal, distributed, concentrated and edge records in
 * turn, and FRONT2Q later sums its element vectors into the front. The steps share the work
 * record: element coordinates must be in place before a Jacobian or a side length is computed, and
 * each shape-function call overwrites the values of the one before. The remaining routines sum
 * element vectors into nodal ones and add or measure nodal vectors.
 */
#include "plate/load_vector.h"

#include <cmath>

namespace quorl {

// With TINI 0, TEND 2 and TCUR 0.5 the ratio is 0.25. It is not clamped, so a TCUR past TEND gives
// more than 1. FRONT2Q scales prescribed displacements by the same ratio, which keeps them in step
// with the loads.
double plate_load_ratio(const PlateControl& c) {
  const double span = c.TEND - c.TINI;
  return span == 0.0 ? 1.0 : (c.TCUR - c.TINI) / span;
}

// For 8 nodes, side 3 gives {3, 4, 7} and side 4 wraps round to {4, 1, 8}.
SideNodes side_nodes(int NNODE, int side) {
  return {side, side == 4 ? 1 : side + 1, NNODE > 4 ? side + 4 : 0};
}

// Each side is treated as the parent edge eta = -1, with its own nodes put in the places of 1, 2
// and 5, so one set of derivatives serves all four. A straight side of length 6 with a centred
// middle node gives 3, because xi runs over a length of 2.
double side_length_factor(ElementWork& w, int NNODE, int side, double xi) {
  const int n = NNODE <= 4 ? 4 : 8;
  SHAPE2Q(w, xi, -1.0, n);
  const SideNodes s = side_nodes(NNODE, side);
  double dx = w.DNDST(1, 1) * w.ELXY(1, s.first) + w.DNDST(1, 2) * w.ELXY(1, s.second);
  double dy = w.DNDST(1, 1) * w.ELXY(2, s.first) + w.DNDST(1, 2) * w.ELXY(2, s.second);
  if (s.middle > 0) {
    dx += w.DNDST(1, 5) * w.ELXY(1, s.middle);
    dy += w.DNDST(1, 5) * w.ELXY(2, s.middle);
  }
  return std::sqrt(dx * dx + dy * dy);
}

namespace {

// The lower bound also drops element 0, the mark locate_points leaves on a point it could not
// place.
bool element_in_mesh(const PlateControl& c, int e) { return e >= 1 && e <= c.NELEM; }

}  // namespace

bool LOADS2Q(PlateAnalysis& a) {
  const PlateControl& c = a.control;
  PlateModel& m = a.model;
  Table2<double>& F = a.solution.PlateElemForces;
  ElementWork& w = a.work;
  const double ratio = plate_load_ratio(c);
  // Uses the numbering FRONT2Q expects: with 6 components per node, position 3 and d = 2 is entry
  // 14.
  auto add = [&](int e, int position, int d, double v) { F(e, (position - 1) * c.NDOFN + d) += v; };

  for (int r = 1; r <= c.NNLOD; ++r) {
    const int node = m.PlateNodalLoads.target(r);
    for (int e = 1; e <= c.NELEM; ++e) {
      int position = 0;
      for (int k = 1; k <= c.NNODE && position == 0; ++k)
        if (m.PlateElemNodes(e, k) == node) position = k;
      if (position == 0) continue;
      for (int d = 1; d <= c.NDOFN; ++d) {
        const double v = ratio * m.PlateNodalLoads.values(r, d);
        if (std::fabs(v) >= kPlateTiny) add(e, position, d, v);
      }
      // One element takes the whole load. The front sums the elements that share a node, so an
      // entry in a second one would double it.
      break;
    }
  }

  for (int r = 1; r <= c.NDLOD; ++r) {
    const int e = m.PlateDistributedLoads.target(r);
    if (!element_in_mesh(c, e)) continue;
    element_coordinates(a.work, a.control, a.model, e);
    int point = 0;
    for (int i = 1; i <= c.NGAUS; ++i) {
      for (int j = 1; j <= c.NGAUS; ++j) {
        SHAPE2Q(w, a.gauss.PlateGaussPositions(i), a.gauss.PlateGaussPositions(j), c.NNODE);
        double detj = 0.0;
        // Points are numbered from 1 within the element. On failure, entries already added stay in
        // PlateElemForces.
        if (!JACOB2(w, c, e, detj, ++point, a.files)) return false;
        // A 2 by 3 rectangle has detj 1.5; with the 2-point rule the four areas of 1.5 add up to
        // 6.
        const double area = a.gauss.PlateGaussWeights(i) * a.gauss.PlateGaussWeights(j) * detj;
        for (int k = 1; k <= c.NNODE; ++k) {
          for (int d = 1; d <= c.NDOFN; ++d) {
            const double v = ratio * m.PlateDistributedLoads.values(r, d);
            if (std::fabs(v) >= kPlateTiny) add(e, k, d, w.SHAPE(k) * area * v);
          }
        }
      }
    }
  }

  for (int r = 1; r <= c.NCLOD; ++r) {
    const int e = m.PlateConcentratedLoads.element(r);
    if (!element_in_mesh(c, e)) continue;
    // The point must already hold natural coordinates, so the locating search has to run before
    // this.
    SHAPE2Q(w, m.PlateConcentratedLoads.point(r, 1), m.PlateConcentratedLoads.point(r, 2), c.NNODE);
    for (int k = 1; k <= c.NNODE; ++k) {
      for (int d = 1; d <= c.NDOFN; ++d) {
        const double v = ratio * m.PlateConcentratedLoads.values(r, d);
        if (std::fabs(v) >= kPlateTiny) add(e, k, d, w.SHAPE(k) * v);
      }
    }
  }

  for (int r = 1; r <= c.NELOD; ++r) {
    const int e = m.PlateEdgeLoads.ids(r, 1), side = m.PlateEdgeLoads.ids(r, 2), d = m.PlateEdgeLoads.ids(r, 3);
    if (!element_in_mesh(c, e)) continue;
    QUORL_ASSERT(side >= 1 && side <= 4 && d >= 1 && d <= c.NDOFN);  // the reader refuses any other
    element_coordinates(a.work, a.control, a.model, e);
    const SideNodes s = side_nodes(c.NNODE, side);
    for (int g = 1; g <= c.NGAUS; ++g) {
      const double length = side_length_factor(w, c.NNODE, side, a.gauss.PlateGaussPositions(g));
      const double n1 = w.SHAPE(1), n2 = w.SHAPE(2), n5 = s.middle > 0 ? w.SHAPE(5) : 0.0;
      // The intensity is interpolated between the side's nodes: end values 10 and 20 on a 4-node
      // side give 15 at xi = 0.
      double q = ratio * (m.PlateEdgeLoads.values(r, 1) * n1 + m.PlateEdgeLoads.values(r, 2) * n2);
      if (s.middle > 0) q += ratio * m.PlateEdgeLoads.values(r, 3) * n5;
      const double share = q * length * a.gauss.PlateGaussWeights(g);
      add(e, s.first, d, share * n1);
      add(e, s.second, d, share * n2);
      if (s.middle > 0) add(e, s.middle, d, share * n5);
    }
  }
  return true;
}

void ASSEM2Q(const PlateControl& c, const Table2<double>& element_vectors, Table2<double>& nodal,
             const Table2<int32_t>& PlateElemNodes) {
  for (int e = 1; e <= c.NELEM; ++e) {
    for (int k = 1; k <= c.NNODE; ++k) {
      const int n = PlateElemNodes(e, k);
      for (int d = 1; d <= c.NDOFN; ++d) nodal(n, d) += element_vectors(e, (k - 1) * c.NDOFN + d);
    }
  }
}

void VADD(double* A, const double* B, int N) {
  for (int i = 0; i < N; ++i) A[i] += B[i];
}

// N / 6 is an integer division, so an incomplete last group is ignored: N = 20 reads 18 values.
void NORMTR(const double* V, double& TN, double& RN, int N) {
  double t = 0.0, r = 0.0;
  for (int i = 0; i < N / 6; ++i) {
    const double* v = V + 6 * i;
    for (int d = 0; d < 3; ++d) t += v[d] * v[d];
    for (int d = 3; d < 6; ++d) r += v[d] * v[d];
  }
  TN = std::sqrt(t);
  RN = std::sqrt(r);
}

}  // namespace quorl
