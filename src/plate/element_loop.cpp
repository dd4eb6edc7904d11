/*
 * Builds each element's tangent matrix and out-of-balance forces from the current total
 * displacements. The plate part is integrated first and its forces taken, then springs and piles
 * add their own stiffness and force together, and the finished matrix is stored. At a pile point
 * the plate displacement is interpolated, turned into the group's axes and handed to the pile
 * analysis, and the stiffness and reactions that come back are turned into plate axes and shared
 * among the nodes. One work record serves all these steps, so the shape functions in it belong to
 * the latest point evaluated.
 */
#include "plate/element_loop.h"

#include <cmath>

#include "frame/format.h"
#include "plate/load_vector.h"

namespace quorl {

namespace {

// p(i) = sign(i) g(source(i)).
constexpr std::array<int, 6> kSource{3, 2, 1, 5, 6, 4};
// The group vector (1, 2, 3, 4, 5, 6) becomes the plate vector (3, 2, -1, -5, 6, -4).
constexpr std::array<double, 6> kSign{1.0, 1.0, -1.0, -1.0, 1.0, -1.0};

// Stored by columns: element (2, 3) is at index 2 (6) + 1 = 13. ElementMatrix below is stored by
// rows, so the two must not be copied into each other as raw arrays.
double& at(Matrix6& m, int r, int c) { return m[static_cast<std::size_t>((c - 1) * 6 + (r - 1))]; }
double at(const Matrix6& m, int r, int c) { return m[static_cast<std::size_t>((c - 1) * 6 + (r - 1))]; }

constexpr int kMaxVariables = 6 * kMaxElementNodes;

// Square matrix of the element variables, 1-based.
struct ElementMatrix {
  // The row length stays 54 for elements with fewer nodes too, so an index does not depend on the
  // node count.
  std::array<double, kMaxVariables * kMaxVariables> v{};
  double& operator()(int r, int c) { return v[static_cast<std::size_t>((r - 1) * kMaxVariables + (c - 1))]; }
};

// The upper triangle of M += f B' S over n variables and m strains.
template <class Strain>
void add_upper_product(ElementMatrix& M, int n, int m, const Strain& B, const Strain& S, double f) {
  // Starting q at r skips the lower triangle. That is enough because S = D B with a symmetric D
  // makes B' S symmetric; the caller must mirror the result before it reads whole rows.
  for (int r = 1; r <= n; ++r)
    for (int q = r; q <= n; ++q) {
      double sum = 0.0;
      for (int k = 1; k <= m; ++k) sum += B(k, r) * S(k, q);
      M(r, q) += f * sum;
    }
}

// The plate coordinates (x, y) of the point whose shape functions `w` holds.
std::array<double, 2> pile_point(const ElementWork& w, int nnode) {
  std::array<double, 2> xy{};
  for (int k = 1; k <= nnode; ++k) {
    xy[0] += w.SHAPE(k) * w.ELXY(1, k);
    xy[1] += w.SHAPE(k) * w.ELXY(2, k);
  }
  return xy;
}

}  // namespace

void add_at_origin(CapVector& sum, const CapVector& g, const std::array<double, 2>& xy) {
  const double Z = xy[0], Y = xy[1];
  for (std::size_t d = 0; d < 6; ++d) sum[d] += g[d];
  // The cross product of the lever (0, Y, Z) with the force. A force of 10 along X at x = 2, y = 3
  // adds 20 to the moment about Y and -30 to the moment about Z.
  sum[3] += Y * g[2] - Z * g[1];
  sum[4] += Z * g[0];
  sum[5] += -Y * g[0];
}

CapVector plate_from_group(const CapVector& g) {
  CapVector p{};
  for (std::size_t i = 0; i < 6; ++i) p[i] = kSign[i] * g[static_cast<std::size_t>(kSource[i] - 1)];
  return p;
}

CapVector group_from_plate(const CapVector& p) {
  CapVector g{};
  // Every group component is the source of exactly one plate component, so g is filled completely,
  // and the same sign undoes itself: going there and back returns the input.
  for (std::size_t i = 0; i < 6; ++i) g[static_cast<std::size_t>(kSource[i] - 1)] = kSign[i] * p[i];
  return g;
}

// Rows and columns are permuted and signed alike: P(3, 4) = (-1) (-1) K(1, 5), and P(1, 3) = -K(3,
// 1).
Matrix6 plate_from_group(const Matrix6& K) {
  Matrix6 P{};
  for (int r = 1; r <= 6; ++r)
    for (int c = 1; c <= 6; ++c)
      at(P, r, c) = kSign[static_cast<std::size_t>(r - 1)] * kSign[static_cast<std::size_t>(c - 1)] *
                    at(K, kSource[static_cast<std::size_t>(r - 1)], kSource[static_cast<std::size_t>(c - 1)]);
  return P;
}

Status GroupPileSprings::stiffness(int32_t row, Matrix6& Kg, const CapVector& Ug) {
  // Slots of earlier calls are dropped first so that the merge below sees only this row.
  work_.slots.clear();
  PileResponseWrites out = pile_response_writes(ctx_, work_.slots(row), work_.log, row);
  Status s = status::kOk;
  PSTIFF(ctx_, {ForceEvaluation::kIteration, pile_tolerance_}, out, *work_.threads.front(), row, Kg, Ug, CapVector{}, 1,
         1, s, work_.response);
  // The status goes into the slot before the merge, whose result is what the caller gets. The log
  // is flushed after a failure too, so its messages are not held back.
  work_.slots(row).status = s;
  const Status merged = work_.slots.merge(work_.findings);
  work_.log.flush(ctx_.files);
  return merged;
}

Status GroupPileSprings::reactions(int32_t row, CapVector& Rg, const CapVector& Ug) {
  // The same mode and tolerance as in stiffness(), so that the forces and the tangent of an
  // iteration come from the same kind of pile evaluation.
  return evaluate(ForceEvaluation::kIteration, row, Rg, Ug);
}

Status GroupPileSprings::evaluate(ForceEvaluation mode, int32_t row, CapVector& Rg, const CapVector& Ug) {
  work_.slots.clear();
  PileResponseWrites out = pile_response_writes(ctx_, work_.slots(row), work_.log, row);
  Status s = status::kOk;
  // The same sequence of slot, log and merge as in stiffness(), but with a single pile response at
  // Ug in place of the tangent evaluation.
  work_.response(ctx_, {mode, pile_tolerance_}, out, *work_.threads.front(), row, Rg, Ug, s);
  work_.slots(row).status = s;
  const Status merged = work_.slots.merge(work_.findings);
  work_.log.flush(ctx_.files);
  return merged;
}

Status GroupPileSprings::final_reactions(int32_t row, CapVector& Rg, const CapVector& Ug) {
  const Status st = evaluate(ForceEvaluation::kReport, row, Rg, Ug);
  if (st == status::kOk) {
    // Rows count from 1 and entry 0 stays unused, so row 5 needs a size of 6; rows skipped by the
    // growth start as not recorded. A failed row is not marked, and no method clears a mark, so an
    // object keeps the marks of its earlier calls.
    if (recorded_.size() <= static_cast<std::size_t>(row)) recorded_.resize(static_cast<std::size_t>(row) + 1, false);
    recorded_[static_cast<std::size_t>(row)] = true;
  }
  return st;
}

int32_t GroupPileSprings::first_row_without_result(int32_t n) const {
  // A row past the end of the vector was never recorded and counts as missing. With rows 1 and 3
  // recorded and n = 4 the result is 2; with n = 0 it is 0.
  for (int32_t r = 1; r <= n; ++r)
    if (static_cast<std::size_t>(r) >= recorded_.size() || !recorded_[static_cast<std::size_t>(r)]) return r;
  return 0;
}

// An early return leaves the results of the elements already processed in place and those of later
// elements untouched, so the outputs are usable only with kOk.
int32_t STIFF2Q(PlateAnalysis& a, PlatePileSprings* piles, std::vector<ElementStressRecord>& stress,
                PileSum* pile_sum) {
  static const Layout kTraceVector("(A5,7E13.5)");
  static const Layout kTraceRow("(A5,I5,7E13.5)");
  static const Layout kPileFailed("(' PILE ROW',I5,' AT A PILE POINT OF THE PLATE FAILED WITH STATUS',I5)");
  const PlateControl& c = a.control;
  const PlateModel& m = a.model;
  PlateSolution& s = a.solution;
  ElementWork& w = a.work;
  const GaussRule& g = a.gauss;
  const int nnode = c.NNODE, ndofn = c.NDOFN, nevab = c.NEVAB;
  const bool trace = a.files.is_open(kPlateTraceFile);
  stress.resize(static_cast<std::size_t>(std::max(c.NELEM, 0)));
  // One flag per nodal spring record, kept over the whole element loop; the extra entry allows
  // numbering from 1.
  std::vector<char> spring_used(static_cast<std::size_t>(std::max(c.NNSTI, 0)) + 1, 0);
  // Reset on each call, so the sum holds the reactions of this iteration only.
  if (pile_sum != nullptr) *pile_sum = PileSum{};

  ElementMatrix K, km, kb;
  std::array<double, kMaxVariables + 1> u{};  // Utot of the element variables

  for (int e = 1; e <= c.NELEM; ++e) {
    // Centre and geometry.
    SHAPE2Q(w, 0.0, 0.0, nnode);
    element_coordinates(w, c, m, e);
    for (int k = 1; k <= nnode; ++k) {
      const int n = m.PlateElemNodes(e, k);
      // With six freedoms per node, w of node 2 is entry 6 + 3 = 9. ASDIS + TSDIS is the total
      // displacement, so the forces below are totals and not increments.
      for (int d = 1; d <= ndofn; ++d) u[static_cast<std::size_t>((k - 1) * ndofn + d)] = s.ASDIS(n, d) + s.TSDIS(n, d);
    }
    // The element centre, from the shape functions at (0, 0). It must be taken before the
    // integration overwrites SHAPE.
    double xc = 0.0, yc = 0.0;
    for (int k = 1; k <= nnode; ++k) {
      xc += w.SHAPE(k) * w.ELXY(1, k);
      yc += w.SHAPE(k) * w.ELXY(2, k);
    }

    // The matrices are reused for every element. kb and km accumulate over the points, and the
    // assembly never writes K's terms between membrane and bending freedoms, so pile terms of the
    // previous element would stay there.
    K.v.fill(0.0);
    km.v.fill(0.0);
    kb.v.fill(0.0);
    const int mat = m.PlateElemMaterial(e);
    const double t = m.PlateMaterials(mat, 3);
    DBEND2Q(w, c, mat, m.PlateMaterials);
    DMEMB2Q(w, c, mat, m.PlateMaterials);

    // Integration: one triangle of each symmetric matrix, mirrored afterwards.
    double J = 0.0;
    int point = 0;
    for (int i = 1; i <= c.NGAUS; ++i) {
      for (int j = 1; j <= c.NGAUS; ++j) {
        // Points count with j running fastest: for NGAUS = 2, i = 2 and j = 1 give point 3. This
        // number is the slot in GPXY, SBENP and SMEMP.
        ++point;
        SHAPE2Q(w, g.PlateGaussPositions(i), g.PlateGaussPositions(j), nnode);
        double detj = 0.0;
        if (!JACOB2(w, c, e, detj, point, a.files)) return plate_status::kJacobian;
        // The area the point stands for. A 4 by 2 rectangle with four points of weight 1 has detj
        // = 2 at each, in total its area of 8.
        const double dA = detj * g.PlateGaussWeights(i) * g.PlateGaussWeights(j);
        BBEND2Q(w, c);
        DBBEN2Q(w, c);
        add_upper_product(kb, c.NEVBE, c.NSTRB, w.BBEN, w.SBEN, dA);
        w.SBENP(point) = w.SBEN;
        // DMEM is per unit thickness while DBEN already contains the thickness, so only the
        // membrane part is multiplied by t.
        const double dAm = t != 0.0 ? t * dA : dA;
        BMEMB2Q(w, c);
        DBMEM2Q(w, c);
        add_upper_product(km, c.NEVAM, c.NSTRM, w.BMEM, w.SMEM, dAm);
        w.SMEMP(point) = w.SMEM;
        const double dx = w.GPXY(1, point) - xc, dy = w.GPXY(2, point) - yc;
        // The polar second moment of the area about the centre. For a 2 by 2 square with the
        // two-point Gauss rule, four points with dA = 1 and a squared distance of 2/3 give 8/3.
        J += dA * (dx * dx + dy * dy);
      }
    }
    for (int r = 1; r <= c.NEVBE; ++r)
      for (int q = 1; q < r; ++q) kb(r, q) = kb(q, r);
    for (int r = 1; r <= c.NEVAM; ++r)
      for (int q = 1; q < r; ++q) km(r, q) = km(q, r);

    // Element matrix in the order u, v, w, slope 1, slope 2, normal rotation of each node.
    const double E = m.PlateMaterials(mat, 1), nu = m.PlateMaterials(mat, 2);
    // Shear modulus times J over the thickness: a stiffness for the rotation about the normal,
    // which neither km nor kb contains. Without it that freedom would have an empty row wherever
    // no spring or pile holds it. It needs t above 0.
    const double kd = J * (E * 0.5 / (1.0 + nu)) / t;
    // For node 2, rows 3 and 4 of km go to rows 7 and 8 of K, rows 4 to 6 of kb to rows 9 to 11,
    // and the normal rotation is row 12.
    for (int na = 1; na <= nnode; ++na) {
      for (int nb = 1; nb <= nnode; ++nb) {
        for (int i = 1; i <= 2; ++i)
          for (int j = 1; j <= 2; ++j) K(6 * (na - 1) + i, 6 * (nb - 1) + j) = km(2 * (na - 1) + i, 2 * (nb - 1) + j);
        for (int i = 1; i <= 3; ++i)
          for (int j = 1; j <= 3; ++j)
            K(6 * (na - 1) + 2 + i, 6 * (nb - 1) + 2 + j) = kb(3 * (na - 1) + i, 3 * (nb - 1) + j);
      }
      // SHAPE still belongs to the last integration point, so the nodes' shares depend on the
      // order of the points, and a SHAPE2Q call placed before this line would change them. The
      // shares add up to kd.
      K(6 * na, 6 * na) = w.SHAPE(na) * kd;
    }

    // Internal forces.
    for (int r = 1; r <= nevab; ++r) {
      double sum = 0.0;
      for (int q = 1; q <= nevab; ++q) sum += K(r, q) * u[static_cast<std::size_t>(q)];
      s.PlateElemForces(e, r) -= sum;
    }

    // Adds a spring to the matrix and its force in one step, so the two cannot drift apart: k =
    // 100 at a displacement of 0.02 adds 100 to the diagonal and -2 to the force.
    auto spring = [&](int variable, double k) {
      K(variable, variable) += k;
      s.PlateElemForces(e, variable) -= k * u[static_cast<std::size_t>(variable)];
    };

    // Nodal springs: each record once, in the first element that holds its node.
    for (int k = 1; k <= nnode; ++k) {
      const int n = m.PlateElemNodes(e, k);
      for (int r = 1; r <= c.NNSTI; ++r) {
        // A node belongs to several elements, and without the flag its spring would be added once
        // for each of them. Separate records for the same node have separate flags and add up.
        if (spring_used[static_cast<std::size_t>(r)] != 0 || m.PlateNodalStiffnesses.target(r) != n) continue;
        for (int d = 1; d <= ndofn; ++d) spring((k - 1) * ndofn + d, m.PlateNodalStiffnesses.values(r, d));
        spring_used[static_cast<std::size_t>(r)] = 1;
      }
    }
    // Distributed springs, lumped to the nodes.
    for (int r = 1; r <= c.NDSTI; ++r) {
      if (m.PlateDistributedStiffnesses.target(r) != e) continue;
      int spoint = 0;
      for (int i = 1; i <= c.NGAUS; ++i) {
        for (int j = 1; j <= c.NGAUS; ++j) {
          SHAPE2Q(w, g.PlateGaussPositions(i), g.PlateGaussPositions(j), nnode);
          double detj = 0.0;
          // Numbering the points again from 1 rewrites the GPXY columns with the same coordinates,
          // so the stress record below still gets the right points.
          if (!JACOB2(w, c, e, detj, ++spoint, a.files)) return plate_status::kJacobian;
          const double dA = detj * g.PlateGaussWeights(i) * g.PlateGaussWeights(j);
          for (int k = 1; k <= nnode; ++k)
            for (int d = 1; d <= ndofn; ++d) {
              const double q = m.PlateDistributedStiffnesses.values(r, d);
              // The intensity goes straight to the node's own diagonal term. As the shape
              // functions add up to 1, the nodes together receive q times the element area.
              if (std::fabs(q) >= kPlateTiny) spring((k - 1) * ndofn + d, w.SHAPE(k) * dA * q);
            }
        }
      }
    }
    // Concentrated springs.
    for (int r = 1; r <= c.NCSTI; ++r) {
      if (m.PlateConcentratedStiffnesses.element(r) != e) continue;
      SHAPE2Q(w, m.PlateConcentratedStiffnesses.point(r, 1), m.PlateConcentratedStiffnesses.point(r, 2), nnode);
      for (int k = 1; k <= nnode; ++k)
        for (int d = 1; d <= ndofn; ++d) {
          const double q = m.PlateConcentratedStiffnesses.values(r, d);
          // At the centre of a 4-node element each corner receives q / 4.
          if (std::fabs(q) >= kPlateTiny) spring((k - 1) * ndofn + d, w.SHAPE(k) * q);
        }
    }
    // Edge springs.
    for (int r = 1; r <= c.NESTI; ++r) {
      const int side = m.PlateEdgeStiffnesses.ids(r, 2), d = m.PlateEdgeStiffnesses.ids(r, 3);
      if (m.PlateEdgeStiffnesses.ids(r, 1) != e) continue;
      QUORL_ASSERT(side >= 1 && side <= 4 && d >= 1 && d <= ndofn);  // the reader refuses any other
      const SideNodes sn = side_nodes(nnode, side);
      for (int p = 1; p <= c.NGAUS; ++p) {
        const double length = side_length_factor(w, nnode, side, g.PlateGaussPositions(p));
        // SHAPE is read after side_length_factor. Nodes 1, 2 and 5 stand here for the first,
        // second and middle node of whichever side is loaded, and the shares go to the side's real
        // nodes through sn.
        const double n1 = w.SHAPE(1), n2 = w.SHAPE(2), n5 = sn.middle > 0 ? w.SHAPE(5) : 0.0;
        // The intensity at the point, interpolated from the nodal values: 100 and 300 halfway
        // along a side without a middle node give 200.
        double q = n1 * m.PlateEdgeStiffnesses.values(r, 1) + n2 * m.PlateEdgeStiffnesses.values(r, 2);
        if (sn.middle > 0) q += n5 * m.PlateEdgeStiffnesses.values(r, 3);
        const double share = q * g.PlateGaussWeights(p) * length;
        spring((sn.first - 1) * ndofn + d, n1 * share);
        spring((sn.second - 1) * ndofn + d, n2 * share);
        if (sn.middle > 0) spring((sn.middle - 1) * ndofn + d, n5 * share);
      }
    }

    // Piles, lumped into the diagonal blocks of the element's nodes.
    if (c.IPILE > 0 && c.NCTSTI > 0 && piles != nullptr) {
      for (int p = 1; p <= c.NCTSTI; ++p) {
        if (m.PlatePilePoints.element(p) != e) continue;
        // SHAPE must stay that of the pile point until the forces are shared out below; the
        // displacement, the stiffness, the position and the reactions are all weighted with it.
        SHAPE2Q(w, m.PlatePilePoints.point(p, 1), m.PlatePilePoints.point(p, 2), nnode);
        CapVector Up{};
        for (int d = 1; d <= ndofn; ++d)
          for (int k = 1; k <= nnode; ++k)
            Up[static_cast<std::size_t>(d - 1)] += w.SHAPE(k) * u[static_cast<std::size_t>((k - 1) * ndofn + d)];
        const CapVector Ug = group_from_plate(Up);
        if (trace) {
          write_record(a.files, kPlateTraceFile, kTraceVector,
                       {"DDD  ", Up[0], Up[1], Up[2], Up[3], Up[4], Up[5]});
          write_record(a.files, kPlateTraceFile, kTraceVector,
                       {"DD2  ", Ug[0], Ug[1], Ug[2], Ug[3], Ug[4], Ug[5]});
        }
        Matrix6 Kg{};
        Status st = piles->stiffness(p, Kg, Ug);
        if (st != status::kOk) {
          // The report names the pile row and the pile's own status, since the caller only learns
          // that some pile failed.
          write_record(a.files, kPlateReportFile, kPileFailed, {p, st});
          return plate_status::kPile;
        }
        const Matrix6 Kp = plate_from_group(Kg);
        if (trace) {
          Matrix6 TK{};  // T Kg: rows of Kg permuted and signed
          for (int r = 1; r <= 6; ++r)
            for (int q = 1; q <= 6; ++q)
              at(TK, r, q) = kSign[static_cast<std::size_t>(r - 1)] * at(Kg, kSource[static_cast<std::size_t>(r - 1)], q);
          for (const auto& [label, M] : {std::pair<const char*, const Matrix6*>{"SS2  ", &TK}, {"SS   ", &Kp}})
            for (int r = 1; r <= 6; ++r)
              write_record(a.files, kPlateTraceFile, kTraceRow,
                           {label, r, at(*M, r, 1), at(*M, r, 2), at(*M, r, 3), at(*M, r, 4), at(*M, r, 5),
                            at(*M, r, 6)});
        }
        for (int k = 1; k <= nnode; ++k)
          for (int r = 1; r <= 6; ++r)
            for (int q = 1; q <= 6; ++q) {
              const double v = at(Kp, r, q);
              // Matrix and force take opposite signs, as for a spring with +k and -k u: the pile's
              // stiffness is subtracted here and its reaction added below. Only the block of each
              // node with itself is filled; terms between different nodes are left out.
              if (std::fabs(v) >= kPlateTiny) K(6 * (k - 1) + r, 6 * (k - 1) + q) -= w.SHAPE(k) * v;
            }
        CapVector Rg{};
        st = piles->reactions(p, Rg, Ug);
        if (st != status::kOk) {
          write_record(a.files, kPlateReportFile, kPileFailed, {p, st});
          return plate_status::kPile;
        }
        if (pile_sum != nullptr) {
          const std::array<double, 2> xy = pile_point(w, nnode);
          // Summed from Rg, still in group axes and before small components are dropped for the
          // nodes.
          add_at_origin(pile_sum->at_origin, Rg, xy);
          pile_sum->lever = std::max({pile_sum->lever, std::abs(xy[0]), std::abs(xy[1])});
        }
        const CapVector F = plate_from_group(Rg);
        for (int k = 1; k <= nnode; ++k)
          for (int d = 1; d <= 6; ++d)
            if (std::fabs(F[static_cast<std::size_t>(d - 1)]) >= kPlateTiny)
              s.PlateElemForces(e, 6 * (k - 1) + d) += w.SHAPE(k) * F[static_cast<std::size_t>(d - 1)];
      }
    }

    // K is stored only now, when it holds the plate, spring and pile terms together.
    for (int r = 1; r <= nevab; ++r)
      for (int q = 1; q <= nevab; ++q) s.PlateElemStiffness(e, r, q) = K(r, q);
    ElementStressRecord& rec = stress[static_cast<std::size_t>(e - 1)];
    rec.SBENP = w.SBENP;
    rec.SMEMP = w.SMEMP;
    rec.GPXY = w.GPXY;
  }
  return plate_status::kOk;
}

}  // namespace quorl
