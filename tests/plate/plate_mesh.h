// A rectangular plate model built in memory for the solver tests: nx by ny elements of 4, 8 or 9 nodes over
// [0, a] x [0, b], numbered row by row along x, one material, the record counts the caller asks for.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "plate/checks.h"
#include "plate/element_loop.h"
#include "plate/frontal.h"
#include "plate/load_vector.h"
#include "plate/plate_analysis.h"

namespace quorl::test {

struct PlateCounts {
  int NVFIX = 0, NNLOD = 0, NNSTI = 0, NDLOD = 0, NDSTI = 0, NCLOD = 0, NCSTI = 0, NELOD = 0, NESTI = 0, NCTSTI = 0;
};

class PlateMesh {
 public:
  // Grid points (i, j), i = 0..2nx, j = 0..2ny at half-element spacing (0..nx, 0..ny for 4 nodes).
  PlateMesh(PlateAnalysis& a, int nnode, int nx, int ny, double length_a, double length_b, PlateCounts n,
            double E, double nu, double t)
      : a_(a) {
    const int step = nnode == 4 ? 1 : 2;
    const int gx = step * nx, gy = step * ny;
    int count = 0;
    for (int j = 0; j <= gy; ++j)
      for (int i = 0; i <= gx; ++i) {
        if (nnode == 8 && i % 2 == 1 && j % 2 == 1) continue;
        node_[{i, j}] = ++count;
        xy_.push_back({length_a * i / gx, length_b * j / gy});
      }
    PlateControl& c = a.control;
    c.NPOIN = count;
    c.NELEM = nx * ny;
    c.NMATS = 1;
    c.NNODE = nnode;
    c.NGAUS = 2;
    c.NVFIX = n.NVFIX;
    c.NNLOD = n.NNLOD;
    c.NNSTI = n.NNSTI;
    c.NDLOD = n.NDLOD;
    c.NDSTI = n.NDSTI;
    c.NCLOD = n.NCLOD;
    c.NCSTI = n.NCSTI;
    c.NELOD = n.NELOD;
    c.NESTI = n.NESTI;
    c.NCTSTI = n.NCTSTI;
    c.TINI = 0.0;
    c.TEND = 1.0;
    c.TCUR = 1.0;
    set_fixed_fields(c);
    EXPECT_TRUE(allocate_plate_model(c, a.model));
    EXPECT_TRUE(allocate_plate_solution(c, a.solution));
    GAUSS2Q(a.gauss, c.NGAUS);
    for (int p = 1; p <= count; ++p) {
      a.model.PlateCoords(p, 1) = xy_[static_cast<std::size_t>(p - 1)].first;
      a.model.PlateCoords(p, 2) = xy_[static_cast<std::size_t>(p - 1)].second;
    }
    for (int ey = 0; ey < ny; ++ey)
      for (int ex = 0; ex < nx; ++ex) {
        const int e = ey * nx + ex + 1;
        const int i = step * ex, j = step * ey, s = step;
        const std::pair<int, int> at[9] = {{i, j},         {i + s, j},         {i + s, j + s},
                                           {i, j + s},     {i + 1, j},         {i + 2, j + 1},
                                           {i + 1, j + 2}, {i, j + 1},         {i + 1, j + 1}};
        for (int k = 1; k <= nnode; ++k) a.model.PlateElemNodes(e, k) = node_.at(at[k - 1]);
        a.model.PlateElemMaterial(e) = 1;
      }
    a.model.PlateMaterials(1, 1) = E;
    a.model.PlateMaterials(1, 2) = nu;
    a.model.PlateMaterials(1, 3) = t;
  }

  // The mesh check, once the caller has filled the restraints: it also sets the front size.
  void check() {
    if (checked_) return;
    checked_ = true;
    EXPECT_EQ(CHECK2(a_), plate_status::kOk);
  }

  // Node at grid point (i, j); 0 when there is none.
  int node(int i, int j) const {
    auto it = node_.find({i, j});
    return it == node_.end() ? 0 : it->second;
  }

  void clear_forces() {
    for (int e = 1; e <= a_.control.NELEM; ++e)
      for (int v = 1; v <= a_.control.NEVAB; ++v) a_.solution.PlateElemForces(e, v) = 0.0;
  }

  // One linear solution from the current state: element loop, loads, frontal solver. Returns the solver's status.
  int32_t solve(PlatePileSprings* piles = nullptr) {
    check();
    clear_forces();
    const int32_t st = STIFF2Q(a_, piles, stress);
    if (st != plate_status::kOk) return st;
    if (!LOADS2Q(a_)) return plate_status::kJacobian;
    return FRONT2Q(a_);
  }

  std::vector<ElementStressRecord> stress;

 private:
  PlateAnalysis& a_;
  bool checked_ = false;
  std::map<std::pair<int, int>, int> node_;
  std::vector<std::pair<double, double>> xy_;
};

}  // namespace quorl::test
