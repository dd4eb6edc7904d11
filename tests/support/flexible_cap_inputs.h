// Inputs of the three-dimensional example for runs of the front end: as shipped (a rigid cap), and with a
// flexible cap whose plate model lies beside the input.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace quorl::test {

inline std::string example() {
  return read_file(std::filesystem::path(QUORL_SOURCE_DIR) / "examples" / "pipe-group-sand.in");
}

// The example with plate mode `mode` (item 4 of the run options) and a cap plate of 2 by 2 elements.
inline std::string example_with_plate(char mode = '1') {
  std::string input = example();
  const std::size_t at = input.find("1 3 0 0 0 0 0 1 0 0 0 0 0 0 0 1 0 1 0 1 0 0 0 0");
  EXPECT_NE(at, std::string::npos);
  input[at + 6] = mode;
  const std::string cap = "13.0 13.0 4.0 0.0 0.0 0\n";
  const std::size_t cap_at = input.find(cap);
  EXPECT_NE(cap_at, std::string::npos);
  input.insert(cap_at + cap.size(), "0.0 0.0 2 2 3600000.0 0.2\n");
  return input;
}

// The cap as a plate of 4 x 4 four-node elements, 156 in square about the cap origin, 48 in thick, in the run's
// internal units (in, lb): `time` is the time record (DT, TINI, TEND, DTMIN, MAXITER, TOLER), `load` the vertical
// load at the centre node as written (the plate's w points up), and the nine pile heads are the pile points, in
// row order, at (Z, Y) of each row.
inline std::string pipe_group_plate(const std::string& title, const std::string& time, const std::string& load) {
  std::ostringstream s;
  s << title << "\n25 16 1 4 2 0 1 0 0 0 0 0 0 0 9 1\n" << time << "\n";
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const int e = j * 4 + i + 1, n1 = j * 5 + i + 1;
      s << e << ' ' << e << " 1 " << n1 << ' ' << n1 + 1 << ' ' << n1 + 6 << ' ' << n1 + 5 << "\n";
    }
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i) s << j * 5 + i + 1 << ' ' << j * 5 + i + 1 << ' ' << -78 + 39 * i << ' ' << -78 + 39 * j << "\n";
  s << "1 3600000.0 0.2 48.0\n13 0.0 0.0 " << load << " 0.0 0.0 0.0\n";
  for (const double y : {-54.0, 0.0, 54.0})
    for (const double z : {-54.0, 0.0, 54.0}) s << z << ' ' << y << "\n";
  return s.str();
}

// A 4 x 4 plate under 1e7 lb at its centre on the nine piles, which carry about 3.5e6 lb: the march from 0 to 2
// in steps of 0.5 (DTMIN 0.5) carries the first step, a quarter of the load, and stops at the second.
inline std::string overloaded_plate() { return pipe_group_plate("OVERLOADED CAP", "0.5 0.0 2.0 0.5 20 0.0001", "-1.0E7"); }

}  // namespace quorl::test
