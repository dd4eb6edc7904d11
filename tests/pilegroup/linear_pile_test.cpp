// Linear pile-head stiffness: the element matrix, the head stiffness of a long pile on a uniform subgrade against
// the closed form of a beam on an elastic foundation, the head releases, and the plane model against the spatial
// one.
#include "pilegroup/linear_pile.h"
#include "pilegroup/captstf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "frame/channels.h"
#include "frame/numeric.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace linear_pile_test {

double get(const double* a, int n, int i, int j) { return a[(i - 1) + (j - 1) * n]; }

// Each plane of the spatial element is the plane element on (axial, lateral, rotation) of both nodes; the w-plane
// turns the other way, so its rotations change sign.
TEST(LinearPile, ElementPlanesAreThePlaneElement) {
  const double L = 2.5, P = 300.0;
  for (int flag : {0, 1}) {
    Matrix12 e;
    BEAMK12(7.0e5, 3.0e5, 4.0e4, 9.0e3, L, P, flag, e);
    Array2<double, 6, 6> z, y;
    BEAMK(7.0e5, 4.0e4, L, P, flag, z);
    BEAMK(3.0e5, 4.0e4, L, P, flag, y);
    const int vz[6] = {1, 2, 6, 7, 8, 12}, wy[6] = {1, 3, 5, 7, 9, 11};
    const double sign[6] = {1, 1, -1, 1, 1, -1};
    for (int i = 1; i <= 6; ++i) {
      for (int j = 1; j <= 6; ++j) {
        EXPECT_DOUBLE_EQ(get(e.data(), 12, vz[i - 1], vz[j - 1]), z(i, j)) << flag << ' ' << i << ' ' << j;
        EXPECT_DOUBLE_EQ(get(e.data(), 12, wy[i - 1], wy[j - 1]), sign[i - 1] * sign[j - 1] * y(i, j))
            << flag << ' ' << i << ' ' << j;
      }
    }
    // Torsion, and nothing couples the planes with each other or with the axial and twist terms.
    EXPECT_DOUBLE_EQ(get(e.data(), 12, 4, 4), 9.0e3 / L);
    EXPECT_DOUBLE_EQ(get(e.data(), 12, 4, 10), -9.0e3 / L);
    EXPECT_EQ(get(e.data(), 12, 2, 3), 0.0);
    EXPECT_EQ(get(e.data(), 12, 6, 11), 0.0);
    EXPECT_EQ(get(e.data(), 12, 4, 2), 0.0);
  }
}

class LinearPileModel : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();  // too large for the stack
    WorkArrays& a = ctx_->arrays;
    ASSERT_TRUE(a.equiv.node_read.allocate(kRowSlots, kMaxNodes));
    for (auto& t : a.equiv.top_read) ASSERT_TRUE(t.allocate(kRowSlots));
    ASSERT_TRUE(a.nodes.coordinate.allocate(kRowSlots, kMaxNodes));
    PileRow& r = a.row;
    for (auto* t : {&r.head_spring_z, &r.head_spring_y, &r.head_level}) ASSERT_TRUE(t->allocate(kRowSlots));
    for (auto* t : {&r.connection_z, &r.connection_y, &r.pile_property}) ASSERT_TRUE(t->allocate(kRowSlots));
    for (auto* t : {&r.head_x, &r.head_y, &r.head_z, &r.head_lateral, &r.angle1, &r.angle2, &r.angle3,
                    &r.batter_angle, &r.pile_count})
      ASSERT_TRUE(t->allocate(kRowSlots));
    ctx_->sections.type_count = 1;
    ctx_->timers.processors_available = 4;
    ctx_->case_control.threads = 3;
    for (int row = 1; row <= kRowSlots; ++row) {
      r.pile_property(row) = 1;
      r.head_level(row) = 5.0;  // the section lookups measure from the head level
      r.angle2(row) = std::acos(-1.0) / 2.0;  // vertical
      r.pile_count(row) = 1.0;
    }
  }

  // Row 1: n increments over `length`, EIz and EIy linear from head to tip, a subgrade modulus k (force per
  // length per length) lumped on the nodes by tributary length, pile-top values P, ka, kt, heads fixed.
  void pile(int n, double length, double eiz_top, double eiz_tip, double eiy_top, double eiy_tip, double k) {
    PileTypeSections& t = ctx_->sections.type(1);
    t.length = length;
    t.increments = n;
    t.sections = 1;
    t.top(1) = 0.0;
    t.bottom(1) = length;
    t.EIz.top(1) = eiz_top;
    t.EIz.bottom(1) = eiz_tip;
    t.EIy.top(1) = eiy_top;
    t.EIy.bottom(1) = eiy_tip;
    const double h = length / n;
    WorkArrays& a = ctx_->arrays;
    for (int r = 1; r <= kRowSlots; ++r) {
      for (int j = 1; j <= n + 1; ++j) {
        a.nodes.coordinate(r, j) = 5.0 + h * (j - 1);
        a.equiv.node_read(r, j) = k * ((j == 1 || j == n + 1) ? h / 2.0 : h);
      }
      a.equiv.top_read[0](r) = 400.0;
      a.equiv.top_read[1](r) = kKa;
      a.equiv.top_read[2](r) = kKt;
    }
    head(2, 0.0, 2, 0.0);
  }
  void head(int code_z, double spring_z, int code_y, double spring_y) {
    PileRow& r = ctx_->arrays.row;
    r.connection_z(1) = code_z;
    r.head_spring_z(1) = spring_z;
    r.connection_y(1) = code_y;
    r.head_spring_y(1) = spring_y;
  }

  static constexpr double kKa = 2.0e5, kKt = 3.0e4;
  std::unique_ptr<RunContext> ctx_;
};

// Closed-form head stiffness of a long beam on an elastic foundation, for a rotational spring kr between head
// and cap (kr < 0: none, the head fixed; kr = 0: free to rotate).
struct Head {
  double hh, hm, mm;
};
Head closed_form(double ei, double k, double kr) {
  const double b = std::pow(k / (4.0 * ei), 0.25);
  const Head fixed{4.0 * ei * b * b * b, 2.0 * ei * b * b, 2.0 * ei * b};
  if (kr < 0.0) return fixed;
  const double d = fixed.mm + kr;
  return {fixed.hh - fixed.hm * fixed.hm / d, fixed.hm * kr / d, fixed.mm * kr / d};
}

TEST_F(LinearPileModel, LongPileMatchesTheClosedFormForEveryHead) {
  const double eiz = 1.0e6, eiy = 4.0e5, k = 100.0;
  pile(200, 120.0, eiz, eiz, eiy, eiy, k);
  const double spring = 2.0 * eiz * std::pow(k / (4.0 * eiz), 0.25);  // as stiff as the pile's own rotation
  struct Case {
    int code_z;
    double spring_z;
    int code_y;
    double spring_y;
    double kr_z, kr_y;  // the closed form's spring of each plane
  };
  const Case cases[] = {
      {2, 0.0, 2, 0.0, -1.0, -1.0},       // both fixed
      {1, 0.0, 2, 0.0, 0.0, -1.0},        // pinned in the v-plane only
      {2, 0.0, 3, 0.0, -1.0, 0.0},        // a zero spring is a pin
      {3, spring, 1, 7.0, spring, 0.0},   // restrained; a pin ignores its spring
      {3, 1.0e12, 3, 0.5 * spring, -1.0, 0.5 * spring},
  };
  for (const Case& c : cases) {
    head(c.code_z, c.spring_z, c.code_y, c.spring_y);
    Matrix6 kp;
    PILEKH(*ctx_, 1, 0, kp);
    const double* K = kp.data();
    const Head z = closed_form(eiz, k, c.kr_z), y = closed_form(eiy, k, c.kr_y);
    SCOPED_TRACE(testing::Message() << "codes " << c.code_z << ' ' << c.code_y);
    EXPECT_NEAR(get(K, 6, 2, 2), z.hh, 2e-3 * z.hh);
    EXPECT_NEAR(get(K, 6, 2, 6), z.hm, 2e-3 * std::abs(z.hm) + 1e-9);
    EXPECT_NEAR(get(K, 6, 6, 6), z.mm, 2e-3 * z.mm + 1e-9);
    EXPECT_NEAR(get(K, 6, 3, 3), y.hh, 2e-3 * y.hh);
    EXPECT_NEAR(get(K, 6, 3, 5), -y.hm, 2e-3 * std::abs(y.hm) + 1e-9);
    EXPECT_NEAR(get(K, 6, 5, 5), y.mm, 2e-3 * y.mm + 1e-9);
    EXPECT_EQ(get(K, 6, 1, 1), kKa);
    EXPECT_EQ(get(K, 6, 4, 4), kKt);
    for (int i = 1; i <= 6; ++i) {
      for (int j = 1; j <= 6; ++j) {
        EXPECT_NEAR(get(K, 6, i, j), get(K, 6, j, i), 1e-10 * (std::abs(get(K, 6, i, j)) + 1.0)) << i << ' ' << j;
        const bool z_plane = (i == 2 || i == 6) && (j == 2 || j == 6);
        const bool y_plane = (i == 3 || i == 5) && (j == 3 || j == 5);
        if (!z_plane && !y_plane && i != j) {
          EXPECT_EQ(get(K, 6, i, j), 0.0) << i << ' ' << j;
        }
      }
    }
    // A released rotation keeps nothing in its row and column.
    if (c.kr_z == 0.0) {
      EXPECT_EQ(get(K, 6, 6, 6), 0.0);
    }
    if (c.kr_y == 0.0) {
      EXPECT_EQ(get(K, 6, 5, 5), 0.0);
    }
  }
}

// The plane model is the v-plane of the spatial one, for a pile whose stiffness varies along it, a short mesh and
// the axial force's terms in the elements.
TEST_F(LinearPileModel, PlaneModelIsTheSpatialModelsFirstPlane) {
  pile(7, 14.0, 8.0e5, 2.0e5, 5.0e5, 5.0e5, 60.0);
  for (int flag : {0, 1}) {
    for (int code : {1, 2, 3}) {
      head(code, 3.0e5, 2, 0.0);
      Matrix6 k3;
      Matrix3 k2;
      PILEKH(*ctx_, 1, flag, k3);
      PILSTF(*ctx_, 1, flag, k2);
      const int map[3] = {1, 2, 6};
      for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j)
          EXPECT_NEAR(get(k2.data(), 3, i, j), get(k3.data(), 6, map[i - 1], map[j - 1]),
                      1e-11 * std::abs(get(k2.data(), 3, i, j)) + 1e-9)
              << flag << ' ' << code << ' ' << i << ' ' << j;
      }
    }
  }
  // The compression of the pile top softens the lateral stiffness.
  Matrix6 elastic, loaded;
  PILEKH(*ctx_, 1, 0, elastic);
  PILEKH(*ctx_, 1, 1, loaded);
  EXPECT_LT(get(loaded.data(), 6, 2, 2), get(elastic.data(), 6, 2, 2));
  EXPECT_LT(get(loaded.data(), 6, 3, 3), get(elastic.data(), 6, 3, 3));
}

// A pile without bending stiffness or springs meets a zero pivot in every element: the chain gives nothing, and
// the released heads keep zeros, never NaN.
TEST_F(LinearPileModel, ZeroPivotsLeaveOnlyThePileTopTerms) {
  pile(4, 8.0, 0.0, 0.0, 0.0, 0.0, 0.0);
  head(1, 0.0, 3, 0.0);
  Matrix6 k3;
  PILEKH(*ctx_, 1, 0, k3);
  Matrix3 k2;
  PILSTF(*ctx_, 1, 0, k2);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      const double want = i == 1 && j == 1 ? kKa : i == 4 && j == 4 ? kKt : 0.0;
      EXPECT_EQ(get(k3.data(), 6, i, j), want) << i << ' ' << j;
      if (i <= 3 && j <= 3) {
        EXPECT_EQ(get(k2.data(), 3, i, j), i == 1 && j == 1 ? kKa : 0.0) << i << ' ' << j;
      }
    }
  }
}

// Identical vertical piles with fixed heads at the level of the origin: the lateral and rotational terms add up,
// and the axial stiffness of each pile resists the cap's rotation with its lever arm.
TEST_F(LinearPileModel, GroupOfVerticalPilesAtTheOrigin) {
  pile(20, 30.0, 6.0e5, 6.0e5, 2.0e5, 2.0e5, 80.0);
  Matrix6 kp;
  PILEKH(*ctx_, 1, 1, kp);
  const double* P = kp.data();
  const double y[4] = {-2.0, 2.0, -2.0, 3.0}, z[4] = {-1.5, -1.5, 1.5, 2.5};
  ctx_->options.pile_rows = 4;
  double yy = 0.0, zz = 0.0;
  for (int r = 1; r <= 4; ++r) {
    ctx_->arrays.row.head_y(r) = y[r - 1];
    ctx_->arrays.row.head_z(r) = z[r - 1];
    yy += y[r - 1] * y[r - 1];
    zz += z[r - 1] * z[r - 1];
  }
  Matrix6 K;
  linear_group_stiffness(*ctx_, 1, K);
  const double* G = K.data();
  const double tol = 1e-9 * get(P, 6, 2, 2);
  EXPECT_NEAR(get(G, 6, 1, 1), 4.0 * kKa, 1e-9 * kKa);
  EXPECT_NEAR(get(G, 6, 2, 2), 4.0 * get(P, 6, 2, 2), tol);
  EXPECT_NEAR(get(G, 6, 3, 3), 4.0 * get(P, 6, 3, 3), tol);
  EXPECT_NEAR(get(G, 6, 2, 6), 4.0 * get(P, 6, 2, 6), tol);
  EXPECT_NEAR(get(G, 6, 5, 5), kKa * zz + 4.0 * get(P, 6, 5, 5), 1e-9 * kKa * zz);
  EXPECT_NEAR(get(G, 6, 6, 6), kKa * yy + 4.0 * get(P, 6, 6, 6), 1e-9 * kKa * yy);
  // Twisting the cap moves each head across Y by its z and across Z by its y.
  const double twist = 4.0 * kKt + zz * get(P, 6, 2, 2) + yy * get(P, 6, 3, 3);
  EXPECT_NEAR(get(G, 6, 4, 4), twist, 1e-9 * twist);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) EXPECT_NEAR(get(G, 6, i, j), get(G, 6, j, i), 1e-9 * kKa * yy) << i << ' ' << j;
  }
  // One thread adds the same rows in the same order.
  ctx_->case_control.threads = 1;
  Matrix6 one;
  linear_group_stiffness(*ctx_, 1, one);
  EXPECT_EQ(one, K);
  ctx_->case_control.threads = 3;

  // The plane model: rows of several piles, heads at a lateral offset; the lateral terms are the piles'.
  ctx_->options.dimension = 2;
  const double piles[4] = {3.0, 2.0, 2.0, 1.0};
  double m = 0.0, my2 = 0.0;
  for (int r = 1; r <= 4; ++r) {
    ctx_->arrays.row.pile_count(r) = piles[r - 1];
    ctx_->arrays.row.head_lateral(r) = y[r - 1];
    m += piles[r - 1];
    my2 += piles[r - 1] * y[r - 1] * y[r - 1];
  }
  Matrix6 K2;
  linear_group_stiffness(*ctx_, 1, K2);
  const double* H = K2.data();
  EXPECT_NEAR(get(H, 6, 1, 1), m * kKa, 1e-9 * kKa);
  EXPECT_NEAR(get(H, 6, 2, 2), m * get(P, 6, 2, 2), tol);
  EXPECT_NEAR(get(H, 6, 3, 3), my2 * kKa + m * get(P, 6, 6, 6), 1e-9 * kKa * my2);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      if (i > 3 || j > 3) {
        EXPECT_EQ(get(H, 6, i, j), 0.0) << i << ' ' << j;
      }
    }
  }
}

// The inputs of the linear models on the diagnostic file: the pile line, the pile-top stiffnesses (with the
// torsional one in three dimensions), one lumped spring per node from the head.
TEST_F(LinearPileModel, DiagnosticBlockOfARow) {
  pile(2, 4.0, 1.0, 1.0, 1.0, 1.0, 1.25);
  ctx_->arrays.equiv.node_read(2, 2) = 1250.125;
  test::TempDir dir;
  const std::string path = (dir / "diagnostic.txt").string();
  ASSERT_EQ(ctx_->files.open(kDiagnosticFile, path), 0);
  write_linear_pile_inputs(*ctx_, 2);
  ctx_->options.dimension = 2;
  write_linear_pile_inputs(*ctx_, 2);
  ctx_->files.close(kDiagnosticFile);
  const std::string block_tail =
      "   1.2500000000000000     \n"
      "   1250.1250000000000     \n"
      "   1.2500000000000000     \n";
  EXPECT_EQ(test::read_file(path),
            "     PILE=    2     NNODES=    3\n"
            "   200000.00000000000        30000.000000000000     \n" +
                block_tail +
                "     PILE=    2     NNODES=    3\n"
                "   200000.00000000000     \n" +
                block_tail);
}

// The records of the group stiffness of the plane model: two rows without bending stiffness or springs, so only
// their pile-top axial stiffnesses act, at lateral offsets -2 and +2.
TEST_F(LinearPileModel, GroupStiffnessRecords) {
  pile(1, 4.0, 0.0, 0.0, 0.0, 0.0, 0.0);
  ctx_->options.dimension = 2;
  ctx_->options.pile_rows = 2;
  for (int r = 1; r <= 2; ++r) {
    ctx_->arrays.equiv.top_read[1](r) = 2000.0;
    ctx_->arrays.row.head_lateral(r) = r == 1 ? -2.0 : 2.0;
  }
  test::TempDir dir;
  const std::string diagnostic = (dir / "diagnostic.txt").string(), cap = (dir / "cap.txt").string();
  ASSERT_EQ(ctx_->files.open(kDiagnosticFile, diagnostic), 0);
  ASSERT_EQ(ctx_->files.open(kCapStiffnessFile, cap), 0);
  Matrix6 K;
  group_stiffness_files(*ctx_, 0, K);
  ctx_->files.close(kDiagnosticFile);
  ctx_->files.close(kCapStiffnessFile);

  const std::string zero = "   0.0000000000000000     \n";
  std::string want = "     NPILES=    2\n";
  for (const char* r : {"1", "2"}) {
    want += std::string("     PILE=    ") + r + "     NNODES=    2\n";
    want += "   2000.0000000000000     \n" + zero + zero;
  }
  EXPECT_EQ(test::read_file(diagnostic), want);

  const std::string z = "            0.00000";
  EXPECT_EQ(test::read_file(cap), "     * EQV. STIFFNESS MATRIX AT ORIGIN *\n"
                                  "                 4000.00" + z + z + " \n"
                                  "     " + z + z + z + " \n"
                                  "     " + z + z + "            16000.0 \n");
}

// The report of the group stiffness after a search: the same two rows, English units with forces in kips.
TEST_F(LinearPileModel, GroupStiffnessReport) {
  pile(1, 4.0, 0.0, 0.0, 0.0, 0.0, 0.0);
  RunContext& c = *ctx_;
  c.options.dimension = 2;
  c.options.pile_rows = 2;
  c.options.unit_system = 1;
  c.options.force_unit_flag = 1;
  c.labels.length_internal_short = "IN";
  for (int r = 1; r <= 2; ++r) {
    c.arrays.equiv.top_read[1](r) = 2000.0;
    c.arrays.row.head_lateral(r) = r == 1 ? -2.0 : 2.0;
  }
  c.case_control.stiffness(1) = 1.0;  // search mode
  c.case_control.stiffness(2) = 2.0;  // lateral displacement
  c.target.target = 0.25;
  c.target.computed = 0.25;
  test::TempDir dir;
  const int channels[5] = {kResultsFile, kSummaryFile, kDetailedResultsFile, kDiagnosticFile, kCapStiffnessFile};
  for (int ch : channels) ASSERT_EQ(c.files.open(ch, (dir / std::to_string(ch)).string()), 0);
  const double load[6] = {1500.0, 2500.0, -3000.0, 9.0, 9.0, 9.0}, disp[6] = {0.5, 0.25, 0.125, 9.0, 9.0, 9.0};
  Matrix6 K;
  CAPTSTF(c, 0, 0, 7, 1.0, load, disp, K);
  for (int ch : channels) c.files.close(ch);
  auto file = [&](int ch) { return test::read_file((dir / std::to_string(ch)).string()); };

  const std::string vectors =
      "   LOAD        1.50000        2.50000       -3.00000 \n"
      "   DISP        0.50000        0.25000        0.12500 \n";
  const std::string matrix =
      "    DOF          1              2              3 \n"
      "      1        4.00000        0.00000        0.00000 \n"
      "      2        0.00000        0.00000        0.00000 \n"
      "      3        0.00000        0.00000        16.0000 \n";
  const std::string target = "       DISPLACEMENT Y,  TARGET =      0.25000 IN , COMPUTED =      0.25000 IN \n";
  EXPECT_EQ(file(kResultsFile), target + vectors + "\n          * EQUIVALENT STIFFNESS MATRIX AT ORIGIN * \n" + matrix);
  EXPECT_EQ(file(kSummaryFile), "\n       N:    7  FACTOR :    1.0000 \n" + target + vectors +
                                    "\n          * EQV. STIFFNESS MATRIX AT ORIGIN * \n" + matrix);
  EXPECT_EQ(file(kDetailedResultsFile),
            "        1   N:    7  FACTOR :    1.0000 \n"
            "       * EQUIVALENT CONCENTRATED LOAD AT ORIGIN * \n"
            "               1500.00000             2500.00000            -3000.00000      \n"
            "       * DISPLACEMENT OF PILE CAP AT ORIGIN * \n"
            "               0.50000000             0.25000000             0.12500000      \n"
            "                      4000.00000            0.00000000            16000.0000     \n"
            "         1            4000.00000            0.00000000            0.00000000     \n"
            "         2            0.00000000            0.00000000            0.00000000     \n"
            "         3            0.00000000            0.00000000            16000.0000     \n");
}

}  // namespace linear_pile_test
}  // namespace
}  // namespace quorl
