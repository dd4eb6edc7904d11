#include "plate/element_loop.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "frame/files.h"
#include "plate_mesh.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace element_loop_test {

// A rigid motion of the cap (translation u, rotation th in the group's axes X vertical, Y, Z) seen at a pile
// head (0, Y, Z) of the plate: the group gives u + th x r and th; the plate (x along Z, y along Y, w along -X)
// sees its own displacement field there, whose slopes and in-plane rotation are taken by differences.
TEST(PlateToGroupTransform, RigidMotionsOfThePlateGiveThePileTopMotion) {
  struct Motion {
    std::array<double, 3> u, th;
    double Y, Z;
  };
  const Motion motions[] = {
      {{0, 0, 0}, {0, 0, 0.01}, 2.0, 3.0},   // about Z: g = (-2a, 0, 0, 0, 0, a)
      {{0, 0, 0}, {0, 0.02, 0}, 2.0, 3.0},   // about Y: g = (3b, 0, 0, 0, b, 0)
      {{0, 0, 0}, {0.03, 0, 0}, -1.0, 4.0},  // about the vertical
      {{0.1, -0.2, 0.3}, {0.004, -0.005, 0.006}, 1.5, -2.5},
  };
  for (const Motion& mo : motions) {
    auto at = [&](double x, double y) {  // group displacement of the plate point (x, y)
      const std::array<double, 3> r{0.0, y, x};
      return std::array<double, 3>{mo.u[0] + mo.th[1] * r[2] - mo.th[2] * r[1],
                                   mo.u[1] + mo.th[2] * r[0] - mo.th[0] * r[2],
                                   mo.u[2] + mo.th[0] * r[1] - mo.th[1] * r[0]};
    };
    const double x = mo.Z, y = mo.Y, h = 0.5;
    auto w = [&](double px, double py) { return -at(px, py)[0]; };
    auto u = [&](double px, double py) { return at(px, py)[2]; };
    auto v = [&](double px, double py) { return at(px, py)[1]; };
    const CapVector plate{u(x, y), v(x, y), w(x, y), (w(x + h, y) - w(x - h, y)) / (2 * h),
                          (w(x, y + h) - w(x, y - h)) / (2 * h),
                          ((v(x + h, y) - v(x - h, y)) - (u(x, y + h) - u(x, y - h))) / (4 * h)};
    const std::array<double, 3> head = at(x, y);
    const CapVector group{head[0], head[1], head[2], mo.th[0], mo.th[1], mo.th[2]};
    const CapVector g = group_from_plate(plate), p = plate_from_group(group);
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_NEAR(g[i], group[i], 1e-15) << "component " << i + 1 << " at Y " << mo.Y;
      EXPECT_NEAR(p[i], plate[i], 1e-15) << "component " << i + 1 << " at Y " << mo.Y;
    }
  }
}

// Springs add their whole stiffness once: a nodal spring on a node of four elements, a distributed spring over
// its element's area, an edge spring along the length of any side.
TEST(STIFF2Q, SpringsAddTheirTotalStiffnessOnce) {
  for (int nnode : {4, 8}) {
    for (int side = 1; side <= 4; ++side) {
      FileLayer files;
      PlateAnalysis a(files);
      test::PlateCounts counts;
      counts.NNSTI = 1;
      counts.NDSTI = 1;
      counts.NESTI = 1;
      test::PlateMesh mesh(a, nnode, 2, 2, 2.0, 3.0, counts, 1.0e3, 0.3, 0.1);
      auto diagonal_sums = [&]() {
        mesh.clear_forces();
        EXPECT_EQ(STIFF2Q(a, nullptr, mesh.stress), plate_status::kOk);
        std::array<double, 6> sum{};
        for (int e = 1; e <= 4; ++e)
          for (int v = 1; v <= a.control.NEVAB; ++v)
            sum[static_cast<std::size_t>((v - 1) % 6)] += a.solution.PlateElemStiffness(e, v, v);
        return sum;
      };
      const std::array<double, 6> bare = diagonal_sums();
      PlateModel& m = a.model;
      const int centre = nnode == 4 ? mesh.node(1, 1) : mesh.node(2, 2);
      m.PlateNodalStiffnesses.target(1) = centre;
      for (int d = 1; d <= 6; ++d) m.PlateNodalStiffnesses.values(1, d) = 10.0 * d;
      m.PlateDistributedStiffnesses.target(1) = 4;
      m.PlateDistributedStiffnesses.values(1, 3) = 5.0;
      m.PlateEdgeStiffnesses.ids(1, 1) = 1;
      m.PlateEdgeStiffnesses.ids(1, 2) = side;
      m.PlateEdgeStiffnesses.ids(1, 3) = 4;
      for (int k = 1; k <= 3; ++k) m.PlateEdgeStiffnesses.values(1, k) = 2.0;
      const std::array<double, 6> with = diagonal_sums();
      const double length = side % 2 == 1 ? 1.0 : 1.5, area = 1.0 * 1.5;
      const std::array<double, 6> added{10, 20, 30 + 5.0 * area, 40 + 2.0 * length, 50, 60};
      for (std::size_t d = 0; d < 6; ++d)
        EXPECT_NEAR(with[d] - bare[d], added[d], 1e-9) << nnode << " nodes, side " << side << ", component " << d + 1;
      EXPECT_EQ(m.PlateNodalStiffnesses.target(1), centre);
    }
  }
}

// A pile of six independent springs k1..k6 in the group's axes, reactions -k Ug; row `fail` fails.
class SpringPiles final : public PlatePileSprings {
 public:
  Status stiffness(int32_t row, Matrix6& Kg, const CapVector&) override {
    Kg.fill(0.0);
    for (int i = 0; i < 6; ++i) Kg[static_cast<std::size_t>(7 * i)] = -k[static_cast<std::size_t>(i)];
    return row == fail ? 12 : 0;
  }
  Status reactions(int32_t row, CapVector& Rg, const CapVector& Ug) override {
    for (std::size_t i = 0; i < 6; ++i) Rg[i] = -k[i] * Ug[i];
    seen = Ug;
    return row == fail + 100 ? 13 : 0;
  }
  std::array<double, 6> k{10, 20, 30, 40, 50, 60};
  CapVector seen{};
  int fail = 0;
};

// One 4-node element with a pile at its first corner, against the same element without it: the corner's block
// gains the pile's springs on the plate's own freedoms, its forces the pile's reactions; a failing pile ends the
// loop with its row and status.
TEST(STIFF2Q, PileAtACornerTakesItsWholeStiffnessOnThePlateFreedoms) {
  test::TempDir dir;
  FileLayer files;
  PlateAnalysis a(files);
  test::PlateCounts counts;
  counts.NCTSTI = 1;
  test::PlateMesh mesh(a, 4, 1, 1, 2.0, 1.0, counts, 1.0e3, 0.3, 0.1);
  ASSERT_EQ(files.open(kPlateReportFile, (dir / "report").string()), 0);
  a.model.PlatePilePoints.element(1) = 1;
  a.model.PlatePilePoints.point(1, 1) = -1.0;
  a.model.PlatePilePoints.point(1, 2) = -1.0;
  const CapVector corner{0.1, 0.2, 0.3, 0.4, 0.5, 0.6};  // plate displacement of node 1
  for (int d = 1; d <= 6; ++d) a.solution.ASDIS(1, d) = corner[static_cast<std::size_t>(d - 1)];

  auto run = [&](PlatePileSprings* piles) {
    mesh.clear_forces();
    return STIFF2Q(a, piles, mesh.stress);
  };
  a.control.IPILE = 0;
  SpringPiles piles;
  ASSERT_EQ(run(&piles), plate_status::kOk);  // piles ignored
  std::vector<double> K0, F0;
  for (int r = 1; r <= 24; ++r) {
    F0.push_back(a.solution.PlateElemForces(1, r));
    for (int c = 1; c <= 24; ++c) K0.push_back(a.solution.PlateElemStiffness(1, r, c));
  }
  a.control.IPILE = 1;
  ASSERT_EQ(run(&piles), plate_status::kOk);
  // Plate freedoms u, v, w, slope x, slope y, normal rotation against group Z, Y, X, Y, Z, X.
  const std::array<double, 6> k_plate{30, 20, 10, 50, 60, 40};
  EXPECT_EQ(group_from_plate(corner), piles.seen);
  const CapVector Ug = piles.seen;
  const CapVector reaction = plate_from_group(CapVector{-10 * Ug[0], -20 * Ug[1], -30 * Ug[2], -40 * Ug[3],
                                                        -50 * Ug[4], -60 * Ug[5]});
  for (int r = 1; r <= 24; ++r) {
    const double dF = a.solution.PlateElemForces(1, r) - F0[static_cast<std::size_t>(r - 1)];
    EXPECT_NEAR(dF, r <= 6 ? reaction[static_cast<std::size_t>(r - 1)] : 0.0, 1e-12) << r;
    for (int c = 1; c <= 24; ++c) {
      const double dK = a.solution.PlateElemStiffness(1, r, c) - K0[static_cast<std::size_t>((r - 1) * 24 + c - 1)];
      EXPECT_NEAR(dK, r == c && r <= 6 ? k_plate[static_cast<std::size_t>(r - 1)] : 0.0, 1e-12) << r << "," << c;
    }
  }
  // The pile's force on the corner opposes its displacement: w = 0.3 is pushed back by 10 * 0.3.
  EXPECT_NEAR(reaction[2], -3.0, 1e-15);

  piles.fail = 1;
  EXPECT_EQ(run(&piles), plate_status::kPile);
  piles.fail = -99;  // reactions of row 1 fail
  EXPECT_EQ(run(&piles), plate_status::kPile);
  files.close(kPlateReportFile);
  EXPECT_EQ(test::read_file(dir / "report"),
            " PILE ROW    1 AT A PILE POINT OF THE PLATE FAILED WITH STATUS   12\n"
            " PILE ROW    1 AT A PILE POINT OF THE PLATE FAILED WITH STATUS   13\n");
}

}  // namespace element_loop_test
}  // namespace
}  // namespace quorl
