// Sections 11, 12 and 15 to 22: the requests for the p-y curves report, the user curves, the moment-curvature
// data, the depth factors, the soil-movement profile and the control of the curve file.
#include "input/input_reader.h"

namespace quorl {

// Each request holds a row, a depth and a list of deflections. A request with 0 points is valid
// and has no deflection record.
bool read_py_requests(InputReader& in) {
  PyPrintRequests& req = in.ctx().py_requests;
  if (!in.heading(11)) return false;
  if (!in.record({req.count}) || !in.fits(req.count, kMaxPyRequests, "p-y report requests")) return false;
  for (int32_t q = 1; q <= req.count; ++q) {
    PyPrintRequest& r = req.request(q);
    if (!in.record({r.row, r.depth})) return false;
    if (!in.record({r.points}) || !in.fits(r.points, kMaxPyRequestPoints, "deflections of the request")) return false;
    // The test for at least one point also guards the cast: a negative count turned into
    // std::size_t would become a huge span length.
    if (r.points >= 1 && !in.record({std::span<double>(&r.deflection(1), static_cast<std::size_t>(r.points))}))
      return false;
  }
  return true;
}

// Three nested counts, for sets, curves and points, are each checked before they index the next
// level. A set with 2 curves of 3 points takes 1 + 2 * (1 + 1 + 3) = 11 reads.
bool read_py_curves(InputReader& in) {
  PyCurveInput& py = in.ctx().py_input;
  if (!in.heading(12)) return false;
  if (!in.record({py.count}) || !in.fits(py.count, kMaxPySets, "p-y curve sets")) return false;
  for (int32_t s = 1; s <= py.count; ++s) {
    PyCurveSet& set = py.set(s);
    if (!in.record({set.unused, set.curves}) || !in.fits(set.curves, kMaxPySetCurves, "curves in the p-y set"))
      return false;
    for (int32_t c = 1; c <= set.curves; ++c) {
      PyCurve& curve = set.curve(c);
      if (!in.record({curve.depth})) return false;
      if (!in.record({curve.points}) || !in.fits(curve.points, kMaxPyCurvePoints, "points of the p-y curve"))
        return false;
      for (int32_t k = 1; k <= curve.points; ++k) {
        if (!in.record({curve.point(k, 1), curve.point(k, 2)})) return false;
      }
    }
  }
  return true;
}

// Reads no section heading, unlike the other public readers here, so the caller must have brought
// the input to the curve count. The caller also chooses the table to fill, which lets sections of
// the same layout share this code.
bool read_user_curves(InputReader& in, UserCurveInput& curves) {
  if (!in.record({curves.count}) || !in.fits(curves.count, kMaxUserCurves, "curves")) return false;
  for (int32_t c = 1; c <= curves.count; ++c) {
    // np is a reference into the table, so the read below stores the point count and the loop then
    // uses it.
    int32_t& np = curves.points(c);
    if (!in.record({curves.unused(c), np}) || !in.fits(np, kMaxUserCurvePoints, "points of the curve")) return false;
    for (int32_t k = 1; k <= np; ++k) {
      if (!in.record({curves.point(c)(k, 1), curves.point(c)(k, 2)})) return false;
    }
  }
  return true;
}

namespace {

// Reads the point count and the moment-curvature pairs of one curve, moment first. Both are
// indexed by entry and curve, so the user sets, the section curves and the characteristic points
// can share it.
bool read_points(InputReader& in, MomentCurves& m, int32_t entry, int32_t curve) {
  int32_t unused = 0;
  int32_t& np = m.points(entry, curve);
  if (!in.record({unused, np}) || !in.fits(np, kMaxMomentPoints, "points of the moment-curvature curve"))
    return false;
  for (int32_t k = 1; k <= np; ++k) {
    if (!in.record({m.moment(entry, curve, k), m.curvature(entry, curve, k)})) return false;
  }
  return true;
}

// Stores the curve count of the entry before checking it; callers loop over m.curves(entry) only
// after this returns true.
bool read_curve_count(InputReader& in, MomentCurves& m, int32_t entry) {
  int32_t unused = 0;
  return in.record({unused, m.curves(entry)}) &&
         in.fits(m.curves(entry), kMaxMomentCurves, "moment-curvature curves");
}

// The curves of one cross section about one axis (section 18).
bool read_section_axis(InputReader& in, MomentCurves& m, int32_t entry) {
  // The switch changes the record layout, not just what is kept. A curve of 5 points takes 2 + 1 +
  // 5 = 8 reads for a symmetric section, and 9 when the extra point0_moment record is present.
  const bool nonsymmetric = in.options().nonsymmetric_switch == 1;
  if (!read_curve_count(in, m, entry)) return false;
  for (int32_t k = 1; k <= m.curves(entry); ++k) {
    double unused = 0.0;
    if (!in.record({m.axial_load(entry, k)}) || !in.record({unused})) return false;
    if (nonsymmetric && !in.record({m.point0_moment(entry, k)})) return false;
    if (!read_points(in, m, entry, k)) return false;
  }
  return true;
}

// The characteristic points of one cross section about one axis (section 19).
bool read_characteristic_axis(InputReader& in, MomentCurves& m, int32_t entry) {
  const bool nonsymmetric = in.options().nonsymmetric_switch == 1;
  if (!read_curve_count(in, m, entry)) return false;
  for (int32_t k = 1; k <= m.curves(entry); ++k) {
    double unused = 0.0;
    // Two values are read and dropped here where section 18 has the axial load and one dropped
    // value, so axial_load is not filled by this reader.
    if (!in.record({unused}) || !in.record({unused})) return false;
    if (nonsymmetric && !in.record({m.point0_moment(entry, k)})) return false;
    // break_a is read for every curve, break_c only with the nonsymmetric switch. A curve of 5
    // points thus takes 9 reads, or 11 with the switch on.
    if (!in.record({m.break_a(entry, k)})) return false;
    if (nonsymmetric && !in.record({m.break_c(entry, k)})) return false;
    if (!read_points(in, m, entry, k)) return false;
  }
  return true;
}

// Walks the cross sections and leaves the layout of one axis to read_axis. In three dimensions the
// input is interleaved: both axes of section 1, then both axes of section 2, and so on.
bool read_per_section(InputReader& in, int32_t& entries, std::array<MomentCurves, 2>& axes,
                      bool (*read_axis)(InputReader&, MomentCurves&, int32_t)) {
  if (!in.record({entries}) || !in.fits(entries, kMaxCrossSections, "cross-section entries")) return false;
  for (int32_t c = 1; c <= entries; ++c) {
    if (!read_axis(in, axes[0], c)) return false;
    // In a run that is not three-dimensional the second axis is not read, so its count must be
    // cleared to mark it as having no curves. In three dimensions read_axis overwrites the 0.
    axes[1].curves(c) = 0;
    if (in.options().dimension == 3 && !read_axis(in, axes[1], c)) return false;
  }
  return true;
}

}  // namespace

// user_sets also fixes the numbering of later sets: build_section_tables counts on from it. With 3
// user sets, the first nonlinear cross section that needs generated sets gets number 4, and also 5
// in three dimensions, so this must be read before those tables are built.
bool read_user_moment_sets(InputReader& in) {
  MomentCurvatureInput& mc = in.ctx().moment_input;
  if (!in.heading(17)) return false;
  if (!in.record({mc.user_sets}) || !in.fits(mc.user_sets, kMaxMomentSets, "moment-curvature sets")) return false;
  for (int32_t s = 1; s <= mc.user_sets; ++s) {
    if (!read_curve_count(in, mc.user, s)) return false;
    for (int32_t k = 1; k <= mc.user.curves(s); ++k) {
      if (!in.record({mc.user.axial_load(s, k)}) || !read_points(in, mc.user, s, k)) return false;
    }
  }
  return true;
}

bool read_section_moment_curves(InputReader& in) {
  MomentCurvatureInput& mc = in.ctx().moment_input;
  if (!in.heading(18)) return false;
  return read_per_section(in, mc.section_entries, mc.section, read_section_axis);
}

bool read_characteristic_points(InputReader& in) {
  MomentCurvatureInput& mc = in.ctx().moment_input;
  if (!in.heading(19)) return false;
  return read_per_section(in, mc.characteristic_entries, mc.characteristic, read_characteristic_axis);
}

bool read_depth_factors(InputReader& in) {
  DepthFactorSets& df = in.ctx().depth_factors;
  if (!in.heading(20)) return false;
  if (!in.record({df.count}) || !in.fits(df.count, kMaxDepthFactorSets, "depth-factor sets")) return false;
  for (int32_t s = 1; s <= df.count; ++s) {
    int32_t unused = 0;
    int32_t& np = df.points(s);
    if (!in.record({unused, np}) || !in.fits(np, kMaxDepthFactorPoints, "points of the depth-factor set")) return false;
    for (int32_t k = 1; k <= np; ++k) {
      // The three values of a point are read as one span, so they must be adjacent in memory.
      if (!in.record({std::span<double>(&df.point(s)(k, 1), 3)})) return false;
    }
  }
  return true;
}

bool read_soil_movement(InputReader& in) {
  SoilMovementTable& sm = in.ctx().soil_movement;
  if (!in.heading(21)) return false;
  if (!in.record({sm.points}) || !in.fits(sm.points, kMaxSoilMovementPoints, "soil-movement points")) return false;
  for (int32_t k = 1; k <= sm.points; ++k) {
    if (!in.record({sm.depth(k), sm.input_y(k), sm.input_z(k)})) return false;
  }
  // The case and step tables start as copies of the input. This runs once all points are read, so
  // a failed read leaves both tables untouched.
  for (int32_t k = 1; k <= sm.points; ++k) {
    sm.case_y(k) = sm.step_y(k) = sm.input_y(k);
    sm.case_z(k) = sm.step_z(k) = sm.input_z(k);
  }
  return true;
}

bool read_curve_file_control(InputReader& in) {
  CurveFileControl& cf = in.ctx().curve_file;
  if (!in.heading(22)) return false;
  // The file divides every pile into segments as the pile's own model divides it into increments, and each one
  // costs a p-y, an axial and a torsional curve per row: bounded like those increments.
  if (!in.record({cf.increments, cf.deflection_switch, cf.second_switch}) ||
      !in.fits(cf.increments, kMaxIncrements, "segments of the curve file"))
    return false;
  // Each list is present only when its switch is exactly 1. Otherwise its count is not written and
  // keeps its earlier value.
  if (cf.deflection_switch == 1) {
    if (!in.record({cf.deflection_count}) ||
        !in.fits(cf.deflection_count, kMaxCurveFileDeflections, "curve-file deflections"))
      return false;
    for (int32_t k = 1; k <= cf.deflection_count; ++k) {
      if (!in.record({cf.deflection(k)})) return false;
    }
  }
  if (cf.second_switch == 1) {
    if (!in.record({cf.second_count}) || !in.fits(cf.second_count, kMaxCurveFileSecond, "values of the second list"))
      return false;
    for (int32_t k = 1; k <= cf.second_count; ++k) {
      if (!in.record({cf.second(k)})) return false;
    }
  }
  return true;
}

}  // namespace quorl
