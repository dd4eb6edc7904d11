/*
 * Supplies the values that a load-transfer walk along a pile asks for: side resistance at a depth
 * and movement, section properties at a distance, and the tip load. Tables are prepared first, by
 * fill_section_pairs and build_node_curves, and the lookups then read them from the shared
 * AxialTransferWork without changing it. A side lookup interpolates twice, along the movement
 * within a curve and then between the curves of two neighbouring nodes. A separate set of curves,
 * placed by soil layer instead of by node, is built for reports.
 */
#include "loadtransfer/transfer_walk.h"

#include <algorithm>
#include <array>

#include "frame/check.h"
#include "soil/node_depth.h"
#include "soil/soil_lookup.h"

namespace quorl {

void fill_section_pairs(const PileTypeSections& p, SectionStiffness stiffness, AxialTransferWork& w) {
  QUORL_ASSERT(p.sections >= 1 && p.sections <= kMaxTypeSections);
  const int S = std::clamp<int>(p.sections, 1, kMaxTypeSections);
  for (int s = 1; s <= S; ++s) {
    // Section s takes entries 2s - 1 for its top and 2s for its bottom, so section 2 uses 3 and 4.
    // Entries 2 and 3 share one distance but may hold different properties, which keeps a sudden
    // change between sections as a step.
    const int a = 2 * s - 1, b = 2 * s;
    w.extent(a) = s == 1 ? 0.0 : p.bottom(s - 1);
    w.extent(b) = p.bottom(s);
    if (stiffness == SectionStiffness::kAxial) {
      w.axial_stiffness(a) = p.E.top(s) * p.area.top(s);
      w.axial_stiffness(b) = p.E.bottom(s) * p.area.bottom(s);
    } else {
      // The torsional stiffness goes into the same field as the axial one, so section_values works
      // unchanged for either walk.
      w.axial_stiffness(a) = p.GJ.top(s);
      w.axial_stiffness(b) = p.GJ.bottom(s);
    }
    w.perimeter(a) = p.perimeter.top(s);
    w.perimeter(b) = p.perimeter.bottom(s);
    w.diameter(a) = p.diameter.top(s);
    w.diameter(b) = p.diameter.bottom(s);
  }
  w.sections = S;
}

namespace {

// Value of node curve k at movement v, and with kSlope its slope: the straight stretch that holds v, flat beyond
// the last point.
template <bool kSlope>
CurvePoint curve_point(const AxialTransferWork& w, int k, double v) {
  const int n = std::min<int>(w.points(k), kTransferCurvePoints);
  for (int p = 2; p <= n; ++p) {
    const double w1 = w.movement(k, p);
    // The strict test passes over repeated movements, so from p = 3 on the divisor is positive.
    // For points (0, 0), (1, 10) and (3, 20), v = 2 gives 15 with slope 5, while v = 3 is already
    // past the end and gives 20 with slope 0. A v below the first point extends the first stretch.
    if (w1 > v) {
      const double w0 = w.movement(k, p - 1);
      const double t0 = w.resistance(k, p - 1);
      const double t1 = w.resistance(k, p);
      if constexpr (kSlope) {
        return {t0 + (t1 - t0) * (v - w0) / (w1 - w0), (t1 - t0) / (w1 - w0)};
      } else {
        return {t0 + (t1 - t0) * (v - w0) / (w1 - w0), 0.0};
      }
    }
  }
  return {w.resistance(k, n), 0.0};
}

template <bool kSlope>
CurvePoint side_lookup(const AxialTransferWork& w, double zm, double v) {
  const DepthCurves d = depth_curves(w, zm);
  // No curve applies at this depth, so the side gives neither resistance nor stiffness.
  if (d.first == 0) return {0.0, 0.0};
  const CurvePoint c0 = curve_point<kSlope>(w, d.first, v);
  if (d.second == 0) return c0;
  const CurvePoint c1 = curve_point<kSlope>(w, d.second, v);
  const double f = d.share;
  if constexpr (kSlope) {
    // The share depends on depth alone, so blending the slopes with it gives the slope of the
    // blended value.
    return {c0.value + (c1.value - c0.value) * f, c0.slope + (c1.slope - c0.slope) * f};
  } else {
    return {c0.value + (c1.value - c0.value) * f, 0.0};
  }
}

}  // namespace

DepthCurves depth_curves(const AxialTransferWork& w, double zm) {
  const int last = w.nodes;
  // The first depth entry at or below zm. Beyond entry 1 the entries do not fall where it matters: entry 2 is
  // either the next node or, like entry 1, the ground depth, and the nodes after it descend, so whether an
  // entry reaches zm changes once along 2..last and a bisection finds it.
  int k = 1;
  if (w.depth(1) < zm) {
    // Below the last node its curve is used alone. This test also assures the bisection that some
    // entry reaches zm.
    if (w.depth(last) < zm) return {last, 0, 0.0};
    int lo = 2, hi = last;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (w.depth(mid) >= zm) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    k = lo;
  }
  const double zk = w.depth(k);
  if (zk == zm) return {k, 0, 0.0};
  // A depth above the first node gets no curve, which side_lookup turns into zero resistance.
  if (k == 1) return {};
  const double z0 = w.depth(k - 1);
  // Entry k - 1 lies above zm and entry k below it, so the divisor is positive. For nodes at 10
  // and 20, zm = 14 gives a share of 0.4 for the deeper curve.
  return {k - 1, k, (zm - z0) / (zk - z0)};
}

CurvePoint side_point(const AxialTransferWork& w, double zm, double v) { return side_lookup<true>(w, zm, v); }

double curve_value(const AxialTransferWork& w, int k, double v) { return curve_point<false>(w, k, v).value; }

double side_resistance(const AxialTransferWork& w, double zm, double v) { return side_lookup<false>(w, zm, v).value; }

void section_values(const AxialTransferWork& w, double x, double& perimeter, double& stiffness) {
  const int last = 2 * w.sections;
  for (int m = 2; m <= last; ++m) {
    const double e1 = w.extent(m);
    // Takes the first entry at or past x, so a point exactly on a section boundary gets the bottom
    // values of the upper section, and anything deeper those of the next.
    if (e1 < x) continue;
    const double e0 = w.extent(m - 1);
    // Guards the division below when the stretch has no length.
    if (!(e1 > e0)) {
      perimeter = w.perimeter(m);
      stiffness = w.axial_stiffness(m);
      return;
    }
    const double f = (x - e0) / (e1 - e0);
    perimeter = w.perimeter(m - 1) + (w.perimeter(m) - w.perimeter(m - 1)) * f;
    stiffness = w.axial_stiffness(m - 1) + (w.axial_stiffness(m) - w.axial_stiffness(m - 1)) * f;
    return;
  }
  // Past the pile's last entry the bottom values of the last section hold.
  perimeter = w.perimeter(last);
  stiffness = w.axial_stiffness(last);
}

double tip_load(const Array1<double, kTransferCurvePoints>& movement,
                const Array1<double, kTransferCurvePoints>& load, double u) {
  // If no point reaches u, j stays 10 and the last stretch is extended, so the load remains
  // constant there only when points 9 and 10 carry the same load.
  int j = 10;
  for (int i = 1; i <= 10; ++i) {
    if (movement(i) >= u) {
      j = i;
      break;
    }
  }
  // A movement at or before the first point gives no load, whatever load(1) holds.
  if (j == 1) return 0.0;
  const double w0 = movement(j - 1), w1 = movement(j);
  if (!(w1 != w0)) return load(j);
  return load(j - 1) + (load(j) - load(j - 1)) * (u - w0) / (w1 - w0);
}


void build_node_curves(const SoilCurves& soil, const TransferSite& site, int small_nodes, AxialTransferWork& w,
                       Status& status, const LogSink& log) {
  QUORL_ASSERT(site.increments >= 1 && site.increments <= kMaxIncrements);
  const int n = std::clamp<int>(site.increments, 1, kMaxIncrements);
  w.nodes = n + 1;
  // N increments have N + 1 ends, hence one node more than increments. The depths are filled
  // before any curve is built.
  for (int k = 1; k <= n + 1; ++k) w.depth(k) = node_depth(soil, site.head, site.length_vertical, n, k);
  TzCurves curves{w.movement, w.resistance, w.side_friction, w.friction_angle};
  for (int k = 1; k <= n + 1; ++k) {
    int32_t code = CRVSEG(soil, w.depth(k));
    w.points(k) = 10;
    const NearZeroFriction near_zero = k <= small_nodes ? NearZeroFriction::kShaped : NearZeroFriction::kNone;
    point_tz_curve(soil, site, w.depth(k), code, k, near_zero, curves, status, log);
    // Stops at the first failing node; the nodes after it have no curve, so the work tables must
    // not be walked.
    if (status != status::kOk) return;
  }
}


bool ReportCurves::allocate() {
  // Three points per layer and the two optional ground points, matching the size of the code array
  // in build_report_curves.
  constexpr int kPoints = 3 * kMaxSoilLayers + 2;
  return depth.allocate(kPoints) && movement.allocate(kPoints, kTransferCurvePoints) &&
         resistance.allocate(kPoints, kTransferCurvePoints) && side_friction.allocate(kPoints) &&
         friction_angle.allocate(kPoints);
}

void build_report_curves(const SoilCurves& soil, const TransferSite& site, bool ground_points, ReportCurves& r,
                         Status& status, const LogSink& log) {
  const double g = site.unit_system == 1 ? 0.1 : static_cast<double>(0.00254f);  // clear of the boundaries
  const double X = site.ground;
  std::array<int32_t, 3 * kMaxSoilLayers + 2> code{};
  int count = 0;
  const auto add = [&](double z, int32_t c) {
    ++count;
    r.depth(count) = z;
    code[static_cast<std::size_t>(count - 1)] = c;
  };
  const int layers = std::clamp<int>(soil.layers, 0, kMaxSoilLayers);
  for (int m = 1; m <= layers; ++m) {
    const int32_t c = soil.code(m);
    if (m == 1 && ground_points) {
      add(X, c);
      add(X, c);
    }
    // The first layer starts at the ground, not at its own top. From 0 to 100 with an offset of
    // 0.1 the points fall at 0.1, 50.05 and 99.9.
    const double top = (m == 1 ? X : soil.top(m)) + g;
    add(top, c);
    add((top + soil.bottom(m)) / 2.0, c);
    add(soil.bottom(m) - g, c);
  }
  r.count = count;
  TzCurves curves{r.movement, r.resistance, r.side_friction, r.friction_angle};
  // The two ground points of the load-settlement curve keep the soil's curve and then a near-zero maximum; the
  // first point of the torque-rotation curve is near zero in its curve too, as the head node of its walk.
  const int small = ground_points ? 2 : 1;
  const NearZeroFriction rule = ground_points ? NearZeroFriction::kAfter : NearZeroFriction::kShaped;
  for (int i = 1; i <= count; ++i) {
    // The soil code comes from the layer that placed the point, whereas build_node_curves looks it
    // up by depth. The local copy keeps the stored list unchanged by the call.
    int32_t c = code[static_cast<std::size_t>(i - 1)];
    point_tz_curve(soil, site, r.depth(i), c, i, i <= small ? rule : NearZeroFriction::kNone, curves, status, log);
    if (status != status::kOk) return;
  }
}

}  // namespace quorl
