/*
 * Prints whole p-y curves at requested depths, or the reason a curve is refused. PYPRNT first
 * classifies all requests against pile, ground and cap. For each one it then moves node 1 of the
 * row's tables to the requested depth, checks that depth against the soil profile and writes a
 * heading; only an accepted request goes on to PYGEN. The node has to be placed before that call,
 * because its layer ranges tell the generator which layer to evaluate. The context is changed on
 * the way and not restored.
 */
#include "soil/py_report.h"

#include <array>
#include <string_view>

#include "frame/channels.h"
#include "frame/check.h"
#include "frame/format.h"
#include "frame/units.h"
#include "soil/soil_lookup.h"

namespace quorl {

namespace {

// Widens a single-precision constant, so a limit written as 1e-6f keeps its rounded
// single-precision value in double comparisons.
constexpr double f32(float x) { return static_cast<double>(x); }

// The criterion named before a curve, by soil-type code; empty where no line is written.
std::string_view criterion_text(int32_t code) {
  // The index is the soil-type code itself, hence the unused entry 0. Code 5 is a layer of user
  // curves, which PYPRNT refuses before it would need a name.
  static constexpr std::array<std::string_view, 15> kText = {
      "",
      "SOFT CLAY CRITERIA",
      "STIFF CLAY WITH FREE WATER CRITERIA",
      "STIFF CLAY WITHOUT FREE WATER CRITERIA",
      "SAND CRITERIA",
      "",
      "VUGGY LIMESTONE CRITERIA",
      "SILT CRITERIA",
      "API SAND CRITERIA",
      "WEAK ROCK CRITERIA",
      "STIFF CLAY W/O FREE WATER, WITH INITIAL K VALUE",
      "LIQUEFIED SAND CRITERIA",
      "ELASTIC SUBGRADE CRITERIA",
      "SOFT CLAY WITH USER DEFINED J CRITERIA",
      "MOD. SOFT CLAY WITH INITIAL K VALUE CRITERIA",
  };
  return code >= 1 && code <= 14 ? kText[static_cast<std::size_t>(code)] : std::string_view();
}

// The layer that holds z and whose curve the placement evaluates: the placement's layer when z lies within it
// (at a boundary, the layer below); 0 in a gap between layers or outside the profile.
int32_t holding_layer(const SoilCurves& soil, double z) {
  const int32_t L = placed_layer(soil, z);
  // With layers from 0 to 10 and from 12 to 20, z = 11 is placed in layer 2, whose top at 12 lies
  // below it, so the result is 0.
  return L >= 1 && soil.top(L) <= z ? L : 0;
}

}  // namespace

// The strict comparison gives a depth on a shared boundary to the lower layer: with bottoms at 10
// and 20, z = 10 gives 2 and z = 20 gives 0. Only bottoms are compared, so a depth above the
// profile or in a gap gets the next layer down.
int32_t placed_layer(const SoilCurves& soil, double z) {
  for (int32_t L = 1; L <= soil.layers; ++L) {
    if (soil.bottom(L) > z) return L;
  }
  return 0;
}

void place_curve_node(RunContext& ctx, int32_t row, double z) {
  Table2<double>& depth = ctx.arrays.nodes.depth;
  // Node 2 moves first because the shift needs node 1's old depth. Nodes at 3 and 5 with z = 12
  // become 12 and 14.
  depth(row, 2) = depth(row, 2) + z - depth(row, 1);
  depth(row, 1) = z;
  LayerNodeRange& n = ctx.arrays.layer_nodes;
  const int32_t layers = ctx.soil_curves.layers;
  if (layers < 1) return;
  n.last_node(row, layers) = 1;
  const int32_t found = placed_layer(ctx.soil_curves, z);
  for (int32_t L = 1; L <= layers; ++L) {
    if (found == 0 || L < found) {
      n.first_node(row, L) = 0;
    } else {
      // Only the found layer starts at node 1. With three layers and z in the second, first_node
      // becomes 0, 1, 0, and last_node is set to 1 for layers 2 and 3.
      n.first_node(row, L) = L == found ? 1 : 0;
      n.last_node(row, L) = 1;
    }
  }
}

Array1<int32_t, kMaxPyRequests> classify_py_requests(const RunContext& ctx) {
  Array1<int32_t, kMaxPyRequests> st{};
  const PyPrintRequests& req = ctx.py_requests;
  QUORL_ASSERT(req.count <= kMaxPyRequests);
  const int32_t count = std::min<int32_t>(req.count, kMaxPyRequests);
  const int32_t cap_option = ctx.cap.cap_option;
  const double T = ctx.cap.thickness;
  const PileRow& p = ctx.arrays.row;
  for (int32_t k = 1; k <= count; ++k) {
    const PyPrintRequest& q = req.request(k);
    const double z = q.depth;
    const double H = p.head_level(q.row), G = p.ground(q.row);
    const double L = ctx.sections.type(p.pile_property(q.row)).length;
    // A later test overrides an earlier one. Without a cap, H = 10 and G = 2, a depth of 9 first
    // counts as above ground and ends as above the pile, since 9 <= 10.
    int32_t s = kPyRequestGenerate;
    if (z - G - H <= f32(1e-6f)) s = kPyRequestAboveGround;
    if (z > H + L) s = kPyRequestBelowTip;
    if (cap_option >= 1) {
      if (z <= H - T) s = kPyRequestAboveCap;
    } else if (z <= H) {
      s = kPyRequestAbovePile;
    }
    st(k) = s;
  }
  if (cap_option >= 1) {
    // `first` runs over the requests of all rows together. With cap_option 1, three requests at
    // cap level give one curve and two refusals; with a larger option all three are generated.
    bool first = true;
    for (int32_t k = 1; k <= count; ++k) {
      const PyPrintRequest& q = req.request(k);
      const double H = p.head_level(q.row);
      // A request already refused, for instance as above ground, keeps that status and does not
      // use up the one cap-level curve.
      if (st(k) != kPyRequestGenerate || q.depth < H - T || q.depth > H) continue;
      st(k) = cap_option == 1 && !first ? kPyRequestCapRefused : kPyRequestCapLevel;
      first = false;
    }
  }
  return st;
}

void PYPRNT(RunContext& ctx, Status& status, const PyCriteria& criteria) {
  static const Layout kHead("(/,/,5X,'* GENERATED P-Y CURVES *',/,/,5X,'NUMBER OF CURVES  :',I5)");
  static const Layout kPlotHead("(5X,'* GENERATED P-Y CURVES *',/,5X,I5)");
  static const Layout kCapRefused(
      "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'AT PILE CAP LEVEL, DEPTH  =',F10.2,1X,A2,/,/,9X,"
      "'CURVE NOT GENERATED SINCE ONLY ONE CURVE ',/,9X,'AT PILE CAP LEVEL CAN BE PRINTED ')");
  static const Layout kAboveGround(
      "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'PILE GROUP NUMBER         =',I5,/,/,9X,"
      "'CURVE NOT GENERATED SINCE REQUIRED DEPTH,  ',F10.2,1X,A2,',',/,9X,'IS ABOVE OR EQUAL TO THE SOIL GROUND ',"
      "'FOR REQUIRED PILE, ',F10.2,1X,A2)");
  static const Layout kBelowTip(
      "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'PILE GROUP NUMBER         =',I5,/,/,9X,"
      "'CURVE NOT GENERATED SINCE REQUIRED DEPTH,  ',F10.2,1X,A2,',',/,9X,'IS BELOW TIP OF REQUIRED PILE, ',"
      "F10.2,1X,A2)");
  static const Layout kAboveCap(
      "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'PILE GROUP NUMBER         =',I5,/,/,9X,"
      "'CURVE NOT GENERATED SINCE REQUIRED DEPTH,  ',F10.2,1X,A2,',',/,9X,'IS ABOVE TOP OF PILE CAP, ',F10.2,1X,A2)");
  static const Layout kAbovePile(
      "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'PILE GROUP NUMBER         =',I5,/,/,9X,"
      "'CURVE NOT GENERATED SINCE REQUIRED DEPTH,  ',F10.2,1X,A2,',',/,9X,'IS ABOVE TOP OF REQUIRED PILE, ',"
      "F10.2,1X,A2)");
  static const Layout kAboveSoil(
      "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'PILE GROUP NUMBER         =',I5,/,/,9X,"
      "'CURVE NOT GENERATED SINCE REQUIRED DEPTH,  ',F10.2,1X,A2,',',/,9X,"
      "'IS ABOVE OR EQUAL TO THE DEFINED SOIL TOP, ',F10.2,1X,A2)");
  static const Layout kBelowSoil(
      "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'PILE GROUP NUMBER         =',I5,/,/,9X,"
      "'CURVE NOT GENERATED SINCE REQUIRED DEPTH,     ',F10.2,1X,A2,',',/,9X,"
      "'IS BELOW OR EQUAL TO THE DEFINED SOIL BOTTOM, ',F10.2,1X,A2)");
  static const Layout kUserSet(
      "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'PILE GROUP NUMBER         =',I5,/,/,9X,"
      "'CURVE NOT GENERATED SINCE A USER DEFINED P-Y CURVE',/,9X,'IS SET FOR THIS PILE (',I3,')')");
  static const Layout kUserLayer(
      "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'PILE GROUP NUMBER         =',I5,/,/,9X,"
      "'CURVE NOT GENERATED SINCE REQUIRED DEPTH,     ',F10.2,1X,A2,',',/,9X,'IS WITHIN LAYER ',I3,"
      "', WHICH IS SET AS USER DEFINED P-Y CURVES')");
  static const Layout kCapLevel(
      "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'AT PILE CAP LEVEL, DEPTH  =',F10.2,1X,A2,/,/,9X,"
      "'NUMBER OF POINTS ON CURVE =',I5)");
  static const Layout kAccepted(
      "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'PILE GROUP NUMBER         =',I5,/,/,9X,"
      "'DEPTH BELOW ORIGIN        =',F10.2,1X,A2,/,/,9X,'NUMBER OF POINTS ON CURVE =',I5)");
  static const Layout kCriterion("(/,9X,'P-Y CURVE COMPUTED USING ',A)");
  static const Layout kPlotRecord("(I5,I5,I5)");

  // The layer count must be set before the loop, as place_curve_node and the layer lookups run
  // over it.
  ctx.soil_curves.layers = ctx.options.soil_layers;
  ctx.case_control.curve_at_depth = 1;
  const Array1<int32_t, kMaxPyRequests> st = classify_py_requests(ctx);
  const PyPrintRequests& req = ctx.py_requests;
  const int32_t count = std::min<int32_t>(req.count, kMaxPyRequests);
  FileLayer& f = ctx.files;
  write_record(f, kEchoFile, kHead, {req.count});
  write_record(f, kPlotFile, kPlotHead, {req.count});
  // Both headings are already written, so a run without requests still reports a count of 0.
  if (count < 1) return;

  const RunOptions& o = ctx.options;
  const SoilCurves& soil = ctx.soil_curves;
  const PileRow& p = ctx.arrays.row;
  const std::string& Lo = ctx.labels.length_output_short;
  const auto len = [&o](double x) { return CNVL01(o, x); };
  LogSink sink(f);
  PyWrites out = py_writes(ctx, sink);
  std::array<double, kMaxNodes> deflection{}, movement1{}, movement2{}, modulus{}, term{}, reaction{};
  const PyNodes nodes{deflection, modulus, movement1, movement2, term, reaction};

  for (int32_t k = 1; k <= count; ++k) {
    const PyPrintRequest& q = req.request(k);
    const int32_t r = q.row;
    const double z = q.depth;
    const double H = p.head_level(r);
    const int32_t type = p.pile_property(r);
    place_curve_node(ctx, r, z);
    ctx.py.requested_points = q.points;
    ctx.py.request = k;
    // A request for 0 points is announced with kOwnCurvePoints, while the generator gets the 0
    // itself through requested_points.
    const int32_t printed = q.points == 0 ? kOwnCurvePoints : q.points;
    const int32_t layer = holding_layer(soil, z);
    // A depth in a gap between layers has code 0, which leaves out the criterion line further
    // down.
    const int32_t code = layer >= 1 ? soil.code(layer) : 0;

    bool accepted = false;
    switch (st(k)) {
      case kPyRequestCapRefused: write_record(f, kEchoFile, kCapRefused, {k, len(z), Lo}); break;
      case kPyRequestAboveGround:
        write_record(f, kEchoFile, kAboveGround, {k, r, len(z), Lo, len(H + p.ground(r)), Lo});
        break;
      case kPyRequestBelowTip:
        write_record(f, kEchoFile, kBelowTip, {k, r, len(z), Lo, len(H + ctx.sections.type(type).length), Lo});
        break;
      case kPyRequestAboveCap:
        write_record(f, kEchoFile, kAboveCap, {k, r, len(z), Lo, len(H - ctx.cap.thickness), Lo});
        break;
      case kPyRequestAbovePile: write_record(f, kEchoFile, kAbovePile, {k, r, len(z), Lo, len(H), Lo}); break;
      // Requests classed as generated or at cap level arrive here and must still lie strictly
      // inside the profile. The first match decides the message, so a row with an active user set
      // is reported for that set even where the layer is a user layer too.
      default:
        if (soil.layers >= 1 && z <= soil.top(1)) {
          write_record(f, kEchoFile, kAboveSoil, {k, r, len(z), Lo, len(soil.top(1)), Lo});
        } else if (soil.layers >= 1 && z >= soil.bottom(soil.layers)) {
          write_record(f, kEchoFile, kBelowSoil, {k, r, len(z), Lo, len(soil.bottom(soil.layers)), Lo});
        } else if (soil.layers < 1) {
          // No soil at all: the profile's top and bottom are those of an empty table.
          write_record(f, kEchoFile, kBelowSoil, {k, r, len(z), Lo, 0.0, Lo});
        } else if (p.py_set(r) > 0 && o.user_py_switch > 0) {
          write_record(f, kEchoFile, kUserSet, {k, r, p.py_set(r)});
        } else if (layer >= 1 && code == 5) {
          write_record(f, kEchoFile, kUserLayer, {k, r, len(z), Lo, layer});
        } else if (st(k) == kPyRequestCapLevel) {
          write_record(f, kEchoFile, kCapLevel, {k, len(z), Lo, printed});
          accepted = true;
        } else {
          write_record(f, kEchoFile, kAccepted, {k, r, len(z), Lo, printed});
          accepted = true;
        }
    }
    // Refused requests get a record too, with 0 points, so each request handled has its entry in
    // the plot file.
    write_record(f, kPlotFile, kPlotRecord, {k, r, accepted ? printed : 0});
    if (!accepted) continue;
    if (const std::string_view text = criterion_text(code); !text.empty()) {
      write_record(f, kEchoFile, kCriterion, {text});
    }
    // The arrays are shared by all requests, so values left by the previous curve are cleared
    // first.
    deflection.fill(0.0);
    modulus.fill(0.0);
    term.fill(0.0);
    reaction.fill(0.0);
    // A status that had already failed before this call belongs to something earlier, and
    // describing it here would tie it to the wrong depth.
    const Status before = status;
    PYGEN(ctx, out, type, status, r, r, nodes, criteria);
    if (before == status::kOk) describe_beyond_curve(ctx, status, r, z, "the requested p-y curve");
  }
}

}  // namespace quorl
