// The echo of the input curves (p-y report requests, input p-y curves, moment-curvature sets, depth factors,
// soil movement) and the working tables it fills: the input p-y curves and the moment-curvature sets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "frame/channels.h"
#include "input/echo_input_curves.h"
#include "input/labels.h"
#include "input/pile_types.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace echo_input_curves_test {

std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
// Right-aligns the digits in a field of w columns: r(8, "12") is six blanks and then 12. The
// digits must not be longer than w, since a negative count becomes a huge size_t in sp and
// std::string throws.
std::string r(int w, const std::string& digits) { return sp(w - static_cast<int>(digits.size())) + digits; }
// A row of a points table: the point number, then values 9 blanks apart.
std::string point_row(int k, std::initializer_list<std::string> values) {
  // The eleven blanks stand before the first value, so only the later values get the nine blanks
  // in front. The first value ends in column 10 + 5 + 11 + 12 = 38 and the second in column 38 + 9
  // + 12 = 59.
  std::string s = sp(10) + r(5, std::to_string(k)) + sp(11);
  bool first = true;
  for (const std::string& v : values) {
    s += (first ? "" : sp(9)) + r(12, v);
    first = false;
  }
  return s + " \n";
}

// A run context in English units with EchoFile (and MomentCurvatureFile when given) in a scratch folder.
class Echo {
 public:
  // The unit system and the force flag go both into the options and into UNITS, so that the labels
  // in the echo agree with the units its numbers are converted to.
  explicit Echo(int dimension, int force_unit_flag = 0) : ctx_(std::make_unique<RunContext>()) {
    ctx_->options.unit_system = 1;
    ctx_->options.dimension = dimension;
    ctx_->options.force_unit_flag = force_unit_flag;
    UNITS(ctx_->labels, 1, force_unit_flag);
    // The tests fill the moment-curvature input by index before a step runs, so its storage has to
    // exist from here on. EXPECT is used because a fatal ASSERT returns from the function, which a
    // constructor does not allow.
    EXPECT_TRUE(ctx_->moment_input.allocate());
  }
  RunContext& ctx() { return *ctx_; }
  RunOptions& options() { return ctx_->options; }
  // Call this before run: the echo of the moment-curvature sets copies its text from this channel,
  // which stays open until the context is destroyed.
  void moment_curvature_file(const std::string& text) {
    test::write_file(dir_ / "mc.txt", text);
    ctx_->files.open(kMomentCurvatureFile, (dir_ / "mc.txt").string());
  }
  // Runs one echo step on a newly opened file and returns what it wrote. Tests call it several
  // times on one context and compare with the text of the last step alone, so each opening has to
  // start the file afresh, while the tables in the context carry over.
  std::string run(const std::function<void(RunContext&, Status&)>& step) {
    const auto path = dir_ / "echo.txt";
    ctx_->files.open(kEchoFile, path.string());
    Status s = 0;
    step(*ctx_, s);
    EXPECT_EQ(s, 0);
    // The channel is closed before the file is read back, so that text still held in its buffer is
    // on disk.
    ctx_->files.close(kEchoFile);
    return test::read_file(path);
  }

 private:
  // Members are destroyed in reverse order of declaration, so the context and its channels go
  // before the scratch folder that holds their files.
  test::TempDir dir_;
  std::unique_ptr<RunContext> ctx_;
};

TEST(PyRequestsEcho, HeadingByTheOptionAndOneRowPerRequest) {
  Echo e(2);
  PyPrintRequests& q = e.ctx().py_requests;
  EXPECT_EQ(e.run(echo_py_requests), "");  // report option 0
  e.options().curve_report_option = 1;
  const std::string heading = "\n\n     * DATA TO PRINT GENERATED P-Y CURVES *\n";
  // With the option on and no requests yet, the heading stands alone; the count line and the
  // column titles appear only once there are requests.
  EXPECT_EQ(e.run(echo_py_requests), heading);
  q.count = 2;
  q.request(1).row = 3;
  q.request(1).depth = 120.0;  // inches
  q.request(2).row = 12;
  q.request(2).depth = 6.0;
  // Depths are stored in inches and printed in feet: 120 / 12 gives 10.0000 and 6 / 12 gives
  // 0.50000. The curve number is the position of the request, not its row.
  const std::string expected = heading + "\n      NUMBER OF CURVES TO PRINT :     2\n" +
                               "\n       CURVE NUMBER     PILE GROUP         DEPTH (FT)   \n" +
                               sp(5) + r(8, "1") + sp(8) + r(8, "3") + sp(10) + r(14, "10.0000") + " \n" +
                               sp(5) + r(8, "2") + sp(8) + r(8, "12") + sp(10) + r(14, "0.50000") + " \n";
  EXPECT_EQ(e.run(echo_py_requests), expected);
}

TEST(InputPyCurvesEcho, CopiesTheCurvesAndPrintsThem) {
  Echo e(3);
  PyCurveInput& in = e.ctx().py_input;
  in.count = 1;
  in.set(1).curves = 1;
  PyCurve& c = in.set(1).curve(1);
  c.depth = 240.0;
  c.points = 2;
  // Column 1 of a point is p and column 2 is y. Point 1 is left unset, so its expected row shows
  // the zeros the table starts with.
  c.point(2, 1) = 150.5;
  c.point(2, 2) = 0.25;
  // The curve is already filled in here, so the empty echo comes from the switch and not from a
  // lack of data.
  EXPECT_EQ(e.run(echo_input_py_curves), "");  // switch 0
  e.options().user_py_switch = 1;
  const std::string expected = "\n\n\n     * TABLE G *   INPUT P-Y CURVES\n\n       NUM OF SETS :  1\n" +
                               std::string("\n\n       SET  1          NUM OF CURVES  1\n\n") +
                               "\n        CURVE" + r(8, "1") + sp(6) + "DISTANCE FROM ORIGIN (X-COORD.)" + sp(3) +
                               r(10, "20.0000") + " FT\n" + " \n" +
                               sp(12) + "POINT" + sp(13) + "P" + " LBS" + sp(17) + "Y" + " IN\n" +
                               point_row(1, {"0.00000", "0.00000"}) + point_row(2, {"150.500", "0.25000"});
  EXPECT_EQ(e.run(echo_input_py_curves), expected);
  // The working table is indexed by set, curve and point. Its depth stays at 240 inches although
  // the echo shows 20.0000 feet, so the conversion must touch the printed value only.
  const InputPyCurves& py = e.ctx().input_py;
  EXPECT_EQ(py.curves(1), 1);
  EXPECT_EQ(py.depth(1, 1), 240.0);
  EXPECT_EQ(py.points(1, 1), 2);
  EXPECT_EQ(py.p(1, 1, 2), 150.5);
  EXPECT_EQ(py.y(1, 1, 2), 0.25);
}

// A user set s of the input: curve k with the given points (moment, curvature).
void user_set(MomentCurvatureInput& in, int s, std::initializer_list<std::initializer_list<std::array<double, 2>>> curves) {
  // The number of sets is the highest set number used, so sets may be added in any order.
  in.user_sets = std::max(in.user_sets, s);
  MomentCurves& m = in.user;
  for (const auto& curve : curves) {
    // Curves and points are numbered from 1, and the counters are raised as items are added. A
    // second call for the same set therefore appends curves to it and does not replace them.
    const int k = ++m.curves(s);
    for (const auto& pt : curve) {
      const int i = ++m.points(s, k);
      m.moment(s, k, i) = pt[0];
      m.curvature(s, k, i) = pt[1];
    }
  }
}

TEST(MomentCurvatureSets, BilinearCheckOfTheUserSets) {
  struct Case {
    int nonsymmetric;
    std::initializer_list<std::initializer_list<std::array<double, 2>>> curves;
    int bilinear;
  };
  // A symmetric curve counts as bilinear with three points, the first at the origin and the last
  // two of equal moment. A nonsymmetric one needs five points, with the origin in the middle and
  // equal moments in the first pair and in the last pair. One failing curve clears the flag of the
  // whole set, and a set without curves keeps it.
  const Case cases[] = {
      {0, {{{0, 0}, {5, 0.1}, {5, 0.3}}}, 1},
      {0, {{{0.001, 0}, {5, 0.1}, {5, 0.3}}}, 0},
      {0, {{{0, 0.001}, {5, 0.1}, {5, 0.3}}}, 0},
      {0, {{{0, 0}, {5, 0.1}, {5, 0.3}}, {{0, 0}, {5, 0.1}, {5, 0.2}, {5, 0.3}}}, 0},  // second curve of 4 points
      {0, {{{0, 0}, {5, 0.1}, {6, 0.3}}}, 0},
      {0, {}, 1},  // no curves
      {1, {{{-5, -0.3}, {-5, -0.1}, {0, 0}, {4, 0.1}, {4, 0.3}}}, 1},
      {1, {{{-5, -0.3}, {-5, -0.1}, {0, 0}, {4, 0.1}, {4.5, 0.3}}}, 0},
      {1, {{{0, 0}, {5, 0.1}, {5, 0.3}}}, 0},
  };
  for (const Case& c : cases) {
    // Each case needs its own context, because user_set adds to the counts and would otherwise
    // append to the curves of the case before.
    Echo e(2);
    e.options().nonlinear_section_switch = 1;
    e.options().nonsymmetric_switch = c.nonsymmetric;
    user_set(e.ctx().moment_input, 1, c.curves);
    // The echo is run for the tables it fills; its text is not compared here.
    e.run(echo_moment_curvature);
    const MomentCurvatureSets& m = e.ctx().moment_sets;
    ASSERT_EQ(m.set_count, 1);
    EXPECT_EQ(m.bilinear(1), c.bilinear) << c.nonsymmetric << " " << c.curves.size();
    for (int k = 1; k <= m.curves(1); ++k) {
      // A bilinear set takes over the points of its curves unchanged, so the first case gives 3
      // bilinear points. In any other set the bilinear count has to be 0.
      EXPECT_EQ(m.bilinear_points(1, k), c.bilinear ? m.points(1, k) : 0);
      if (c.bilinear) {
        EXPECT_EQ(m.bilinear_moment(1, k, 2), m.moment(1, k, 2));
      }
    }
  }
}

TEST(MomentCurvatureSets, UserSetEcho) {
  Echo e(2, 1);  // forces in kips
  e.options().nonlinear_section_switch = 1;
  MomentCurvatureInput& in = e.ctx().moment_input;
  // The input is in pounds and inches: 2.4e6 / 1000 prints as 2400.00 kip-inches, and the axial
  // load of 50000 as 0.500E+02 kips. Curvatures are not scaled, but 0.002 prints in exponent form
  // while 0.05 does not.
  user_set(in, 1, {{{0, 0}, {2.4e6, 0.002}, {2.4e6, 0.05}}});
  in.user.axial_load(1, 1) = 50000.0;
  const std::string expected =
      "\n\n\n     * TABLE J *   MOMENT CURVATURE SETS    \n" +
      std::string("\n\n       USER DEFINED MOMENT CURVATURE\n\n       NUM OF SETS :  1\n") +
      "\n\n       CURVE SET  1" + sp(10) + "NUM OF CURVES  1\n\n" +
      "\n        CURVE  1" + sp(6) + "        AXIAL LOAD " + sp(3) + " 0.500E+02" + "KIPS\n" +
      "\n" + sp(12) + "POINT" + sp(14) + "MOMENT" + sp(13) + "CURVATURE\n" +
      sp(12) + "     " + sp(13) + "KIPS-IN" + sp(13) + "RADIAN/IN\n" +
      point_row(1, {"0.00000", "0.00000"}) + point_row(2, {"2400.00", "2.00000E-03"}) +
      point_row(3, {"2400.00", "0.0500000"});
  EXPECT_EQ(e.run(echo_moment_curvature), expected);
  EXPECT_EQ(e.ctx().moment_sets.bilinear(1), 1);
  EXPECT_EQ(e.ctx().moment_sets.axial_load(1, 1), 50000.0);  // kept in internal units
}

// Three nonlinear cross sections: 1 (type 1, bilinear), 2 (user-defined EI), 3 (type 4, not bilinear); each
// numbered section has about each axis one curve of 4 points, and characteristic points with the indexes.
class GeneratedSets : public ::testing::TestWithParam<int> {
 protected:
  static void fill(RunContext& ctx, int nonsymmetric) {
    PileTypes& t = ctx.pile_types;
    t.type_count = 1;
    t.input(1).length = 10.0;
    t.input(1).sections = 1;
    t.input(1).bottom(1) = 10.0;
    t.input(1).cross_section(1) = 1;
    t.cross_section_count = 3;
    for (int c : {1, 2, 3}) {
      CrossSection& x = t.cross_sections(c);
      x.CSI(4) = 1;
      // Section 2 gets type 10 and no curves below. It stands between the other two to show that
      // it takes up no set numbers.
      x.NI(1) = c == 1 ? 1 : (c == 2 ? 10 : 4);
      // Only section 1 has NI(36) set, and only its sets are expected to be bilinear.
      x.NI(36) = c == 1 ? 1 : 0;
    }
    MomentCurvatureInput& in = ctx.moment_input;
    user_set(in, 1, {{{0, 0}, {1, 1}, {1, 2}}});
    user_set(in, 2, {{{0, 0}, {1, 1}, {1, 2}}});
    for (int axis : {0, 1}) {
      for (int c : {1, 3}) {
        MomentCurves& m = in.section[static_cast<std::size_t>(axis)];
        MomentCurves& ch = in.characteristic[static_cast<std::size_t>(axis)];
        m.curves(c) = 1;
        ch.curves(c) = 1;
        // Loads and moments carry the section or the axis in their value, so a set copied from the
        // wrong place shows up: section 3 about the second axis has the load 301, section 1 about
        // the first has 100.
        m.axial_load(c, 1) = 100.0 * c + axis;
        m.points(c, 1) = 4;
        ch.points(c, 1) = 4;
        // The breaks are indexes into the characteristic points. Points 2 and 3 have the moments
        // 40 and 60 about the first axis and 41 and 61 about the second.
        ch.break_a(c, 1) = 2;
        ch.break_c(c, 1) = 3;
        ch.point0_moment(c, 1) = nonsymmetric ? -7.0 : 0.0;
        for (int i = 1; i <= 4; ++i) {
          m.moment(c, 1, i) = 10.0 * i + axis;
          m.curvature(c, 1, i) = 0.01 * i;
          ch.moment(c, 1, i) = 20.0 * i + axis;
          ch.curvature(c, 1, i) = 0.02 * i;
        }
      }
    }
  }
};

TEST_P(GeneratedSets, FollowTheUserSetsInTheOrderOfTheSectionNumbers) {
  const int nonsymmetric = GetParam();
  Echo e(3);
  e.options().nonsymmetric_switch = nonsymmetric;
  e.options().nonlinear_section_switch = 1;
  fill(e.ctx(), nonsymmetric);
  Status s = 0;
  // The section tables are built before the echo, and the two have to agree on the numbering: user
  // sets 1 and 2, then 3 and 4 for section 1 and 5 and 6 for section 3, one for each axis.
  build_section_tables(e.ctx(), s);
  e.run(echo_moment_curvature);
  const MomentCurvatureSets& m = e.ctx().moment_sets;
  const CrossSection& x1 = e.ctx().pile_types.cross_sections(1);
  const CrossSection& x3 = e.ctx().pile_types.cross_sections(3);
  // Two user sets and two sections with two axes each make six. ASSERT stops the test here, since
  // the checks below read sets up to number 6.
  ASSERT_EQ(m.set_count, 6);
  EXPECT_EQ(m.user_sets, 2);
  // The set numbers are the section tables' moment-curvature numbers.
  EXPECT_EQ(x1.NI(28), 3);
  EXPECT_EQ(x1.NI(29), 4);
  EXPECT_EQ(x3.NI(28), 5);
  EXPECT_EQ(x3.NI(29), 6);
  EXPECT_EQ(e.ctx().sections.type(1).eiz_index(1), 3);
  EXPECT_EQ(m.axial_load(3, 1), 100.0);
  EXPECT_EQ(m.axial_load(4, 1), 101.0);
  EXPECT_EQ(m.axial_load(6, 1), 301.0);
  // Set 4 is section 1 about the second axis, so its third moment is 10 * 3 + 1 = 31.
  EXPECT_EQ(m.moment(4, 1, 3), 31.0);
  EXPECT_EQ(m.points(5, 1), 4);
  // Section 3 has characteristic points of the same form as section 1, so having them is not
  // enough to make a set bilinear.
  EXPECT_EQ(m.bilinear(5), 0);
  EXPECT_EQ(m.bilinear_points(5, 1), 0);
  for (int set : {3, 4}) {
    const double axis = set - 3.0;
    EXPECT_EQ(m.bilinear(set), 1);
    if (nonsymmetric) {
      // Points 0, A, the origin, C, N of the characteristic points.
      EXPECT_EQ(m.bilinear_points(set, 1), 5);
      // For set 4 the moments are -7, 41, 0, 61 and 81. The first comes from point0_moment, for
      // which fill gives no curvature, hence the 0.0 at the start of phi.
      const double M[] = {-7.0, 40.0 + axis, 0.0, 60.0 + axis, 80.0 + axis};
      const double phi[] = {0.0, 0.04, 0.0, 0.06, 0.08};
      for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(m.bilinear_moment(set, 1, i), M[i - 1]) << set << " " << i;
        EXPECT_EQ(m.bilinear_curvature(set, 1, i), phi[i - 1]) << set << " " << i;
      }
    } else {
      EXPECT_EQ(m.bilinear_points(set, 1), 3);
      // The symmetric form takes the origin, the point at break_a and the last point. The point at
      // break_c, with moment 60 + axis, is left out.
      const double M[] = {0.0, 40.0 + axis, 80.0 + axis};
      const double phi[] = {0.0, 0.04, 0.08};
      for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(m.bilinear_moment(set, 1, i), M[i - 1]) << set << " " << i;
        EXPECT_EQ(m.bilinear_curvature(set, 1, i), phi[i - 1]) << set << " " << i;
      }
    }
  }
}

// Runs the fixture's test once for symmetric (0) and once for nonsymmetric (1) sections; GetParam
// returns the value.
INSTANTIATE_TEST_SUITE_P(NonSymmetricOption, GeneratedSets, ::testing::Values(0, 1));

TEST(MomentCurvatureSets, WithoutTheSwitchTheGeneratedSetsStillFollowAndTheFileTextIsCopied) {
  Echo e(2);
  // Only section 1 is numbered in two dimensions after the two user sets.
  PileTypes& t = e.ctx().pile_types;
  t.type_count = 1;
  t.cross_section_count = 1;
  t.cross_sections(1).CSI(4) = 1;
  t.cross_sections(1).NI(1) = 2;
  MomentCurvatureInput& in = e.ctx().moment_input;
  user_set(in, 1, {{{0, 0}, {1, 1}, {1, 2}}});
  user_set(in, 2, {{{0, 0}, {1, 1}, {1, 2}}});
  // Only the first axis is filled, as a two-dimensional run appends one set for the section: 2
  // user sets + 1 = set 3.
  in.section[0].curves(1) = 1;
  in.section[0].points(1, 1) = 2;
  in.section[0].moment(1, 1, 2) = 9.0;
  // The lines cover the edge cases of the copy: trailing blanks are dropped, leading and inner
  // ones kept, empty and all-blank lines stay as empty lines, and a last line without a line end
  // gets one.
  e.moment_curvature_file("SECTION 1   \n\n   \n  M-PHI  TABLE  ");
  const std::string expected = "\n\n       INTERNALLY GENERATED MOMENT CURVATURE\n\nSECTION 1\n\n\n  M-PHI  TABLE\n";
  EXPECT_EQ(e.run(echo_moment_curvature), expected);
  const MomentCurvatureSets& m = e.ctx().moment_sets;
  EXPECT_EQ(m.user_sets, 2);
  // The user sets still count although their curves are not copied, so the generated set keeps the
  // number 3 that it would have with the switch on.
  EXPECT_EQ(m.set_count, 3);
  EXPECT_EQ(m.curves(1), 0);  // user sets are not copied without the switch
  EXPECT_EQ(m.moment(3, 1, 2), 9.0);
}

TEST(MomentCurvatureSets, NothingAppendedWithoutPileTypesOrNonlinearSections) {
  Echo e(3);
  user_set(e.ctx().moment_input, 1, {{{0, 0}, {1, 1}, {1, 2}}});
  // The channel is open and has text, so the empty echo shows that the copy depends on the pile
  // types and sections and not on the file being there.
  e.moment_curvature_file("NOT COPIED\n");
  EXPECT_EQ(e.run(echo_moment_curvature), "");
  EXPECT_EQ(e.ctx().moment_sets.set_count, 1);
  EXPECT_EQ(e.ctx().moment_sets.user_sets, 1);
}

TEST(DepthFactorsEcho, EachSetPrintsItsOwnPoints) {
  Echo e(2);
  DepthFactorSets& df = e.ctx().depth_factors;
  e.options().depth_factor_switch = 1;
  const std::string heading = "\n\n\n     * TABLE J1 *  REDUCTION FACTORS ALONG DEPTH  \n";
  // With the switch on and no sets, the heading is printed without the line for the number of
  // sets.
  EXPECT_EQ(e.run(echo_depth_factors), heading);
  df.count = 2;
  // The counts differ so that using one count for both sets would show: set 1 would gain rows or
  // set 2 would lose its last two.
  df.points(1) = 3;
  df.points(2) = 5;
  for (int s : {1, 2}) {
    for (int k = 1; k <= df.points(s); ++k) {
      // Depths are 60 inches apart and print as 0, 5, 10, 15 and 20 feet. The two factors differ
      // so that swapped columns would be noticed.
      df.point(s)(k, 1) = 60.0 * (k - 1);
      df.point(s)(k, 2) = 0.5;
      df.point(s)(k, 3) = 1.0;
    }
  }
  auto row = [](const std::string& depth) {
    return sp(11) + r(12, depth) + sp(9) + r(12, "0.50000") + sp(9) + r(12, "1.00000") + " \n";
  };
  const std::string columns = "\n" + sp(12) + "     DEPTH,FT" + sp(10) + "P-FACTOR   " + sp(10) + "Y-FACTOR   \n";
  const std::string expected = heading + "\n       NUM OF SETS :  2\n" +
                               "\n          SET  1" + sp(10) + "NUM OF POINTS  3\n" + columns + row("0.00000") +
                               row("5.00000") + row("10.0000") +
                               "\n          SET  2" + sp(10) + "NUM OF POINTS  5\n" + columns + row("0.00000") +
                               row("5.00000") + row("10.0000") + row("15.0000") + row("20.0000");
  EXPECT_EQ(e.run(echo_depth_factors), expected);
}

TEST(SoilMovementEcho, TwoDimensionalRunsHaveNoZColumn) {
  for (int dimension : {2, 3}) {
    Echo e(dimension);
    SoilMovementTable& sm = e.ctx().soil_movement;
    sm.points = 2;
    // Depth 1 and the second Z movement are left unset and print as zeros. The depth of 240 inches
    // prints as 20 feet, while the movements stay in inches.
    sm.depth(2) = 240.0;
    sm.input_y(1) = 1.0;
    sm.input_y(2) = 0.5;
    // The Z movement is filled in for both dimensions, so the missing column in two dimensions
    // follows from the dimension and not from the data.
    sm.input_z(1) = 0.25;
    EXPECT_EQ(e.run(echo_soil_movement), "");  // switch 0
    e.options().soil_movement_switch = 1;
    std::string expected = "\n\n\n     * TABLE J2 *  SOIL MOVEMENT DATA       \n";
    if (dimension == 3) {
      expected += sp(12) + "POINT" + sp(9) + "DEPTH" + sp(13) + "MOVE Y-DIR" + sp(13) + "MOVE Z-DIR\n" + sp(12) +
                  "     " + sp(11) + "FT" + sp(18) + "IN" + sp(18) + "IN\n" +
                  point_row(1, {"0.00000", "1.00000", "0.25000"}) + point_row(2, {"20.0000", "0.50000", "0.00000"});
    } else {
      expected += sp(12) + "POINT" + sp(9) + "DEPTH" + sp(13) + "MOVE Y-DIR\n" + sp(12) + "     " + sp(11) + "FT" +
                  sp(18) + "IN\n" + point_row(1, {"0.00000", "1.00000"}) + point_row(2, {"20.0000", "0.50000"});
    }
    EXPECT_EQ(e.run(echo_soil_movement), expected) << dimension;
  }
}

}  // namespace echo_input_curves_test
}  // namespace
}  // namespace quorl
