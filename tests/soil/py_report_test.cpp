// The generated p-y curves report: which requests are generated, the block of each request, and the placement
// of the curve node that the generator evaluates, on a test criterion that reports where it was called.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/workarrays.h"
#include "input/labels.h"
#include "soil/py_report.h"
#include "soil/soil_lookup.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace py_report_test {

// Names the layer, node and depth it evaluates, and each deflection it is given.
void naming_criterion(const RunContext& ctx, PyWrites& out, int32_t, int32_t layer, Status& status, int32_t row,
                      int32_t, const PyNodes&) {
  static const Layout kWhere("(5X,'LAYER',I3,' NODES',2I3,' AT',F8.1)");
  static const Layout kPoint("(5X,F8.3)");
  const int32_t first = out.slots.first_node(row, layer), last = out.slots.last_node(row, layer);
  out.log.record(kEchoFile, kWhere, {layer, first, last, ctx.arrays.nodes.depth(row, first)});
  if (status != 0) return;
  const int n = py_point_count(ctx);
  for (int k = 1; k <= n; ++k) {
    out.log.record(kEchoFile, kPoint, {ctx.py.requested_points == 0 ? 0.0 : py_listed_deflection(ctx, k)});
  }
}

PyCriteria naming_criteria() {
  PyCriteria c;
  c.by_code.fill(naming_criterion);
  return c;
}

// English units (inches). Row 1: head 120 (10 ft), ground 240 below it (surface at 30 ft), pile 600 (50 ft),
// tip at 720 (60 ft). Layers 0-480 soft clay (code 1), 480-960 sand (code 4).
class PyReport : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    RunContext& c = *ctx_;
    Status s = 0;
    ALLOCA(c, s);
    ASSERT_EQ(s, 0);
    c.options.unit_system = 1;
    UNITS(c.labels, 1, 0);
    c.sections.type_count = 1;
    c.sections.type(1).length = 600.0;
    c.sections.type(1).increments = 10;
    c.options.pile_rows = 2;
    for (int r = 1; r <= 2; ++r) {
      c.arrays.row.pile_property(r) = 1;
      c.arrays.row.head_level(r) = 120.0;
      c.arrays.row.ground(r) = 240.0;
    }
    layers({1, 4});
    c.options.curve_report_option = 1;
    ASSERT_EQ(c.files.open(kEchoFile, (dir_ / "echo.txt").string()), 0);
    ASSERT_EQ(c.files.open(kPlotFile, (dir_ / "plot.txt").string()), 0);
  }
  void layers(std::array<int32_t, 2> codes, double gap = 0.0) {
    RunContext& c = *ctx_;
    c.options.soil_layers = 2;
    c.soil_curves.layers = 0;  // the report sets the working count
    c.soil_curves.code(1) = codes[0];
    c.soil_curves.code(2) = codes[1];
    c.soil_curves.top(1) = 0.0;
    c.soil_curves.bottom(1) = 480.0;
    c.soil_curves.top(2) = 480.0 + gap;
    c.soil_curves.bottom(2) = 960.0;
  }
  void request(int32_t row, double depth, int32_t points = 0) {
    PyPrintRequests& q = ctx_->py_requests;
    PyPrintRequest& r = q.request(++q.count);
    r.row = row;
    r.depth = depth;
    r.points = points;
    for (int k = 1; k <= points; ++k) r.deflection(k) = 0.25 * k;
  }
  Status run(Status status = 0) {
    PYPRNT(*ctx_, status, naming_criteria());
    return status;
  }
  std::string echo() {
    ctx_->files.flush(kEchoFile);
    return test::read_file(dir_ / "echo.txt");
  }
  std::string plot() {
    ctx_->files.flush(kPlotFile);
    return test::read_file(dir_ / "plot.txt");
  }

  std::unique_ptr<RunContext> ctx_;
  test::TempDir dir_;
};

const std::string kNine(9, ' ');
std::string echo_head(const char* count) {
  return "\n\n     * GENERATED P-Y CURVES *\n\n     NUMBER OF CURVES  :" + std::string(count) + "\n";
}
std::string plot_head(const char* count) { return "     * GENERATED P-Y CURVES *\n     " + std::string(count) + "\n"; }
// The two lines every block starts with, and the row line of most.
std::string curve_no(const char* k) { return "\n\n" + kNine + "CURVE NUMBER              =" + k + "\n"; }
std::string row_no(const char* r) { return "\n" + kNine + "PILE GROUP NUMBER         =" + r + "\n"; }
// The refusal line of a depth, with the two blanks (or five, for the soil-bottom and user-layer blocks) of its
// layout before the F10.2 field.
std::string not_generated(const char* depth, const char* blanks = "  ") {
  return "\n" + kNine + "CURVE NOT GENERATED SINCE REQUIRED DEPTH," + blanks + depth + " FT,\n";
}

TEST_F(PyReport, WithoutRequestsOnlyTheHeadsAreWritten) {
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(echo(), echo_head("    0"));
  EXPECT_EQ(plot(), plot_head("    0"));
  EXPECT_EQ(ctx_->soil_curves.layers, 2);
  EXPECT_EQ(ctx_->case_control.curve_at_depth, 1);
}

TEST_F(PyReport, ClassificationByGroundTipCapAndPileTop) {
  struct Case {
    const char* name;
    int32_t cap_option;
    double ground;  // below the head level 120
    std::vector<double> depths;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      // Ground surface at 360: at it refused, just below accepted; the tip at 720 accepted, below it refused.
      {"ground and tip", 0, 240.0, {360.0, 360.5, 720.0, 720.5}, {3, 0, 0, 4}},
      // Above the ground and the pile top at once: the later rule wins.
      {"pile top", 0, 240.0, {120.0, 60.0, 121.0}, {6, 6, 3}},
      // Cap 1 of thickness 96 over a head 120 below the ground surface (ground 0): the cap spans 24 to 120.
      {"cap option 1", 1, -120.0, {24.0, 23.0, 60.0, 120.0, 90.0, 121.0}, {5, 5, 1, 2, 2, 0}},
      {"cap option 2", 2, -120.0, {60.0, 120.0, 24.0}, {1, 1, 5}},
      {"cap option 3", 3, -120.0, {120.0, 60.0}, {1, 1}},
  };
  for (const Case& cs : cases) {
    RunContext& c = *ctx_;
    c.py_requests.count = 0;
    c.cap.cap_option = cs.cap_option;
    c.cap.thickness = 96.0;
    c.arrays.row.ground(1) = cs.ground;
    for (double z : cs.depths) request(1, z);
    const Array1<int32_t, kMaxPyRequests> st = classify_py_requests(c);
    for (std::size_t k = 0; k < cs.depths.size(); ++k)
      EXPECT_EQ(st(static_cast<int>(k) + 1), cs.expected[k]) << cs.name << " depth " << cs.depths[k];
  }
}

TEST_F(PyReport, AcceptedCurvesArePlacedAndNamedByTheirLayer) {
  // At 40 ft (480), the boundary of the two layers: the sand below is evaluated and named. At 35 ft in the
  // clay with 2 listed deflections; at 61 ft refused below the tip.
  request(2, 480.0);
  request(1, 420.0, 2);
  request(1, 732.0);
  EXPECT_EQ(run(), 0);
  std::string own;  // the criterion's own 17 points: no listed deflection, printed as zeros
  for (int k = 0; k < 17; ++k) own += "        0.000\n";
  EXPECT_EQ(echo(), echo_head("    3") +
                        curve_no("    1") + row_no("    2") + "\n" + kNine + "DEPTH BELOW ORIGIN        =     40.00 FT\n\n" +
                        kNine + "NUMBER OF POINTS ON CURVE =   17\n" +
                        "\n" + kNine + "P-Y CURVE COMPUTED USING SAND CRITERIA\n" +
                        "     LAYER  2 NODES  1  1 AT   480.0\n" + own +
                        curve_no("    2") + row_no("    1") + "\n" + kNine + "DEPTH BELOW ORIGIN        =     35.00 FT\n\n" +
                        kNine + "NUMBER OF POINTS ON CURVE =    2\n" +
                        "\n" + kNine + "P-Y CURVE COMPUTED USING SOFT CLAY CRITERIA\n" +
                        "     LAYER  1 NODES  1  1 AT   420.0\n" +
                        "        0.250\n" +
                        "        0.500\n" +
                        curve_no("    3") + row_no("    1") + not_generated("     61.00") + kNine +
                        "IS BELOW TIP OF REQUIRED PILE, " + "     60.00" + " FT\n");
  EXPECT_EQ(plot(), plot_head("    3") + "    1    2   17\n    2    1    2\n    3    1    0\n");
}

TEST_F(PyReport, RefusalsInTheirOrder) {
  struct Case {
    const char* name;
    std::array<int32_t, 2> codes;
    double gap;
    int32_t cap_option, py_set;
    double top1;  // top of layer 1
    double depth;
    std::string block;  // after the curve-number line
  };
  const std::string r1 = row_no("    1");
  const Case cases[] = {
      {"above ground", {1, 4}, 0.0, 0, 0, 0.0, 300.0,
       r1 + not_generated("     25.00") + kNine + "IS ABOVE OR EQUAL TO THE SOIL GROUND FOR REQUIRED PILE,      30.00 FT\n"},
      {"above pile", {1, 4}, 0.0, 0, 0, 0.0, 96.0,
       r1 + not_generated("      8.00") + kNine + "IS ABOVE TOP OF REQUIRED PILE,      10.00 FT\n"},
      {"above cap", {1, 4}, 0.0, 1, 0, 0.0, 24.0,
       r1 + not_generated("      2.00") + kNine + "IS ABOVE TOP OF PILE CAP,       2.00 FT\n"},
      {"p-y set before code 5", {5, 4}, 0.0, 0, 3, 0.0, 400.0,
       r1 + "\n" + kNine + "CURVE NOT GENERATED SINCE A USER DEFINED P-Y CURVE\n" + kNine + "IS SET FOR THIS PILE (  3)\n"},
      {"code 5 layer", {5, 4}, 0.0, 0, 0, 0.0, 400.0,
       r1 + not_generated("     33.33", "     ") + kNine +
           "IS WITHIN LAYER   1, WHICH IS SET AS USER DEFINED P-Y CURVES\n"},
      // At the boundary the layer below decides: a code-5 layer above does not refuse, one below does.
      {"code 5 above the boundary", {5, 4}, 0.0, 0, 0, 0.0, 480.0, ""},
      {"code 5 below the boundary", {1, 5}, 0.0, 0, 0, 0.0, 480.0,
       r1 + not_generated("     40.00", "     ") + kNine +
           "IS WITHIN LAYER   2, WHICH IS SET AS USER DEFINED P-Y CURVES\n"},
      {"soil bottom", {1, 4}, 0.0, 0, 0, 0.0, 960.0, ""},
      // The soil starts below the ground surface (30 ft): a request at its top is refused.
      {"soil top", {1, 4}, 0.0, 0, 0, 420.0, 420.0,
       r1 + not_generated("     35.00") + kNine + "IS ABOVE OR EQUAL TO THE DEFINED SOIL TOP, " + "     35.00" + " FT\n"},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    RunContext& c = *ctx_;
    layers(cs.codes, cs.gap);
    c.soil_curves.top(1) = cs.top1;
    c.py_requests.count = 0;
    c.cap.cap_option = cs.cap_option;
    c.cap.thickness = 96.0;
    c.options.user_py_switch = cs.py_set > 0 ? 1 : 0;
    c.arrays.row.py_set(1) = cs.py_set;
    c.arrays.row.ground(1) = cs.cap_option > 0 ? -120.0 : 240.0;
    if (cs.name == std::string("soil bottom")) c.sections.type(1).length = 900.0;
    request(1, cs.depth);
    c.files.close(kEchoFile);
    ASSERT_EQ(c.files.open(kEchoFile, (dir_ / "echo.txt").string(), {OpenStatus::kReplace}), 0);
    EXPECT_EQ(run(), 0);
    const std::string text = echo();
    const std::string start = echo_head("    1") + curve_no("    1");
    ASSERT_EQ(text.substr(0, start.size()), start);
    const std::string block = text.substr(start.size());
    if (!cs.block.empty()) {
      EXPECT_EQ(block, cs.block);
    } else if (cs.name == std::string("soil bottom")) {
      EXPECT_EQ(block, r1 + not_generated("     80.00", "     ") + kNine + "IS BELOW OR EQUAL TO THE DEFINED SOIL BOTTOM, " +
                           "     80.00" + " FT\n");
    } else {
      EXPECT_NE(block.find("SAND CRITERIA\n     LAYER  2 NODES  1  1 AT   480.0\n"), std::string::npos) << block;
    }
  }
}

TEST_F(PyReport, CapLevelCurveAndItsRefusedTwin) {
  RunContext& c = *ctx_;
  c.cap.cap_option = 1;
  c.cap.thickness = 96.0;
  c.arrays.row.ground(1) = -120.0;  // the surface at 0, the cap from 24 to 120
  request(1, 60.0, 1);
  request(1, 120.0);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(echo(), echo_head("    2") + curve_no("    1") + "\n" + kNine + "AT PILE CAP LEVEL, DEPTH  =      5.00 FT\n\n" +
                        kNine + "NUMBER OF POINTS ON CURVE =    1\n\n" + kNine +
                        "P-Y CURVE COMPUTED USING SOFT CLAY CRITERIA\n     LAYER  1 NODES  1  1 AT    60.0\n" +
                        "        0.250\n" + curve_no("    2") + "\n" + kNine +
                        "AT PILE CAP LEVEL, DEPTH  =     10.00 FT\n\n" + kNine +
                        "CURVE NOT GENERATED SINCE ONLY ONE CURVE \n" + kNine + "AT PILE CAP LEVEL CAN BE PRINTED \n");
  EXPECT_EQ(plot(), plot_head("    2") + "    1    1    1\n    2    1    0\n");
}

TEST_F(PyReport, AGapBetweenLayersGivesTheCurveBelowWithoutALabel) {
  layers({1, 4}, 60.0);  // no soil from 480 to 540
  request(1, 500.0, -1);  // a negative count: the block, and no point
  EXPECT_EQ(run(), 0);
  const std::string text = echo();
  EXPECT_EQ(text.substr(text.find("NUMBER OF POINTS")), "NUMBER OF POINTS ON CURVE =   -1\n     LAYER  2 NODES  1  1 AT   500.0\n");
}

TEST_F(PyReport, PlacementRewritesTheRowsNodeTables) {
  RunContext& c = *ctx_;
  c.soil_curves.layers = 3;
  c.soil_curves.bottom(1) = 100.0;
  c.soil_curves.bottom(2) = 200.0;
  c.soil_curves.bottom(3) = 300.0;
  LayerNodeRange& n = c.arrays.layer_nodes;
  for (int L = 1; L <= 3; ++L) {
    n.first_node(1, L) = 7;
    n.last_node(1, L) = 9;
  }
  c.arrays.nodes.depth(1, 1) = 10.0;
  c.arrays.nodes.depth(1, 2) = 35.0;
  struct Case {
    double z;
    std::array<int32_t, 3> first, last;
  };
  // The last-node entries of the layers above the placed one keep what they held.
  const Case cases[] = {{150.0, {0, 1, 0}, {9, 1, 1}}, {200.0, {0, 0, 1}, {9, 1, 1}}, {20.0, {1, 0, 0}, {1, 1, 1}},
                        {300.0, {0, 0, 0}, {1, 1, 1}}};
  for (const Case& cs : cases) {
    place_curve_node(c, 1, cs.z);
    EXPECT_EQ(c.arrays.nodes.depth(1, 1), cs.z);
    EXPECT_DOUBLE_EQ(c.arrays.nodes.depth(1, 2) - cs.z, 25.0);
    for (int L = 1; L <= 3; ++L) {
      EXPECT_EQ(n.first_node(1, L), cs.first[static_cast<std::size_t>(L - 1)]) << cs.z << " layer " << L;
      EXPECT_EQ(n.last_node(1, L), cs.last[static_cast<std::size_t>(L - 1)]) << cs.z << " layer " << L;
    }
  }
}

TEST_F(PyReport, AFailedCurveLeavesItsStatusAndTheReportGoesOn) {
  request(1, 420.0);
  request(1, 500.0);
  EXPECT_EQ(run(23), 23);
  const std::string text = echo();
  EXPECT_NE(text.find("CURVE NUMBER              =    2"), std::string::npos);
  // The criterion was reached for both and returned at its status test, without points.
  EXPECT_NE(text.find("LAYER  1 NODES  1  1 AT   420.0\n\n"), std::string::npos);
  const std::string last = "\n     LAYER  2 NODES  1  1 AT   500.0\n";
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

// A curve whose depth lies below the soil profile: the run's detail line names the row and the requested depth.
TEST_F(PyReport, ALookupBelowTheProfileNamesTheRowAndTheDepth) {
  PyCriteria c;
  c.by_code.fill([](const RunContext& ctx, PyWrites& out, int32_t, int32_t layer, Status& status, int32_t row,
                    int32_t, const PyNodes&) {
    COHAT(ctx.soil_curves, ctx.arrays.nodes.depth(row, out.slots.first_node(row, layer)), status, out.log);
  });
  SoilCurves& s = ctx_->soil_curves;
  s.points = 2;
  s.depth(1) = 0.0;
  s.depth(2) = 480.0;
  request(1, 420.0);
  request(2, 500.0);
  Status status = 0;
  PYPRNT(*ctx_, status, c);
  EXPECT_EQ(status, status::kBeyondCohesionCurve);
  EXPECT_EQ(ctx_->status_detail,
            "PILE ROW 2, DEPTH 41.66667 (the requested p-y curve): below the deepest point of the soil profile, 40");
}

}  // namespace py_report_test
}  // namespace
}  // namespace quorl
