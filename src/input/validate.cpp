// What the engine accepts. The reader stores the file as read (refusing only counts above the capacity of its
// own tables, status 52); the echo, the set-up and the analysis then index their tables with the values read,
// divide by them and search along them. This routine is the one place that refuses what they cannot use, so a
// later step may assume it (and assert it in the test build) instead of checking again. Each value is checked
// only where a later step uses it. The first fault ends the run with its status:
//
// 70  references within what was read
//     - a pile row's pile type: 1 to the number of pile types;
//     - each section's cross section: 1 to the number of cross sections;
//     - a row's p-y set (user p-y switch 1): 0 or 1 to the number of p-y sets; with the switch off it is not used;
//     - a row's user load-settlement curve, and in 3-D its torque-rotation curve: 0 (generated) or 1 to the
//       number of user curves read (none when the section is absent);
//     - a row with a generated curve (curve 0, at least one soil layer): its generated-curve number 1 to the
//       count of the generated-curve list; the rows named in both lists: 1 to the number of rows;
//     - a row's depth-factor set (depth-factor switch 1): 0 (none) or 1 to the number of sets;
//     - the sets Y (and in 3-D Z) of a case's distributed-load and soil-movement rows: 0 (none) or 1 to the
//       number of sets of their kind;
//     - the case numbers of a combination: 1 to the number of load cases;
//     - the rows of the p-y report requests (report option 1): 1 to the number of rows;
//     - the moment-curvature indexes of a nonlinear section in use that keeps the indexes of its input (type 10,
//       user-defined EI, or a nonlinear flag other than 1, which the set-up does not number), with the
//       nonlinear-section switch on: 0 (no set: the section bends with its own E and I) or 1 to the number of
//       sets that exist, the user sets and those generated for the sections of nonlinear flag 1 (3-D: both);
//     - the break-point indexes of the characteristic points of a bilinear nonlinear section: 0 to the curve's
//       point count (the second one only with the non-symmetric switch 1).
// 71  counts that fit the working tables
//     - the user moment-curvature sets plus those the echo generates for the nonlinear sections of flag 1 other
//       than type 10 (one per section, two in 3-D) when there is a pile type: at most 150;
//     - the deflections of a p-y report request and of the curve file: at most 25 (the reader's tables already
//       hold no more; listed here so that this list is complete).
// 72  pile types: length above 0; increments 1 to 200; an increment (length / increments) the beam-column formulas
//     can compute with, at least 2^-255 in or m (its fourth power must stay a normal double); sections from the
//     head (the first at depth 0), each below the one before it and starting where it ends, each longer than 0.
//     With the cap option 2 or more, the increments of the cap member: 1 to 200.
// 73  cross sections in use: diameter above 0 at the top and the bottom; an elastic section's E above 0 at the
//     top and the bottom. This covers the reference diameter of the reduction factors (options 1 and 3: the top
//     of section 1 of a row's pile type) and the modulus of a section with a given plastic moment (the flag is
//     read for elastic sections only; the yield curvature divides by E times I).
// 74  soil layers: each bottom below its top; no two layers overlap (gaps between layers are legal).
// 75  cap width (or the equivalent diameter, when it is given) and thickness above 0 with the cap option 1 or
//     more; in 2-D, the spacing of a row of two or more piles above 0.
// 76  abscissae rising strictly, as the searches along the curves assume: user p-y curves (depths within a set,
//     deflections within a curve), depth-factor sets, distributed-load and soil-movement sets, the soil-movement
//     profile, user load-settlement curves (displacement) and torque-rotation curves (rotation), the listed
//     deflections of each p-y report request (report option 1) and of the curve file (its list switch 1).
// 77  load-transfer data: a pile type that defines a generated load-settlement or torque-rotation curve, and the
//     pile type of every row whose curve is generated (its axial solution walks that type), has E
//     times area above 0 at both ends of every section and the kind 1 (driven) or 2 (drilled shaft) (its
//     diameters are above 0 by 73), and one whose torque-rotation curves are generated GJ of 0 or less (walked
//     as 1e-6, the torsion walk's floor) or at least 1e-6 at both ends of every section; the curve-file segment
//     count is at least 1 (the reader refuses more than 200) and, with its deflection list on, the deflection
//     count not negative.
// 78  the loading word of a case or a combination is 0 (cyclic) or 1 (static); cyclic loading has at least one
//     cycle.
// 79  a case with a foundation-stiffness option of 1 or more has a stiffness-data count other than 11 (its
//     values would be neither levels alone nor levels and the twelve controls).
// 80  a layer reached by a row that has a generated load-settlement or torque-rotation curve, or by any row when
//     the curve file is asked for, has a soil-type code from 1 to 14: the t-z shapes exist only for these.
//     Elsewhere another code is legal (the p-y curves treat it as soft clay).
// 81  a layer of code 5 (user p-y curves) reached by a row has a p-y set on that row.
// 82  the p-y set of a row (user p-y switch 1) holds at least one curve, and each of its curves at least one
//     point (the reader refuses more than 20 curves and 50 points).
// 83  the multipliers of the secant soil modulus: the y-multipliers (in 3-D along Y and along Z) of every row
//     where the rows give the multipliers (every reduction-factor option but 1 and 3, which compute them), non-zero
//     and at least
//     DBL_MIN / 1e-14 in magnitude (the smallest deflection the curves read times it must stay a normal double);
//     the p-multipliers of such a row (in 3-D along Y and along Z), 0 (no soil resistance) or held to the same
//     floor; and the p- and y-multipliers of such a row (in 3-D along Y and along Z) not negative (below 0 the
//     soil's resistance would drive the pile); with the depth-factor switch 1, the y-factors of every set a row
//     names, each non-zero and all of one sign (between points of opposite signs the interpolated factor passes
//     0).
// 84  with a unit system other than 1 and 2, a layer of code 2, 3 or 10 reached by a row has e50 above 0 at its
//     top and its bottom: the strain defaults by strength class exist only for English and SI units, and the
//     stiff-clay curves (and the clay tip curve of a driven pile, which takes the square root of e50) would use
//     the value as given. Elsewhere e50 of 0 or less is a value the echo estimates, at the tip as everywhere.
// 85  the first and the minimum load-step factor of a case or a combination the driver runs (its not-analysed
//     flag other than 1) above 0: the stepping starts at the first and halves a failed step down to the minimum.
//     A first step above 1 is legal (no step runs).
// 86  a case of analysis kind 1 or more (stiffness estimation by degree of freedom, target search) has a pushover
//     flag of 0 or less: its points are the degrees of freedom or the targets, with no room for pushover steps.
// 87  a case of analysis kind 11 or more (target search) has more than 12 stiffness values: its levels, then the
//     12 values of the target data; and in search mode 1, with a degree of freedom the cap has, a target other
//     than 0 for it (a target of 0 is met by the first trial, with no load at the cap), and every level other
//     than 0 (each level scales the target; a negative one seeks it in the other sense).
// 88  the counts the driver reads of a case it runs, not negative: concentrated loads, distributed-load and
//     soil-movement rows, stiffness values (analysis kind 1 or more), pushover factors (pushover flag above 0);
//     and of a combination, its loads. A count of 0 is legal.
// 89  the thread setting of a case or a combination the driver runs: 0 (chosen from the processors) or more.
// 90  at the tip of a driven pile whose load-settlement curve is generated (a row of the generated-curve list, or
//     a row with curve 0 whose axial solution rebuilds the tip curve), e50 not negative where the clay tip curve
//     takes its square root and no default replaces the value: the tip layer (the first whose bottom lies below
//     the tip, at its top value when the tip stands above it) of a code that keeps its e50 as given (krm for weak
//     rock) and has no strain default (1, 7, 13 and 14 always have one; 2, 3 and 10 in English and SI units),
//     and a clay-like tip: not sand-like (4, 7, 8, 9, 11, 12, above 14) nor 5, or any code taken as stiff clay at
//     the tip for a strength above 0.1 psi (0.689476 kPa) with a friction angle below 1e-4 radian. A zero value
//     is left to the tip curve's own status and warning. A tip below the deepest layer is left to the profile
//     lookups.
// 91  in the three-dimensional model with plate option 2 (the cap written as plate model decks), at least one
//     plate element along the cap length and one along its width: the node steps divide by them. With any plate
//     option above 0, a case the driver runs is of analysis kind 0 or less with no pushover: the plate analysis
//     has no displacement at the cap origin, which an estimation, a target search or a pushover steps from.
// 92  the listed deflections of each p-y report request (report option 1) and of the curve file (its list switch
//     1) not negative: the criteria take roots and fractional powers of the deflection, which are NaN below 0.
// 94  in the two-dimensional model, every pile row holds at least 1 pile: the row's reactions on the cap are
//     those of one pile times the count, so a count of 0 or below carries nothing or pulls the cap against the
//     load. (A three-dimensional row is one pile and has no count.)
// 95  the head connection code of every pile row (in 3-D both, about z-z and about y-y): 1 (pinned), 2 (fixed)
//     or 3 (rotational spring), the only head conditions the pile solutions and the stiffness release know.
// 96  the minimum load-step factor of a case or a combination the driver runs: at least 1e-6 (above 0 by 85).
//     A step never grows, so a load that cannot be carried is abandoned after at most 20 halvings of a first
//     step of 1 or less; a smaller minimum lets it halve for as long as the floor allows. The first step is at
//     least the minimum: a load whose steps converge goes on in steps of the first, 1e12 of them for 1e-12.
//     Factors too small to compute with, of a case or a combination: a case's scale factor, 0 or at least
//     DBL_MIN / 1e-6 in magnitude, where the case is analysed or is a load of a combination that is; and a
//     combination's resistance factors on bending and on shear, not negative (a factored capacity below 0 turns
//     every ratio to it negative) and at least DBL_MIN / 1e-14, where the combination is analysed and a cross
//     section in use gives the capacity they factor (see the constants).
// 97  with the nonlinear-section switch on, an elastic cross section in use whose moment-capacity flag is not 0
//     has its plastic moment above 0 at the top and the bottom, about z and in 3-D about y: the pile solutions
//     then take the bending stiffness from that moment (elastic-perfectly plastic), which is 0 or reversed
//     otherwise.
// 98  the 25 output options of a case or a combination the driver runs, and of the envelopes of either series
//     when they are printed (envelope switch above 0), not negative: an option above 0 prints its column, 0
//     does not, and a negative value has no meaning.
// 99  the soil values of every layer that its code computes with and that have no meaning below 0, not negative:
//     the unit weight; the strength (undrained, or a rock's uniaxial compressive strength) of every code but 4,
//     5, 8, 11 (which keep none) and 12 (whose strength, the maximum stress transfer, means no limit at 0 or
//     below); the friction angle of codes 4, 7 and 8; the subgrade modulus of an elastic subgrade (12; the
//     other codes estimate a k of 0 or less); the rock modulus and RQD of weak rock (9); the J factor of soft
//     clay with user-defined J (13 and 14).
//
// A row reaches a layer when the pile, from its head level down by the pile length, meets the layer (ends
// included). Left alone, because they have a meaning: zero soil values (the echo estimates them), values the
// echo fills in, pile ranges of 0 in a case's load rows, a pile reaching below the deepest layer (the node set-up
// stops with its own status), the stepping controls and counts of a case or combination the driver does not run.
//
// Values in the messages are in the input's units: lengths and depths back through the output conversions
// (feet or metres, cross-section dimensions in inches or millimetres, areas in square inches or square
// millimetres); values the conversion leaves alone (deflections, moduli, factors) as they stand.
#include "input/validate.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "frame/target_control.h"
#include "frame/units.h"
#include "input/section_titles.h"

namespace quorl {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = kPi / 2.0;
// The smallest minimum load-step factor: a load that cannot be carried halves its step at most 20 times from a
// first step of 1 or less (2^-20 is below 1e-6) before it is abandoned.
constexpr double kMinLoadStep = 1e-6;
// The shortest pile increment (in or m) the beam-column formulas compute with: they take the increment to the
// fourth power (the soil springs and loads of a node times h^4) and divide by its powers, which stay normal doubles
// only while h^4 does: from DBL_MIN^(1/4) = 1.2e-77 up; 2^-255 = 1.7e-77 is the nearest power of 2 above it. A
// shorter increment underflows to 0 and the pile solutions to NaN.
constexpr double kMinIncrement = 0x1p-255;
// The smallest y-multiplier of a row in magnitude: the secant modulus divides by the deflection times the
// y-multiplier, and the p-y curves read deflections down to 1e-14 (in or m, below which they take their initial
// modulus), so the product stays a normal double only from DBL_MIN / 1e-14 = 2.2e-294 up. A non-zero p-multiplier,
// the other factor of the modulus, is held to the same floor.
constexpr double kMinRowMultiplier = std::numeric_limits<double>::min() / 1e-14;
// The smallest case scale factor in magnitude (0, no load, stays legal): the stepping applies the scaled loads in
// fractions down to the minimum step of 1e-6, and the target search and the stiffness estimation divide by the
// cap movements those loads cause; the applied fraction of a load stays a normal double only from
// DBL_MIN / 1e-6 = 2.2e-302 up (below, a target search's next factor overflows to Infinity).
constexpr double kMinScaleFactor = std::numeric_limits<double>::min() / 1e-6;
// The smallest resistance factor of a combination in magnitude: the capacity ratios divide the demand by the
// capacity and by the factor, and capacities count from 1e-14 up (below they are absent), so the factored
// capacity stays a normal double only from DBL_MIN / 1e-14 = 2.2e-294 up.
constexpr double kMinResistanceFactor = std::numeric_limits<double>::min() / 1e-14;
// The torsional stiffness of a section in the torsion walk: a GJ of 0 or less is walked as 1e-6, a great deal of
// twist rather than one without bound; a smaller positive GJ would twist further than none, and the rotations
// of the walk overflow to Infinity (the walk divides the torque over a segment by it).
constexpr double kMinTorsionalStiffness = 1e-6;
// A single-precision constant of the analysis, widened.
constexpr double f32(float x) { return static_cast<double>(x); }

std::string int_text(long long n) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, r.ptr);
}

std::string real_text(double x) {
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 7);
  return std::string(buf, r.ptr);
}

// The name of a section of the input data file in the messages.
constexpr std::string_view kCapSection = kSectionTitles[2];
constexpr std::string_view kCaseSection = kSectionTitles[3];
constexpr std::string_view kCombinationSection = kSectionTitles[4];
constexpr std::string_view kLoadSetSection = kSectionTitles[5];
constexpr std::string_view kMovementSetSection = kSectionTitles[6];
constexpr std::string_view kRowSection = kSectionTitles[7];
constexpr std::string_view kTypeSection = kSectionTitles[8];
constexpr std::string_view kCrossSection = kSectionTitles[9];
constexpr std::string_view kLayerSection = kSectionTitles[10];
constexpr std::string_view kRequestSection = kSectionTitles[11];
constexpr std::string_view kPySection = kSectionTitles[12];
constexpr std::string_view kAxialListSection = kSectionTitles[13];
constexpr std::string_view kTorqueListSection = kSectionTitles[14];
constexpr std::string_view kAxialSection = kSectionTitles[15];
constexpr std::string_view kTorqueSection = kSectionTitles[16];
constexpr std::string_view kMomentSection = kSectionTitles[17];
constexpr std::string_view kCharacteristicSection = kSectionTitles[19];
constexpr std::string_view kDepthFactorSection = kSectionTitles[20];
constexpr std::string_view kMovementSection = kSectionTitles[21];
constexpr std::string_view kCurveFileSection = kSectionTitles[22];

// The columns of a pile row the checks read, in either model.
struct RowView {
  int32_t connection_z = 0;
  int32_t connection_y = 0;  // 3-D only
  int32_t type = 0;
  int32_t pile_count = 0;  // 2-D only
  int32_t py_set = 0;
  int32_t axial_curve = 0;
  int32_t torque_curve = 0;  // 3-D only
  int32_t depth_factor_set = 0;
  int32_t gen_axial = 0;
  int32_t gen_torque = 0;  // 3-D only
  double spacing = 0.0;    // 2-D only (internal length unit)
  double head_x = 0.0;     // internal length unit
};

class Checker {
 public:
  Checker(RunContext& ctx, Status& status) : ctx_(ctx), o_(ctx.options), status_(status) {}

  // In this order: a check may index with a value an earlier one accepted (a row's pile type, a section's cross
  // section, a list's row).
  bool run() {
    return cap() && plate_decks() && cases() && combinations() && load_sets() && pile_types() && cross_sections() &&
           factors() && rows() && generated_lists() && layers() && soil_values() && layer_codes() && requests() &&
           py_curves() && py_sets_in_use() && user_curves() && moment_sets() && characteristic_points() &&
           depth_factors() && movement_profile() && curve_file() && load_transfer() && tip_strains();
  }

 private:
  bool fail(Status code, std::string_view section, const std::string& what) {
    std::string detail(section);
    detail += ", ";
    detail += what;
    ctx_.status_detail = std::move(detail);
    status_ = code;
    return false;
  }

  // Lengths of the long unit (feet or metres) and cross-section dimensions, areas, back in the input's units.
  std::string length(double x) const { return real_text(CNVL01(o_, x)); }
  std::string dimension(double x) const { return real_text(CNVS01(o_, x)); }
  std::string area(double x) const { return real_text(CNVS02(o_, x)); }

  bool three_d() const { return o_.dimension == 3; }
  int row_count() const { return std::clamp<int>(o_.pile_rows, 0, kMaxPileRows); }
  int layer_count() const { return std::clamp<int>(o_.soil_layers, 0, kMaxInputLayers); }
  int type_count() const { return std::clamp<int>(ctx_.pile_types.type_count, 0, kMaxPileTypes); }
  int section_count() const { return std::clamp<int>(ctx_.pile_types.cross_section_count, 0, kMaxCrossSections); }
  int axial_curve_count() const { return o_.user_axial_switch == 1 ? ctx_.axial_input.count : 0; }
  int torque_curve_count() const { return o_.user_torque_switch == 1 ? ctx_.torque_input.count : 0; }
  int py_set_count() const { return o_.user_py_switch == 1 ? ctx_.py_input.count : 0; }

  RowView row(int j) const {
    const PileRowInput& in = ctx_.arrays.row_input;
    RowView r;
    if (three_d()) {
      r.connection_z = in.int3d(j, 1);
      r.connection_y = in.int3d(j, 2);
      r.type = in.int3d(j, 3);
      r.py_set = in.int3d(j, 4);
      r.axial_curve = in.int3d(j, 5);
      r.torque_curve = in.int3d(j, 6);
      r.depth_factor_set = in.int3d(j, 7);
      r.gen_axial = in.int3d(j, 9);
      r.gen_torque = in.int3d(j, 10);
      r.head_x = in.real3d(j, 8);
    } else {
      r.connection_z = in.int2d(j, 1);
      r.pile_count = in.int2d(j, 2);
      r.type = in.int2d(j, 3);
      r.py_set = in.int2d(j, 4);
      r.axial_curve = in.int2d(j, 5);
      r.depth_factor_set = in.int2d(j, 6);
      r.gen_axial = in.int2d(j, 7);
      r.spacing = in.real2d(j, 2);
      r.head_x = in.real2d(j, 6);
    }
    return r;
  }

  // Curves are generated only with soil layers, for the rows whose curve number is 0.
  bool generates_axial(const RowView& r) const { return layer_count() >= 1 && r.axial_curve == 0; }
  bool generates_torque(const RowView& r) const { return three_d() && layer_count() >= 1 && r.torque_curve == 0; }

  // True when the pile of a row (with a valid pile type) meets layer m, ends included.
  bool reaches(const RowView& r, int m) const {
    const SoilLayerInput& layer = ctx_.soil.input(m);
    const double tip = r.head_x + ctx_.pile_types.input(r.type).length;
    return tip >= layer.top && r.head_x <= layer.bottom;
  }

  // A number that is 0 (none) or names one of `count` entries; false with the message otherwise.
  bool optional_ref(int32_t value, int count, std::string_view section, const std::string& where, std::string_view what,
                    std::string_view of) {
    if (value == 0 || (value >= 1 && value <= count)) return true;
    return fail(status::kInputReference, section,
                where + ": " + std::string(what) + " " + int_text(value) + ", but " + int_text(count) + " " +
                    std::string(of) + " read");
  }
  bool ref(int32_t value, int count, std::string_view section, const std::string& where, std::string_view what,
           std::string_view of) {
    if (value >= 1 && value <= count) return true;
    return fail(status::kInputReference, section,
                where + ": " + std::string(what) + " " + int_text(value) + ", but " + int_text(count) + " " +
                    std::string(of) + " read");
  }

  // Strictly rising abscissae of a curve of `n` points; `x(k)` gives the abscissa of point k in the input's
  // units.
  template <typename X>
  bool rising(int n, X x, std::string_view section, const std::string& where, std::string_view abscissa,
              std::string_view item = "point") {
    for (int k = 2; k <= n; ++k) {
      if (!(x(k) > x(k - 1))) {
        const std::string it(item);
        return fail(status::kInputCurveOrder, section,
                    where + ": " + std::string(abscissa) + " of " + it + " " + int_text(k) + " " + real_text(x(k)) +
                        " not above that of " + it + " " + int_text(k - 1) + " " + real_text(x(k - 1)));
      }
    }
    return true;
  }

  // A list of deflections at which p-y curves are evaluated: rising, from 0 or above.
  template <class X>
  bool deflection_list(int n, X x, std::string_view section, const std::string& where) {
    if (!rising(n, x, section, where, "deflection")) return false;
    for (int k = 1; k <= n; ++k) {
      if (x(k) < 0.0)
        return fail(status::kInputListedDeflection, section,
                    where + ": deflection " + int_text(k) + " " + real_text(x(k)) + ", must not be negative");
    }
    return true;
  }

  bool cap() {
    const PileCap& c = ctx_.cap;
    if (c.cap_option < 1) return true;
    const bool equivalent = c.equivalent_diameter > 0.0;
    const double width = equivalent ? c.equivalent_diameter : c.width;
    if (!(width > 0.0))
      return fail(status::kInputCapOrRow, kCapSection, "cap width " + length(width) + ", must be above 0");
    if (!(c.thickness > 0.0))
      return fail(status::kInputCapOrRow, kCapSection, "cap thickness " + length(c.thickness) + ", must be above 0");
    // The cap member is a pile of its own (the cap's pseudo pile type) with a row of nodes like any pile.
    if (c.cap_option >= 2 && (c.spring_increments < 1 || c.spring_increments > kMaxIncrements))
      return fail(
          status::kInputPileType, kCapSection,
          int_text(c.spring_increments) + " increments of the cap member, must be 1 to " + int_text(kMaxIncrements));
    return true;
  }

  // True when the case is analysed, or is a load of a combination that is.
  bool case_in_use(int c) const {
    if (ctx_.cases.cases(c).not_analysed != 1) return true;
    for (int m = 1; m <= std::clamp<int>(o_.load_combinations, 0, kMaxCombinations); ++m) {
      const LoadCombination& lc = ctx_.cases.combinations(m);
      if (lc.not_analysed == 1) continue;
      for (int k = 1; k <= std::clamp<int>(lc.load_count, 0, kMaxCombinationLoads); ++k) {
        if (lc.case_number(k) == c) return true;
      }
    }
    return false;
  }

  // True when a cross section in use has a capacity the combinations' ratios divide by: a plastic moment
  // (`shear` false) or a shear capacity above 1e-14 at an end, in 3-D about both axes (or a nonlinear section,
  // whose capacities the echo may set).
  bool capacity_given(bool shear) const {
    constexpr double kAbsent = 1e-14;
    for (int c = 1; c <= section_count(); ++c) {
      if (!in_use(c)) continue;
      const CrossSection& x = ctx_.pile_types.cross_sections(c);
      if (x.CSI(4) != 0) return true;
      const bool z = x.CSR(shear ? 16 : 15) > kAbsent || x.CSR(shear ? 34 : 33) > kAbsent;
      const bool y = x.CSR(shear ? 42 : 40) > kAbsent || x.CSR(shear ? 43 : 41) > kAbsent;
      if (z && (!three_d() || y)) return true;
    }
    return false;
  }

  // The factors the analysis divides by, where a value too small to compute with would print Infinity: a case's
  // scale factor and a combination's resistance factors.
  bool factors() {
    for (int c = 1; c <= std::clamp<int>(o_.load_cases, 0, kMaxLoadCases); ++c) {
      const double f = ctx_.cases.cases(c).scale;
      if (f != 0.0 && std::fabs(f) < kMinScaleFactor && case_in_use(c))
        return fail(status::kInputLoadStepFloor, kCaseSection,
                    "CASE " + int_text(c) + ": scale factor " + real_text(f) +
                        ", too small to compute with (0 for no load, or at least " + real_text(kMinScaleFactor) +
                        " in magnitude)");
    }
    for (int c = 1; c <= std::clamp<int>(o_.load_combinations, 0, kMaxCombinations); ++c) {
      const LoadCombination& lc = ctx_.cases.combinations(c);
      if (lc.not_analysed == 1) continue;
      for (const bool shear : {false, true}) {
        const double f = shear ? lc.shear_factor : lc.bending_factor;
        // Below 0 a factored capacity is negative, and so is every ratio to it.
        if (f < 0.0 && capacity_given(shear))
          return fail(status::kInputLoadStepFloor, kCombinationSection,
                      "COMBINATION " + int_text(c) + ": resistance factor on " + (shear ? "shear " : "bending ") +
                          real_text(f) + ", must not be negative");
        if (std::fabs(f) < kMinResistanceFactor && capacity_given(shear))
          return fail(status::kInputLoadStepFloor, kCombinationSection,
                      "COMBINATION " + int_text(c) + ": resistance factor on " + (shear ? "shear " : "bending ") +
                          real_text(f) + ", too small to compute with (at least " + real_text(kMinResistanceFactor) +
                          " in magnitude)");
      }
    }
    return true;
  }

  // Plate option 2 writes the cap of every load as plate model decks, meshed a by b: the node steps divide the
  // cap length by 2a and its width by 2b. Only the three-dimensional cap iteration hands a load to the plate.
  bool plate_decks() {
    const PileCap& c = ctx_.cap;
    if (!three_d() || o_.plate_option != 2) return true;
    if (c.plate_elements_length < 1 || c.plate_elements_width < 1)
      return fail(status::kInputPlateDeck, kCapSection,
                  "plate model decks of " + int_text(c.plate_elements_length) + " by " +
                      int_text(c.plate_elements_width) +
                      " elements (along the cap length by across its width), each must be at least 1");
    return true;
  }

  bool loading(const CaseControls& c, std::string_view section, const std::string& where) {
    if (c.loading != 0 && c.loading != 1)
      return fail(status::kInputLoading, section, where + ": loading " + int_text(c.loading) + ", must be 0 or 1");
    if (c.loading == 0 && c.cycles < 1)
      return fail(status::kInputLoading, section,
                  where + ": cyclic loading with " + int_text(c.cycles) + " cycles, must be at least 1");
    return true;
  }

  bool load_rows(const Array1<LoadSetRow, kMaxCaseLoads>& rows, int32_t count, int sets, const std::string& where,
                 std::string_view kind, std::string_view of) {
    for (int k = 1; k <= std::clamp<int>(count, 0, kMaxCaseLoads); ++k) {
      const std::string at = where + ", " + std::string(kind) + " row " + int_text(k);
      if (!optional_ref(rows(k).set_y, sets, kCaseSection, at, "set Y", of)) return false;
      if (three_d() && !optional_ref(rows(k).set_z, sets, kCaseSection, at, "set Z", of)) return false;
    }
    return true;
  }

  bool output_options(const Array1<int32_t, kOutputOptions>& options, std::string_view section,
                      const std::string& where) {
    for (int q = 1; q <= kOutputOptions; ++q) {
      if (options(q) < 0)
        return fail(status::kInputOutputOption, section,
                    where + ": output option " + int_text(q) + " " + int_text(options(q)) +
                        ", must be 0 (column not printed) or more (printed)");
    }
    return true;
  }

  bool cases() {
    const EnvelopeOptions& env = ctx_.cases.case_envelope;
    if (env.envelope_switch > 0 && !output_options(env.output, kCaseSection, "CASE ENVELOPES")) return false;
    for (int c = 1; c <= std::clamp<int>(o_.load_cases, 0, kMaxLoadCases); ++c) {
      const LoadCase& lc = ctx_.cases.cases(c);
      const std::string where = "CASE " + int_text(c);
      if (!loading(lc, kCaseSection, where)) return false;
      if (lc.stiffness_option >= 1 && lc.stiffness_count == 11)
        return fail(status::kInputStiffness, kCaseSection,
                    where + ": 11 foundation-stiffness values, expected at most 10 levels, or levels and 12 controls");
      if (!load_rows(lc.distributed, lc.distributed_count, o_.load_sets, where, "distributed-load",
                     "distributed-load sets"))
        return false;
      if (!load_rows(lc.movement, lc.movement_count, o_.movement_sets, where, "soil-movement", "soil-movement sets"))
        return false;
      if (lc.not_analysed != 1 && !case_analysis(lc, where)) return false;
    }
    return true;
  }

  // The controls the load stepping and the parallel pile loops read.
  bool stepping(const CaseControls& c, std::string_view section, const std::string& where) {
    // A first step of 0 never advances; a minimum of 0 or less halves a failing step for ever.
    if (!(c.first_increment > 0.0))
      return fail(status::kInputLoadStep, section,
                  where + ": first load step " + real_text(c.first_increment) + ", must be above 0");
    if (!(c.min_increment > 0.0))
      return fail(status::kInputLoadStep, section,
                  where + ": minimum load step " + real_text(c.min_increment) + ", must be above 0");
    if (c.min_increment < kMinLoadStep)
      return fail(status::kInputLoadStepFloor, section,
                  where + ": minimum load step " + real_text(c.min_increment) + ", must be at least " +
                      real_text(kMinLoadStep));
    // A converged step never grows: a first step below the minimum would carry the load in that many steps.
    if (c.first_increment < c.min_increment)
      return fail(status::kInputLoadStepFloor, section,
                  where + ": first load step " + real_text(c.first_increment) +
                      ", must be at least the minimum load step " + real_text(c.min_increment));
    if (c.threads < 0)
      return fail(status::kInputThreads, section,
                  where + ": thread setting " + int_text(c.threads) + ", must be 0 (automatic) or more");
    return true;
  }

  bool count(int32_t n, std::string_view section, const std::string& where, std::string_view what) {
    if (n >= 0) return true;
    return fail(status::kInputCaseCount, section,
                where + ": count of " + std::string(what) + " " + int_text(n) + ", must not be negative");
  }

  // What the driver reads of a case it runs: its points follow from the analysis kind, the stiffness values and
  // the pushover factors.
  bool case_analysis(const LoadCase& lc, const std::string& where) {
    if (!stepping(lc, kCaseSection, where) || !output_options(lc.output, kCaseSection, where)) return false;
    if (!count(lc.load_count, kCaseSection, where, "concentrated loads") ||
        !count(lc.distributed_count, kCaseSection, where, "distributed-load rows") ||
        !count(lc.movement_count, kCaseSection, where, "soil-movement rows"))
      return false;
    // The point block is read only for a switch of 1; any other non-zero value would analyse a point never read.
    if (lc.specified_switch != 0 && lc.specified_switch != 1)
      return fail(status::kInputPointSwitch, kCaseSection,
                  where + ": point-of-definition switch " + int_text(lc.specified_switch) +
                      ", 0 (loads at the origin) or 1 (loads and displacements at a point)");
    const int32_t kind = lc.stiffness_option;
    if (kind >= 1 && !count(lc.stiffness_count, kCaseSection, where, "foundation-stiffness values")) return false;
    if (lc.pushover_flag > 0 && !count(lc.pushover_count, kCaseSection, where, "pushover factors")) return false;
    if (kind >= 1 && lc.pushover_flag > 0)
      return fail(status::kInputPushoverKind, kCaseSection,
                  where + ": analysis kind " + int_text(kind) + " with pushover flag " + int_text(lc.pushover_flag) +
                      ", a stiffness estimation or target search takes no pushover steps");
    if (three_d() && o_.plate_option > 0 && (kind >= 1 || lc.pushover_flag > 0))
      return fail(status::kInputPlateDeck, kCaseSection,
                  where + ": " + (kind >= 11 ? "a target search" : kind >= 1 ? "a stiffness estimation" : "a pushover") +
                      " with plate option " + int_text(o_.plate_option) +
                      ", the plate cap reports no displacement at the cap origin to estimate or step from");
    if (kind >= 11 && lc.stiffness_count <= 12)
      return fail(status::kInputTargetData, kCaseSection,
                  where + ": analysis kind " + int_text(kind) + " with " + int_text(lc.stiffness_count) +
                      " foundation-stiffness values, a target search needs its levels and 12 values of target data");
    if (kind >= 11 && !searched_target(lc, where)) return false;
    return true;
  }

  // A target search (search mode 1) steers the load factor of each level toward the target of its degree of
  // freedom: with a target of 0 the first trial, with no load at the cap, meets it at once, and the stiffness of
  // that state is no stiffness of the foundation. Each level scales the target, so a level of 0 seeks a target of
  // 0 too (below 0, the target in the other sense, which the search reaches as it does the given one).
  bool searched_target(const LoadCase& lc, const std::string& where) {
    static constexpr std::array<std::string_view, 6> kTargets{"displacement X", "displacement Y", "displacement Z",
                                                              "rotation X",     "rotation Y",     "rotation Z"};
    const int32_t count = std::min<int32_t>(lc.stiffness_count, kMaxStiffnessData);
    const auto value = [&lc, count](int k) { return k >= 1 && k <= count ? lc.stiffness(k) : 0.0; };
    const TargetPlace t = target_place(lc.stiffness_count, o_.dimension, value);
    if (t.search_mode != 1 || t.dof == 0) return true;
    const int entry = t.levels + 2 + t.entry;
    if (value(entry) != 0.0) {
      for (int k = 1; k <= t.levels; ++k) {
        if (value(k) == 0.0)
          return fail(status::kInputTargetData, kCaseSection,
                      where + ": target search of degree of freedom " + int_text(t.dof) +
                          " with a level of 0 in foundation-stiffness value " + int_text(k) + " (level " +
                          int_text(k) + " of " + int_text(t.levels) + "); the level scales its target, " +
                          std::string(kTargets[static_cast<std::size_t>(t.entry - 1)]) + " " +
                          real_text(value(entry)) + ", to 0");
      }
      return true;
    }
    std::string text = where + ": target search of degree of freedom " + int_text(t.dof) + " with a target of 0; its " +
                       "target, " + std::string(kTargets[static_cast<std::size_t>(t.entry - 1)]) +
                       ", belongs in foundation-stiffness value " + int_text(entry) + " (target " +
                       int_text(t.entry) + " of the 6 after the levels, the search mode and the degree of freedom)";
    for (int k = 1; k <= 6; ++k) {
      const double v = value(t.levels + 2 + k);
      if (v != 0.0) text += "; value " + int_text(t.levels + 2 + k) + " (" +
                            std::string(kTargets[static_cast<std::size_t>(k - 1)]) + ") holds " + real_text(v);
    }
    return fail(status::kInputTargetData, kCaseSection, text);
  }

  bool combinations() {
    const EnvelopeOptions& env = ctx_.cases.combination_envelope;
    if (env.envelope_switch > 0 && !output_options(env.output, kCombinationSection, "COMBINATION ENVELOPES"))
      return false;
    for (int c = 1; c <= std::clamp<int>(o_.load_combinations, 0, kMaxCombinations); ++c) {
      const LoadCombination& lc = ctx_.cases.combinations(c);
      const std::string where = "COMBINATION " + int_text(c);
      if (!loading(lc, kCombinationSection, where)) return false;
      for (int k = 1; k <= std::clamp<int>(lc.load_count, 0, kMaxCombinationLoads); ++k) {
        if (!ref(lc.case_number(k), o_.load_cases, kCombinationSection, where + ", load " + int_text(k), "case number",
                 "load cases"))
          return false;
      }
      if (lc.not_analysed != 1 && (!stepping(lc, kCombinationSection, where) ||
                                   !output_options(lc.output, kCombinationSection, where) ||
                                   !count(lc.load_count, kCombinationSection, where, "loads")))
        return false;
    }
    return true;
  }

  bool depth_sets(const Table3<double>& points, const Table1<int32_t>& counts, int32_t sets, std::string_view section) {
    for (int s = 1; s <= std::clamp<int>(sets, 0, kMaxCurveSets); ++s) {
      const int n = std::clamp<int>(counts(s), 0, kMaxDepthCurvePoints);
      if (!rising(
              n, [&](int k) { return CNVL01(o_, points(s, k, 1)); }, section, "SET " + int_text(s), "depth"))
        return false;
    }
    return true;
  }

  bool load_sets() {
    const CurveSets& sets = ctx_.arrays.curve_sets;
    return depth_sets(sets.load, sets.load_points, o_.load_sets, kLoadSetSection) &&
           depth_sets(sets.movement, sets.movement_points, o_.movement_sets, kMovementSetSection);
  }

  bool pile_types() {
    for (int t = 1; t <= type_count(); ++t) {
      const PileTypeInput& p = ctx_.pile_types.input(t);
      const std::string where = "PILE TYPE " + int_text(t);
      if (!(p.length > 0.0))
        return fail(status::kInputPileType, kTypeSection, where + ": length " + length(p.length) + ", must be above 0");
      if (p.increments < 1 || p.increments > kMaxIncrements)
        return fail(status::kInputPileType, kTypeSection,
                    where + ": " + int_text(p.increments) + " increments, must be 1 to " + int_text(kMaxIncrements));
      if (p.length / p.increments < kMinIncrement)
        return fail(status::kInputPileType, kTypeSection,
                    where + ": length " + length(p.length) + " in " + int_text(p.increments) + " increments of " +
                        length(p.length / p.increments) + ", too short to compute with (increments of at least " +
                        length(kMinIncrement) + ")");
      if (p.sections < 1)
        return fail(status::kInputPileType, kTypeSection,
                    where + ": " + int_text(p.sections) + " sections, must be at least 1");
      for (int k = 1; k <= p.sections; ++k) {
        const std::string at = where + ", section " + int_text(k);
        const double expected_top = k == 1 ? 0.0 : p.bottom(k - 1);
        if (p.top(k) != expected_top)
          return fail(status::kInputPileType, kTypeSection,
                      at + ": top " + length(p.top(k)) + ", expected " + length(expected_top) +
                          (k == 1 ? " (the pile head)" : " (the bottom of the section above)"));
        if (!(p.bottom(k) > p.top(k)))
          return fail(status::kInputPileType, kTypeSection,
                      at + ": bottom " + length(p.bottom(k)) + " not below its top " + length(p.top(k)));
        if (!ref(p.cross_section(k), section_count(), kTypeSection, at, "cross section", "cross sections"))
          return false;
      }
    }
    return true;
  }

  // Cross sections used by some section of a pile type.
  bool in_use(int c) const {
    for (int t = 1; t <= type_count(); ++t) {
      const PileTypeInput& p = ctx_.pile_types.input(t);
      for (int k = 1; k <= p.sections; ++k) {
        if (p.cross_section(k) == c) return true;
      }
    }
    return false;
  }

  bool cross_sections() {
    for (int c = 1; c <= section_count(); ++c) {
      if (!in_use(c)) continue;
      const CrossSection& x = ctx_.pile_types.cross_sections(c);
      const std::string where = "CROSS SECTION " + int_text(c);
      for (int col : {1, 19}) {
        if (!(x.CSR(col) > 0.0))
          return fail(status::kInputSection, kCrossSection,
                      where + ": diameter at the " + (col == 1 ? "top " : "bottom ") + dimension(x.CSR(col)) +
                          ", must be above 0");
      }
      if (x.CSI(4) == 0) {
        for (int col : {17, 35}) {
          if (!(x.CSR(col) > 0.0))
            return fail(status::kInputSection, kCrossSection,
                        where + ": elastic section with E at the " + (col == 17 ? "top " : "bottom ") +
                            real_text(x.CSR(col)) + ", must be above 0");
        }
        if (!plastic_moments(x, where)) return false;
      }
    }
    return true;
  }

  // An elastic section with a moment-capacity flag yields at its plastic moment wherever the pile solutions let
  // the bending stiffness follow the curvature (the nonlinear-section switch on); the moments are as given.
  bool plastic_moments(const CrossSection& x, const std::string& where) {
    if (o_.nonlinear_section_switch < 1 || x.CSI(10) == 0) return true;
    struct Moment {
      int col;
      const char* about;
      const char* end;
    };
    for (const Moment m : {Moment{15, "about z", "top"}, Moment{33, "about z", "bottom"}, Moment{40, "about y", "top"},
                           Moment{41, "about y", "bottom"}}) {
      if (m.col >= 40 && !three_d()) break;
      if (!(x.CSR(m.col) > 0.0))
        return fail(status::kInputPlasticMoment, kCrossSection,
                    where + ": moment-capacity flag " + int_text(x.CSI(10)) + " with plastic moment " +
                        (three_d() ? std::string(m.about) + " " : std::string()) + real_text(x.CSR(m.col)) + " at the " +
                        m.end + ", must be above 0");
    }
    return true;
  }

  bool rows() {
    for (int j = 1; j <= row_count(); ++j) {
      const RowView r = row(j);
      const std::string where = "ROW " + int_text(j);
      if (!connection(r.connection_z, where, three_d() ? "head connection code about z-z" : "head connection code") ||
          (three_d() && !connection(r.connection_y, where, "head connection code about y-y")))
        return false;
      if (!three_d() && r.pile_count < 1)
        return fail(status::kInputPileCount, kRowSection,
                    where + ": " + int_text(r.pile_count) + " piles, must be at least 1");
      if (!ref(r.type, type_count(), kRowSection, where, "pile type", "pile types")) return false;
      if (o_.user_py_switch == 1 && !optional_ref(r.py_set, py_set_count(), kRowSection, where, "p-y set", "p-y sets"))
        return false;
      if (!optional_ref(r.axial_curve, axial_curve_count(), kRowSection, where, "load-settlement curve",
                        "user load-settlement curves"))
        return false;
      if (three_d() && !optional_ref(r.torque_curve, torque_curve_count(), kRowSection, where, "torque-rotation curve",
                                     "user torque-rotation curves"))
        return false;
      if (generates_axial(r) && !ref(r.gen_axial, o_.generated_axial_rows, kRowSection, where,
                                     "generated load-settlement curve", "generated load-settlement curves"))
        return false;
      if (generates_torque(r) && !ref(r.gen_torque, o_.generated_torque_rows, kRowSection, where,
                                      "generated torque-rotation curve", "generated torque-rotation curves"))
        return false;
      if (o_.depth_factor_switch == 1 && !optional_ref(r.depth_factor_set, ctx_.depth_factors.count, kRowSection, where,
                                                       "depth-factor set", "depth-factor sets"))
        return false;
      if (!three_d() && r.pile_count >= 2 && !(r.spacing > 0.0))
        return fail(
            status::kInputCapOrRow, kRowSection,
            where + ": " + int_text(r.pile_count) + " piles at spacing " + length(r.spacing) + ", must be above 0");
      if (rows_give_factors() && !row_multipliers(j, where)) return false;
    }
    return true;
  }

  // The secant modulus divides by the y-multiplier (0 refused; in 3-D the one along Y, or along Z, or their
  // combination by the direction of movement) and is scaled by the p-multipliers (0: no soil resistance), each held
  // to the floor of the row multipliers in magnitude. A multiplier below 0 turns the soil's resistance into a force
  // that drives the pile: none has a meaning there.
  bool row_multipliers(int32_t j, const std::string& where) {
    const PileRowInput& in = ctx_.arrays.row_input;
    enum class Use { kDivisor, kScale };
    struct Multiplier {
      int col;
      const char* name;
      Use use;
    };
    const Multiplier two_d[] = {{3, "p-multiplier", Use::kScale}, {4, "y-multiplier", Use::kDivisor}};
    const Multiplier three_d_cols[] = {{3, "p-multiplier along Y", Use::kScale},
                                       {4, "y-multiplier along Y", Use::kDivisor},
                                       {5, "p-multiplier along Z", Use::kScale},
                                       {6, "y-multiplier along Z", Use::kDivisor}};
    const auto columns = three_d() ? std::span<const Multiplier>(three_d_cols) : std::span<const Multiplier>(two_d);
    for (const Multiplier& m : columns) {
      const double v = three_d() ? in.real3d(j, m.col) : in.real2d(j, m.col);
      if (m.use == Use::kDivisor && v == 0.0)
        return fail(status::kInputYFactor, kRowSection, where + ": " + m.name + " 0, must not be 0");
      if (v != 0.0 && std::fabs(v) < kMinRowMultiplier)
        return fail(status::kInputYFactor, kRowSection,
                    where + ": " + m.name + " " + real_text(v) + ", too small to compute with (" +
                        (m.use == Use::kScale ? "0 for no soil resistance, or " : "") + "at least " +
                        real_text(kMinRowMultiplier) + " in magnitude)");
      if (v < 0.0)
        return fail(status::kInputYFactor, kRowSection,
                    where + ": " + m.name + " " + real_text(v) + ", must not be negative");
    }
    return true;
  }

  bool connection(int32_t code, const std::string& where, std::string_view what) {
    if (code >= 1 && code <= 3) return true;
    return fail(status::kInputConnection, kRowSection,
                where + ": " + std::string(what) + " " + int_text(code) +
                    ", must be 1 (pinned), 2 (fixed) or 3 (rotational spring)");
  }

  // Options 1 and 3 compute the multipliers (y-multiplier 1); every other option keeps those of the rows, which
  // the p-y routines divide the secant modulus by.
  bool rows_give_factors() const { return o_.reduction_factor_option != 1 && o_.reduction_factor_option != 3; }

  // The lists of the rows whose curves are generated, where the echo generates them.
  bool generated_list(const Table1<int32_t>& list, int32_t count, std::string_view section) {
    for (int k = 1; k <= std::clamp<int>(count, 0, kMaxPileRows); ++k) {
      if (!ref(list(k), row_count(), section, "ENTRY " + int_text(k), "row", "pile rows")) return false;
    }
    return true;
  }

  bool any_row(bool (Checker::*test)(const RowView&) const) const {
    for (int j = 1; j <= row_count(); ++j) {
      if ((this->*test)(row(j))) return true;
    }
    return false;
  }

  bool generated_lists() {
    const PileRowInput& in = ctx_.arrays.row_input;
    if (any_row(&Checker::generates_axial) &&
        !generated_list(in.gen_axial_rows, o_.generated_axial_rows, kAxialListSection))
      return false;
    if (any_row(&Checker::generates_torque) &&
        !generated_list(in.gen_torque_rows, o_.generated_torque_rows, kTorqueListSection))
      return false;
    return true;
  }

  bool layers() {
    for (int m = 1; m <= layer_count(); ++m) {
      const SoilLayerInput& a = ctx_.soil.input(m);
      if (!(a.bottom > a.top))
        return fail(status::kInputSoilLayers, kLayerSection,
                    "LAYER " + int_text(m) + ": bottom " + length(a.bottom) + " not below its top " + length(a.top));
      for (int n = 1; n < m; ++n) {
        const SoilLayerInput& b = ctx_.soil.input(n);
        if (std::max(a.top, b.top) < std::min(a.bottom, b.bottom))
          return fail(status::kInputSoilLayers, kLayerSection,
                      "LAYER " + int_text(m) + " (" + length(a.top) + " to " + length(a.bottom) + ") overlaps layer " +
                          int_text(n) + " (" + length(b.top) + " to " + length(b.bottom) + ")");
      }
    }
    return true;
  }

  // The soil values a layer's code computes with and that have no meaning below 0 (the values of a code that
  // does not keep them are set to 0 with the profile). Below 0 a k of the codes that estimate it (2, 4, 7, 8, 10,
  // 14), e50 (krm of weak rock), side friction and tip resistance are estimated or left to the tip curve, and the
  // maximum stress transfer of an elastic subgrade (its strength) means no limit: these are not checked here.
  bool soil_values() {
    struct Value {
      int item;
      const char* name;
    };
    for (int m = 1; m <= layer_count(); ++m) {
      const SoilLayerInput& layer = ctx_.soil.input(m);
      const int32_t code = layer.code;
      const bool rock = code == 6 || code == 9;
      // Codes 4, 5, 8 and 11 keep no strength, 12 reads one of 0 or below as no limit; a code outside 1 to 14 is
      // taken as soft clay.
      const bool strength = code != 4 && code != 5 && code != 8 && code != 11 && code != 12;
      const Value checked[] = {
          {1, "unit weight"},
          {strength ? 2 : 0, rock ? "uniaxial compressive strength" : "undrained strength"},
          {code == 4 || code == 7 || code == 8 ? 3 : 0, "friction angle"},
          {code == 12 ? 4 : 0, "elastic subgrade modulus"},
          {code == 9 ? 5 : 0, "rock modulus Er"},
          {code == 9 || code == 13 || code == 14 ? 7 : 0, code == 9 ? "RQD" : "J factor"},
      };
      for (int r = 1; r <= kLayerValueRows; ++r) {
        for (const Value& v : checked) {
          if (v.item == 0 || !(layer.value(r, v.item) < 0.0)) continue;
          return fail(status::kInputSoilValue, kLayerSection,
                      "LAYER " + int_text(m) + " (soil-type code " + int_text(code) + "), value row " + int_text(r) +
                          (r == 1 ? " (the top)" : " (the bottom)") + ": " + v.name + " " +
                          real_text(soil_value_as_read(v.item, rock, layer.value(r, v.item))) +
                          ", must not be negative");
        }
      }
    }
    return true;
  }

  // A soil value back in the input's units: unit weights per cubic and soil strengths per square foot (English);
  // a rock's strength, angles and moduli as they stand.
  double soil_value_as_read(int item, bool rock, double x) const {
    if (item == 1) return CNVL03(o_, x);
    if (item == 2 && !rock) return CNVL02(o_, x);
    return x;
  }

  bool layer_codes() {
    const bool curve_file = o_.curve_file_switch == 1;
    for (int j = 1; j <= row_count(); ++j) {
      const RowView r = row(j);
      const bool needs_tz = curve_file || generates_axial(r) || generates_torque(r);
      const int32_t py_set = o_.user_py_switch == 1 ? r.py_set : 0;
      for (int m = 1; m <= layer_count(); ++m) {
        if (!reaches(r, m)) continue;
        const int32_t code = ctx_.soil.input(m).code;
        const std::string where = "LAYER " + int_text(m) + ", reached by row " + int_text(j);
        if (needs_tz && (code < 1 || code > 14))
          return fail(status::kInputSoilCode, kLayerSection,
                      where + " which needs t-z curves: soil-type code " + int_text(code) + ", must be 1 to 14");
        if (code == 5 && py_set == 0)
          return fail(status::kInputUserPyLayer, kLayerSection,
                      where + ": soil-type code 5 (user p-y curves), but the row has no p-y set");
        if (!clay_strain_defaults() && (code == 2 || code == 3 || code == 10)) {
          const SoilLayerInput& layer = ctx_.soil.input(m);
          for (int end = 1; end <= 2; ++end) {
            const double e50 = layer.value(end, 6);
            if (!(e50 > 0.0))
              return fail(status::kInputClayStrain, kLayerSection,
                          where + ": soil-type code " + int_text(code) + " with e50 " + real_text(e50) + " at the " +
                              (end == 1 ? "top" : "bottom") + ", must be above 0 (no default in unit system " +
                              int_text(o_.unit_system) + ")");
          }
        }
      }
    }
    return true;
  }

  // The stiff-clay strains by strength class exist for English and SI units only; elsewhere a strain of 0 or
  // less stays as given (and the curve's y50 with it).
  bool clay_strain_defaults() const { return o_.unit_system == 1 || o_.unit_system == 2; }

  bool requests() {
    if (o_.curve_report_option != 1) return true;
    const PyPrintRequests& req = ctx_.py_requests;
    for (int q = 1; q <= std::clamp<int>(req.count, 0, kMaxPyRequests); ++q) {
      const std::string where = "REQUEST " + int_text(q);
      if (!ref(req.request(q).row, row_count(), kRequestSection, where, "row", "pile rows")) return false;
      if (req.request(q).points > kMaxPyRequestPoints)
        return fail(
            status::kInputWorkTable, kRequestSection,
            where + ": " + int_text(req.request(q).points) + " deflections, at most " + int_text(kMaxPyRequestPoints));
      const PyPrintRequest& r = req.request(q);
      if (!deflection_list(r.points, [&](int k) { return r.deflection(k); }, kRequestSection, where)) return false;
    }
    return true;
  }

  bool py_curves() {
    if (o_.user_py_switch != 1) return true;
    const PyCurveInput& py = ctx_.py_input;
    for (int s = 1; s <= std::clamp<int>(py.count, 0, kMaxPySets); ++s) {
      const PyCurveSet& set = py.set(s);
      const int nc = std::clamp<int>(set.curves, 0, kMaxPySetCurves);
      const std::string where = "SET " + int_text(s);
      if (!rising(
              nc, [&](int c) { return CNVL01(o_, set.curve(c).depth); }, kPySection, where, "depth", "curve"))
        return false;
      for (int c = 1; c <= nc; ++c) {
        const PyCurve& curve = set.curve(c);
        if (!rising(
                std::clamp<int>(curve.points, 0, kMaxPyCurvePoints), [&](int k) { return curve.point(k, 2); },
                kPySection, where + ", curve " + int_text(c), "deflection"))
          return false;
      }
    }
    return true;
  }

  // A row's p-y set is searched along its curves by depth and along each curve by deflection: the set needs a
  // curve and each curve a point (the reader refuses more than the tables hold).
  bool py_sets_in_use() {
    if (o_.user_py_switch != 1) return true;
    for (int j = 1; j <= row_count(); ++j) {
      const int32_t s = row(j).py_set;
      if (s == 0) continue;
      const PyCurveSet& set = ctx_.py_input.set(s);
      const std::string where = "SET " + int_text(s) + " (p-y set of row " + int_text(j) + ")";
      if (set.curves < 1)
        return fail(status::kInputUserPySet, kPySection,
                    where + ": " + int_text(set.curves) + " curves, must be at least 1");
      for (int c = 1; c <= set.curves; ++c) {
        if (set.curve(c).points < 1)
          return fail(status::kInputUserPySet, kPySection,
                      where + ", curve " + int_text(c) + ": " + int_text(set.curve(c).points) +
                          " points, must be 1 to " + int_text(kMaxPyCurvePoints));
      }
    }
    return true;
  }

  bool user_curve_set(const UserCurveInput& in, std::string_view section, std::string_view abscissa) {
    for (int c = 1; c <= std::clamp<int>(in.count, 0, kMaxUserCurves); ++c) {
      const auto& points = in.point(c);
      if (!rising(
              std::clamp<int>(in.points(c), 0, kMaxUserCurvePoints), [&](int k) { return points(k, 2); }, section,
              "CURVE " + int_text(c), abscissa))
        return false;
    }
    return true;
  }

  bool user_curves() {
    if (o_.user_axial_switch == 1 && !user_curve_set(ctx_.axial_input, kAxialSection, "displacement")) return false;
    if (o_.user_torque_switch == 1 && !user_curve_set(ctx_.torque_input, kTorqueSection, "rotation")) return false;
    return true;
  }

  // Nonlinear sections whose moment-curvature sets the echo generates and numbers (type 10 brings its own
  // indexes, and so does a nonlinear flag other than 1: such a section is not numbered).
  bool generates_sets(const CrossSection& x) const { return x.CSI(4) == 1 && x.NI(1) != 10; }
  bool keeps_input_indexes(const CrossSection& x) const { return x.CSI(4) != 0 && !generates_sets(x); }

  int moment_set_total() const {
    int total = ctx_.moment_input.user_sets;
    if (type_count() < 1) return total;
    for (int c = 1; c <= section_count(); ++c) {
      if (generates_sets(ctx_.pile_types.cross_sections(c))) total += three_d() ? 2 : 1;
    }
    return total;
  }

  bool moment_sets() {
    const int total = moment_set_total();
    if (total > kMaxMomentSets)
      return fail(status::kInputWorkTable, kMomentSection,
                  int_text(ctx_.moment_input.user_sets) + " user sets and " +
                      int_text(total - ctx_.moment_input.user_sets) +
                      " generated for the nonlinear cross sections make " + int_text(total) +
                      " moment-curvature sets, at most " + int_text(kMaxMomentSets));
    if (o_.nonlinear_section_switch < 1) return true;
    for (int c = 1; c <= section_count(); ++c) {
      const CrossSection& x = ctx_.pile_types.cross_sections(c);
      if (!keeps_input_indexes(x) || !in_use(c)) continue;
      const std::string where = "CROSS SECTION " + int_text(c) +
                                (x.NI(1) == 10 ? std::string(" (user-defined EI)")
                                               : " (nonlinear flag " + int_text(x.CSI(4)) + ", indexes as given)");
      // Index 0: no set, the section bends with its own E and I.
      if (!optional_ref(x.NI(28), total, kCrossSection, where, "EIz set", "moment-curvature sets")) return false;
      if (three_d() && !optional_ref(x.NI(29), total, kCrossSection, where, "EIy set", "moment-curvature sets"))
        return false;
    }
    return true;
  }

  bool characteristic_points() {
    if (type_count() < 1) return true;
    const MomentCurvatureInput& mc = ctx_.moment_input;
    const bool nonsymmetric = o_.nonsymmetric_switch == 1;
    const int entries = std::clamp<int>(mc.characteristic_entries, 0, kMaxCrossSections);
    for (int c = 1; c <= std::min(section_count(), entries); ++c) {
      const CrossSection& x = ctx_.pile_types.cross_sections(c);
      if (!generates_sets(x) || x.NI(36) != 1) continue;
      for (int axis = 0; axis < (three_d() ? 2 : 1); ++axis) {
        const MomentCurves& cp = mc.characteristic[static_cast<std::size_t>(axis)];
        const MomentCurves& sc = mc.section[static_cast<std::size_t>(axis)];
        const int curves = std::clamp<int>(std::max(cp.curves(c), sc.curves(c)), 0, kMaxMomentCurves);
        for (int k = 1; k <= curves; ++k) {
          const int32_t n = cp.points(c, k);
          const std::string where =
              "CROSS SECTION " + int_text(c) + (axis == 0 ? ", about z" : ", about y") + ", curve " + int_text(k);
          for (int which = 0; which < (nonsymmetric ? 2 : 1); ++which) {
            const int32_t index = which == 0 ? cp.break_a(c, k) : cp.break_c(c, k);
            if (index < 0 || index > n)
              return fail(status::kInputReference, kCharacteristicSection,
                          where + ": " + (which == 0 ? "first" : "second") + " break-point index " + int_text(index) +
                              ", but the curve has points 0 to " + int_text(n));
          }
        }
      }
    }
    return true;
  }

  bool depth_factors() {
    if (o_.depth_factor_switch != 1) return true;
    const DepthFactorSets& df = ctx_.depth_factors;
    for (int s = 1; s <= std::clamp<int>(df.count, 0, kMaxDepthFactorSets); ++s) {
      const auto& points = df.point(s);
      if (!rising(
              std::clamp<int>(df.points(s), 0, kMaxDepthFactorPoints), [&](int k) { return CNVL01(o_, points(k, 1)); },
              kDepthFactorSection, "SET " + int_text(s), "depth"))
        return false;
    }
    for (int j = 1; j <= row_count(); ++j) {
      const int32_t s = row(j).depth_factor_set;
      if (s == 0) continue;
      const auto& points = df.point(s);
      const std::string where = "SET " + int_text(s) + " (depth-factor set of row " + int_text(j) + ")";
      for (int k = 1; k <= std::clamp<int>(df.points(s), 0, kMaxDepthFactorPoints); ++k) {
        const double fy = points(k, 3);
        if (fy == 0.0)
          return fail(status::kInputYFactor, kDepthFactorSection,
                      where + ": y-factor of point " + int_text(k) + " 0, must not be 0");
        // Between points of opposite signs the interpolated factor passes 0.
        if (k >= 2 && (fy > 0.0) != (points(k - 1, 3) > 0.0))
          return fail(status::kInputYFactor, kDepthFactorSection,
                      where + ": y-factor of point " + int_text(k) + " " + real_text(fy) + " and of point " +
                          int_text(k - 1) + " " + real_text(points(k - 1, 3)) + " differ in sign");
      }
    }
    return true;
  }

  bool movement_profile() {
    if (o_.soil_movement_switch != 1) return true;
    const SoilMovementTable& sm = ctx_.soil_movement;
    return rising(
        std::clamp<int>(sm.points, 0, kMaxSoilMovementPoints), [&](int k) { return CNVL01(o_, sm.depth(k)); },
        kMovementSection, "PROFILE", "depth");
  }

  bool curve_file() {
    if (o_.curve_file_switch != 1) return true;
    const CurveFileControl& cf = ctx_.curve_file;
    if (cf.increments < 1)
      return fail(status::kInputTransfer, kCurveFileSection,
                  "segment count " + int_text(cf.increments) + ", must be at least 1");
    if (cf.deflection_switch != 1) return true;
    if (cf.deflection_count > kMaxCurveFileDeflections)
      return fail(status::kInputWorkTable, kCurveFileSection,
                  int_text(cf.deflection_count) + " deflections, at most " + int_text(kMaxCurveFileDeflections));
    if (cf.deflection_count < 0)
      return fail(status::kInputTransfer, kCurveFileSection,
                  "deflection count " + int_text(cf.deflection_count) + ", must not be negative");
    return deflection_list(
        cf.deflection_count, [&](int k) { return cf.deflection(k); }, kCurveFileSection, "DEFLECTION LIST");
  }

  // The pile type of a row named in a generated-curve list, or of a row whose curve is generated: what the
  // load-transfer analyses divide by (the curves along the list's rows, the axial solution along every row).
  bool transfer_type(int32_t row_number, const std::string& origin, bool torsion) {
    const int t = row(row_number).type;
    const PileTypeInput& p = ctx_.pile_types.input(t);
    const std::string where = "PILE TYPE " + int_text(t) + " (row " + int_text(row_number) + origin + ")";
    if (p.kind != 1 && p.kind != 2)
      return fail(status::kInputTransfer, kTypeSection, where + ": kind " + int_text(p.kind) + ", must be 1 or 2");
    for (int k = 1; k <= p.sections; ++k) {
      const CrossSection& x = ctx_.pile_types.cross_sections(p.cross_section(k));
      for (int end = 0; end < 2; ++end) {
        const double E = x.CSR(end == 0 ? 17 : 35);
        const double A = x.CSR(end == 0 ? 10 : 28);
        if (!(E * A > 0.0))
          return fail(status::kInputTransfer, kTypeSection,
                      where + ", section " + int_text(k) + " (cross section " + int_text(p.cross_section(k)) + "): E " +
                          real_text(E) + " times area " + area(A) + " at the " + (end == 0 ? "top" : "bottom") +
                          ", must be above 0");
        const double GJ = x.CSR(end == 0 ? 14 : 32);
        if (torsion && GJ > 0.0 && GJ < kMinTorsionalStiffness)
          return fail(status::kInputTransfer, kTypeSection,
                      where + ", section " + int_text(k) + " (cross section " + int_text(p.cross_section(k)) +
                          "): GJ " + real_text(GJ) + " at the " + (end == 0 ? "top" : "bottom") +
                          ", too small to compute with (0 for none, or at least " +
                          real_text(kMinTorsionalStiffness) + ")");
      }
    }
    return true;
  }

  bool load_transfer() {
    const PileRowInput& in = ctx_.arrays.row_input;
    if (any_row(&Checker::generates_axial)) {
      for (int k = 1; k <= std::clamp<int>(o_.generated_axial_rows, 0, kMaxPileRows); ++k) {
        if (!transfer_type(in.gen_axial_rows(k), ", entry " + int_text(k) + " of the load-settlement list", false))
          return false;
      }
    }
    if (any_row(&Checker::generates_torque)) {
      for (int k = 1; k <= std::clamp<int>(o_.generated_torque_rows, 0, kMaxPileRows); ++k) {
        if (!transfer_type(in.gen_torque_rows(k), ", entry " + int_text(k) + " of the torque-rotation list", true))
          return false;
      }
    }
    for (int j = 1; j <= row_count(); ++j) {
      const RowView r = row(j);
      if ((generates_axial(r) || generates_torque(r)) &&
          !transfer_type(j, ", a row with generated curves", generates_torque(r)))
        return false;
    }
    return true;
  }

  // The vertical extent of the pile of row j: its length, projected by the row's batter with the batter-depth
  // option on (in 2-D the row's angle from the vertical, in 3-D the complement of its axis's angle from the
  // horizontal, both in degrees).
  double vertical_length(int32_t j, double length) const {
    if (o_.batter_depth_switch != 1) return length;
    const PileRowInput& in = ctx_.arrays.row_input;
    const double batter = three_d() ? kHalfPi - in.real3d(j, 12) * kPi / 180.0 : in.real2d(j, 8) * kPi / 180.0;
    return length * std::cos(batter);
  }

  // The clay tip curve of a driven pile is built from the square root of e50 at the tip (krm in weak rock). A
  // negative value there turns the tip curve, and every head load walked up from it, into NaN wherever no strain
  // default replaces it; the strength and friction angle decide whether a code other than a clay is taken as
  // stiff clay at the tip. Values at the tip: the tip layer's top and bottom values interpolated at the tip depth,
  // as the profile keeps them for the layer's code.
  bool tip_strain(int32_t j, const std::string& origin) {
    const RowView r = row(j);
    const PileTypeInput& p = ctx_.pile_types.input(r.type);
    const int layers = layer_count();
    if (p.kind != 1 || layers < 1) return true;
    const double zt = r.head_x + vertical_length(j, p.length);
    if (zt > ctx_.soil.input(layers).bottom) return true;
    int m = layers;
    for (int n = 1; n < layers; ++n) {
      if (ctx_.soil.input(n).bottom > zt) {
        m = n;
        break;
      }
    }
    const SoilLayerInput& layer = ctx_.soil.input(m);
    const int32_t code = layer.code;
    // Codes 4, 5, 8 and 11 keep no e50 (0 at the tip), vuggy limestone has a strain of its own.
    if (code == 4 || code == 5 || code == 6 || code == 8 || code == 11) return true;
    const bool defaults = code == 1 || code == 7 || code == 13 || code == 14 ||
                          ((code == 2 || code == 3 || code == 10) && clay_strain_defaults());
    const double t = std::clamp((zt - layer.top) / (layer.bottom - layer.top), 0.0, 1.0);
    const auto at_tip = [&](int item) {
      return layer.value(1, item) + (layer.value(2, item) - layer.value(1, item)) * t;
    };
    const double e50 = at_tip(6);
    if (defaults || !(e50 < 0.0)) return true;
    // Weak rock keeps no friction angle: 0 at the tip.
    const double phi = code == 9 ? 0.0 : at_tip(3) * kPi / 180.0;
    const bool stiff_clay = at_tip(2) > stiff_clay_tip_strength(o_.unit_system) && phi < f32(1e-4f);
    const bool sand_like = code == 9 || code == 12 || code > 14;
    if (sand_like && !stiff_clay) return true;
    const std::string value = code == 9 ? "krm " : "e50 ";
    return fail(status::kInputTipStrain, kLayerSection,
                "LAYER " + int_text(m) + ", at the tip of row " + int_text(j) + origin + " (driven pile type " +
                    int_text(r.type) + ", tip depth " + length(zt) + "): soil-type code " + int_text(code) +
                    (sand_like ? " taken as stiff clay at the tip (a strength without friction angle)" : "") +
                    " with " + value + real_text(e50) + ", must not be negative");
  }

  bool tip_strains() {
    if (!any_row(&Checker::generates_axial)) return true;
    const PileRowInput& in = ctx_.arrays.row_input;
    for (int k = 1; k <= std::clamp<int>(o_.generated_axial_rows, 0, kMaxPileRows); ++k) {
      if (!tip_strain(in.gen_axial_rows(k), ", entry " + int_text(k) + " of the load-settlement list")) return false;
    }
    for (int j = 1; j <= row_count(); ++j) {
      if (generates_axial(row(j)) && !tip_strain(j, ", a row with generated curves")) return false;
    }
    return true;
  }

  RunContext& ctx_;
  const RunOptions& o_;
  Status& status_;
};

}  // namespace

void validate_input(RunContext& ctx, Status& status) {
  if (status != status::kOk) return;
  Checker(ctx, status).run();
}

}  // namespace quorl
