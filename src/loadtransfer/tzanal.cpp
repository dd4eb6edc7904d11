/*
 * Walks a pile from tip to head for nine assumed tip movements and keeps the head values as one
 * branch of a curve. Both entry points collect the row's geometry, build the report curves and the
 * node curves, settle what the tip contributes, and then walk. The axial walk starts from a tip
 * load, the torque walk from zero torque. Helpers report into a local status that is passed on
 * when they fail, and the caller's count and points are filled after the ninth walk. The walks run
 * on positive numbers; the branch's sign is applied to what is written or tabulated.
 */
#include "loadtransfer/tzanal.h"

#include <algorithm>
#include <array>

#include "frame/channels.h"
#include "frame/check.h"
#include "frame/format.h"
#include "frame/units.h"
#include "loadtransfer/transfer_files.h"
#include "loadtransfer/transfer_walk.h"

namespace quorl {

namespace {

constexpr double f32(float x) { return static_cast<double>(x); }

// Assumed tip movements in inches; the ninth is raised to 5 percent of the pile width.
constexpr std::array<double, 9> kTipInches = {f32(0.0001f), f32(0.001f), f32(0.005f), f32(0.01f), f32(0.05f),
                                             f32(0.1f),    f32(0.5f),   1.0,          2.0};

// The width has to be in the run's length unit. With the width rule a 48 in pile takes 0.05 x 48 =
// 2.4 in as its ninth movement, while a 36 in pile gives 1.8 and keeps 2.0. The ninth is at least
// 2 in and the eighth is 1 in, so the list increases.
std::array<double, 9> tip_movements(int32_t unit_system, double width, bool width_rule) {
  std::array<double, 9> m{};
  const double inch = unit_system == 1 ? 1.0 : f32(0.0254f);
  for (std::size_t k = 0; k < 8; ++k) m[k] = kTipInches[k] * inch;
  m[8] = unit_system == 1 ? 2.0 : f32(0.0508f);
  if (width_rule) m[8] = std::max(m[8], f32(0.05f) * width);
  else m[8] = 2.0 * inch;
  return m;
}

WalkSetup walk_setup(const TransferSite& site) {
  WalkSetup s;
  // The clamp keeps the divisions below defined for zero increments. The tolerance stays 0 in this
  // setup and the caller has to set it, or a segment would close on an exact repeat alone.
  s.n = std::clamp<int>(site.increments, 1, kMaxIncrements);
  s.length = site.length;
  s.h = site.length / s.n;
  s.h_vertical = site.length_vertical / s.n;
  s.tip_depth = site.head + site.length_vertical;
  return s;
}

}  // namespace

// Branch 1 writes the head of the distribution output and the soil curves, branch 2 the q-w curve.
// Both write distribution blocks, so branch 1 has to be called first for all blocks to follow that
// head.
void TZANAL(RunContext& ctx, int32_t type, int32_t branch, int32_t curve, int32_t row, Status& status,
            int32_t& count, CurvePoints& loads, CurvePoints& movements) {
  const TransferSite site = transfer_site(ctx, row, type);
  const LogSink log(ctx.files);
  const SoilCurves& soil = ctx.soil_curves;
  const bool uplift = branch == 1;
  const double sign = uplift ? -1.0 : 1.0;
  WalkSetup setup = walk_setup(site);
  setup.tolerance = axial_walk_closure(site.unit_system);
  const int n = setup.n;

  if (uplift) write_distribution_head(ctx, curve, n, setup.h);

  ReportCurves report;
  AxialTransferWork work;
  if (!report.allocate() || !work.allocate()) {
    status = status::kWorkArrays;
    return;
  }
  Status st = status::kOk;
  build_report_curves(soil, site, true, report, st, log);
  if (st != status::kOk) {
    status = st;
    return;
  }
  if (uplift) {
    write_curve_title(ctx, kTransferCurveFile, CurveKind::kAxial, curve);
    write_curve_heads(ctx, kTransferCurveFile, CurveKind::kAxial);
    write_curve_points(ctx, kTransferCurveFile, CurveKind::kAxial, report.count, report.depth, report.movement,
                       report.resistance, 1.0);
  }

  fill_section_pairs(ctx.sections.type(type), SectionStiffness::kAxial, work);
  build_node_curves(soil, site, 0, work, st, log);
  if (st != status::kOk) {
    status = st;
    return;
  }
  if (uplift) {
    const RunOptions& o = ctx.options;
    write_curve_title(ctx, kTzCurveFile, CurveKind::kAxial, curve);
    write_list(ctx.files, kTzCurveFile,
               {CNVL01(o, site.length), CNVL01(o, site.head), CNVL01(o, site.ground_offset)});
    write_list(ctx.files, kTzCurveFile, {});
    write_curve_heads(ctx, kTzCurveFile, CurveKind::kAxial);
    Table1<double> depth;
    if (!depth.allocate(work.nodes)) {
      status = status::kWorkArrays;
      return;
    }
    for (int k = 1; k <= work.nodes; ++k) depth(k) = work.depth(k);
    write_curve_points(ctx, kTzCurveFile, CurveKind::kAxial, work.nodes, depth, work.movement, work.resistance,
                       1.0);
  }

  TipCurve tip;
  const double area = uplift ? uplift_tip_area(site.unit_system) : site.tip_area;
  // Reads the friction angle that build_node_curves left at the tip node, so the node curves have
  // to be built first.
  tip_curve(soil, site, area, work.friction_angle(n + 1), TipRule::kCurve, tip, st, log);
  if (st != status::kOk) {
    status = st;
    return;
  }
  if (!uplift) write_qw_curve(ctx, curve, tip.movement, tip.load);

  const std::array<double, 9> tip_w = tip_movements(site.unit_system, site.width, true);
  std::array<double, 9> tip_q{}, head_q{}, head_w{};
  for (std::size_t k = 0; k < 9; ++k) {
    tip_q[k] = tip_load(tip.movement, tip.load, tip_w[k]);
    write_distribution_block_head(ctx);
    // Each segment writes its bottom end. With a length of 40 and four segments of 10 the callback
    // writes distances 40, 30, 20 and 10, and the line after the walk adds the head at 0.
    const WalkEnd end = transfer_walk(work, setup, tip_q[k], tip_w[k], [&](int j, double Qbot, double wbot) {
      write_distribution_line(ctx, j, site.length - (j - 1) * setup.h, sign * Qbot, sign * wbot);
    });
    // Lines already written for this walk stay in the file; the companion rows and the caller's
    // points are still untouched.
    if (!end.converged) {
      status = status::kAxialConvergence;
      return;
    }
    write_distribution_line(ctx, n + 1, site.length - n * setup.h, sign * end.force, sign * end.movement);
    head_q[k] = end.force;
    head_w[k] = end.movement;
  }
  write_points_table(ctx, CurveKind::kAxial, head_q.data(), head_w.data(), tip_w.data(), tip_q.data(), sign);

  AxialCurveTable& table = ctx.arrays.axial_curves;
  QUORL_ASSERT(curve >= 1 && curve <= table.load.extent1());
  for (int k = 1; k <= 9; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    // Uplift fills columns 9 down to 1 and compression 11 up to 19, so the columns run from the
    // largest negative tip movement to the largest positive one. Column 10 between them is not
    // written here.
    const int p = uplift ? 10 - k : 10 + k;
    table.companion[0](curve, p) = sign * head_w[i];
    table.companion[1](curve, p) = sign * head_q[i];
    table.companion[2](curve, p) = sign * tip_w[i];
    table.companion[3](curve, p) = sign * tip_q[i];
  }
  count = 9;
  for (int k = 1; k <= 9; ++k) {
    loads(k) = head_q[static_cast<std::size_t>(k - 1)];
    movements(k) = head_w[static_cast<std::size_t>(k - 1)];
  }
}

void TRANAL(RunContext& ctx, int32_t type, int32_t branch, int32_t curve, int32_t row, Status& status,
            int32_t& count, CurvePoints& torques, CurvePoints& rotations) {
  static const Layout kZeroGJ("(/,/,'       ERROR!!!     GJ(TORSIONAL RIGIDITY) IS ZERO',/,/)");
  const TransferSite site = transfer_site(ctx, row, type);
  const LogSink log(ctx.files);
  const SoilCurves& soil = ctx.soil_curves;
  const bool first = branch == 1;
  const double sign = first ? -1.0 : 1.0;
  // Taken from the top of the first section and used over the whole length. It must be above 0,
  // because the tip movements are divided by it.
  const double r = site.width / 2.0;  // pile radius
  WalkSetup setup = walk_setup(site);
  setup.tolerance = kTorqueClosure;
  setup.radius = r;
  setup.stiffness_floor = 1e-6;  // a zero GJ twists a great deal rather than without bound

  ReportCurves report;
  AxialTransferWork work;
  if (!report.allocate() || !work.allocate()) {
    status = status::kWorkArrays;
    return;
  }
  Status st = status::kOk;
  build_report_curves(soil, site, false, report, st, log);
  if (st != status::kOk) {
    status = st;
    return;
  }
  if (first) {
    write_curve_title(ctx, kTransferCurveFile, CurveKind::kTorque, curve);
    write_curve_heads(ctx, kTransferCurveFile, CurveKind::kTorque);
    write_curve_points(ctx, kTransferCurveFile, CurveKind::kTorque, report.count, report.depth, report.movement,
                       report.resistance, r);
  }
  // One node at the ground end gets near-zero friction here, against none in TZANAL and two in
  // TZPREP.
  build_node_curves(soil, site, 1, work, st, log);
  if (st != status::kOk) {
    status = st;
    return;
  }
  const PileTypeSections& p = ctx.sections.type(type);
  fill_section_pairs(p, SectionStiffness::kTorsional, work);
  for (int s = 1; s <= work.sections; ++s) {
    // This reports and does not stop the call. Where the walk meets a GJ of 5e-7 it uses it as it
    // is; the floor replaces a stiffness that is not above 0.
    if (p.GJ.top(s) <= 1e-6) {
      log.record(kResultsFile, kZeroGJ);
      log.record(kRuntimeFile, kZeroGJ);
    }
  }
  // Yields no number for the walk; it can only end the call.
  torque_tip_check(soil, site, first ? uplift_tip_area(site.unit_system) : site.tip_area, st, log);
  if (st != status::kOk) {
    status = st;
    return;
  }

  const std::array<double, 9> tip_m = tip_movements(site.unit_system, site.width, false);
  std::array<double, 9> tip_rot{}, zero{}, head_t{}, head_rot{};
  for (std::size_t k = 0; k < 9; ++k) {
    // Turns movement at the pile surface into rotation: 0.1 in at a radius of 12 in is about
    // 0.0083 rad. The walk multiplies by the radius again to read the t-z curves.
    tip_rot[k] = tip_m[k] / r;
    const WalkEnd end = transfer_walk(work, setup, 0.0, tip_rot[k], [](int, double, double) {});
    if (!end.converged) {
      status = status::kAxialConvergence;
      return;
    }
    head_t[k] = end.force;
    head_rot[k] = end.movement;
  }
  write_points_table(ctx, CurveKind::kTorque, head_t.data(), head_rot.data(), tip_rot.data(), zero.data(), sign);
  count = 9;
  for (int k = 1; k <= 9; ++k) {
    torques(k) = head_t[static_cast<std::size_t>(k - 1)];
    rotations(k) = head_rot[static_cast<std::size_t>(k - 1)];
  }
}

}  // namespace quorl
