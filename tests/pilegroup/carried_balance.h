// Whether a reported state is one the piles carry: the pile-top forces of a report (with the embedded cap's resistance)
// added up at the cap origin against the load printed for it. Forces are judged against the largest force of the load
// (or its largest moment over the lever below, where larger: a torsion alone), moments against that force on the
// farthest pile head (at least a metre, 39.37 in), or the largest moment of the load or of the piles when larger. Also the status lines of a run's loads, which say how far each was carried.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "pilegroup/report_group_fixture.h"

namespace quorl::test {

// The status lines of the loads in a status file's text, without the envelopes'.
inline std::vector<std::string> load_status(const std::string& status) {
  std::vector<std::string> lines;
  std::istringstream in(status);
  bool envelope = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("LOAD CASE") != std::string::npos || line.find("LOAD COMB") != std::string::npos)
      envelope = line.find("ENV") != std::string::npos;
    if (envelope || line.size() < 6 || line.find("ANALYSIS DUE") != std::string::npos) continue;
    if (line.compare(0, 4, "    ") == 0 && line[4] >= '0' && line[4] <= '9') lines.push_back(line);
  }
  return lines;
}

struct GroupGeometry {
  int dimension = 3;
  bool si = false;
  std::vector<std::array<double, 3>> heads;  // (X, Y, Z) per pile (3-D) or (X, Y) per row (2-D), run units
  std::vector<double> piles_per_row;         // 2-D: the piles of each row
};

// The largest relative unbalance of the report, or a negative value when it cannot be read.
inline double relative_unbalance(const GroupGeometry& g, const DetailedReport& rep) {
  const bool three = g.dimension == 3;
  const std::size_t n = three ? 6 : 3, forces = three ? 3 : 2;
  if (rep.load.size() < n || rep.piles.size() != g.heads.size()) return -1.0;
  std::vector<double> S(n, 0.0);
  double pile_moment = 0.0;
  std::array<double, 3> moments{};
  for (std::size_t p = 0; p < g.heads.size(); ++p) {
    const std::vector<double>& gl = rep.piles[p].global;
    const auto [x, y, z] = g.heads[p];
    if (three) {
      if (gl.size() < 12) return -1.0;
      const double FX = gl[6], FY = gl[7], FZ = gl[8];
      S[0] += FX, S[1] += FY, S[2] += FZ;
      S[3] += gl[9] + y * FZ - z * FY;
      S[4] += gl[10] + z * FX - x * FZ;
      S[5] += gl[11] + x * FY - y * FX;
      for (std::size_t k = 0; k < 3; ++k) moments[k] += std::abs(gl[9 + k]);
    } else {
      if (gl.size() < 6) return -1.0;
      const double c = p < g.piles_per_row.size() ? g.piles_per_row[p] : 1.0;
      S[0] += c * gl[3], S[1] += c * gl[4];
      S[2] += c * (gl[5] - y * gl[3] + x * gl[4]);
      pile_moment += c * std::abs(gl[5]);
    }
  }
  if (!rep.cap.empty()) {
    if (three && rep.cap.size() >= 3) {
      // The 3-D table prints magnitudes: the resistance acts along the cap's lateral movement.
      const double ry = rep.displacement.size() > 1 && rep.displacement[1] != 0.0
                            ? std::copysign(std::abs(rep.cap[0]), rep.displacement[1])
                            : rep.cap[0];
      const double rz = rep.displacement.size() > 2 && rep.displacement[2] != 0.0
                            ? std::copysign(std::abs(rep.cap[1]), rep.displacement[2])
                            : rep.cap[1];
      S[1] += ry, S[2] += rz, S[5] += rep.cap[2] * ry, S[4] -= rep.cap[2] * rz;
    } else if (!three && rep.cap.size() >= 2) {
      S[1] += rep.cap[0], S[2] += rep.cap[1] * rep.cap[0];
    }
  }
  double fs = 1e-30, lever = g.si ? 1.0 : 39.37;
  for (std::size_t k = 0; k < forces; ++k) fs = std::max(fs, std::abs(rep.load[k]));
  for (const auto& h : g.heads) {
    for (double c : h) lever = std::max(lever, std::abs(c));
  }
  // A load of moments alone (a torsion) is judged against them over the lever, not against no force.
  for (std::size_t k = forces; k < n; ++k) fs = std::max(fs, std::abs(rep.load[k]) / lever);
  double ms = fs * lever;
  for (std::size_t k = forces; k < n; ++k) ms = std::max(ms, std::abs(rep.load[k]));
  for (double m : moments) ms = std::max(ms, m);
  ms = std::max(ms, pile_moment);
  double worst = 0.0;
  for (std::size_t k = 0; k < n; ++k) worst = std::max(worst, std::abs(S[k] - rep.load[k]) / (k < forces ? fs : ms));
  return worst;
}

}  // namespace quorl::test
