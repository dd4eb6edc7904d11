// The input records: what the input data file holds, stored as read by the reader and converted in place to the
// internal units right after it. The echo derives the working tables from them; the tables used as read
// (p-y report requests, depth factors, soil-movement profile, curve-file control) serve the whole run.
//
// Entries beyond a count keep the zeros of the start of the run. The counts of load cases, combinations, pile
// rows and soil layers are in RunOptions; the others are stored with their tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frame/capacities.h"
#include "frame/table.h"

namespace quorl {

// Capacities of the input tables (smaller than the working tables where both exist).
inline constexpr int kMaxCombinations = 100;
inline constexpr int kMaxCaseLoads = 100;          // concentrated loads, distributed-load and soil-movement rows
inline constexpr int kMaxCombinationLoads = 100;
inline constexpr int kOutputOptions = 25;          // output options of a case, a combination or an envelope
inline constexpr int kMaxStiffnessData = 25;       // foundation-stiffness values of a case
inline constexpr int kMaxPushoverFactors = 25;
inline constexpr int kLoadComponents = 9;          // V, Hy, Mz, Hz, My, Mx, X, Y, Z
inline constexpr int kMaxPileTypes = 50;
inline constexpr int kMaxTypeSections = 20;
inline constexpr int kMaxCrossSections = 100;
inline constexpr int kMaxBars = 100;               // reinforcing bars, strands, and the list of record 13
inline constexpr int kMaxInputLayers = 20;
inline constexpr int kLayerValueRows = 2;          // row 1 at the layer top, row 2 at its bottom
inline constexpr int kLayerValues = 10;
inline constexpr int kMaxPyRequests = 50;
inline constexpr int kMaxPyRequestPoints = 25;
inline constexpr int kMaxPySets = 50;
inline constexpr int kMaxPySetCurves = 20;
inline constexpr int kMaxPyCurvePoints = 50;
inline constexpr int kMaxUserCurves = 50;          // user load-displacement and torque-rotation curves
inline constexpr int kMaxUserCurvePoints = 50;
inline constexpr int kMaxMomentSets = 150;
inline constexpr int kMaxMomentCurves = 25;
inline constexpr int kMaxMomentPoints = 400;
inline constexpr int kMaxDepthFactorSets = 100;
inline constexpr int kMaxDepthFactorPoints = 50;
inline constexpr int kMaxCurveFileDeflections = 25;
inline constexpr int kMaxCurveFileSecond = 50;
inline constexpr int kTitleWords = 20;             // a title line: 20 words of 4 characters
inline constexpr int kNameLength = 80;             // case, combination and cross-section names

struct InputTitle {
  std::array<std::string, kTitleWords> line1{};  // printed in the reports
  std::array<std::string, kTitleWords> line2{};  // stored only
};

struct PileCap {
  double length = 0.0;               // along Y (length unit)
  double width = 0.0;                // along Z; after the echo, the width the soil sees (effective_cap_width)
  double thickness = 0.0;            // along X (vertical)
  double equivalent_diameter = 0.0;  // used instead of the width when above 0
  double unused_real = 0.0;
  int32_t nested_table = 0;          // 1: a table that is read and discarded follows the first record
  int32_t cap_option = 0;            // item 3 of the run options
  int32_t lateral_springs = 0;       // cap options 2 and above: non-zero springs, 0 an equivalent lateral load
  int32_t spring_increments = 0;     // increments of the cap member
  int32_t soil_model = 0;            // cap options above 2
  double K50 = 0.0, F_ULT = 0.0, Y_MAX = 0.0;
  // Plate model of the flexible cap (plate option above 0).
  double plate_ref_x = 0.0, plate_ref_y = 0.0;
  int32_t plate_elements_length = 0, plate_elements_width = 0;
  double plate_modulus = 0.0, plate_poisson = 0.0;
  double plate_width = 0.0;  // the cap width as input, kept by the echo for the plate model's mesh
  // Written by the passive resistance of the embedded cap at every evaluation, on the calling thread: the pile
  // rows' mean ground level on the vertical axis (length) and their mean soil reaction at the cap's level
  // (force/length).
  double depth_origin_mean = 0.0;
  double cap_resistance_mean = 0.0;
};

// A distributed-load or soil-movement row of a load case: which piles take which set, and how much of it.
struct LoadSetRow {
  int32_t unused = 0;
  int32_t axis = 0;            // distributed load: 0 local, other global; soil movement: 1 local, other global
  int32_t first_pile = 0, last_pile = 0, pile_increment = 0;
  int32_t set_y = 0;
  double factor_y = 0.0;
  int32_t set_z = 0;
  double factor_z = 0.0;
};

// The controls the cases and the combinations share (records 1, 2 and parts of 5 of each).
struct CaseControls {
  int32_t CI1 = 0, CI2 = 0;    // stored, not used
  int32_t threads = 0;         // thread setting
  int32_t loading = 0;         // 1 static, other cyclic
  int32_t cycles = 0;
  int32_t max_cap_iterations = 0, max_pile_iterations = 0;
  double tol_cap = 0.0;        // tolerance on cap movement
  double tol_pile = 0.0;       // tolerance on pile deflections
  double first_increment = 0.0, min_increment = 0.0;  // load-increment factors
  std::string name;            // 80 characters, the whole line as written
  int32_t print_option = 0, node_interval = 0;
  int32_t max_test = 0;        // non-zero: the alternative tolerances apply
  double alt_tol_deflection = 0.0, alt_tol_rotation = 0.0;
  int32_t axial_variation = 0, not_analysed = 0, ei_reuse = 0;
  int32_t unused6 = 0;
  Array1<int32_t, kOutputOptions> output{};
};

struct LoadCase : CaseControls {
  int32_t load_type = 0;
  int32_t stiffness_option = 0;
  int32_t stiffness_report1 = 0, stiffness_report2 = 0;
  int32_t unused4a = 0, unused4b = 0;
  int32_t axial_as_concentrated = 0;
  int32_t specified_switch = 0;  // 1: the specified displacements/loads follow
  double scale = 0.0;
  int32_t pushover_flag = 0;
  int32_t pushover_count = 0;    // read twice; the second value holds
  int32_t load_count = 0;
  Array2<double, kMaxCaseLoads, kLoadComponents> loads{};  // V, Hy, Mz, Hz, My, Mx, X, Y, Z
  int32_t distributed_count = 0;
  Array1<LoadSetRow, kMaxCaseLoads> distributed{};
  int32_t stiffness_count = 0;
  Array1<double, kMaxStiffnessData> stiffness{};
  // Specified displacements/loads, in the order X, Y, rotation about Z, Z, rotation about Y, rotation about X.
  Array1<int32_t, 6> specified_flags{};  // non-zero: load given, 0: displacement given
  Array1<double, 6> specified_displacement{};
  Array1<double, 6> specified_load{};
  double point_x = 0.0, point_y = 0.0, point_z = 0.0;  // point of definition
  Array1<double, kMaxPushoverFactors> pushover_factors{};
  Array1<int32_t, 8> keep_constant{};  // UX/FX, UY/FY, RZ/MZ, UZ/FZ, RY/MY, RX/MX, distributed load, movement
  int32_t movement_count = 0;
  Array1<LoadSetRow, kMaxCaseLoads> movement{};
};

struct LoadCombination : CaseControls {
  double bending_factor = 0.0, shear_factor = 0.0;  // resistance factors
  int32_t load_count = 0;                            // read twice; the second value holds
  Array1<int32_t, kMaxCombinationLoads> case_number{};
  Array1<double, kMaxCombinationLoads> factor{};
};

struct EnvelopeOptions {
  int32_t envelope_switch = 0;  // at least 1: envelopes are printed
  int32_t print_option = 0;
  int32_t node_interval = 0;
  int32_t unused = 0;
  Array1<int32_t, kOutputOptions> output{};
};

struct CaseTables {
  Array1<LoadCase, kMaxLoadCases> cases{};
  Array1<LoadCombination, kMaxCombinations> combinations{};
  EnvelopeOptions case_envelope;
  EnvelopeOptions combination_envelope;
};

struct PileTypeInput {
  int32_t unused = 0;
  int32_t sections = 0;
  int32_t increments = 0;
  double length = 0.0;
  int32_t kind = 0;  // 1 driven pile, 2 drilled shaft
  Array1<double, kMaxTypeSections> top{}, bottom{};  // depths along the pile from the head
  Array1<int32_t, kMaxTypeSections> cross_section{};
};

// A reinforcing bar or a strand of a nonlinear section.
struct SectionBar {
  int32_t unused = 0;
  double area = 0.0;
  double y = 0.0, z = 0.0;
  double diameter = 0.0;
};

struct CrossSection {
  Array1<int32_t, 10> CSI{};
  Array1<double, 43> CSR{};
  std::string name1, name2;  // section name; shape name of an elastic section
  // Nonlinear sections.
  Array1<int32_t, 36> NI{};
  Array1<double, 38> NR{};
  std::string name3;
  Array1<SectionBar, kMaxBars> bars{};
  Array1<SectionBar, kMaxBars> strands{};
  Array1<double, kMaxBars> extra{};  // the list of record 13, stored and not used
};

struct PileTypes {
  int32_t type_count = 0;
  Array1<PileTypeInput, kMaxPileTypes> input{};
  int32_t cross_section_count = 0;
  Array1<CrossSection, kMaxCrossSections> cross_sections{};
};

struct SoilLayerInput {
  int32_t unused = 0;
  int32_t code = 0;  // soil-type code
  double top = 0.0, bottom = 0.0;
  int32_t rows = 0, values = 0;
  // 1 unit weight, 2 strength, 3 friction angle, 4 k, 5 Er, 6 e50, 7 RQD or J, 8 side friction, 9 tip resistance.
  Array2<double, kLayerValueRows, kLayerValues> value{};
};

struct SoilProfile {
  Array1<SoilLayerInput, kMaxInputLayers> input{};
};

struct PyPrintRequest {
  int32_t row = 0;
  double depth = 0.0;
  int32_t points = 0;  // 0: the curve keeps its own points
  Array1<double, kMaxPyRequestPoints> deflection{};
};

struct PyPrintRequests {
  int32_t count = 0;
  Array1<PyPrintRequest, kMaxPyRequests> request{};
};

struct PyCurve {
  double depth = 0.0;
  int32_t points = 0;
  Array2<double, kMaxPyCurvePoints, 2> point{};  // (point, 1 p | 2 y)
};

struct PyCurveSet {
  int32_t unused = 0;
  int32_t curves = 0;
  Array1<PyCurve, kMaxPySetCurves> curve{};
};

struct PyCurveInput {
  int32_t count = 0;
  Array1<PyCurveSet, kMaxPySets> set{};
};

// User load-displacement or torque-rotation curves: (point, 1 load or moment | 2 displacement or rotation).
struct UserCurveInput {
  int32_t count = 0;
  Array1<int32_t, kMaxUserCurves> unused{};
  Array1<int32_t, kMaxUserCurves> points{};
  Array1<Array2<double, kMaxUserCurvePoints, 2>, kMaxUserCurves> point{};
};
using AxialCurveInput = UserCurveInput;
using TorqueCurveInput = UserCurveInput;

// Moment-curvature curves of a number of entries (user sets, or cross sections about one axis): per entry a
// curve count, per curve its axial load and points (moment, curvature). Large and mostly empty, so the tables
// are allocated zeroed and untouched until a run writes them.
struct MomentCurves {
  Table1<int32_t> curves;          // (entry)
  Table2<double> axial_load;       // (entry, curve)
  Table2<double> point0_moment;    // (entry, curve): the non-symmetric value
  Table2<int32_t> points;          // (entry, curve)
  Table2<int32_t> break_a;         // (entry, curve): characteristic points only
  Table2<int32_t> break_c;
  Table3<double> moment;           // (entry, curve, point 1..400)
  Table3<double> curvature;

  bool allocate(int entries) {
    return curves.allocate(entries) && axial_load.allocate(entries, kMaxMomentCurves) &&
           point0_moment.allocate(entries, kMaxMomentCurves) && points.allocate(entries, kMaxMomentCurves) &&
           break_a.allocate(entries, kMaxMomentCurves) && break_c.allocate(entries, kMaxMomentCurves) &&
           moment.allocate(entries, kMaxMomentCurves, kMaxMomentPoints) &&
           curvature.allocate(entries, kMaxMomentCurves, kMaxMomentPoints);
  }
};

struct MomentCurvatureInput {
  int32_t user_sets = 0;
  MomentCurves user;                    // section 17: (set, ...)
  int32_t section_entries = 0;
  std::array<MomentCurves, 2> section;  // section 18: [0] about z, [1] about y; entry c is cross section c
  int32_t characteristic_entries = 0;
  std::array<MomentCurves, 2> characteristic;  // section 19, the same layout

  bool allocate() {
    return user.allocate(kMaxMomentSets) && section[0].allocate(kMaxCrossSections) &&
           section[1].allocate(kMaxCrossSections) && characteristic[0].allocate(kMaxCrossSections) &&
           characteristic[1].allocate(kMaxCrossSections);
  }
};

struct DepthFactorSets {
  int32_t count = 0;
  Array1<int32_t, kMaxDepthFactorSets> points{};
  Array1<Array2<double, kMaxDepthFactorPoints, 3>, kMaxDepthFactorSets> point{};  // (point, depth | p | y)
};

// The soil-movement profile of the input: one depth profile of movement along the global Y and Z for the whole
// group, with three pairs of movement columns. The reader stores the read movement in all three.
struct SoilMovementTable {
  int32_t points = 0;
  Array1<double, kMaxSoilMovementPoints> depth{};
  Array1<double, kMaxSoilMovementPoints> input_y{}, input_z{};  // as read; never written afterwards
  Array1<double, kMaxSoilMovementPoints> case_y{}, case_z{};    // input times the scale factor of the case analysed
  Array1<double, kMaxSoilMovementPoints> step_y{}, step_z{};    // working movement of the current load step: the
                                                                // case pair times the step's load fraction
};

struct CurveFileControl {
  int32_t spring_curve_points = 0;  // points of the axial and torsional spring curves written
  int32_t increments = 0;
  int32_t deflection_switch = 0;
  int32_t second_switch = 0;
  int32_t deflection_count = 0;
  Array1<double, kMaxCurveFileDeflections> deflection{};
  int32_t second_count = 0;
  Array1<double, kMaxCurveFileSecond> second{};  // stored, not used
};

}  // namespace quorl
