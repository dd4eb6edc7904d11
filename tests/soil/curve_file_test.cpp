// The curve file: the record forms (text and unformatted), the sum of two half springs, the geometry block and
// the p-y block of a row, on a test criterion whose curve is p = z y (z the depth below the ground surface).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "frame/workarrays.h"
#include "soil/curve_file.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace curve_file_test {

// p = z y at every node of its layer below the ground; its own rule gives the deflections 0.1 k.
void linear_criterion(const RunContext& ctx, PyWrites& out, int32_t, int32_t layer, Status& status, int32_t row,
                      int32_t, const PyNodes&) {
  const double g = py_ground_level(ctx, row);
  for (int32_t k = out.slots.first_node(row, layer); k <= out.slots.last_node(row, layer); ++k) {
    const double z = ctx.arrays.nodes.depth(row, k) - g;
    py_buffer_node(ctx, out, py_curve_kind(ctx.soil_curves.code(layer)), z);
    if (z < kPyBelowGround || status != 0) continue;
    const int n = py_point_count(ctx);
    for (int pt = 1; pt <= n; ++pt) {
      const double y = ctx.py.requested_points == 0 ? 0.1 * pt : py_listed_deflection(ctx, pt);
      py_buffer_point(out, pt, y, z * y);
    }
  }
}

PyCriteria linear_criteria() {
  PyCriteria c;
  c.by_code.fill(linear_criterion);
  return c;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<double> numbers_of(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (std::string item; in >> item;) v.push_back(std::stod(item));
  return v;
}

// A G15.8 field under 1P in its fixed form: the 11 characters given and 4 blanks.
std::string g(const char* eleven) {
  EXPECT_EQ(std::strlen(eleven), 11u) << eleven;
  return std::string(eleven) + "    ";
}
std::string point(const char* i10, const char* x, const char* y) { return std::string(i10) + " " + g(x) + " " + g(y) + "\n"; }

// Row 1 of a pile type 120 long with one section (D 2, A 3, Iz 4, Iy 5, E 6, GJ 7), head at 0, ground 20
// below it; one sand layer from 0 to 1000.
class CurveFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    RunContext& c = *ctx_;
    Status s = 0;
    ALLOCA(c, s);
    ASSERT_EQ(s, 0);
    c.options.unit_system = 1;
    c.options.dimension = 2;
    c.constants.pi = std::numbers::pi;
    PileTypeSections& p = c.sections.type(1);
    c.sections.type_count = 1;
    p.length = 120.0;
    p.increments = 4;
    p.sections = 1;
    p.kind = 1;
    p.top(1) = 0.0;
    p.bottom(1) = 120.0;
    p.top(2) = 144.0;
    const double values[] = {2.0, 3.0, 4.0, 5.0, 6.0, 7.0};
    SectionColumn* columns[] = {&p.diameter, &p.area, &p.Iz, &p.Iy, &p.E, &p.GJ};
    for (int k = 0; k < 6; ++k) columns[k]->top(1) = columns[k]->bottom(1) = values[k];
    c.options.pile_rows = 1;
    c.arrays.row.pile_property(1) = 1;
    c.arrays.row.ground(1) = 20.0;
    c.arrays.reduction.p_y(1) = c.arrays.reduction.y_y(1) = 1.0;
    c.options.soil_layers = 1;
    c.soil_curves.code(1) = 4;
    c.soil_curves.top(1) = 0.0;
    c.soil_curves.bottom(1) = 1000.0;
    c.options.curve_report_option = 1;
    c.py.curve_file = 1;
    ASSERT_EQ(c.files.open(kCurveFile, (dir_ / "curves.txt").string()), 0);
  }
  void list(std::vector<double> y) {
    CurveFileControl& cf = ctx_->curve_file;
    cf.deflection_switch = 1;
    cf.deflection_count = static_cast<int32_t>(y.size());
    for (std::size_t k = 0; k < y.size(); ++k) cf.deflection(static_cast<int>(k) + 1) = y[k];
  }
  Status plot(Status status = 0) {
    PYPLOT(*ctx_, 1, status, linear_criteria());
    return status;
  }
  std::string text() {
    ctx_->files.flush(kCurveFile);
    return test::read_file(dir_ / "curves.txt");
  }

  std::unique_ptr<RunContext> ctx_;
  test::TempDir dir_;
};

// Two segments of 60: mids at 30 and 90, 10 and 70 below the ground. Half springs 30 z y: node 1 the lower half
// 300 y, node 2 the sum 2400 y, the tip node 2's lower half 2100 y.
const std::string kTwoSegmentBlock =
    "         1         3         1\n"
    "         1    0.0000\n"
    "         1         5         4\n" +
    point("         1", " -2.0000000", " -600.00000") + point("         2", "-0.50000000", " -150.00000") +
    point("         3", "  0.0000000", "  0.0000000") + point("         4", " 0.50000000", "  150.00000") +
    point("         5", "  2.0000000", "  600.00000") +
    "         2   60.0000\n"
    "         1         5         4\n" +
    point("         1", " -2.0000000", " -4800.0000") + point("         2", "-0.50000000", " -1200.0000") +
    point("         3", "  0.0000000", "  0.0000000") + point("         4", " 0.50000000", "  1200.0000") +
    point("         5", "  2.0000000", "  4800.0000") +
    "         3  120.0000\n"
    "         1         5         4\n" +
    point("         1", " -2.0000000", " -4200.0000") + point("         2", "-0.50000000", " -1050.0000") +
    point("         3", "  0.0000000", "  0.0000000") + point("         4", " 0.50000000", "  1050.0000") +
    point("         5", "  2.0000000", "  4200.0000");

TEST_F(CurveFile, PyBlockOfTwoSegmentsWithAListOfDeflections) {
  ctx_->curve_file.increments = 2;
  list({0.0, 0.5, 2.0});
  EXPECT_EQ(plot(), 0);
  EXPECT_EQ(text(), kTwoSegmentBlock);
  EXPECT_EQ(ctx_->case_control.curve_at_depth, 1);
  EXPECT_EQ(ctx_->py.requested_points, 3);
  EXPECT_EQ(ctx_->py.request, 1);
}

TEST_F(CurveFile, TheLayoutsAgreeWithFortran) {
  if (!test::gfortran_available()) GTEST_SKIP() << "gfortran is not installed";
  const std::string source = R"(
program p
  implicit none
  integer :: k
  double precision :: y(5) = (/ -2d0, -0.5d0, 0d0, 0.5d0, 2d0 /)
  double precision :: f(3) = (/ 300d0, 2400d0, 2100d0 /)
  integer :: i
  write (*, '(3I10)') 1, 3, 1
  do i = 1, 3
    write (*, '(I10,F10.4)') i, (i - 1) * 60d0
    write (*, '(3I10)') 1, 5, 4
    do k = 1, 5
      write (*, '(1P,I10,2(1X,G15.8))') k, y(k), f(i) * y(k)
    end do
  end do
end program
)";
  EXPECT_EQ(test::run_fortran(dir_.path(), source), kTwoSegmentBlock);
}

TEST_F(CurveFile, NodesAboveTheGroundTheFirstHalfInTheSoilAndTheTip) {
  struct Case {
    std::vector<double> list;
    int n;  // points of each curve
  };
  const Case cases[] = {{{}, 17}, {{0.0, 0.1, 0.3, 0.6, 1.0}, 5}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.n);
    ctx_->curve_file = CurveFileControl{};
    ctx_->curve_file.increments = 4;  // segments of 30: mids at 15, 45, 75, 105
    ctx_->arrays.row.ground(1) = 40.0;  // z of the mids -25, 5, 35, 65
    if (!cs.list.empty()) list(cs.list);
    ctx_->files.close(kCurveFile);
    ASSERT_EQ(ctx_->files.open(kCurveFile, (dir_ / "curves.txt").string(), {OpenStatus::kReplace}), 0);
    EXPECT_EQ(plot(), 0);
    const std::vector<std::string> lines = lines_of(text());
    ASSERT_EQ(lines.size(), 1u + 5u * 2u + 4u * (2u * cs.n - 1u));
    EXPECT_EQ(lines[0], "         1         5         1");
    EXPECT_EQ(lines[1], "         1    0.0000");
    EXPECT_EQ(lines[2], "         0         0         4");  // above the ground: no points
    // Node i's curve: its header, then 2n-1 points numbered from 1, the origin at point n, the positive
    // branch P1..Pn of force factor 15 (z above + z below) y.
    const double factor[] = {15.0 * 5.0, 15.0 * (5.0 + 35.0), 15.0 * (35.0 + 65.0), 15.0 * 65.0};
    std::size_t at = 3;
    for (int i = 2; i <= 5; ++i) {
      EXPECT_EQ(numbers_of(lines[at]), (std::vector<double>{double(i), 30.0 * (i - 1)}));
      EXPECT_EQ(numbers_of(lines[at + 1]), (std::vector<double>{1.0, 2.0 * cs.n - 1.0, 4.0}));
      at += 2;
      for (int k = 1; k <= 2 * cs.n - 1; ++k, ++at) {
        const std::vector<double> v = numbers_of(lines[at]);
        ASSERT_EQ(v.size(), 3u);
        EXPECT_EQ(v[0], k);
        const int p = k < cs.n ? cs.n - k + 1 : k - cs.n + 1;
        const double y = cs.list.empty() ? 0.1 * p : cs.list[static_cast<std::size_t>(p - 1)];
        const double sign = k < cs.n ? -1.0 : 1.0;
        EXPECT_NEAR(v[1], sign * y, 1e-7 * (1.0 + std::fabs(y))) << i << " " << k;
        EXPECT_NEAR(v[2], sign * factor[i - 2] * y, 1e-7 * (1.0 + factor[i - 2] * y)) << i << " " << k;
      }
    }
  }
}

TEST_F(CurveFile, PointsBelowTheSoilKeepClearedCurves) {
  // The soil ends at 50: the mids at 75 and 105 meet no criterion. Their nodes are flagged by the node
  // coordinate; their cleared halves end first (at 0), so even node 3, whose upper half is in the soil, and the
  // tip carry curves of zeros.
  ctx_->soil_curves.bottom(1) = 50.0;
  ctx_->curve_file.increments = 4;
  ctx_->arrays.row.ground(1) = 0.0;
  list({0.0, 1.0});
  EXPECT_EQ(plot(), 0);
  const std::vector<std::string> lines = lines_of(text());
  ASSERT_EQ(lines.size(), 1u + 5u * 2u + 5u * 3u);
  const std::size_t node[] = {1, 6, 11, 16, 21};  // the node records
  const std::vector<double> last[] = {{3, 1, 15.0 * 15.0}, {3, 1, 15.0 * (15.0 + 45.0)}, {3, 0, 0}, {3, 0, 0}, {3, 0, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(numbers_of(lines[node[i] + 1]), (std::vector<double>{1.0, 3.0, 4.0})) << i;
    EXPECT_EQ(numbers_of(lines[node[i] + 4]), last[i]) << i;
  }
}

TEST(HalfSprings, TheHalfThatEndsFirstGivesTheDisplacements) {
  const auto curve = [](std::vector<double> x, std::vector<double> y) {
    SpringCurve c;
    c.points = static_cast<int32_t>(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
      c.x(static_cast<int>(k) + 1) = x[k];
      c.y(static_cast<int>(k) + 1) = y[k];
    }
    return c;
  };
  struct Case {
    const char* name;
    SpringCurve upper, lower;
    std::vector<double> x, y;
  };
  const Case cases[] = {
      {"lower ends first", curve({0, 1, 4}, {0, 10, 40}), curve({0, 1, 2}, {0, 5, 6}), {0, 1, 2}, {0, 15, 26}},
      {"upper ends first", curve({0, 1, 2}, {0, 5, 6}), curve({0, 2, 4}, {0, 20, 40}), {0, 1, 2}, {0, 15, 26}},
      // Equal ends: the lower half's displacements; the upper one is read at them, between its points.
      {"tie", curve({0, 2, 3}, {0, 4, 5}), curve({0, 1, 3}, {0, 1, 3}), {0, 1, 3}, {0, 3, 8}},
      // A cleared half (all zeros) ends first and gives its zeros; the other adds its force at 0.
      {"cleared upper", curve({0, 0, 0}, {0, 0, 0}), curve({0, 1, 2}, {0, 5, 6}), {0, 0, 0}, {0, 0, 0}},
      {"both cleared", curve({0, 0, 0}, {0, 0, 0}), curve({0, 0, 0}, {0, 0, 0}), {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& cs : cases) {
    const SpringCurve sum = add_half_springs(cs.upper, cs.lower);
    ASSERT_EQ(sum.points, static_cast<int32_t>(cs.x.size())) << cs.name;
    for (std::size_t k = 0; k < cs.x.size(); ++k) {
      EXPECT_EQ(sum.x(static_cast<int>(k) + 1), cs.x[k]) << cs.name << " " << k;
      EXPECT_EQ(sum.y(static_cast<int>(k) + 1), cs.y[k]) << cs.name << " " << k;
    }
  }
  // Beyond the last point the last segment goes on.
  EXPECT_EQ(spring_force_at(curve({0, 1, 2}, {0, 5, 6}), 4.0), 8.0);
}

TEST_F(CurveFile, GeometryBlock) {
  RunContext& c = *ctx_;
  c.curve_file.increments = 10;
  c.arrays.row.head_x(1) = c.arrays.row.head_level(1) = 24.0;
  c.arrays.row.head_y(1) = -6.0;
  c.arrays.row.head_z(1) = 9.0;
  struct Case {
    int dimension;
    double angle1, angle2, batter;
    std::vector<std::vector<double>> head;  // G3 to the last cosine record
    std::vector<double> section;
  };
  const double s30 = std::sin(std::numbers::pi / 6.0), c30 = std::cos(std::numbers::pi / 6.0);
  const Case cases[] = {
      // Two dimensions, battered 30 degrees: theta = 60 degrees.
      {2, 0.0, 0.0, std::numbers::pi / 6.0, {{24, -6}, {s30, c30}, {-c30, s30}}, {2, 3, 4, 6}},
      // Three dimensions, vertical: the identity.
      {3, 0.0, std::numbers::pi / 2.0, 0.0, {{24, -6, 9}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {2, 3, 4, 5, 6, 7}},
      // First angle 30 degrees, second 90: a pile turned about the vertical.
      {3, std::numbers::pi / 6.0, std::numbers::pi / 2.0, 0.0, {{24, -6, 9}, {1, 0, 0}, {0, c30, s30}, {0, -s30, c30}},
       {2, 3, 4, 5, 6, 7}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.dimension);
    c.options.dimension = cs.dimension;
    c.arrays.row.angle1(1) = cs.angle1;
    c.arrays.row.angle2(1) = cs.angle2;
    c.arrays.row.batter_angle(1) = cs.batter;
    c.files.close(kCurveFile);
    ASSERT_EQ(c.files.open(kCurveFile, (dir_ / "curves.txt").string(), {OpenStatus::kReplace}), 0);
    PYGEOM(c, 1);
    const std::vector<std::string> lines = lines_of(text());
    ASSERT_EQ(lines.size(), 2u + cs.head.size() + 2u * 10u);
    EXPECT_EQ(lines[0], "         1        10         0");
    EXPECT_EQ(lines[1], std::string(11, ' ') + g("  120.00000"));
    for (std::size_t r = 0; r < cs.head.size(); ++r) {
      const std::vector<double> v = numbers_of(lines[2 + r]);
      ASSERT_EQ(v.size(), cs.head[r].size()) << r;
      for (std::size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(v[k], cs.head[r][k], 1e-7) << r << " " << k;
    }
    for (int i = 1; i <= 10; ++i) {
      const std::size_t at = 2 + cs.head.size() + 2 * static_cast<std::size_t>(i - 1);
      EXPECT_EQ(numbers_of(lines[at]), (std::vector<double>{double(i), 24.0 + 12.0 * (i - 0.5)})) << i;
      EXPECT_EQ(numbers_of(lines[at + 1]), cs.section) << i;
    }
  }
  // The section record's layout: 10 blanks, then each value after a blank.
  const std::vector<std::string> lines = lines_of(text());
  EXPECT_EQ(lines[7], std::string(11, ' ') + g("  2.0000000") + " " + g("  3.0000000") + " " + g("  4.0000000") + " " +
                          g("  5.0000000") + " " + g("  6.0000000") + " " + g("  7.0000000"));
  EXPECT_EQ(lines[6], "         1   30.0000");
}

TEST_F(CurveFile, UnformattedRecordsAreFramedByTheirLength) {
  RunContext& c = *ctx_;
  c.options.curve_file_unformatted = 1;
  c.options.pile_rows = 7;
  c.options.dimension = 3;
  c.options.unit_system = 2;
  curve_file_header(c);
  SpringCurve one;
  one.points = 1;
  PYPLTC(c, one);  // the origin alone: point 1 at (0, 0)
  curve_node_record(c, 4, 2.5);
  const std::string bytes = text();
  ASSERT_EQ(bytes.size(), (4u + 12u + 4u) + (4u + 20u + 4u) + (4u + 12u + 4u));
  const auto i32 = [&](std::size_t at) {
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  const auto f64 = [&](std::size_t at) {
    double v = 0;
    std::memcpy(&v, bytes.data() + at, 8);
    return v;
  };
  EXPECT_EQ(i32(0), 12);
  EXPECT_EQ(i32(4), 7);
  EXPECT_EQ(i32(8), 3);
  EXPECT_EQ(i32(12), 2);
  EXPECT_EQ(i32(16), 12);
  EXPECT_EQ(i32(20), 20);
  EXPECT_EQ(i32(24), 1);
  EXPECT_EQ(f64(28), 0.0);
  EXPECT_EQ(f64(36), 0.0);
  EXPECT_EQ(i32(44), 20);
  EXPECT_EQ(i32(48), 12);
  EXPECT_EQ(i32(52), 4);
  EXPECT_EQ(f64(56), 2.5);
  EXPECT_EQ(i32(64), 12);
}

}  // namespace curve_file_test
}  // namespace
}  // namespace quorl
