// The plate element of the flexible cap: a flat shell quadrilateral of 4, 8 or 9 nodes, a membrane with plane
// stress and a thick plate with transverse shear (slopes as rotations), six freedoms per node (u, v, w, slope in
// x-z, slope in y-z, rotation about the normal). These routines evaluate, at one point of one element, the shape
// functions, the isoparametric Jacobian with the Cartesian derivatives, and the elasticity, strain and stress
// matrices. They work in place on one ElementWork record that the caller fills per element.
//
// Natural coordinates (s, t) run from -1 to 1; corners first, anticlockwise from (-1, -1), then the mid-sides
// from (0, -1) anticlockwise, then the centre.
#pragma once

#include <array>

#include "frame/files.h"
#include "frame/table.h"
#include "plate/plate_data.h"

namespace quorl {

inline constexpr int kMaxElementNodes = 9;
inline constexpr int kMaxGaussPoints = 9;

// The quantities of the element being processed. Each routine overwrites only its own fields; the others keep
// what the last call left (the element loop reads SHAPE of its last integration point).
struct ElementWork {
  Array2<double, 3, 9> ELXY{};   // (1 x | 2 y, node) of the element's nodes
  Array1<double, 9> SHAPE{};     // shape functions at the point
  Array2<double, 2, 9> DNDST{};  // (1 d/ds | 2 d/dt, node)
  Array2<double, 2, 9> DNDXY{};  // (1 d/dx | 2 d/dy, node)
  Array2<double, 2, 9> GPXY{};   // (1 x | 2 y, integration point)
  Array2<double, 3, 3> DMEM{};   // membrane elasticity per unit thickness
  Array2<double, 5, 5> DBEN{};   // bending and transverse-shear elasticity
  Array2<double, 3, 18> BMEM{};  // membrane strains (x, y, xy) from (u, v) of each node
  Array2<double, 5, 27> BBEN{};  // curvatures (x, y, xy) and shear strains (xz, yz) from (w, slope 1, slope 2)
  Array2<double, 3, 18> SMEM{};  // DMEM BMEM
  Array2<double, 5, 27> SBEN{};  // DBEN BBEN
  Array1<Array2<double, 5, 27>, 9> SBENP{};  // SBEN at each integration point of the element
  Array1<Array2<double, 3, 18>, 9> SMEMP{};  // SMEM at each integration point of the element
};

// The coordinates of element e's nodes, in its node order, into ELXY.
void element_coordinates(ElementWork& w, const PlateControl& c, const PlateModel& m, int e);

// Shape functions and their natural derivatives at (S, T). Nothing is computed for a node count other than
// 4, 8 or 9.
void SHAPE2Q(ElementWork& w, double S, double T, int NNODE);

// Coordinates of the point (into GPXY column KGASP), the Jacobian determinant and the Cartesian derivatives.
// A determinant of 0 or below rejects the element: the failure record naming IELEM goes to PlateReportFile and
// the result is false (DNDXY is then left as it was).
bool JACOB2(ElementWork& w, const PlateControl& c, int IELEM, double& DETJ, int KGASP, FileLayer& files);

// Elasticity matrices of material MAT: membrane per unit thickness, and bending with transverse shear.
void DMEMB2Q(ElementWork& w, const PlateControl& c, int MAT, const Table2<double>& PlateMaterials);
void DBEND2Q(ElementWork& w, const PlateControl& c, int MAT, const Table2<double>& PlateMaterials);

// Strain matrices from SHAPE and DNDXY, and the stress matrices DMEM BMEM and DBEN BBEN.
void BMEMB2Q(ElementWork& w, const PlateControl& c);
void BBEND2Q(ElementWork& w, const PlateControl& c);
void DBMEM2Q(ElementWork& w, const PlateControl& c);
void DBBEN2Q(ElementWork& w, const PlateControl& c);

// The shear correction 5/6 enters as a divisor 2.4 held in single precision.
inline constexpr double kShearDivisor = static_cast<double>(2.4f);

}  // namespace quorl
