// The text of a plate input for the driver tests: nx by ny 4-node elements over [x0, x0 + a] x [y0, y0 + b], nodes
// row by row along x (labels 100 + n, element labels 10 + e), one material, a concentrated transverse load P at
// (xp, yp) (in-plane components Pu, Pv), one step to the full load unless `time` says otherwise, and pile points at the four corners of the
// plate (rows 1 to 4: the corners at y0 first, x0 before x0 + a).
#pragma once

#include <sstream>
#include <string>

namespace quorl::test {

struct PlateInput {
  int nx = 3, ny = 2;
  double x0 = 0.0, y0 = 0.0, a = 6.0, b = 4.0;
  double E = 1.0e6, nu = 0.2, t = 1.0;
  double P = 1000.0, xp = 4.0, yp = 3.0;
  double Pu = 0.0, Pv = 0.0;  // in-plane components of the concentrated load, along x and y
  std::string time = "1.0 0.0 1.0 0.1 20 0.0";
  int ipile = 1;

  std::string text() const {
    std::ostringstream s;
    s.precision(17);
    const int npoin = (nx + 1) * (ny + 1), nelem = nx * ny;
    s << "PLATE ON FOUR PILES\n";
    s << npoin << ' ' << nelem << " 1 4 2 0 0 0 0 0 1 0 0 0 4 " << ipile << "\n";
    s << time << "\n";
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int e = j * nx + i + 1, n1 = j * (nx + 1) + i + 1;
        s << e << ' ' << 10 + e << " 1 " << n1 << ' ' << n1 + 1 << ' ' << n1 + nx + 2 << ' ' << n1 + nx + 1 << "\n";
      }
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        const int n = j * (nx + 1) + i + 1;
        s << n << ' ' << 100 + n << ' ' << x0 + a * i / nx << ' ' << y0 + b * j / ny << "\n";
      }
    s << "1 " << E << ' ' << nu << ' ' << t << "\n";
    s << xp << ' ' << yp << ' ' << Pu << ' ' << Pv << ' ' << P << " 0 0 0\n";
    for (const double y : {y0, y0 + b})
      for (const double x : {x0, x0 + a}) s << x << ' ' << y << "\n";
    return s.str();
  }
};

}  // namespace quorl::test
