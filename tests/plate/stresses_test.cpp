/*
 * Checks the text that OUTDIS2Q and STRES2Q write for a plate model, and the nodal stress averages
 * that STRES2Q leaves in the solution. The tests on written text build a HandModel, set the step
 * number in its control, call one routine and read the report or step file back from the model's
 * own temporary directory. The last test works in memory instead: STIFF2Q fills the stress records
 * of a meshed 9-node element, a displacement field is imposed, and the averages are compared with
 * the plane stress solution.
 */
#include "plate/stresses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plate/displacement_report.h"
#include "plate/plate_mesh.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace stresses_test {

using test::TempDir;

// One 4-node element (label 7) over [0, 2] x [0, 2], nodes labelled 11 to 14, two Gauss points per direction,
// with stress matrices and displacements chosen so that every resultant is known by hand:
//   points 1..4 at (0.5, 0.5), (0.5, 1.5), (1.5, 0.5), (1.5, 1.5)
//   SIGMA_XX = p, SIGMA_YY = 1, X-MOMENT = -p, Y-MOMENT = 3 at odd points and -3 at even ones,
//   XZ-S,FORCE = 0.1, YZ-S,FORCE = 6 at point 3 and 0 elsewhere; the rest 0.
struct HandModel {
  // The member order matters: files must exist before the analysis is built from it, and since
  // members are destroyed in reverse, the directory outlives the file layer that has files open in
  // it.
  TempDir dir;
  FileLayer files;
  PlateAnalysis a{files};
  std::vector<ElementStressRecord> stress{1};

  // The counts in the control go in before the two allocations, which receive them. The checks are
  // EXPECT because googletest's ASSERT macros cannot be used in a constructor, so a failed
  // allocation or open is recorded but does not stop the set-up.
  HandModel() {
    PlateControl& c = a.control;
    c.NPOIN = 4;
    c.NELEM = 1;
    c.NMATS = 1;
    c.NNODE = 4;
    c.NGAUS = 2;
    set_fixed_fields(c);
    EXPECT_TRUE(allocate_plate_model(c, a.model));
    EXPECT_TRUE(allocate_plate_solution(c, a.solution));
    // The corners run counter-clockwise from the origin, while the Gauss points below run along y
    // first. Nodes 1, 2, 3, 4 are therefore nearest to points 1, 3, 4, 2, a pairing the expected
    // nodal averages depend on.
    const double xy[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    for (int n = 1; n <= 4; ++n) {
      a.model.PlateCoords(n, 1) = xy[n - 1][0];
      a.model.PlateCoords(n, 2) = xy[n - 1][1];
      // Labels differ from node numbers on purpose of the checks: the displacement report shows 1
      // to 4, the step file 11 to 14.
      a.model.PlateNodeLabel(n) = 10 + n;
      a.model.PlateElemNodes(1, n) = n;
    }
    a.model.PlateElemLabel(1) = 7;
    PlateSolution& s = a.solution;
    // Only the nonzero values are set; the zeros in the expected texts count on the allocation
    // leaving the other entries at 0.
    s.ASDIS(1, 1) = 0.001;  // u of node 1
    s.ASDIS(2, 2) = 0.002;  // v of node 2
    s.ASDIS(3, 3) = 0.01;   // w of node 3
    s.ASDIS(4, 4) = 0.003;  // first slope of node 4
    s.ASDIS(1, 6) = 5.0;    // the normal rotation enters no resultant
    s.PlateNodalForces(1, 3) = -12.5;
    ElementStressRecord& r = stress[0];
    const double gp[4][2] = {{0.5, 0.5}, {0.5, 1.5}, {1.5, 0.5}, {1.5, 1.5}};
    // A resultant is a matrix row times the element's nodal values. Membrane columns go two per
    // node (u, v), so v of node 2 is column 4; bending columns go three per node (w, two slopes),
    // so w of node 3 is column 7 and the first slope of node 4 is column 11. At point 3 this gives
    // SIGMA_XX = 3000 x 0.001 = 3 and YZ-S,FORCE = 2000 x 0.003 = 6.
    for (int p = 1; p <= 4; ++p) {
      r.GPXY(1, p) = gp[p - 1][0];
      r.GPXY(2, p) = gp[p - 1][1];
      r.SMEMP(p)(1, 1) = 1000.0 * p;                    // u1
      r.SMEMP(p)(2, 4) = 500.0;                         // v2
      r.SBENP(p)(1, 7) = -100.0 * p;                    // w3
      r.SBENP(p)(2, 11) = p % 2 == 1 ? 1000.0 : -1000.0;  // slope 1 of node 4
      r.SBENP(p)(4, 7) = 10.0;
      r.SBENP(p)(5, 11) = p == 3 ? 2000.0 : 0.0;
    }
    EXPECT_EQ(files.open(kPlateReportFile, (dir / "plate.prp").string(), {OpenStatus::kReplace}), 0);
    EXPECT_EQ(files.open(kPlateStepFile, (dir / "plate.pst").string(), {OpenStatus::kReplace}), 0);
  }
  // Closes the channel before reading the file, so call it after the last write to the report.
  std::string report() {
    files.close(kPlateReportFile);
    return test::read_file(dir / "plate.prp");
  }
  std::string steps() {
    files.close(kPlateStepFile);
    return test::read_file(dir / "plate.pst");
  }
};

TEST(OUTDIS2Q, DisplacementsAndReactionsOfEveryNodeByNodeNumber) {
  HandModel m;
  m.a.control.ISTEP = 3;
  m.a.control.TCUR = 1.0;
  OUTDIS2Q(m.a);
  EXPECT_EQ(m.report(),
            "   STEP =    3   TIME =    1.0000\n"
            "\n"
            "      DISPLACEMENTS\n"
            "\n"
            "      NODE     X-DISP        Y-DISP       Z-DISP        XZ-ROT.       YZ-ROT.       Z-ROT\n"
            "         1  0.100000E-02  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00  0.500000E+01\n"
            "         2  0.000000E+00  0.200000E-02  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00\n"
            "         3  0.000000E+00  0.000000E+00  0.100000E-01  0.000000E+00  0.000000E+00  0.000000E+00\n"
            "         4  0.000000E+00  0.000000E+00  0.000000E+00  0.300000E-02  0.000000E+00  0.000000E+00\n"
            "\n"
            "      REACTIONS\n"
            "\n"
            "      NODE    X-FORCE       Y-FORCE       Z-FORCE      XZ-MOMENT      YZ-MOMENT     Z-MOMENT\n"
            "         1  0.000000E+00  0.000000E+00 -0.125000E+02  0.000000E+00  0.000000E+00  0.000000E+00\n"
            "         2  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00\n"
            "         3  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00\n"
            "         4  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00\n");
}

// The nodal weights are inverse squared distances. From node 1 at (0, 0) the squares are 0.5, 2.5,
// 2.5 and 4.5, hence 2, 0.4, 0.4 and 2/9. Its SXX is (18 x 1 + 3.6 x (2 + 3) + 2 x 4) / 27.2 =
// 1.618.
TEST(STRES2Q, PointResultantsExtremesAndNodalAverages) {
  HandModel m;
  m.a.control.ISTEP = 1;
  STRES2Q(m.a, m.stress);
  const std::string head =
      "  SIGMA_XX    SIGMA_YY    SIGMA_XY   X-MOMENT    Y-MOMENT   XY-MOMENT  XZ-S,FORCE  YZ-S,FORCE\n";
  // Extremes are signed, not by magnitude: the largest X-MOMENT is -1. On a tie the first point is
  // kept, so the Y-MOMENT maximum of 3, reached at points 1 and 3, names point 1, and the minimum
  // of -3 names point 2.
  EXPECT_EQ(m.report(),
            "\n"
            "          STRESSES\n"
            "\n"
            "\n"
            " G,P.  X-COORD.  Y-COORD. " + head +
            "\n"
            "     ELEMENT NO.=    7\n"
            "    1    0.5000    0.5000  0.10000E+01  0.10000E+01  0.00000E+00 -0.10000E+01  0.30000E+01"
            "  0.00000E+00  0.10000E+00  0.00000E+00\n"
            "    2    0.5000    1.5000  0.20000E+01  0.10000E+01  0.00000E+00 -0.20000E+01 -0.30000E+01"
            "  0.00000E+00  0.10000E+00  0.00000E+00\n"
            "    3    1.5000    0.5000  0.30000E+01  0.10000E+01  0.00000E+00 -0.30000E+01  0.30000E+01"
            "  0.00000E+00  0.10000E+00  0.60000E+01\n"
            "    4    1.5000    1.5000  0.40000E+01  0.10000E+01  0.00000E+00 -0.40000E+01 -0.30000E+01"
            "  0.00000E+00  0.10000E+00  0.00000E+00\n"
            "\n"
            "          MAXIMUM STRESSES\n"
            "\n"
            "                          " + head +
            "          STRESS           0.40000E+01  0.10000E+01  0.00000E+00 -0.10000E+01  0.30000E+01"
            "  0.00000E+00  0.10000E+00  0.60000E+01\n"
            "          ELEM.               7           7           7           7           7           7"
            "           7           7\n"
            "          IP                  4           1           1           1           1           1"
            "           1           3\n"
            "\n"
            "          MINIMUM STRESSES\n"
            "\n"
            "                          " + head +
            "          STRESS           0.10000E+01  0.10000E+01  0.00000E+00 -0.40000E+01 -0.30000E+01"
            "  0.00000E+00  0.10000E+00  0.00000E+00\n"
            "          ELEM.               7           7           7           7           7           7"
            "           7           7\n"
            "          IP                  1           1           1           4           2           1"
            "           1           1\n");
  // Each node weighs its own quadrant's point 2, the two beside it 0.4 and the far one 2/9: an average is
  // (18 f_near + 3.6 (f_a + f_b) + 2 f_far) / 27.2.
  EXPECT_EQ(m.steps(),
            "STEP_DATA\n"
            "14\n"
            "UX UY UZ ROTX ROTY ROTZ SXX SYY SXY MOM_X MOM_Y MOM_XY SH_XZ SH_YZ\n"
            "STEP       1\n"
            "   11  0.1000E-02  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.5000E+01  0.1618E+01  0.1000E+01"
            "  0.0000E+00 -0.1618E+01  0.1765E+01  0.0000E+00  0.1000E+00  0.7941E+00\n"
            "   12  0.0000E+00  0.2000E-02  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.2794E+01  0.1000E+01"
            "  0.0000E+00 -0.2794E+01  0.1765E+01  0.0000E+00  0.1000E+00  0.3971E+01\n"
            "   13  0.0000E+00  0.0000E+00  0.1000E-01  0.0000E+00  0.0000E+00  0.0000E+00  0.3382E+01  0.1000E+01"
            "  0.0000E+00 -0.3382E+01 -0.1765E+01  0.0000E+00  0.1000E+00  0.7941E+00\n"
            "   14  0.0000E+00  0.0000E+00  0.0000E+00  0.3000E-02  0.0000E+00  0.0000E+00  0.2206E+01  0.1000E+01"
            "  0.0000E+00 -0.2206E+01 -0.1765E+01  0.0000E+00  0.1000E+00  0.4412E+00\n");
}

TEST(STRES2Q, LaterStepsWriteNoFileHead) {
  HandModel m;
  m.a.control.ISTEP = 2;
  STRES2Q(m.a, m.stress);
  // The compared 13 characters are exactly the step line with its newline. At step 1 the file
  // opens with STEP_DATA and the column names instead.
  EXPECT_EQ(m.steps().substr(0, 13), "STEP       2\n");
}

// A 9-node element with 1 or 3 Gauss points per direction has a point on its centre node: that node takes the
// value of the point instead of an infinite weight. Under u = eps x the membrane stress is E eps / (1 - nu^2)
// everywhere.
TEST(STRES2Q, PointOnTheCentreNodeGivesItsValue) {
  // An odd number of Gauss points per direction puts one at the element centre, at zero distance
  // from the ninth node.
  for (const int ngaus : {1, 3}) {
    SCOPED_TRACE(ngaus);
    FileLayer files;
    PlateAnalysis a(files);
    const double E = 2.0e5, nu = 0.25, eps = 1.0e-3;
    test::PlateMesh mesh(a, 9, 1, 1, 2.0, 3.0, {}, E, nu, 0.1);
    a.control.NGAUS = ngaus;
    // The Gauss table must be refilled for the new order before STIFF2Q forms the stress matrices.
    GAUSS2Q(a.gauss, ngaus);
    mesh.check();
    mesh.clear_forces();
    ASSERT_EQ(STIFF2Q(a, nullptr, mesh.stress), plate_status::kOk);
    // Only u is imposed, so the strain is eps in x and 0 in y. The stresses are then 200 / 0.9375
    // = 213.33 in x and nu times that, 53.33, in y. Being uniform, they survive averaging with
    // finite weights unchanged at every node.
    for (int n = 1; n <= a.control.NPOIN; ++n) a.solution.ASDIS(n, 1) = eps * a.model.PlateCoords(n, 1);
    STRES2Q(a, mesh.stress);
    const double expected = E * eps / (1.0 - nu * nu);
    for (int n = 1; n <= a.control.NPOIN; ++n) {
      // An infinite weight would turn the average into infinity over infinity, a NaN; this stops
      // the test at the first such node and names it.
      ASSERT_TRUE(std::isfinite(a.solution.PlateNodalStress(n, 1))) << n;
      EXPECT_NEAR(a.solution.PlateNodalStress(n, 1), expected, 1e-9 * expected) << n;
      EXPECT_NEAR(a.solution.PlateNodalStress(n, 2), nu * expected, 1e-9 * expected) << n;
    }
  }
}

}  // namespace stresses_test
}  // namespace
}  // namespace quorl
