/*
 * Finds which element holds a given point and where in it, by inverting the element map with
 * Newton's method, and supplies the Gauss rule. A strict search runs over the elements first, then
 * a more tolerant one over the points still without an element. The point block carries the state
 * between the two: an element number of 0 marks a point as open, and a located point has its
 * coordinates replaced in place.
 */
#include "plate/locate.h"

#include <algorithm>
#include <cmath>

namespace quorl {

namespace {

constexpr double kLocateTolerance = static_cast<double>(1.0e-10f);
constexpr double kEdgeSlack = 1.0e-9;  // natural-coordinate range widened in the second search
constexpr int kLocateIterations = 50;

// True when every node of element e is a node of the mesh.
bool nodes_in_range(const PlateControl& c, const PlateModel& model, int e) {
  for (int k = 1; k <= c.NNODE; ++k) {
    const int32_t n = model.PlateElemNodes(e, k);
    if (n < 1 || n > c.NPOIN) return false;
  }
  return true;
}

// Newton's method for the natural coordinates of (x, y) in the element held in w.ELXY. True when it converges
// inside the element; (xi, eta) then hold the coordinates.
bool find_in_element(const PlateControl& c, ElementWork& w, double x, double y, bool widened, double& xi_out,
                     double& eta_out) {
  const int n = c.NNODE;
  // The iteration starts at the element centre.
  double xi = 0.0, eta = 0.0;
  for (int iter = 1; iter <= kLocateIterations; ++iter) {
    SHAPE2Q(w, xi, eta, n);
    double xh = 0.0, yh = 0.0, a = 0.0, b = 0.0, cc = 0.0, d = 0.0;
    for (int i = 1; i <= n; ++i) {
      xh += w.SHAPE(i) * w.ELXY(1, i);
      yh += w.SHAPE(i) * w.ELXY(2, i);
      a += w.DNDST(1, i) * w.ELXY(1, i);
      b += w.DNDST(2, i) * w.ELXY(1, i);
      cc += w.DNDST(1, i) * w.ELXY(2, i);
      d += w.DNDST(2, i) * w.ELXY(2, i);
    }
    if (a == 0.0 || d == 0.0) return false;
    // Solves the 2 by 2 Newton system by eliminating dxi first. For a rectangle 0..4 by 0..2 and
    // the point (3, 1.5), the centre gives a = 2, d = 1, b = cc = 0, so deta = 0.5 and dxi = 0.5,
    // which is already exact.
    const double deta = ((y - yh) * a - cc * (x - xh)) / (d * a - cc * b);
    const double dxi = ((x - xh) - b * deta) / a;
    const double xi_before = xi, eta_before = eta;
    xi += dxi;
    eta += deta;
    // The first step starts from zero and has no earlier value to be measured against, so
    // acceptance takes at least two iterations.
    if (iter == 1) continue;
    const double rxi = xi_before != 0.0 ? dxi / xi_before : dxi;
    const double reta = eta_before != 0.0 ? deta / eta_before : deta;
    bool converged = std::fabs(rxi) < kLocateTolerance && std::fabs(reta) < kLocateTolerance;
    if (widened && !converged)
      converged = std::fabs(dxi) < kLocateTolerance && std::fabs(deta) < kLocateTolerance;
    if (!converged) continue;
    const double limit = widened ? 1.0 + kEdgeSlack : 1.0;
    // The range is tested only after convergence, so an iterate may leave the element on the way
    // and come back.
    if (!(std::fabs(xi) <= limit && std::fabs(eta) <= limit)) return false;
    xi_out = widened ? std::clamp(xi, -1.0, 1.0) : xi;
    eta_out = widened ? std::clamp(eta, -1.0, 1.0) : eta;
    return true;
  }
  return false;
}

// One search over the elements in order for the points not yet located.
int search(const PlateControl& c, ElementWork& w, PlatePointBlock& block, int count, const PlateModel& model,
           bool widened, int located) {
  for (int e = 1; located < count && e <= c.NELEM; ++e) {
    if (!nodes_in_range(c, model, e)) continue;
    element_coordinates(w, c, model, e);
    for (int p = 1; p <= count; ++p) {
      // Must come before the coordinates are used: a located point now holds (xi, eta), which
      // would be misread as (x, y). With elements taken in ascending order, it also gives a shared
      // point to the lowest-numbered one.
      if (block.element(p) >= 1) continue;
      double xi = 0.0, eta = 0.0;
      if (!find_in_element(c, w, block.point(p, 1), block.point(p, 2), widened, xi, eta)) continue;
      block.element(p) = e;
      block.point(p, 1) = xi;
      block.point(p, 2) = eta;
      ++located;
    }
  }
  return located;
}

}  // namespace

// Counts below 1 fall to the 2-point rule. Entries beyond the chosen rule keep their earlier
// values.
void GAUSS2Q(GaussRule& g, int NGAUS) {
  if (NGAUS == 1) {
    g.PlateGaussPositions(1) = -0.0;
    g.PlateGaussWeights(1) = 2.0;
  } else if (NGAUS >= 3) {
    g.PlateGaussPositions(1) = -static_cast<double>(0.774596669f);
    g.PlateGaussPositions(2) = 0.0;
    g.PlateGaussPositions(3) = static_cast<double>(0.774596669f);
    g.PlateGaussWeights(1) = static_cast<double>(0.555555556f);
    g.PlateGaussWeights(2) = static_cast<double>(0.888888889f);
    g.PlateGaussWeights(3) = static_cast<double>(0.555555556f);
  } else {
    g.PlateGaussPositions(1) = -static_cast<double>(0.577350269f);
    g.PlateGaussPositions(2) = static_cast<double>(0.577350269f);
    g.PlateGaussWeights(1) = 1.0;
    g.PlateGaussWeights(2) = 1.0;
  }
}

int LOCATE2Q(const PlateControl& c, ElementWork& w, PlatePointBlock& block, int count, const PlateModel& model) {
  return locate_points(c, w, block, count, model, true);
}

int locate_points(const PlateControl& c, ElementWork& w, PlatePointBlock& block, int count, const PlateModel& model,
                  bool second_search) {
  // Reopens every point, so the block must hold (x, y) on entry. A second call on a located block
  // would take natural coordinates for mesh coordinates.
  for (int p = 1; p <= count; ++p) block.element(p) = 0;
  if (c.NNODE != 4 && c.NNODE != 8 && c.NNODE != 9) return 0;  // no shape functions to search with
  int located = search(c, w, block, count, model, false, 0);
  // The running count is passed on, so the result covers both searches.
  if (second_search && located < count) located = search(c, w, block, count, model, true, located);
  return located;
}

}  // namespace quorl
