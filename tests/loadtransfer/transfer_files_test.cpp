// Layouts of the transfer-curve files, for a drilled shaft of one increment without perimeter in cohesionless
// clay: no side friction and no tip capacity, so the head follows the tip and every load is zero.
#include <gtest/gtest.h>

#include <string>

#include "loadtransfer/tzanal.h"
#include "transfer_fixture.h"

namespace quorl {
namespace {
namespace transfer_files_test {

using test::LayerValues;
using test::TransferFixture;
using test::TypeValues;

std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
// A field of width w holding the text right-aligned.
std::string field(int w, const std::string& text) { return sp(w - static_cast<int>(text.size())) + text; }

// The nine tip movements of an English run with a pile 1 in wide, as E15.7 mantissas and exponents.
const char* const kTip[9] = {"0.1000000E-03", "0.1000000E-02", "0.5000000E-02", "0.1000000E-01", "0.5000000E-01",
                             "0.1000000E+00", "0.5000000E+00", "0.1000000E+01", "0.2000000E+01"};

class TransferFiles : public TransferFixture {
 protected:
  void run(int branch) {
    Status s = 0;
    int32_t n = 0;
    CurvePoints q, w;
    TZANAL(*ctx_, 1, branch, 1, 1, s, n, q, w);
    ASSERT_EQ(s, 0);
  }
};

TEST_F(TransferFiles, CompressionBranchWritesItsQwCurveAndPointsAndDistributions) {
  row(1);
  run(1);
  const std::size_t tc_before = file(kTransferCurveFile, "tc.txt").size();
  const std::size_t ad_before = file(kAxialDistributionFile, "ad.txt").size();
  run(2);

  std::string qw = "\n     Q-W CURVE, PILE PROPERTY:  1\n\n" + sp(9) + "Q Value" + sp(12) + "W Value\n" + sp(10) +
                   "(LBS)" + sp(14) + "( IN)\n";
  const char* const w[10] = {"0.0000E+00", "0.5000E-02", "0.1000E-01", "0.1500E-01", "0.2500E-01",
                             "0.3000E-01", "0.4000E-01", "0.5000E-01", "0.7000E-01", "0.1000E+00"};
  for (const char* x : w) qw += field(18, "0.0000E+00") + field(19, x) + "\n";
  std::string points = "\n\n\n" + sp(8) + "TOP  LOAD     TOP MOVEMENT     TIP MOVEMENT" + sp(5) + "TIP  LOAD\n" +
                       sp(11) + "LBS" + sp(13) + " IN" + sp(14) + " IN" + sp(12) + "LBS\n";
  const std::string zero = field(15, "0.0000000E+00");
  for (const char* x : kTip) points += sp(5) + zero + field(15, x) + field(15, x) + zero + "\n";
  EXPECT_EQ(file(kTransferCurveFile, "tc.txt").substr(tc_before), qw + points);

  std::string ad;
  for (const char* x : kTip) {
    ad += "\n" + sp(5) + "  N  " + "  DEPTH " + sp(5) + "AXIAL LOAD" + sp(11) + "MOVEMENT\n" + sp(13) + " IN" +
          sp(12) + "LBS" + sp(16) + " IN\n";
    ad += sp(3) + "    1" + "   120.000" + sp(2) + zero + sp(5) + field(15, x) + "\n";
    ad += sp(3) + "    2" + "     0.000" + sp(2) + zero + sp(5) + field(15, x) + "\n";
  }
  EXPECT_EQ(file(kAxialDistributionFile, "ad.txt").substr(ad_before), ad);
}

TEST_F(TransferFiles, UpliftBranchWritesTheNodeCurvesToTheTzFile) {
  ASSERT_EQ(ctx_->files.open(kTzCurveFile, ctx_->names.TzCurveFile()), 0);
  row(1);
  run(1);
  const std::string tz = file(kTzCurveFile, "tz.txt");
  const std::string title = "\n\n     T-Z CURVES, PILE PROPERTY:  1\n\n";
  ASSERT_EQ(tz.substr(0, title.size()), title);

  std::string curves = sp(10) + "CURVE" + sp(3) + "N. POINTS" + sp(5) + "DEPTH" + sp(11) + "T Value" + sp(9) +
                       "Z Value\n" + sp(32) + "( FT)" + sp(11) + "( PSI )" + sp(10) + "( IN)\n";
  const char* const z[10] = {"0.0000E+00", "0.1000E-02", "0.2000E-02", "0.3000E-02", "0.5000E-02",
                             "0.6000E-02", "0.8000E-02", "0.1200E-01", "0.1600E-01", "0.1000E+00"};
  const char* const depth[2] = {"0.0000E+00", "0.1000E+02"};  // feet
  for (int k = 1; k <= 2; ++k) {
    curves += sp(8) + field(5, std::to_string(k)) + field(11, "10") + field(16, depth[k - 1]) + "\n";
    for (const char* x : z) curves += sp(40) + field(17, "0.0000E+00") + field(16, x) + "\n";
  }
  // Between the title and the curves: the list-directed record of the length and levels, and an empty one.
  const std::size_t heads = tz.find(sp(10) + "CURVE");
  ASSERT_NE(heads, std::string::npos);
  EXPECT_EQ(tz.substr(heads), curves);
  EXPECT_EQ(tz.substr(heads - 2, 2), "\n\n");

  // The uplift branch's points table in TransferCurveFile is negated; its loads are negative zeros or below.
  const std::string tc = file(kTransferCurveFile, "tc.txt");
  EXPECT_NE(tc.find(field(15, std::string("-") + kTip[8]) + field(15, std::string("-") + kTip[8])),
            std::string::npos);
  // Report curves: two at the ground and three in the single layer.
  EXPECT_NE(tc.find(sp(8) + "    5" + field(11, "10")), std::string::npos);
  EXPECT_EQ(tc.find(sp(8) + "    6" + field(11, "10")), std::string::npos);
}


// The report curves of the load-settlement curve in TransferCurveFile: two points at the ground, then 0.1 in below
// the ground, the middle of the layer and 0.1 in above its bottom (240 in). The two ground points keep the curve
// of the soil's maximum side friction (at a depth of 1 in for the driven pile's sand rule); only their maximum is
// then made near zero. Values worked out from the friction rules and the shapes, at four figures.
struct ReportCase {
  const char* name;
  LayerValues soil;
  double bottom_cohesion;
  TypeValues pile;
  const char* const* z;         // movement column, 10 values shared by the five curves
  const char* const (*t)[10];   // resistance column of each of the five curves
};

const char* const kReportDepths[5] = {"0.0000E+00", "0.0000E+00", "0.8333E-02", "0.1000E+02", "0.1999E+02"};

std::string report_block(const ReportCase& c) {
  std::string s = "\n\n     T-Z CURVES, PILE PROPERTY:  1\n\n" + sp(10) + "CURVE" + sp(3) + "N. POINTS" + sp(5) +
                  "DEPTH" + sp(11) + "T Value" + sp(9) + "Z Value\n" + sp(32) + "( FT)" + sp(11) + "( PSI )" +
                  sp(10) + "( IN)\n";
  for (int i = 1; i <= 5; ++i) {
    s += sp(8) + field(5, std::to_string(i)) + field(11, "10") + field(16, kReportDepths[i - 1]) + "\n";
    for (int p = 0; p < 10; ++p) s += sp(40) + field(17, c.t[i - 1][p]) + field(16, c.z[p]) + "\n";
  }
  return s;
}

TEST_F(TransferFiles, ReportCurvesAtTheGroundKeepTheSoilsCurve) {
  ReportCase sand{"driven pile in sand", {}, 0.0, {}, nullptr, nullptr};
  sand.soil.code = 4;
  sand.soil.bottom = 240.0;
  sand.soil.weight = 0.045;   // pci
  sand.soil.friction = 0.6;   // radians: 34.38 degrees for the curve shape
  sand.pile.kind = 1;
  sand.pile.diameter = 24.0;
  const char* const sand_z[10] = {"0.0000E+00", "0.1000E-01", "0.2000E-01", "0.4000E-01", "0.6000E-01",
                                  "0.8000E-01", "0.1200E+00", "0.1600E+00", "0.5000E+00", "0.2500E+01"};
  const char* const sand_t[5][10] = {
      {"0.0000E+00", "0.1986E-01", "0.2007E-01", "0.2017E-01", "0.2021E-01", "0.2023E-01", "0.2024E-01",
       "0.2025E-01", "0.2027E-01", "0.2028E-01"},
      {"0.0000E+00", "0.1986E-01", "0.2007E-01", "0.2017E-01", "0.2021E-01", "0.2023E-01", "0.2024E-01",
       "0.2025E-01", "0.2027E-01", "0.2028E-01"},
      {"0.0000E+00", "0.2024E-02", "0.2026E-02", "0.2027E-02", "0.2027E-02", "0.2027E-02", "0.2028E-02",
       "0.2028E-02", "0.2028E-02", "0.2028E-02"},
      {"0.0000E+00", "0.6948E+00", "0.1081E+01", "0.1497E+01", "0.1718E+01", "0.1854E+01", "0.2014E+01",
       "0.2105E+01", "0.2318E+01", "0.2410E+01"},
      {"0.0000E+00", "0.8103E+00", "0.1389E+01", "0.2161E+01", "0.2653E+01", "0.2993E+01", "0.3433E+01",
       "0.3706E+01", "0.4422E+01", "0.4769E+01"}};

  ReportCase clay{"drilled shaft in clay", {}, 6.0, {}, nullptr, nullptr};
  clay.soil.code = 1;
  clay.soil.bottom = 240.0;
  clay.soil.cohesion = 2.03;  // psi, rising to 6 at the bottom
  clay.pile.kind = 2;
  clay.pile.diameter = 24.0;
  const char* const clay_z[10] = {"0.0000E+00", "0.2400E-01", "0.4800E-01", "0.7200E-01", "0.1200E+00",
                                  "0.1440E+00", "0.1920E+00", "0.2880E+00", "0.3840E+00", "0.2400E+01"};
  const char* const clay_t[5][10] = {
      {"0.0000E+00", "0.5694E+00", "0.8039E+00", "0.1005E+01", "0.1033E+01", "0.1055E+01", "0.1066E+01",
       "0.1033E+01", "0.1005E+01", "0.9323E+00"},
      {"0.0000E+00", "0.5694E+00", "0.8039E+00", "0.1005E+01", "0.1033E+01", "0.1055E+01", "0.1066E+01",
       "0.1033E+01", "0.1005E+01", "0.9323E+00"},
      {"0.0000E+00", "0.5699E+00", "0.8045E+00", "0.1006E+01", "0.1034E+01", "0.1056E+01", "0.1067E+01",
       "0.1034E+01", "0.1006E+01", "0.9330E+00"},
      {"0.0000E+00", "0.1126E+01", "0.1590E+01", "0.1988E+01", "0.2043E+01", "0.2087E+01", "0.2109E+01",
       "0.2043E+01", "0.1988E+01", "0.1844E+01"},
      {"0.0000E+00", "0.1683E+01", "0.2375E+01", "0.2969E+01", "0.3052E+01", "0.3118E+01", "0.3151E+01",
       "0.3052E+01", "0.2969E+01", "0.2755E+01"}};

  sand.z = sand_z;
  sand.t = sand_t;
  clay.z = clay_z;
  clay.t = clay_t;
  for (const ReportCase* c : {&sand, &clay}) {
    SetUp();
    layer(c->soil);
    if (c->bottom_cohesion > 0.0) ctx_->soil_curves.cohesion(2) = c->bottom_cohesion;
    type(c->pile);
    row(1);
    run(1);
    const std::string expected = report_block(*c);
    EXPECT_EQ(file(kTransferCurveFile, "tc.txt").substr(0, expected.size()), expected) << c->name;
  }
}

}  // namespace transfer_files_test
}  // namespace
}  // namespace quorl
