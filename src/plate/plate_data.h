// The data of one plate analysis of the flexible cap: the control record with the state of the load march, the
// model arrays the plate input fills, and the solution arrays of the march. The driver of a plate analysis owns
// one set of them for that analysis only; nothing of it survives into the next load.
//
// The arrays keep the 1-based numbers of the plate input: nodes 1..NPOIN, elements 1..NELEM, materials 1..NMATS,
// the records of a block 1..its count, degrees of freedom 1..NDOFN. Each table has the node, element or record
// number as its first (slowest) index, so the values of one node or record lie together.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/table.h"

namespace quorl {

// Channels of the plate analysis' own files, apart from the run files.
inline constexpr int kPlateInputFile = 61;
inline constexpr int kPlateReportFile = 62;
inline constexpr int kPlateStepFile = 63;
inline constexpr int kPlateLogFile = 64;
inline constexpr int kPlateDeckFile = 65;
inline constexpr int kPlateKeywordFile = 66;
inline constexpr int kPlateNamesFile = 67;  // "qslab.dat"
inline constexpr int kPlateNamesList = 68;  // "Names.dat", read again by the bridge
inline constexpr int kPlateTraceFile = 69;

// Failure codes of a plate analysis. A failed plate analysis ends that load's plate analysis only; the run goes
// on with its next load.
namespace plate_status {
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kJacobian = 901;     // an element of zero or negative area
inline constexpr int32_t kPivot = 902;        // a zero pivot in the plate equations
inline constexpr int32_t kFile = 903;         // a plate file missing or unreadable, or the arrays not allocated
inline constexpr int32_t kPile = 904;         // a pile analysis at a pile point failed
inline constexpr int32_t kTimeRecord = 905;   // load-factor increments that cannot end the march
inline constexpr int32_t kModelError = 999;   // a model error found by the checks or the reader
}  // namespace plate_status

// The control record, the time record, the fixed and derived sizes and the stepping state of the load march.
struct PlateControl {
  // Control record, items 1 to 16.
  int32_t NPOIN = 0;   // nodes
  int32_t NELEM = 0;   // elements
  int32_t NMATS = 0;   // materials
  int32_t NNODE = 0;   // nodes per element
  int32_t NGAUS = 0;   // Gauss points per direction
  int32_t NVFIX = 0;   // restraint records
  int32_t NNLOD = 0;   // nodal-load records
  int32_t NNSTI = 0;   // nodal-stiffness records
  int32_t NDLOD = 0;   // distributed-load records
  int32_t NDSTI = 0;   // distributed-stiffness records
  int32_t NCLOD = 0;   // concentrated-load records
  int32_t NCSTI = 0;   // concentrated-stiffness records
  int32_t NELOD = 0;   // edge-load records
  int32_t NESTI = 0;   // edge-stiffness records
  int32_t NCTSTI = 0;  // pile-point records, one per pile row
  int32_t IPILE = 0;   // above 0: the pile points take their stiffness and forces from the pile analysis

  // Time record.
  double DT = 0.0;     // first load-factor increment
  double TINI = 0.0;   // initial load factor
  double TEND = 0.0;   // final load factor
  double DTMIN = 0.0;  // smallest admitted increment
  int32_t MAXITER = 0; // iterations per load step
  double TOLER = 0.0;  // tolerance of the two ratio tests

  // Fixed and derived values (set_fixed_fields).
  int32_t NCASE = 1;
  int32_t KCASE = 0;
  int32_t NTYPE = 0;
  int32_t NDOFN = 6;
  int32_t NDIME = 2;
  int32_t NPROP = 3;
  int32_t NSTRE = 8;
  int32_t NEVAB = 0;   // 6 NNODE
  int32_t NSTRM = 3;
  int32_t NSTRB = 5;
  int32_t NEVAM = 0;   // 2 NNODE
  int32_t NEVBE = 0;   // 3 NNODE
  int32_t NDOFM = 2;
  int32_t NDOFB = 3;
  int32_t NDOFR = 1;
  int32_t NFRMAX = 0;  // front size, set by the mesh check

  // Stepping state of the load march.
  int32_t ISTEP = 1;
  double TCUR = 0.0;
  double DTCUR = 0.0;
  int32_t ITER = 0;
};

// Sets the fixed values and those derived from NNODE; the driver calls it after the time record.
void set_fixed_fields(PlateControl& c);

// A block of records that name a node or an element, each with one value per degree of freedom.
struct PlateTargetBlock {
  Table1<int32_t> target;  // (record): node or element number as read
  Table2<double> values;   // (record, degree of freedom)
};

// A block of points in the plane of the plate. (x, y) as read become the natural coordinates (xi, eta) of the
// point once it is located; element is 0 while the point lies in no element.
struct PlatePointBlock {
  Table2<double> point;     // (record, 1..2)
  Table1<int32_t> element;  // (record)
  Table2<double> values;    // (record, degree of freedom); no values for the pile points
};

// A block of edge records: element, side and degree of freedom, with three values along the side.
struct PlateEdgeBlock {
  Table2<int32_t> ids;     // (record, 1 element | 2 side | 3 degree of freedom)
  Table2<double> values;   // (record, 1..3)
};

// The model arrays, filled by the reader of the plate input.
struct PlateModel {
  Table2<double> PlateCoords;         // (node, 1 x | 2 y)
  Table1<int32_t> PlateNodeLabel;     // (node)
  Table2<int32_t> PlateElemNodes;     // (element, position 1..NNODE)
  Table1<int32_t> PlateElemLabel;     // (element)
  Table1<int32_t> PlateElemMaterial;  // (element)
  Table2<double> PlateMaterials;      // (material, 1 Young's modulus | 2 Poisson's ratio | 3 thickness)
  Table1<int32_t> PlateFixNodes;      // (restraint record)
  Table2<int32_t> PlateFixCodes;      // (restraint record, degree of freedom)
  Table2<double> PlateFixValues;      // (restraint record, degree of freedom)
  PlateTargetBlock PlateNodalLoads;
  PlateTargetBlock PlateNodalStiffnesses;
  PlateTargetBlock PlateDistributedLoads;
  PlateTargetBlock PlateDistributedStiffnesses;
  PlatePointBlock PlateConcentratedLoads;
  PlatePointBlock PlateConcentratedStiffnesses;
  PlatePointBlock PlatePilePoints;
  PlateEdgeBlock PlateEdgeLoads;
  PlateEdgeBlock PlateEdgeStiffnesses;
};

// The solution arrays of the load march.
struct PlateSolution {
  Table2<double> ASDIS;               // (node, degree of freedom): total at the last converged load factor
  Table2<double> DSDIS;               // (node, degree of freedom): increment of one iteration
  Table2<double> TSDIS;               // (node, degree of freedom): accumulated within the current step
  Table2<double> PlateElemForces;     // (element, element variable 1..NEVAB)
  Table2<double> PlateNodalForces;    // (node, degree of freedom)
  Table2<double> PlateNodalStress;    // (node, stress resultant 1..NSTRE)
  Table1<double> PlateNodalWeight;    // (node)
  Table3<double> PlateElemStiffness;  // (element, row 1..NEVAB, column 1..NEVAB)
};

// Most memory the arrays of one plate analysis may take; a model that needs more is refused as an allocation
// that failed, before any of it is taken.
inline constexpr std::size_t kMaxPlateBytes = std::size_t{1} << 30;

// Bytes the model arrays take for the counts of the control record (a negative count counts as 0).
std::size_t plate_model_bytes(const PlateControl& c);
std::size_t plate_solution_bytes(const PlateControl& c);

// Allocates the model arrays zeroed, each from its count (a negative count gives an empty array). False when the
// memory cannot be had or exceeds kMaxPlateBytes; nothing then stays allocated.
bool allocate_plate_model(const PlateControl& c, PlateModel& m);
// Allocates the solution arrays zeroed (after the model has passed its checks). False as above.
bool allocate_plate_solution(const PlateControl& c, PlateSolution& s);

// VFILL: entries 1..n of v set to value; VCOPY: entries 1..n of source copied to target. n below 1 does nothing.
void VFILL(double* v, int n, double value);
void VCOPY(double* target, const double* source, int n);

}  // namespace quorl
