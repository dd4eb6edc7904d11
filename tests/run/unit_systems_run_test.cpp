// One physical problem, given once in English units and once in SI units (every value converted with the exact
// factors), must give the same results: the engine's fixed tolerances, floors and token sizes are lengths in
// inches, and its fixed stresses and forces are in psi and pounds; an SI run must use them at their value in
// metres, kPa and kN. A two-dimensional group of pipe piles with a generated load-settlement curve and the
// axial-load variation on, in soft clay over stiff clay or sand, with a pile node on the layer boundary, the pile
// heads at the ground, under a vertical and a lateral load.
//
// The single-precision constants (0.0254 as 0.02539999969, the tip movements) stay well within 1e-5.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "loadtransfer/axsolv.h"
#include "loadtransfer/transfer_walk.h"
#include "loadtransfer/unit_resistance.h"
#include "pilegroup/capitr.h"
#include "pilegroup/capitr2d.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace unit_systems_run_test {

using test::RunFolder;

// Exact conversion factors, English input unit to SI input unit.
constexpr double kFoot = 0.3048;                      // ft -> m
constexpr double kInchMm = 25.4;                      // in -> mm
constexpr double kInch = 0.0254;                      // in -> m
constexpr double kPound = 4.4482216152605e-3;         // lb -> kN
constexpr double kPsi = kPound / (kInch * kInch);     // psi -> kPa
constexpr double kPsf = kPsi / 144.0;                 // psf -> kPa
constexpr double kPcf = kPound / (kFoot * kFoot * kFoot);  // pcf -> kN/m3
constexpr double kPci = kPound / (kInch * kInch * kInch);  // pci -> kN/m3

// The input in one unit system: each value is given in English units with its factor to the SI input unit.
class TwinInput {
 public:
  explicit TwinInput(bool si) : si_(si) {}
  // Values of one record, each (English value, factor to SI).
  void record(std::initializer_list<std::pair<double, double>> values) {
    std::string line;
    for (const auto& [v, f] : values) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17g", si_ ? v * f : v);
      line += (line.empty() ? "" : " ") + std::string(buf);
    }
    text_ += line + "\n";
  }
  void line(const std::string& s) { text_ += s + "\n"; }
  const std::string& text() const { return text_; }

 private:
  bool si_;
  std::string text_;
};

// The soil and the piles of one problem.
struct TwinSoil {
  double soft_top, soft_bottom;  // cohesion of the soft clay, psf
  int kind;                      // 1 driven piles, 2 drilled shafts
  int deep_code;                 // 3 stiff clay, 4 sand, 12 elastic subgrade
  double deep_phi;               // friction angle of the sand, degrees
};

// Driven piles; the soft clay's cohesion keeps clear of the adhesion rule's limit of 3.47 psi (500 psf) at every
// node and report point.
constexpr TwinSoil kClearOfLimits = {350.0, 750.0, 1, 3, 0.0};

std::string twin_input(bool si, const TwinSoil& soil = kClearOfLimits) {
  TwinInput in(si);
  const double one = 1.0;
  in.line("DRIVEN PIPE PILES IN SOFT CLAY OVER STIFF CLAY - 2 ROWS OF 3, 24 IN, 60 FT");
  in.line("GENERATED LOAD-SETTLEMENT CURVE, AXIAL-LOAD VARIATION ON");
  in.line("RUN OPTIONS");
  in.line(std::string(si ? "2" : "1") + " 2 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0");
  in.line("PILE CAP");
  in.record({{10.0, kFoot}, {6.0, kFoot}, {3.0, kFoot}, {0.0, one}, {0.0, one}, {0.0, one}});
  in.line("LOAD CASES");
  in.line("1 0 0 10 0");
  in.line("1 1 0 1 0 100 100");
  in.record({{1.0e-7, one}, {1.0e-5, kInch}, {1.0, one}, {0.05, one}});
  in.line("VERTICAL AND LATERAL LOAD");
  in.line("0 0 0 0 0 0 0 0");
  in.line("0 10 1.0 0 0.0 0.0 1 0 0 0 0");
  in.line("0");
  in.line("1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
  in.line("1");
  in.record({{600000.0, kPound}, {40000.0, kPound}, {0.0, one}, {0.0, one}, {0.0, one}, {0.0, one}, {0.0, one},
             {0.0, one}, {0.0, one}});
  in.line("0");
  in.line("0");
  in.line("0");
  in.line("0");
  in.line("LOAD COMBINATIONS");
  in.line("0 0 1 5 0");
  in.line("DISTRIBUTED LOAD SETS");
  in.line("0");
  in.line("SOIL MOVEMENT SETS");
  in.line("0");
  in.line("PILE ROWS");
  in.line("2");
  for (const double y : {-3.0, 3.0}) {
    in.line("2 3 1 0 0 0 1");
    in.record({{0.0, one}, {6.0, kFoot}, {1.0, one}, {1.0, one}, {1.0, one}});
    in.record({{0.0, kFoot}, {y, kFoot}, {0.0, one}, {0.0, kFoot}});
  }
  in.line("PILE TYPES");
  in.line("1");
  in.line("1 1");
  in.record({{60.0, one}, {60.0, kFoot}, {static_cast<double>(soil.kind), one}});
  in.record({{0.0, kFoot}, {60.0, kFoot}, {1.0, one}});
  in.line("CROSS SECTIONS");
  in.line("1");
  in.line("1 1 1 0");
  in.line("'PIPE'");
  in.record({{24.0, kInchMm}, {23.25, kInchMm}, {0.0, one}, {0.0, one}, {0.0, one}, {0.0, one}, {0.0, one},
             {0.0, one}});
  in.record({{11200000.0, kPsi},
             {27.8325, kInchMm * kInchMm},
             {1942.299, kInchMm * kInchMm * kInchMm * kInchMm},
             {1942.299, kInchMm * kInchMm * kInchMm * kInchMm},
             {0.0, one},
             {2.359e10, kPound * kInch * kInch},
             {22606593.8, kPound * kInch},
             {400000.0, kPound},
             {29000000.0, kPsi},
             {0.0, one},
             {75.398, kInchMm},
             {0.0, one},
             {22606593.8, kPound * kInch},
             {400000.0, kPound},
             {0.0, one}});
  in.record({{0.0, one}, {0.0, one}, {0.375, kInchMm}, {1.0, one}, {0.0, one}, {0.0, one}});
  in.line("'PIPE'");
  in.line("SOIL LAYERS");
  in.line("2");
  // Soft clay to 20 ft (node 21 of the pile on its bottom), then stiff clay or sand.
  in.line("1 1");
  in.record({{0.0, kFoot}, {20.0, kFoot}});
  in.line("2 9");
  for (const double c : {soil.soft_top, soil.soft_bottom}) {
    in.record({{50.0, kPcf}, {c, kPsf}, {0.0, one}, {100.0, kPci}, {0.0, one}, {0.02, one}, {0.0, one},
               {0.0, one}, {0.0, one}});
  }
  in.line("1 " + std::to_string(soil.deep_code));
  in.record({{20.0, kFoot}, {80.0, kFoot}});
  in.line("2 9");
  for (const double c : {1500.0, 2500.0}) {
    if (soil.deep_code == 12) {
      // An elastic subgrade whose maximum stress transfer (5 psf: 0.0347 psi, 0.239 kPa) lies below the tip
      // rule's 0.1 psi, with a given side friction.
      in.record({{55.0, kPcf}, {5.0, kPsf}, {0.0, one}, {500.0, kPci}, {0.0, one}, {0.007, one}, {0.0, one},
                 {1000.0, kPsf}, {0.0, one}});
    } else if (soil.deep_code == 4) {
      in.record({{55.0, kPcf}, {0.0, one}, {soil.deep_phi, one}, {90.0, kPci}, {0.0, one}, {0.0, one}, {0.0, one},
                 {0.0, one}, {0.0, one}});
    } else {
      in.record({{55.0, kPcf}, {c, kPsf}, {0.0, one}, {500.0, kPci}, {0.0, one}, {0.007, one}, {0.0, one},
                 {0.0, one}, {0.0, one}});
    }
  }
  in.line("ROWS WITH GENERATED LOAD-SETTLEMENT CURVES");
  in.line("1");
  in.line("1");
  in.line("USER MOMENT-CURVATURE SETS");
  in.line("0");
  in.line("MOMENT-CURVATURE CURVES OF THE CROSS SECTIONS");
  in.line("0");
  in.line("CHARACTERISTIC POINTS OF THE MOMENT-CURVATURE CURVES");
  in.line("0");
  return in.text();
}

// The cap displacement of the last iteration (vertical, horizontal, rotation) from the trace's "DV" lines.
std::vector<double> cap_displacement(const std::string& trace) {
  const std::size_t at = trace.rfind("\nDV   ");
  EXPECT_NE(at, std::string::npos);
  std::vector<double> d(3, 0.0);
  if (at == std::string::npos) return d;
  std::istringstream values(trace.substr(at + 6));
  for (double& v : d) values >> v;
  return d;
}

// The points tables of the generated curve (uplift branch, then compression): per point head load, head
// movement, tip movement, tip load.
std::vector<std::vector<double>> curve_points(const std::string& transfer) {
  std::vector<std::vector<double>> points;
  std::size_t at = 0;
  while ((at = transfer.find("TOP  LOAD     TOP MOVEMENT", at)) != std::string::npos) {
    std::istringstream lines(transfer.substr(at));
    std::string line;
    std::getline(lines, line);  // head
    std::getline(lines, line);  // units
    for (int k = 0; k < 9; ++k) {
      std::getline(lines, line);
      std::istringstream values(line);
      std::vector<double> p(4, 0.0);
      for (double& v : p) values >> v;
      points.push_back(p);
    }
    ++at;
  }
  return points;
}

struct TwinRun {
  std::vector<double> cap;
  std::vector<std::vector<double>> curve;
  std::string runtime;
};

TwinRun run_twin(bool si, const TwinSoil& soil = kClearOfLimits) {
  RunFolder run;
  run.write(RunFolder::kInput, twin_input(si, soil));
  TwinRun r;
  EXPECT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  r.runtime = run.read(RunFolder::kRuntime);
  EXPECT_NE(run.read(RunFolder::kStatus).find("    1 ANALYSIS COMPLETED\n"), std::string::npos)
      << (si ? "SI" : "English") << "\n" << run.read(RunFolder::kStatus);
  r.cap = cap_displacement(run.read(RunFolder::kTrace));
  r.curve = curve_points(run.read(14));  // the transfer-curve file
  return r;
}

// Relative difference of an SI value from its English twin converted to SI.
double relative(double si, double english_in_si) {
  return std::abs(si - english_in_si) / std::max(std::abs(english_in_si), 1e-300);
}

// The generated curve (head load and head movement, point by point) and the cap displacement of the two runs
// agree within 1e-5.
void expect_same_results(const TwinRun& english, const TwinRun& si) {
  // The generated load-settlement curve, point by point: head load and head movement.
  ASSERT_EQ(english.curve.size(), 18u);
  ASSERT_EQ(si.curve.size(), 18u);
  for (std::size_t k = 0; k < 18; ++k) {
    EXPECT_LE(relative(si.curve[k][0], english.curve[k][0] * kPound), 1e-5)
        << "point " << k + 1 << " head load " << si.curve[k][0] << " " << english.curve[k][0] * kPound;
    EXPECT_LE(relative(si.curve[k][1], english.curve[k][1] * kInch), 1e-5)
        << "point " << k + 1 << " head movement " << si.curve[k][1] << " " << english.curve[k][1] * kInch;
  }
  // The cap displacement: settlement and horizontal movement, rotation.
  EXPECT_LE(relative(si.cap[0], english.cap[0] * kInch), 1e-5) << si.cap[0] << " " << english.cap[0] * kInch;
  EXPECT_LE(relative(si.cap[1], english.cap[1] * kInch), 1e-5) << si.cap[1] << " " << english.cap[1] * kInch;
  EXPECT_LE(relative(si.cap[2], english.cap[2]), 1e-5) << si.cap[2] << " " << english.cap[2];
}

TEST(UnitSystemsRun, OneProblemGivesTheSameCurveAndCapDisplacementInSiAndEnglishUnits) {
  expect_same_results(run_twin(false), run_twin(true));
}

// The stresses and forces the load-transfer rules fix in psi and pounds, met by the same soil in both systems:
// soft clay of 500 psf (3.472 psi, 23.94 kPa) just above the adhesion rule's limit of 3.47 psi near the
// surface, where the rule gives alpha below 0.5; drilled shafts with their tips in sand below 30 degrees (a
// token tip of 0.1 lb) and between 30 and 36 degrees (222.2 psi); driven piles in sand (the t-z hyperbola in
// psf per kPa); a driven pile's tip in an elastic subgrade of 5 psf, below the 0.1 psi above which a tip without
// friction angle bears as stiff clay (0.1 kPa would be below it).
TEST(UnitSystemsRun, FixedStressesAndForcesOfTheLoadTransferRulesAreTheSameInSiAndEnglishUnits) {
  const TwinSoil cases[] = {
      {500.0, 500.0, 1, 3, 0.0},
      {350.0, 750.0, 2, 4, 28.0},
      {350.0, 750.0, 2, 4, 33.0},
      {350.0, 750.0, 1, 4, 33.0},
      {350.0, 750.0, 1, 12, 0.0},
  };
  for (const TwinSoil& soil : cases) {
    SCOPED_TRACE("soft clay " + std::to_string(soil.soft_top) + " psf, kind " + std::to_string(soil.kind) +
                 ", deep code " + std::to_string(soil.deep_code) + " at " + std::to_string(soil.deep_phi));
    expect_same_results(run_twin(false, soil), run_twin(true, soil));
  }
}

// The fixed lengths and areas in inches: in inch-based runs (1 English, and any other than 2) the very
// single-precision values they always had, in SI their length in metres.
TEST(UnitSystems, FixedLengthsInInchesTakeTheirLengthInMetresInSi) {
  struct Case {
    const char* name;
    double (*value)(int32_t unit_system);
    double inches;  // the inch-based value, bit for bit
    double si;      // metres (m2 for the area)
  };
  const Case cases[] = {
      {"walk closure", [](int32_t u) { return axial_walk_closure(u); }, static_cast<double>(1e-4f), 2.54e-6},
      {"uplift tip area", [](int32_t u) { return uplift_tip_area(u); }, static_cast<double>(1e-4f), 6.4516e-8},
      {"search step", [](int32_t u) { return search_lengths(u).step; }, static_cast<double>(1e-6f), 2.54e-8},
      {"search close", [](int32_t u) { return search_lengths(u).close; }, static_cast<double>(1e-4f), 2.54e-6},
      {"search tiny head", [](int32_t u) { return search_lengths(u).tiny_head; }, static_cast<double>(1e-14f),
       2.54e-16},
      {"cap floor", [](int32_t u) { return displacement_floors(u).early; }, static_cast<double>(1e-12f), 2.54e-14},
      {"late cap floor", [](int32_t u) { return displacement_floors(u).late; }, static_cast<double>(1e-8f),
       2.54e-10},
      {"2-D cap floor", [](int32_t u) { return cap_displacement_floor_2d(u); }, static_cast<double>(1e-10f),
       2.54e-12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value(1), c.inches) << c.name;
    EXPECT_EQ(c.value(3), c.inches) << c.name;
    EXPECT_NEAR(c.value(2), c.si, 1e-7 * c.si) << c.name;
  }
}

}  // namespace unit_systems_run_test
}  // namespace
}  // namespace quorl
