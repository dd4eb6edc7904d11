// The foundation-stiffness fixture written as an input data file: vertical steel pipes (18 in x 0.5 in) with fixed
// heads, 60 ft long, in a uniform elastic subgrade k = 100 pci (or a soil whose reaction is limited by a maximum
// stress transfer); four piles at the corners of a 12 ft square in 3-D, two rows of two piles in 2-D. Each load
// case gives its analysis kind, its concentrated loads and its foundation-stiffness data (the levels, then the
// target data of a target-deflection search).
#pragma once

#include <array>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quorl::test::subgrade {

inline std::string num(double v) {
  std::ostringstream out;
  out.precision(12);
  out << v;
  return out.str();
}

// One load case: its analysis kind, its concentrated loads (vertical, Y, moment Z, Z, moment Y, moment X and the
// point of application) and its foundation-stiffness data.
struct Case {
  std::string name;
  int kind = 0;
  std::vector<std::array<double, 9>> loads;
  std::vector<double> stiffness;
};

inline std::string case_text(const Case& c, int threads, double first_step, double min_step, int cap_iterations = 100,
                             int pile_iterations = 100) {
  std::string s = "1 1 " + std::to_string(threads) + " 1 0 " + std::to_string(cap_iterations) + " " +
                  std::to_string(pile_iterations) + "\n1.0E-5 1.0E-5 " + num(first_step) + " " +
                  num(min_step) + "\n" + c.name + "\n";
  // Load type, analysis kind, the full stiffness matrix report.
  s += "0 " + std::to_string(c.kind) + " 1 0 0 0 0 0\n1 5 1.0 0 0.0 0.0 0 0 0 0 0\n0\n";
  s += "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n" + std::to_string(c.loads.size()) + "\n";
  for (const auto& load : c.loads) {
    for (double v : load) s += num(v) + " ";
    s += "\n";
  }
  s += "0\n" + std::to_string(c.stiffness.size()) + "\n";
  for (double v : c.stiffness) s += num(v) + "\n";
  return s + "0\n0\n";
}

// The target data after the levels: search mode, degree of freedom, the six targets, tolerance (percent), most
// trials, geometric flag, component-only flag.
inline std::vector<double> target_case(std::vector<double> levels, int mode, int dof, double target,
                                       double tolerance, int trials, int component_only = 0) {
  std::vector<double> v = std::move(levels);
  v.push_back(mode);
  v.push_back(dof);
  for (int k = 1; k <= 6; ++k) v.push_back(k == dof ? target : 0.0);
  v.push_back(tolerance);
  v.push_back(trials);
  v.push_back(0.0);
  v.push_back(component_only);
  return v;
}

struct Group {
  int dimension = 3;
  int increments = 120;
  double tip = 0.0;     // ultimate unit tip resistance of the soil (none: the axial curves act alike both ways)
  int threads = 0;      // thread setting of every case
  // The soil's reaction limited by a maximum stress transfer (with the e50 that the generated axial curves then
  // ask for).
  bool limited = false;
  double first_step = 1.0, min_step = 0.05;  // load steps of every case
  int cap_iterations = 100, pile_iterations = 100;  // the iteration limits of every case
};

inline constexpr double kHalfSpacing = 6.0;  // ft: the piles stand at (+-6, +-6) ft, the 2-D rows of two at +-6 ft

// Four piles at the corners of a 12 ft square in 3-D; in 2-D two rows of two piles at the same offsets.
inline std::string group_input(const std::vector<Case>& cases, const Group& g) {
  const std::string ground = "-0.01";  // ft above the heads
  std::string s = "PILE GROUP ON AN ELASTIC SUBGRADE\nFOUNDATION STIFFNESS\nRUN OPTIONS\n";
  s += std::string("1 ") + (g.dimension == 2 ? "2" : "3") + " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0 1 0 0 0 0\n";
  s += "PILE CAP\n13.0 13.0 4.0 0.0 0.0 0\nLOAD CASES\n" + std::to_string(cases.size()) + " 0 1 5 0\n";
  for (const Case& c : cases) s += case_text(c, g.threads, g.first_step, g.min_step, g.cap_iterations, g.pile_iterations);
  s += "LOAD COMBINATIONS\n0 0 1 5 0\nDISTRIBUTED LOAD SETS\n0\nSOIL MOVEMENT SETS\n0\nPILE ROWS\n";
  const std::string h = num(kHalfSpacing), m = num(-kHalfSpacing);
  if (g.dimension == 2) {
    s += "2\n";
    for (const std::string& y : {m, h}) s += "2 2 1 0 0 0 1\n0.0 12.0 1.0 1.0 1.0\n0.0 " + y + " 0.0 " + ground + "\n";
  } else {
    s += "4\n";
    for (const std::string& y : {m, h}) {
      for (const std::string& z : {m, h}) {
        s += "2 2 1 0 0 0 0 0 1 1\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 " + y + " " + z + " 0.0 90.0 0.0 " + ground + "\n";
      }
    }
  }
  s += "PILE TYPES\n1\n1 1\n" + std::to_string(g.increments) + " 60.0 1\n0.0 60.0 1\n";
  s += "CROSS SECTIONS\n1\n1 1 1 0\n'PIPE 18 X 0.5'\n18.0 17.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
       "11200000.0 27.49 1053.2 1053.2 0.0 2.359E10 7658000.0 400000.0 29000000.0 0.0 56.55 0 7658000.0 400000.0 0\n"
       "0 0 0.5 1 0 0\n'PIPE 18 X 0.5'\n";
  const std::string layer = std::string(g.limited ? "115.0 500.0 0.0 100.0 0.0 0.01" : "115.0 0.0 0.0 100.0 0.0 0.0") +
                            " 0.0 1000.0 " + num(g.tip) + "\n";
  s += "SOIL LAYERS\n1\n1 12\n0.0 80.0\n2 9\n" + layer + layer;
  s += "ROWS WITH GENERATED LOAD-SETTLEMENT CURVES\n1\n1\n";
  if (g.dimension == 3) s += "ROWS WITH GENERATED TORQUE-ROTATION CURVES\n1\n1\n";
  s += "USER MOMENT-CURVATURE SETS\n0\nMOMENT-CURVATURE CURVES OF THE CROSS SECTIONS\n0\n"
       "CHARACTERISTIC POINTS OF THE MOMENT-CURVATURE CURVES\n0\n";
  return s;
}

}  // namespace quorl::test::subgrade
