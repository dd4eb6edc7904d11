/*
 * Sets the fixed sizes of the plate element and allocates the model and solution arrays from the
 * counts in the control record. The fixed fields must be set before either allocation, since the
 * byte totals and the array extents are both computed from them. Each allocation first compares
 * its byte total with kMaxPlateBytes and ends with either every array in place or an empty record.
 */
#include "plate/plate_data.h"

#include <algorithm>

namespace quorl {

namespace {

// A negative count becomes 0; converted directly, -1 would turn into the largest std::size_t and
// spoil the total.
std::size_t count(int32_t n) { return static_cast<std::size_t>(std::max(n, 0)); }

int extent(int32_t n) { return std::max(n, 0); }

// Sizes in bytes of the model arrays; the products stay far inside 64 bits for 32-bit counts.
struct ModelSizes {
  std::size_t total = 0;
  void add(std::size_t n, std::size_t size) { total += n * size; }
};

}  // namespace

// NNODE must be set before the call, as the last three fields are multiples of it: 8 nodes give
// NEVAB 48, NEVAM 16 and NEVBE 24. NORMTR relies on NDOFN being 6 when it reads groups of six.
void set_fixed_fields(PlateControl& c) {
  c.NCASE = 1;
  c.NTYPE = 0;
  c.NDOFN = 6;
  c.NDIME = 2;
  c.NPROP = 3;
  c.NSTRE = 8;
  c.NSTRM = 3;
  c.NSTRB = 5;
  c.NDOFM = 2;
  c.NDOFB = 3;
  c.NDOFR = 1;
  c.NEVAB = c.NDOFN * c.NNODE;
  c.NEVAM = c.NDOFM * c.NNODE;
  c.NEVBE = c.NDOFB * c.NNODE;
}

// Mirrors the arrays of allocate_plate_model term by term, so an array added there needs its term
// here or the limit check undercounts. For example, 1000 elements of 8 nodes take 32000 bytes of
// node numbers.
std::size_t plate_model_bytes(const PlateControl& c) {
  const std::size_t d = sizeof(double), i = sizeof(int32_t);
  const std::size_t dof = count(c.NDOFN);
  ModelSizes s;
  s.add(count(c.NPOIN) * count(c.NDIME), d);
  s.add(count(c.NPOIN), i);
  s.add(count(c.NELEM) * count(c.NNODE), i);
  // Two integers per element: its label and its material.
  s.add(count(c.NELEM) * 2, i);
  s.add(count(c.NMATS) * count(c.NPROP), d);
  s.add(count(c.NVFIX) * (1 + dof), i);
  s.add(count(c.NVFIX) * dof, d);
  for (int32_t n : {c.NNLOD, c.NNSTI, c.NDLOD, c.NDSTI}) {
    s.add(count(n), i);
    s.add(count(n) * dof, d);
  }
  for (int32_t n : {c.NCLOD, c.NCSTI}) {
    s.add(count(n), i);
    s.add(count(n) * (2 + dof), d);
  }
  // Pile points have an element and two coordinates but no component values, matching the dof of 0
  // in their allocation.
  s.add(count(c.NCTSTI), i);
  s.add(count(c.NCTSTI) * 2, d);
  for (int32_t n : {c.NELOD, c.NESTI}) {
    s.add(count(n) * 3, i);
    s.add(count(n) * 3, d);
  }
  return s.total;
}

std::size_t plate_solution_bytes(const PlateControl& c) {
  const std::size_t nodes = count(c.NPOIN), dof = count(c.NDOFN), evab = count(c.NEVAB), elems = count(c.NELEM);
  ModelSizes s;
  // Four nodal tables share this shape: ASDIS, DSDIS, TSDIS and PlateNodalForces.
  s.add(nodes * dof * 4, sizeof(double));
  s.add(elems * evab, sizeof(double));
  s.add(nodes * count(c.NSTRE), sizeof(double));
  s.add(nodes, sizeof(double));
  // Stiffness is stored as a full square per element, although FRONT2Q reads only entries with j
  // <= i. At 48 variables that is 18432 bytes per element, by far the largest term.
  s.add(elems * evab * evab, sizeof(double));
  return s.total;
}

namespace {

// May stop with the first array allocated and the second not; the caller then resets the whole
// model.
bool allocate_targets(PlateTargetBlock& b, int32_t n, int dof) {
  return b.target.allocate(extent(n)) && b.values.allocate(extent(n), dof);
}

bool allocate_points(PlatePointBlock& b, int32_t n, int dof) {
  return b.point.allocate(extent(n), 2) && b.element.allocate(extent(n)) && b.values.allocate(extent(n), dof);
}

bool allocate_edges(PlateEdgeBlock& b, int32_t n) {
  return b.ids.allocate(extent(n), 3) && b.values.allocate(extent(n), 3);
}

}  // namespace

// The old model is dropped before the size check, so a false return leaves m empty, not as it was.
bool allocate_plate_model(const PlateControl& c, PlateModel& m) {
  m = PlateModel{};
  if (plate_model_bytes(c) > kMaxPlateBytes) return false;
  const int dof = extent(c.NDOFN);
  // The chain stops at the first allocation that fails.
  const bool ok =
      m.PlateCoords.allocate(extent(c.NPOIN), extent(c.NDIME)) && m.PlateNodeLabel.allocate(extent(c.NPOIN)) &&
      m.PlateElemNodes.allocate(extent(c.NELEM), extent(c.NNODE)) && m.PlateElemLabel.allocate(extent(c.NELEM)) &&
      m.PlateElemMaterial.allocate(extent(c.NELEM)) && m.PlateMaterials.allocate(extent(c.NMATS), extent(c.NPROP)) &&
      m.PlateFixNodes.allocate(extent(c.NVFIX)) && m.PlateFixCodes.allocate(extent(c.NVFIX), dof) &&
      m.PlateFixValues.allocate(extent(c.NVFIX), dof) && allocate_targets(m.PlateNodalLoads, c.NNLOD, dof) &&
      allocate_targets(m.PlateNodalStiffnesses, c.NNSTI, dof) &&
      allocate_targets(m.PlateDistributedLoads, c.NDLOD, dof) &&
      allocate_targets(m.PlateDistributedStiffnesses, c.NDSTI, dof) &&
      allocate_points(m.PlateConcentratedLoads, c.NCLOD, dof) &&
      allocate_points(m.PlateConcentratedStiffnesses, c.NCSTI, dof) &&
      allocate_points(m.PlatePilePoints, c.NCTSTI, 0) &&
      allocate_edges(m.PlateEdgeLoads, c.NELOD) && allocate_edges(m.PlateEdgeStiffnesses, c.NESTI);
  if (!ok) m = PlateModel{};
  return ok;
}

// Follows the same steps as the model: earlier results are lost even when the size limit refuses
// the new ones.
bool allocate_plate_solution(const PlateControl& c, PlateSolution& s) {
  s = PlateSolution{};
  if (plate_solution_bytes(c) > kMaxPlateBytes) return false;
  const int nodes = extent(c.NPOIN), dof = extent(c.NDOFN), evab = extent(c.NEVAB), elems = extent(c.NELEM);
  const bool ok = s.ASDIS.allocate(nodes, dof) && s.DSDIS.allocate(nodes, dof) && s.TSDIS.allocate(nodes, dof) &&
                  s.PlateElemForces.allocate(elems, evab) && s.PlateNodalForces.allocate(nodes, dof) &&
                  s.PlateNodalStress.allocate(nodes, extent(c.NSTRE)) && s.PlateNodalWeight.allocate(nodes) &&
                  s.PlateElemStiffness.allocate(elems, evab, evab);
  if (!ok) s = PlateSolution{};
  return ok;
}

void VFILL(double* v, int n, double value) {
  for (int i = 0; i < n; ++i) v[i] = value;
}

// Copies upward from index 0, so a target starting inside the source range would pick up values
// already overwritten.
void VCOPY(double* target, const double* source, int n) {
  for (int i = 0; i < n; ++i) target[i] = source[i];
}

}  // namespace quorl
