// A small group written as an input data file, and the detailed results of its run read back, for the tests that
// hold the reports to the mechanics: four vertical 18 x 0.5 in steel pipes, 40 ft long in 20 increments, in medium
// dense sand, at (Y, Z) = (+-3 ft, +-3 ft) under a 10 ft square cap (two rows of two piles at Y = +-3 ft in the
// two-dimensional model). English units, forces in kips on the reports.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace quorl::test {

// One load case: its nine-component concentrated load (vertical, Y, moment Z, Z, moment Y, moment X and the
// point of application, in feet) and what else it asks for.
struct GroupCase {
  std::string name = "CASE";
  std::string load;                  // empty: no concentrated load
  std::vector<double> pushover;      // pushover factors (the vertical load held)
  int max_test = 0;                  // the maximum-test flag and its two tolerances
  double alt_deflection = 0.0, alt_rotation = 0.0;
  double tol_cap = 1.0e-5;
  std::string point;                 // the four point-of-definition records (switch 1 when given)
  bool movement = false;             // soil movement of set 1 on every pile
  std::string options = "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1";
  int cap_iterations = 100;
};

struct GroupCombination {
  std::string name = "COMBINATION";
  std::vector<std::pair<int, double>> loads;  // case number and factor
  std::string options = "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1";
  int cap_iterations = 100;
};

struct Group {
  int dimension = 3;
  int cap_option = 0;       // 1: the heads 2 ft below the cap's top, with the ground at the cap's top
  bool envelopes = true;    // both series
  std::string envelope_options = "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1";
  std::vector<GroupCase> cases;
  std::vector<GroupCombination> combinations;
  std::string movement_set = "2\n0.0 0.5\n40.0 0.5\n";  // uniform 0.5 in along the pile
  int head_code = 2;        // head connection code
  int reduction_option = 0;  // the reduction factors of closely spaced piles (1: by the direction of movement)
  std::string movement_table;  // the soil-movement data table of the whole group (points, then depth ft, Y, Z in)
};

// The four pipes from the pile rows on: rows, pile type, cross section, soil and the curve lists. Heads of code
// `head_code` at `head_x` ft below the cap's top, the ground at `ground` ft; the section's plastic moment (lb-in,
// as written) used when `plastic_flag` is 1.
inline std::string four_pipes(bool plane, int head_code, const std::string& head_x, const std::string& ground,
                              const std::string& plastic_moment, int plastic_flag) {
  std::ostringstream in;
  if (plane) {
    in << "2\n";
    for (const char* y : {"-3.0", "3.0"}) {
      in << head_code << " 2 1 0 0 0 1\n0.0 6.0 1.0 1.0 1.0\n" << head_x << " " << y << " 0.0 " << ground << "\n";
    }
  } else {
    in << "4\n";
    for (const char* yz : {"-3.0 -3.0", "-3.0 3.0", "3.0 -3.0", "3.0 3.0"}) {
      in << head_code << " " << head_code << " 1 0 0 0 0 0 1 1\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n" << head_x << " "
         << yz << " 0.0 90.0 0.0 " << ground << "\n";
    }
  }
  in << "PILE TYPES\n1\n1 1\n20 40.0 1\n0.0 40.0 1\n"
        "CROSS SECTIONS\n1\n1 1 1 0\n'PIPE 18 X 0.5'\n18.0 17.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
        "11200000.0 27.49 1053.2 1053.2 0.0 2.359E10 "
     << plastic_moment << " 400000.0 29000000.0 0.0 56.55 " << plastic_flag << " " << plastic_moment
     << " 400000.0 0\n"
        "0 0 0.5 1 0 0\n'PIPE 18 X 0.5'\n"
        "SOIL LAYERS\n1\n1 4\n0.0 80.0\n2 9\n"
        "115.0 0.0 32.0 90.0 0.0 0.0 0.0 0.0 0.0\n115.0 0.0 32.0 90.0 0.0 0.0 0.0 0.0 0.0\n"
        "ROWS WITH GENERATED LOAD-SETTLEMENT CURVES\n1\n1\n";
  if (!plane) in << "ROWS WITH GENERATED TORQUE-ROTATION CURVES\n1\n1\n";
  in << "USER MOMENT-CURVATURE SETS\n0\n"
        "MOMENT-CURVATURE CURVES OF THE CROSS SECTIONS\n0\n"
        "CHARACTERISTIC POINTS OF THE MOMENT-CURVATURE CURVES\n0\n";
  return in.str();
}

inline std::string group_input(const Group& g) {
  const bool plane = g.dimension == 2;
  const bool embedded = g.cap_option >= 1;
  const std::string hx = embedded ? "2.0" : "0.0", ground = embedded ? "-2.0" : "0.0";
  bool movement = false;
  for (const GroupCase& c : g.cases) movement = movement || c.movement;
  std::ostringstream in;
  in << "SMALL PILE GROUP\nREPORTS AGAINST MECHANICS\nRUN OPTIONS\n"
     << "1 " << g.dimension << " " << g.cap_option << " 0 0 0 0 " << g.reduction_option
     << " 0 0 0 0 0 0 0 1 0 1 0 1 0 " << (g.movement_table.empty() ? 0 : 1) << " 0 0\n"
     << "PILE CAP\n10.0 10.0 4.0 0.0 0.0 0\n";
  in << "LOAD CASES\n" << g.cases.size() << " " << (g.envelopes ? 1 : 0) << " 2 5 0\n";
  if (g.envelopes) in << g.envelope_options << "\n";
  for (const GroupCase& c : g.cases) {
    in << "1 1 0 1 0 " << c.cap_iterations << " 100\n" << c.tol_cap << " 1.0E-5 1.0 0.05\n" << c.name << "\n"
       << "0 0 0 0 0 0 0 " << (c.point.empty() ? 0 : 1) << "\n"
       << "2 5 1.0 " << c.max_test << " " << c.alt_deflection << " " << c.alt_rotation << " 0 0 0 "
       << (c.pushover.empty() ? 0 : 1) << " " << c.pushover.size() << "\n0\n"
       << c.options << "\n";
    if (c.load.empty()) {
      in << "0\n";
    } else {
      in << "1\n" << c.load << "\n";
    }
    in << "0\n0\n" << c.point << c.pushover.size() << "\n";
    for (double f : c.pushover) in << f << "\n";
    if (!c.pushover.empty()) in << "1 0 0 0 0 0 0 0\n";
    in << (c.movement ? "1\n0 2 1 4 1 1 1.0 0 0.0\n" : "0\n");
  }
  in << "LOAD COMBINATIONS\n" << g.combinations.size() << " " << (g.envelopes ? 1 : 0) << " 2 5 0\n";
  if (g.envelopes) in << g.envelope_options << "\n";
  for (const GroupCombination& k : g.combinations) {
    in << "1 1 0 1 0 " << k.cap_iterations << " 100\n1.0E-5 1.0E-5 1.0 0.05\n" << k.name << "\n1.0 1.0 " << k.loads.size() << "\n"
       << "2 5 0 0.0 0.0 0 0 0\n0\n" << k.options << "\n" << k.loads.size() << "\n";
    for (const auto& [c, f] : k.loads) in << c << " " << f << "\n";
  }
  in << "DISTRIBUTED LOAD SETS\n0\nSOIL MOVEMENT SETS\n" << (movement ? "1\n" + g.movement_set : "0\n")
     << "PILE ROWS\n";
  in << four_pipes(plane, g.head_code, hx, ground, "7658000.0", 0);
  if (!g.movement_table.empty()) in << "SOIL MOVEMENT DATA\n" << g.movement_table;
  return in.str();
}

inline std::vector<double> numbers_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (std::string word; in >> word;) {
    try {
      v.push_back(std::stod(word));
    } catch (...) {
    }
  }
  return v;
}

// One pile (row) of a report in the detailed results.
struct DetailedPile {
  std::vector<double> global, local;      // displacements, forces, stress
  std::vector<int> flags;                 // the 29 column flags of the table along the pile
  std::vector<std::vector<double>> rows;  // per node: depth, then the flagged columns
  // Column q (1..29) of node row r, or nothing when the column is not printed.
  const double* at(std::size_t r, int q) const {
    if (flags[static_cast<std::size_t>(q - 1)] != 1) return nullptr;
    std::size_t place = 1;
    for (int k = 1; k < q; ++k) place += flags[static_cast<std::size_t>(k - 1)] == 1 ? 1 : 0;
    return &rows[r][place];
  }
};

// One report: the total load of a case or combination (head "* TABLE L *"), a pushover step (head "N:") or an
// envelope.
struct DetailedReport {
  std::string head;
  std::vector<double> load, displacement, cap;  // cap: the passive resistance row, when there is one
  std::vector<DetailedPile> piles;
};

// The reports of a load case, a load combination or an envelope, by its heading line.
struct DetailedBlock {
  std::string head;
  std::vector<DetailedReport> reports;
};

inline std::string trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') + 1 - a);
}

inline std::vector<DetailedBlock> detailed_blocks(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<DetailedBlock> blocks;
  const auto next = [&](std::size_t i) { return i + 1 < lines.size() ? numbers_of(lines[i + 1]) : std::vector<double>{}; };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string t = trimmed(lines[i]);
    if (t.rfind("LOAD CASE ", 0) == 0 || t.rfind("LOAD COMB. ", 0) == 0) {
      if (t.find(':') != std::string::npos) blocks.push_back({t, {}});
      continue;
    }
    if (blocks.empty()) continue;
    std::vector<DetailedReport>& reports = blocks.back().reports;
    if (t.rfind("* TABLE L *", 0) == 0 || (t.find("N:") != std::string::npos && t.find("FACTOR :") != std::string::npos)) {
      reports.push_back({t, {}, {}, {}, {}});
    } else if (reports.empty()) {
      continue;
    } else if (t == "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *") {
      reports.back().load = next(i);
    } else if (t == "* DISPLACEMENT OF PILE CAP AT ORIGIN *") {
      reports.back().displacement = next(i);
    } else if (t == "* PASSIVE RESISTANCE IN PILE CAP *") {
      reports.back().cap = next(i);
    } else if (t.rfind("* PILE GROUP *", 0) == 0) {
      reports.back().piles.emplace_back();
    } else if (t == "* PILE TOP DISP. AND REACT. GLOBAL" && !reports.back().piles.empty()) {
      reports.back().piles.back().global = next(i);
    } else if (t == "* PILE TOP DISP. AND REACT. LOCAL" && !reports.back().piles.empty()) {
      reports.back().piles.back().local = next(i);
    } else if (t == "* EFFECTS FOR LATERALLY LOADED PILE *" && !reports.back().piles.empty()) {
      DetailedPile& p = reports.back().piles.back();
      const std::vector<double> f = next(i);
      for (std::size_t k = 1; k < f.size(); ++k) p.flags.push_back(static_cast<int>(f[k]));
      for (i += 2; i < lines.size(); ++i) {
        const std::string row = trimmed(lines[i]);
        if (row.empty() || row.find('*') != std::string::npos || row.find(':') != std::string::npos) break;
        p.rows.push_back(numbers_of(row));
      }
      --i;
    }
  }
  return blocks;
}

// Pile-top coordinates of the fixture in inches: (X, Y, Z) per pile, or (X, Y) per row of two piles.
inline std::vector<std::array<double, 3>> heads(const Group& g) {
  const double x = g.cap_option >= 1 ? 24.0 : 0.0;
  if (g.dimension == 2) return {{x, -36.0, 0.0}, {x, 36.0, 0.0}};
  return {{x, -36.0, -36.0}, {x, -36.0, 36.0}, {x, 36.0, -36.0}, {x, 36.0, 36.0}};
}

// The load on the cap less the moments about the origin of the reactions of every pile, in the cap's places
// (3-D: X, Y, Z, moment X, Y, Z; 2-D: vertical, horizontal, moment), and a scale for the rounding of the
// nine-digit values that went into it.
struct Residual {
  std::vector<double> r, scale;
};

inline Residual residual(const Group& g, const DetailedReport& rep) {
  const auto h = heads(g);
  Residual out{rep.load, {}};
  for (double v : rep.load) out.scale.push_back(std::abs(v));
  EXPECT_EQ(rep.piles.size(), h.size());
  for (std::size_t p = 0; p < std::min(rep.piles.size(), h.size()); ++p) {
    const std::vector<double>& gl = rep.piles[p].global;
    const auto [x, y, z] = h[p];
    std::vector<double> terms, sizes;  // sizes: the sum of the magnitudes that went into each term
    if (g.dimension == 3) {
      EXPECT_EQ(gl.size(), 13u);
      if (gl.size() != 13u) continue;
      const double FX = gl[6], FY = gl[7], FZ = gl[8];
      terms = {FX, FY, FZ, gl[9] + y * FZ - z * FY, gl[10] + z * FX - x * FZ, gl[11] + x * FY - y * FX};
      sizes = {std::abs(FX), std::abs(FY), std::abs(FZ), std::abs(gl[9]) + std::abs(y * FZ) + std::abs(z * FY),
               std::abs(gl[10]) + std::abs(z * FX) + std::abs(x * FZ),
               std::abs(gl[11]) + std::abs(x * FY) + std::abs(y * FX)};
    } else {
      EXPECT_EQ(gl.size(), 7u);
      if (gl.size() != 7u) continue;
      const double n = 2.0;  // piles in the row
      const double FX = gl[3], FY = gl[4];
      terms = {n * FX, n * FY, n * (gl[5] + x * FY - y * FX)};
      sizes = {n * std::abs(FX), n * std::abs(FY), n * (std::abs(gl[5]) + std::abs(x * FY) + std::abs(y * FX))};
    }
    for (std::size_t i = 0; i < terms.size(); ++i) {
      out.r[i] -= terms[i];
      out.scale[i] += sizes[i];
    }
  }
  return out;
}

}  // namespace quorl::test
