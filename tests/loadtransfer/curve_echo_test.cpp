// TABLE H and TABLE I of the echo: user curves copied and printed, generated curves printed on EchoFile and
// PlotFile, and no TzCurveFile when no row asks for a generated curve.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "loadtransfer/curve_echo.h"
#include "transfer_fixture.h"

namespace quorl {
namespace {
namespace curve_echo_test {

using test::TransferFixture;

std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

class CurveEcho : public TransferFixture {
 protected:
  // Rows with user curve 1 of two points: (displacement 0, load 0) and (0.5, 1/3).
  void user_curves() {
    for (UserCurveInput* in : {&ctx_->axial_input, &ctx_->torque_input}) {
      in->count = 1;
      in->points(1) = 2;
      in->point(1)(2, 1) = 1.0 / 3.0;
      in->point(1)(2, 2) = 0.5;
    }
    ctx_->options.user_axial_switch = ctx_->options.user_torque_switch = 1;
    row(1);
    ctx_->arrays.row.axial_curve(1) = 1;
    ctx_->arrays.row.torque_curve(1) = 1;
  }
  const std::string points_ = sp(10) + "     0.00000" + sp(9) + "     0.00000" + " \n" + sp(10) + "     0.50000" +
                              sp(9) + "     0.33333" + " \n";
};

TEST_F(CurveEcho, UserAxialCurvesOnlyOpenNoTzFile) {
  user_curves();
  Status s = 0;
  echo_axial_curves(*ctx_, s);
  ASSERT_EQ(s, 0);
  const std::string expected = "\n\n\n     * TABLE H *   AXIAL LOAD VS DISPLACEMENT \n"
                               "\n     USER DEFINED AXIAL LOAD-DISPLACEMENT CURVES\n"
                               "\n       NUM OF CURVES  1\n"
                               "\n        CURVE  1          NUM OF POINTS  2\n\n"
                               "       DISPLACEMENT, IN       AXIAL LOAD,LBS\n" +
                               points_;
  EXPECT_EQ(file(kEchoFile, "echo.txt"), expected);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "tz.txt"));
  EXPECT_EQ(file(kPlotFile, "plot.txt"), "");
  const UserAxialCurves& u = ctx_->transfer_curves.user_axial;
  EXPECT_EQ(u.count, 1);
  EXPECT_EQ(u.points(1), 2);
  EXPECT_EQ(u.force(1, 2), 1.0 / 3.0);
  EXPECT_EQ(u.movement(1, 2), 0.5);
  EXPECT_EQ(ctx_->arrays.row.axial_curve(1), 1);
}

TEST_F(CurveEcho, UserTorqueCurves) {
  user_curves();
  Status s = 0;
  echo_torque_curves(*ctx_, s);
  ASSERT_EQ(s, 0);
  const std::string expected = "\n\n\n     * TABLE I *   TORS. MOM. VS ANGLE ROT. \n"
                               "\n     USER DEFINED TORQUE-ROTATION CURVE\n"
                               "\n       NUM OF CURVES  1\n"
                               "\n        CURVE  1          NUM OF POINTS  2\n\n"
                               "         ROT. ANGLE,Rad.     TORS.MOMEN,LBS-IN\n" +
                               points_;
  EXPECT_EQ(file(kEchoFile, "echo.txt"), expected);
  EXPECT_EQ(ctx_->transfer_curves.user_torque.points(1), 2);
}

// A pile without side friction or tip capacity: the generated curve's loads are all zero.
TEST_F(CurveEcho, GeneratedCurvesOnEchoAndPlotFiles) {
  test::LayerValues soil;
  soil.side = 0.5;  // psi along a pile of some perimeter: the curve carries load
  layer(soil);
  test::TypeValues pile;
  pile.perimeter = 3.0;
  type(pile);
  row(1);
  ctx_->options.generated_axial_rows = 1;
  ctx_->arrays.row_input.gen_axial_rows(1) = 1;
  Status s = 0;
  echo_axial_curves(*ctx_, s);
  ASSERT_EQ(s, 0);
  const std::string echo = file(kEchoFile, "echo.txt");
  const std::string head = "\n\n\n     * TABLE H *   AXIAL LOAD VS DISPLACEMENT \n"
                           "\n     AXIAL LOAD-DISPLACEMENT CURVES GENERATED INTERNALLY \n"
                           "\n       NUM OF CURVES  1\n"
                           "\n        CURVE  1          NUM OF POINTS 19\n\n"
                           "       DISPLACEMENT, IN       AXIAL LOAD,LBS\n";
  ASSERT_EQ(echo.substr(0, head.size()), head);
  const std::string origin = sp(10) + "     0.00000" + sp(9) + "     0.00000" + " \n";
  EXPECT_EQ(echo.find(origin), head.size() + 9 * origin.size());
  EXPECT_EQ(echo.size(), head.size() + 19 * origin.size());

  const std::string plot = file(kPlotFile, "plot.txt");
  const std::string plot_head = "     * AXIAL LOAD-DISPLACEMENT CURVES *\n" + sp(5) + "    1\n" + sp(5) +
                                "    1    1   19\n";
  ASSERT_EQ(plot.substr(0, plot_head.size()), plot_head);
  const std::string plot_origin = sp(10) + "   10" + sp(11) + "     0.00000000" + sp(9) + "     0.00000000" + " \n";
  EXPECT_EQ(plot.find(plot_origin), plot_head.size() + 9 * plot_origin.size());
  EXPECT_EQ(plot.size(), plot_head.size() + 19 * plot_origin.size());
}

// A curve without resistance at any point (an elastic subgrade given its modulus alone: no side friction, no tip
// resistance) leaves the rows that use it without axial stiffness: the echo and the run log name each of them,
// and no other row.
TEST_F(CurveEcho, RowsWhoseGeneratedCurveHasNoResistanceAreNamed) {
  test::LayerValues soil;
  soil.code = 12;
  layer(soil);
  row(1, 1, 0.0, 0.0, 1);
  row(2, 1, 0.0, 0.0, 2);
  row(3, 1, 0.0, 0.0, 1);
  row(4, 1, 0.0, 0.0, 2);
  ctx_->arrays.row.axial_curve(4) = 1;  // a user curve: not generated
  ctx_->options.generated_axial_rows = 2;
  ctx_->arrays.row_input.gen_axial_rows(1) = 1;
  ctx_->arrays.row_input.gen_axial_rows(2) = 2;
  ctx_->options.user_axial_switch = 1;
  ctx_->axial_input.count = 1;
  ctx_->axial_input.points(1) = 2;
  ctx_->axial_input.point(1)(2, 1) = 1.0;
  ctx_->axial_input.point(1)(2, 2) = 0.5;
  Status s = 0;
  echo_axial_curves(*ctx_, s);
  ASSERT_EQ(s, 0);
  const auto warning = [](int row, int curve) {
    return "\n" + sp(29) + "**** WARNING ****\n" + sp(5) + "PILE ROW    " + std::to_string(row) +
           ": ITS GENERATED LOAD-SETTLEMENT CURVE   " + std::to_string(curve) +
           " HAS NO RESISTANCE\n" + sp(5) +
           "AT ANY POINT (NO SIDE FRICTION AND NO TIP RESISTANCE): THE ROW CARRIES NO\n" +
           sp(5) + "AXIAL LOAD, AND A CAP ON SUCH ROWS ALONE HAS NO AXIAL SUPPORT\n";
  };
  const std::string warnings = warning(1, 1) + warning(3, 1) + warning(2, 2);
  const std::string echo = file(kEchoFile, "echo.txt");
  ASSERT_GE(echo.size(), warnings.size());
  EXPECT_EQ(echo.substr(echo.size() - warnings.size()), warnings);
  EXPECT_EQ(file(kRuntimeFile, "runtime.txt"), warnings);
}

}  // namespace curve_echo_test
}  // namespace
}  // namespace quorl
