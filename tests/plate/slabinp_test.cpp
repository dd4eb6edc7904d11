/*
 * Runs the plate input reader and the checks CHECK1 and CHECK2 on small models and compares the
 * status, the report, log and console text, and the stored arrays with exact expectations. The
 * text fixtures are kModel with pieces replaced; Reader writes one to a temporary directory, reads
 * it in the order the arrays need and collects the outputs in a ReadRun. Two tests fill a
 * PlateAnalysis by hand instead and call a check directly. Status 0 means the model is accepted,
 * 903 that the text ends early or cannot be read, and 999 that its values are refused, after which
 * the records still unread are listed in the report.
 */
#include "plate/slabinp.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "plate/checks.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace slabinp_test {

using test::TempDir;

// Two 4-node elements side by side, 4 by 2, six nodes; a nodal load, a distributed load, a concentrated load and
// two pile points, one of them on the plate's right edge.
const std::string kModel =
    "TWO-ELEMENT TEST PLATE\n"
    "6 2 1 4 2 2 1 0 1 0 1 0 0 0 2 1\n"
    "0.25 0.0 1.0 0.01 20 0.001\n"
    "1 11 1 1 2 5 4\n"
    "2 12 1 2 3 6 5\n"
    "1 101 0.0 0.0\n"
    "2 102 2.0 0.0\n"
    "3 103 4.0 0.0\n"
    "4 104 0.0 2.0\n"
    "5 105 2.0 2.0\n"
    "6 106 4.0 2.0\n"
    "1 1 1 1 0 0 0 0.0 0.0 0.0 0.0 0.0 0.0\n"
    "4 1 1 1 0 0 0 0.0 0.0 0.0 0.0 0.0 0.0\n"
    "1 30000.0 0.2 0.5\n"
    "5 0.0 0.0 -10.0 0.0 0.0 0.0\n"
    "2 0 0 -1.5 0 0 0\n"
    "3.0 1.0 0 0 -100 0 0 0\n"
    "1.0 1.0\n"
    "4.0 1.0\n"
    "END OF PLATE MODEL\n";

// Only the first match is changed, so `from` must be long enough to pin the intended record. A
// missing match fails the test but returns the text unchanged, which keeps the remaining cases
// running.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The model with one edge load record (element, side, freedom, three intensities) after its concentrated load.
std::string with_edge_load(const std::string& record) {
  // Item 13 of the control record counts the edge loads and goes from 0 to 1 here. Without that,
  // the inserted record would be taken for the first pile point, since the pile points follow
  // next.
  const std::string model = replaced(kModel, "6 2 1 4 2 2 1 0 1 0 1 0 0 0 2 1", "6 2 1 4 2 2 1 0 1 0 1 0 1 0 2 1");
  return replaced(model, "3.0 1.0 0 0 -100 0 0 0\n", "3.0 1.0 0 0 -100 0 0 0\n" + record + "\n");
}

struct ReadRun {
  // No fixture expects -1, so a run that never sets its status cannot pass for a result.
  int32_t status = -1;
  std::string report, log, console;
};

// Reads a plate input as the driver does: the head, the arrays, then the rest.
struct Reader {
  // The order of these members matters: they are initialised from top to bottom, so `files` exists
  // when `a` is built on it, and destroyed in reverse, so the directory outlives both.
  TempDir dir;
  FileLayer files;
  PlateAnalysis a{files};
  std::string console;

  ReadRun run(const std::string& input) {
    test::write_file(dir / "plate.pin", input);
    EXPECT_EQ(files.open(kPlateInputFile, (dir / "plate.pin").string(), {OpenStatus::kOld}), 0);
    EXPECT_EQ(files.open(kPlateReportFile, (dir / "plate.prp").string(), {OpenStatus::kReplace}), 0);
    EXPECT_EQ(files.open(kPlateLogFile, (dir / "plate.plg").string(), {OpenStatus::kReplace}), 0);
    a.console_capture = &console;
    ReadRun r;
    // The head supplies the counts that size the arrays, and SLABINP stores into those arrays.
    // When the head fails, its status is returned and neither of the later steps runs.
    r.status = read_plate_head(a);
    if (r.status == 0) {
      EXPECT_TRUE(allocate_plate_model(a.control, a.model));
      r.status = SLABINP(a);
    }
    // The files are closed before they are read back, so that no output is still waiting in a
    // buffer when the texts are compared.
    files.close_all();
    r.report = test::read_file(dir / "plate.prp");
    r.log = test::read_file(dir / "plate.plg");
    r.console = console;
    return r;
  }
};

// `s` must not be longer than `n`: the difference is unsigned and would wrap to a huge count.
std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

// NTYPE, NDOFN, NPROP, NDIME and NSTRE are not in kModel's control record, yet they are echoed;
// NEVAB = 24 is 4 nodes times 6 freedoms. The edge load count, IPILE and TOLER are not echoed, so
// a test that cares about them must look at the control fields.
const std::string kEcho =
    pad("TWO-ELEMENT TEST PLATE", 72) + "\n"
    "\n"
    "\n"
    " NPOIN =   6     NELEM =   2     NVFIX =   2     NCASE =   1     NTYPE =   0     NNODE =   4     NDOFN =   6\n"
    "\n"
    " NMATS =   1     NPROP =   3     NGAUS =   2     NDIME =   2     NSTRE =   8     NEVAB =  24\n"
    "\n"
    " NNLOD =   1     NNSTI =   0     NDLOD =   1     NDSTI =   0     NCLOD =   1     NCSTI =   0 NCTSTI =   2\n"
    "\n"
    "    DT =    0.2500      TINI =    0.0000     TEND  =    1.0000     DTMIN =    0.0100     MAXITER =   20\n";

TEST(SLABINP, SmallModelEchoLocationAndChecks) {
  Reader reader;
  const ReadRun r = reader.run(kModel);
  EXPECT_EQ(r.status, 0);
  const std::string zeros6 = "  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00";
  // Input records refer to nodes and elements by their first number, while the report prints the
  // second one as a label. The nodal load given for node 5 therefore appears under 105, and the
  // distributed load on element 2 under 12. The closing front width is 24 because each element has
  // 4 nodes of 6 freedoms, and nodes 1 and 4 leave the front before element 2 brings in 3 and 6.
  EXPECT_EQ(r.report,
            kEcho +
                "\n"
                "\n"
                " ELEMENT   PROPERTY      NODE NUMBERS\n"
                "      11       1       1       2       5       4\n"
                "      12       1       2       3       6       5\n"
                "\n"
                "\n"
                "   NODAL POINT COORDINATES\n"
                "     NODE          X            Y\n"
                "      101       0.0000       0.0000\n"
                "      102       2.0000       0.0000\n"
                "      103       4.0000       0.0000\n"
                "      104       0.0000       2.0000\n"
                "      105       2.0000       2.0000\n"
                "      106       4.0000       2.0000\n"
                "\n"
                "\n"
                " RESTRAINED NODES\n"
                "    NODF  CODF       FIXED VALUES\n"
                "     101  111000" + zeros6 + "\n"
                "     104  111000" + zeros6 + "\n"
                "\n"
                "\n"
                "  MATERIAL PROPERTIES\n"
                "  NUMBER       YOUNG MODULUS POISSON RATIO   THICKNESS   \n"
                "     1         0.300000E+05  0.200000E+00  0.500000E+00\n"
                "\n"
                "\n"
                " NODAL LOADS\n"
                "    NODE,           VALUES\n"
                "     105    0.00000E+00  0.00000E+00 -0.10000E+02  0.00000E+00  0.00000E+00  0.00000E+00\n"
                "\n"
                "\n"
                " DISTRIBUTED LOADS\n"
                "  ELEMENT           VALUES\n"
                "      12    0.00000E+00  0.00000E+00 -0.15000E+01  0.00000E+00  0.00000E+00  0.00000E+00\n"
                "\n"
                "\n"
                " CONCENTRATED LOADS\n"
                "     X        Y            VALUES\n"
                "     3.0000    1.0000    0.00000E+00  0.00000E+00 -0.10000E+03  0.00000E+00  0.00000E+00  0.00000E+00\n"
                "\n"
                "\n"
                " CONCENTRATED TOTAL STIFFNESSES\n"
                "       X          Y \n"
                "     1.0000    1.0000\n"
                "     4.0000    1.0000\n"
                "\n"
                "\n"
                " MAXIMUM FRONTWIDTH ENCOUNTERED =   24\n");
  EXPECT_EQ(r.log, "");
  EXPECT_EQ(r.console, "");

  const PlateAnalysis& a = reader.a;
  // The front needs only 24, but NFRMAX does not go below 60.
  EXPECT_EQ(a.control.NFRMAX, 60);
  EXPECT_EQ(a.control.IPILE, 1);
  EXPECT_EQ(a.control.TOLER, 0.001);
  EXPECT_EQ(a.model.PlateElemNodes(2, 3), 6);
  EXPECT_EQ(a.model.PlateCoords(6, 1), 4.0);
  EXPECT_EQ(a.model.PlateMaterials(1, 3), 0.5);
  // The target is the element's number in the arrays, 2, and not its printed label 12.
  EXPECT_EQ(a.model.PlateDistributedLoads.target(1), 2);
  // The points, located: the load at the middle of element 2's lower half, the piles in element 1 and on the
  // right edge of element 2.
  EXPECT_EQ(a.model.PlateConcentratedLoads.element(1), 2);
  // Locating a point replaces its plate coordinates by local ones running from -1 to 1. Element 2
  // spans x from 2 to 4 and y from 0 to 2, so the load at (3, 1) becomes (0, 0), and the pile at
  // (4, 1) gets 1 as its first local coordinate.
  EXPECT_NEAR(a.model.PlateConcentratedLoads.point(1, 1), 0.0, 1e-15);
  EXPECT_NEAR(a.model.PlateConcentratedLoads.point(1, 2), 0.0, 1e-15);
  EXPECT_EQ(a.model.PlateConcentratedLoads.values(1, 3), -100.0);
  EXPECT_EQ(a.model.PlatePilePoints.element(1), 1);
  EXPECT_EQ(a.model.PlatePilePoints.element(2), 2);
  EXPECT_NEAR(a.model.PlatePilePoints.point(2, 1), 1.0, 1e-15);
  // The expected value is 1/sqrt(3) rounded to single precision; in double precision it would be
  // 0.5773502691896258. The exact comparison fails if the constant is ever given more digits.
  EXPECT_EQ(a.gauss.PlateGaussPositions(2), 0.5773502588272095);
}

TEST(SLABINP, ValuesBeyondARecordARepeatedNodeAndAPointOutside) {
  Reader reader;
  // Values after the sixteenth item of the control record, and after the sixth of the time record,
  // must be skipped with the rest of their line. If 99 or 7.5 were carried over, the following
  // record would be read out of step.
  std::string input = replaced(kModel, "6 2 1 4 2 2 1 0 1 0 1 0 0 0 2 1\n", "6 2 1 4 2 2 1 0 1 0 1 0 0 0 2 1 99 98\n");
  input = replaced(input, "0.001\n", "0.001 7.5 8\n");
  // This makes seven node records for NPOIN = 6, and the records after them must still land in
  // their own sections.
  input = replaced(input, "2 102 2.0 0.0\n", "2 102 9.0 9.0\n2 102 2.0 0.0\n");  // the later record holds
  input = replaced(input, "4.0 1.0\nEND", "4.5 1.0\nEND");
  const ReadRun r = reader.run(input);
  EXPECT_EQ(r.status, 0) << r.report;
  const PlateAnalysis& a = reader.a;
  EXPECT_EQ(a.control.IPILE, 1);
  EXPECT_EQ(a.control.TOLER, 0.001);
  EXPECT_EQ(a.model.PlateCoords(2, 1), 2.0);
  EXPECT_EQ(a.model.PlateCoords(2, 2), 0.0);
  // Element 0 marks a point that lies in no element. Its coordinates stay as given, 4.5, because
  // there is no element to express them in, and the run still ends with status 0: the point is
  // reported, not refused.
  EXPECT_EQ(a.model.PlatePilePoints.element(2), 0);
  EXPECT_EQ(a.model.PlatePilePoints.point(2, 1), 4.5);
  EXPECT_NE(r.report.find("     4.5000    1.0000\n"
                          " *** CONCENTRATED TOTAL STIFFNESSES, RECORD    2 AT X =    4.5000  Y =    1.0000 LIES IN NO "
                          "ELEMENT\n\n\n MAXIMUM"),
            std::string::npos)
      << r.report;
}

// The diagnoses of the mesh check, one fixture per error number: the lines of the checks, in order.
std::vector<std::string> check_lines(const std::string& report) {
  std::vector<std::string> out;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);)
    if (line.find("DIAGNOSIS") != std::string::npos || line.find("NEVER APPEARS") != std::string::npos)
      out.push_back(line);
  return out;
}

// The second number is how often the error was met, not a node or element number. Widths 3 and 5
// are part of the expected text.
std::string check2(int error, int count) {
  char buf[80];
  std::snprintf(buf, sizeof buf, " *** DIAGNOSIS BY CHECK2, ERROR%3d       ASSOCIATED NUMBER%5d", error, count);
  return buf;
}

// CHECK2 runs once the load and pile records have been read, so only the end line is left to list.
// Each listed record has five blanks in front and is filled to 85 columns.
const std::string kListing =
    "\n"
    "\n"
    " NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS\n"
    "\n" +
    pad("     END OF PLATE MODEL", 85) + "\n";

TEST(CHECK2, OneFixturePerError) {
  // Node 7 is added at (6, 0) but belongs to no element, and both restraints are moved to it.
  // Error 20 then counts 2, one for each restraint record, while error 24 counts the single
  // repetition.
  const std::string seven_nodes =
      replaced(replaced(replaced(replaced(kModel, "6 2 1 4 2 2", "7 2 1 4 2 2"), "6 106 4.0 2.0\n",
                                          "6 106 4.0 2.0\n7 107 6.0 0.0\n"),
                        "1 1 1 1 0 0 0", "7 1 1 1 0 0 0"),
               "4 1 1 1 0 0 0", "7 1 1 1 0 0 0");
  // Some counts need working out. Error 13 counts pairs: two nodes at one point give 1, three give
  // 3, and -0.0 equals 0.0. A node number of 0 is error 15, one of -4 is error 16. An element slot
  // never filled has material 0 and four nodes 0, hence error 14 once and error 15 four times;
  // nodes 1 and 4 then appear in no element, hence error 18 twice, and both are restrained, hence
  // error 20 twice. Restraining a node twice is refused even when the two records fix different
  // freedoms.
  struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {"two nodes at one point", replaced(kModel, "6 106 4.0 2.0", "6 106 4.0 -0.0"), {check2(13, 1)}},
      {"three nodes at one point",
       replaced(replaced(kModel, "6 106 4.0 2.0", "6 106 4.0 0.0"), "5 105 2.0 2.0", "5 105 4.0 0.0"),
       {check2(13, 3)}},
      {"material outside", replaced(kModel, "2 12 1 2 3 6 5", "2 12 2 2 3 6 5"), {check2(14, 1)}},
      {"node 0", replaced(kModel, "2 12 1 2 3 6 5", "2 12 1 2 3 0 5"),
       {" CHECK WHY NODE   6 NEVER APPEARS", check2(15, 1), check2(18, 1), check2(19, 1)}},
      {"node above NPOIN", replaced(kModel, "2 12 1 2 3 6 5", "2 12 1 2 3 -4 5"),
       {" CHECK WHY NODE   6 NEVER APPEARS", check2(16, 1), check2(18, 1), check2(19, 1)}},
      {"node twice in an element", replaced(kModel, "2 12 1 2 3 6 5", "2 12 1 2 3 3 5"),
       {" CHECK WHY NODE   6 NEVER APPEARS", check2(17, 1), check2(18, 1), check2(19, 1)}},
      {"node in no element, restrained twice", seven_nodes,
       {" CHECK WHY NODE   7 NEVER APPEARS", check2(18, 1), check2(19, 1), check2(20, 2), check2(24, 1)}},
      {"element given twice: the later record holds, slot 1 stays empty",
       replaced(kModel, "1 11 1 1 2 5 4", "2 99 1 2 3 6 5"),
       {" CHECK WHY NODE   1 NEVER APPEARS", " CHECK WHY NODE   4 NEVER APPEARS", check2(14, 1), check2(15, 4),
        check2(18, 2), check2(19, 1), check2(20, 2)}},
      {"restraint of a node outside", replaced(kModel, "4 1 1 1 0 0 0", "9 1 1 1 0 0 0"), {check2(22, 1)}},
      {"restraint of nothing", replaced(kModel, "4 1 1 1 0 0 0", "4 0 0 0 0 0 0"), {check2(23, 1)}},
      {"node restrained twice", replaced(kModel, "4 1 1 1 0 0 0", "1 0 0 0 1 1 1"), {check2(24, 1)}},
      {"thickness 0", replaced(kModel, "1 30000.0 0.2 0.5", "1 30000.0 0.2 0.0"), {check2(25, 1)}},
      {"Poisson's ratio 1", replaced(kModel, "1 30000.0 0.2 0.5", "1 30000.0 1.0 0.5"), {check2(25, 1)}},
      {"Young's modulus below 0", replaced(kModel, "1 30000.0 0.2 0.5", "1 -3.0 -0.2 0.5"), {check2(25, 1)}},
  };
  // A fresh Reader for each case keeps control values, arrays and console text of one model out of
  // the next.
  for (const Case& c : cases) {
    Reader reader;
    const ReadRun r = reader.run(c.input);
    EXPECT_EQ(r.status, 999) << c.what;
    EXPECT_EQ(check_lines(r.report), c.lines) << c.what;
    EXPECT_TRUE(r.report.ends_with(kListing)) << c.what << "\n" << r.report;
    EXPECT_EQ(r.log, "") << c.what;
    EXPECT_EQ(r.console, "") << c.what;
  }
}

// The front of a mesh of 4-node elements taken column by column, nx columns of elements, ny elements high: a
// node is in the front from its first element to its last. A strip (ny = 1) holds four nodes, 24 freedoms; a
// mesh 9 elements high holds the 10 nodes of one column and the next two of the following one, 72 freedoms.
TEST(CHECK2, FrontWidth) {
  for (auto [nx, ny, widest] : {std::array<int, 3>{7, 1, 24}, std::array<int, 3>{20, 9, 72}}) {
    FileLayer files;
    TempDir dir;
    files.open(kPlateReportFile, (dir / "r").string());
    PlateAnalysis a(files);
    a.control.NNODE = 4;
    a.control.NELEM = nx * ny;
    a.control.NPOIN = (nx + 1) * (ny + 1);
    a.control.NMATS = 1;
    // No input is read here, so the counts are set by hand, and the fixed fields are filled in
    // before the arrays are allocated from the control values.
    set_fixed_fields(a.control);
    ASSERT_TRUE(allocate_plate_model(a.control, a.model));
    // CHECK2 refuses a thickness of 0 with error 25, so the modulus (1) and the thickness (3) get
    // values that pass.
    a.model.PlateMaterials(1, 1) = 1.0;
    a.model.PlateMaterials(1, 3) = 1.0;
    // Nodes are numbered along the rows, from 1: with nx = 20, node(1, 0) is 2 and node(0, 1) is
    // 22. Elements are numbered up the columns, and it is their order that sets the front width.
    auto node = [columns = nx + 1](int i, int j) { return j * columns + i + 1; };
    int e = 0;
    for (int i = 0; i < nx; ++i) {
      for (int j = 0; j < ny; ++j) {
        ++e;
        const int n[4] = {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)};
        for (int k = 0; k < 4; ++k) a.model.PlateElemNodes(e, k + 1) = n[k];
        a.model.PlateElemMaterial(e) = 1;
      }
    }
    for (int i = 0; i <= nx; ++i) {
      for (int j = 0; j <= ny; ++j) {
        // Each node needs a point of its own, or error 13 would refuse the mesh.
        a.model.PlateCoords(node(i, j), 1) = i;
        a.model.PlateCoords(node(i, j), 2) = j;
      }
    }
    EXPECT_EQ(CHECK2(a), 0);
    files.close_all();
    char line[64];
    std::snprintf(line, sizeof line, "\n\n MAXIMUM FRONTWIDTH ENCOUNTERED =%5d\n", widest);
    EXPECT_EQ(test::read_file(dir / "r"), line);
    // A front wider than 60 gets one more than it needs: 72 gives 73, while 24 stays at 60.
    EXPECT_EQ(a.control.NFRMAX, widest > 60 ? widest + 1 : 60);
    EXPECT_EQ(a.model.PlateElemNodes(1, 1), 1);  // the node lists as they were
  }
}

TEST(CHECK1, ControlValues) {
  struct Case {
    const char* what;
    std::string input;
    // The first six control items are NPOIN, NELEM, NMATS, NNODE, NGAUS and NVFIX. One bad value
    // can break two rules: NPOIN = -5 is error 1, and also error 3 because 2 restraints are more
    // than -5 nodes. Nine nodes are error 2 because 2 elements of 4 nodes can name only 8.
    std::vector<int> errors;
  } cases[] = {
      {"no nodes, restraints or materials", replaced(kModel, "6 2 1 4 2 2", "0 2 0 4 2 0"), {1, 8}},
      {"negative node count", replaced(kModel, "6 2 1 4 2 2", "-5 2 1 4 2 2"), {1, 3}},
      {"too few element nodes", replaced(kModel, "6 2 1 4 2 2", "9 2 1 4 2 2"), {2}},
      {"6 nodes per element", replaced(kModel, "6 2 1 4 2 2", "6 2 1 6 2 2"), {6}},
      {"3 nodes per element", replaced(kModel, "6 2 1 4 2 2", "6 2 1 3 2 2"), {6}},
      {"10 nodes per element", replaced(kModel, "6 2 1 4 2 2", "6 2 1 10 2 2"), {6}},
      {"more materials than elements", replaced(kModel, "6 2 1 4 2 2", "6 2 3 4 2 2"), {8}},
      {"4 Gauss points", replaced(kModel, "6 2 1 4 2 2", "6 2 1 4 4 2"), {10}},
      {"more restraints than nodes", replaced(kModel, "6 2 1 4 2 2", "6 2 1 4 2 7"), {3}},
  };
  for (const Case& c : cases) {
    Reader reader;
    const ReadRun r = reader.run(c.input);
    EXPECT_EQ(r.status, 999) << c.what;
    std::string lines;
    for (int e : c.errors) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "\n\n *** DIAGNOSIS BY CHECK1, ERROR%3d\n", e);
      lines += buf;
    }
    EXPECT_EQ(r.log, lines) << c.what;
    EXPECT_EQ(r.console, lines) << c.what;
    // The report: the echo of the control values, the diagnoses, then every record after the time record.
    const std::size_t echo_end = r.report.find("MAXITER =   20\n");
    ASSERT_NE(echo_end, std::string::npos) << c.what;
    std::string listing = "\n\n NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS\n\n";
    std::istringstream in(c.input);
    std::string line;
    // The title, control and time records have already been read when CHECK1 refuses the model, so
    // the listing starts at the fourth line.
    for (int k = 0; k < 3; ++k) std::getline(in, line);
    while (std::getline(in, line)) listing += pad("     " + line, 85) + "\n";
    // 15 is the length of "MAXITER =   20" with its line end, so the comparison starts right after
    // the echo.
    EXPECT_EQ(r.report.substr(echo_end + 15), lines + listing) << c.what;
  }
}

TEST(CHECK1, FixedValuesOutOfRange) {
  FileLayer files;
  TempDir dir;
  files.open(kPlateReportFile, (dir / "r").string());
  PlateAnalysis a(files);
  std::string console;
  a.console_capture = &console;
  // These counts are consistent, one element of 4 nodes for 4 points, so that only the six fields
  // below are out of range. Their errors 4, 5, 7, 9, 11 and 12 complete the numbers 1 to 12
  // together with those of the ControlValues test.
  a.control.NPOIN = 4;
  a.control.NELEM = 1;
  a.control.NMATS = 1;
  a.control.NNODE = 4;
  a.control.NGAUS = 2;
  a.control.NCASE = 0;
  a.control.NTYPE = -1;
  a.control.NDOFN = 7;
  a.control.NPROP = 2;
  a.control.NDIME = 0;
  a.control.NSTRE = 9;
  EXPECT_EQ(CHECK1(a), 999);
  std::string expected;
  for (int e : {4, 5, 7, 9, 11, 12}) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "\n\n *** DIAGNOSIS BY CHECK1, ERROR%3d\n", e);
    expected += buf;
  }
  EXPECT_EQ(console, expected);
  // These differ from the values the reader sets itself (NDOFN 6, NPROP 3, NDIME 2, NSTRE 8) and
  // still pass: CHECK1 tests ranges, not one fixed set.
  a.control.NTYPE = 2;
  a.control.NCASE = 1;
  a.control.NDOFN = 2;
  a.control.NPROP = 5;
  a.control.NDIME = 3;
  a.control.NSTRE = 2;
  // The capture string still holds the first call's diagnoses and must be emptied before the
  // second call is judged.
  console.clear();
  EXPECT_EQ(CHECK1(a), 0);
  EXPECT_EQ(console, "");
}

TEST(SLABINP, FileFaults) {
  struct Case {
    const char* what;
    std::string input;
    int32_t status;
    std::string line;  // the diagnosis, after two empty lines
    bool listing;
    // Enough of the record's beginning to make its first match in the input the refused record
    // itself.
    std::string record = "";  // the refused record
  } cases[] = {
      {"cut in the restraints", kModel.substr(0, kModel.find("4 1 1 1")), 903,
       " *** DIAGNOSIS BY SLABINP, RESTRAINED NODES: after line 12: expected an integer for item 1, found the end of "
       "the file",
       false},
      {"cut inside a record", kModel.substr(0, kModel.find(" 0.0 0.0 0.0 0.0 0.0 0.0\n4")), 903,
       " *** DIAGNOSIS BY SLABINP, RESTRAINED NODES: after line 12: expected a real for item 8, found the end of the "
       "file",
       false},
      {"unreadable modulus", replaced(kModel, "1 30000.0 0.2", "1 3OOOO.0 0.2"), 903,
       " *** DIAGNOSIS BY SLABINP, MATERIAL PROPERTIES: line 14: expected a real for item 2, found '3OOOO.0'", false},
      {"no control record", "TITLE ONLY\n", 903,
       " *** DIAGNOSIS BY SLABINP, CONTROL RECORD: after line 1: expected an integer for item 1, found the end of the "
       "file",
       false},
      {"element number above NELEM", replaced(kModel, "2 12 1 2 3 6 5", "3 12 1 2 3 6 5"), 999,
       " *** DIAGNOSIS BY SLABINP, ELEMENT RECORDS: ELEMENT NUMBER       3 OUTSIDE 1 TO       2", true,
       "3 12 1 2 3 6 5"},
      {"node number 0", replaced(kModel, "3 103 4.0 0.0", "0 103 4.0 0.0"), 999,
       " *** DIAGNOSIS BY SLABINP, NODE RECORDS: NODE NUMBER       0 OUTSIDE 1 TO       6", true, "0 103 4.0"},
      {"material number 2", replaced(kModel, "1 30000.0 0.2 0.5", "2 30000.0 0.2 0.5"), 999,
       " *** DIAGNOSIS BY SLABINP, MATERIAL PROPERTIES: MATERIAL NUMBER       2 OUTSIDE 1 TO       1", true,
       "2 30000.0"},
      // An edge load on side 5 would take a corner past the element's, on freedom 7 the next node's freedom.
      {"edge load on side 5", with_edge_load("1 5 3 1.0 1.0 0.0"), 999,
       " *** DIAGNOSIS BY SLABINP, EDGE LOADS: SIDE NUMBER       5 OUTSIDE 1 TO       4", true, "1 5 3 1.0"},
      {"edge load on freedom 7", with_edge_load("2 1 7 1.0 1.0 0.0"), 999,
       " *** DIAGNOSIS BY SLABINP, EDGE LOADS: DEGREE OF FREEDOM NUMBER       7 OUTSIDE 1 TO       6", true,
       "2 1 7 1.0"},
  };
  for (const Case& c : cases) {
    Reader reader;
    const ReadRun r = reader.run(c.input);
    EXPECT_EQ(r.status, c.status) << c.what;
    const std::string diagnosis = "\n\n" + c.line + "\n";
    const std::size_t at = r.report.find(diagnosis);
    // The position is needed for the substr below, so a missing diagnosis ends the test here.
    ASSERT_NE(at, std::string::npos) << c.what << "\n" << r.report;
    const std::string rest = r.report.substr(at + diagnosis.size());
    if (c.listing) {
      // Every line after the refused record.
      const std::size_t record = c.input.find('\n', c.input.find(c.record));
      // The refused record has been consumed and is not listed again. For the edge load on side 5
      // the listing holds the two pile points and the end line.
      std::istringstream in(c.input.substr(record + 1));
      std::string listing = "\n\n NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS\n\n";
      for (std::string line; std::getline(in, line);) listing += pad("     " + line, 85) + "\n";
      EXPECT_EQ(rest, listing) << c.what;
    } else {
      EXPECT_EQ(rest, "") << c.what;
    }
  }
  // The last side and the last freedom pass.
  Reader reader;
  EXPECT_EQ(reader.run(with_edge_load("1 4 6 1.0 1.0 0.0")).status, 0);
}

}  // namespace slabinp_test
}  // namespace
}  // namespace quorl
