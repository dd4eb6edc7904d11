#include "pilegroup/capitr2d.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/numeric.h"
#include "frame/row_log.h"
#include "lateral/cap_differences.h"
#include "pilegroup/cap_iteration_common.h"
#include "pilegroup/capitr.h"
#include "pilegroup/progress_files.h"
#include "pilegroup/step_acceptance.h"
#include "pilegroup/step_convergence.h"
#include "reports/runtime_lines.h"

namespace quorl {

namespace {

double& at(Matrix3& K, int r, int c) { return K[static_cast<std::size_t>((r - 1) + 3 * (c - 1))]; }

// The inverse of K by cofactors (the determinant expanded along the first row); false when |det| <= 1e-14.
bool invert3(const Matrix3& K, Matrix3& inverse) {
  const auto k = [&K](int r, int c) { return K[static_cast<std::size_t>((r - 1) + 3 * (c - 1))]; };
  const double c11 = k(2, 2) * k(3, 3) - k(2, 3) * k(3, 2);
  const double c12 = -(k(2, 1) * k(3, 3) - k(2, 3) * k(3, 1));
  const double c13 = k(2, 1) * k(3, 2) - k(2, 2) * k(3, 1);
  const double det = k(1, 1) * c11 + k(1, 2) * c12 + k(1, 3) * c13;
  if (std::abs(det) <= kSingularDeterminant2D) return false;
  const double c21 = -(k(1, 2) * k(3, 3) - k(1, 3) * k(3, 2));
  const double c22 = k(1, 1) * k(3, 3) - k(1, 3) * k(3, 1);
  const double c23 = -(k(1, 1) * k(3, 2) - k(1, 2) * k(3, 1));
  const double c31 = k(1, 2) * k(2, 3) - k(1, 3) * k(2, 2);
  const double c32 = -(k(1, 1) * k(2, 3) - k(1, 3) * k(2, 1));
  const double c33 = k(1, 1) * k(2, 2) - k(1, 2) * k(2, 1);
  // inverse(i, j) = cofactor(j, i) / det, by columns.
  inverse = {c11 / det, c12 / det, c13 / det, c21 / det, c22 / det, c23 / det, c31 / det, c32 / det, c33 / det};
  return true;
}

// The vector lines of the trace, each a name and its N values.
template <std::size_t N>
void trace_vectors(RunContext& ctx, std::initializer_list<std::pair<const char*, const std::array<double, N>*>> rows) {
  static const Layout kRow("(A5,7E18.10)");
  if (!ctx.files.is_open(kTraceFile)) return;
  for (const auto& [name, v] : rows) trace_row(ctx, kRow, name, *v);
}

}  // namespace

void DNORM2(const CapVector3& v, double& displacement, double& rotation) {
  displacement = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  rotation = std::abs(v[2]);
}

void DMAXAB(const CapVector3& v, double& displacement, double& rotation) {
  displacement = std::max(std::abs(v[0]), std::abs(v[1]));
  rotation = std::abs(v[2]);
}

void CAPITR2D(RunContext& ctx, CapIteration2DWork& work, int combination, int32_t& analysis_type, Status& status,
              const CapVector3& load, const CapLoadPoint2D& point, CapIteration2DOutcome& out) {
  static const Layout kStiffnessRow("('SS  ',I1,7E18.10)");
  static const Layout kSystemRow("('SE  ',I1,7E18.10)");
  QUORL_ASSERT(work.group != nullptr);
  GroupKernelWork& group = *work.group;
  RunState& rs = ctx.state;
  const CaseControl& cc = ctx.case_control;
  // The input check refuses a first or a minimum load step of 0 or less: either would never end the stepping.
  QUORL_ASSERT(cc.first_increment > 0.0 && cc.min_increment > 0.0);

  analysis_type = ctx.options.curve_report_option;
  ctx.options.curve_report_option = 0;
  rs.KFLAG = 0;
  rs.bearing_count = rs.pull_out_count = rs.torsion_count = 0;
  rs.warning_recording = 0;
  ctx.py.cap_member = 0;

  out = CapIteration2DOutcome{};
  const int32_t current = rs.current_case;
  const bool at_point = combination == 0 && current >= 1 && current <= kMaxLoadCases &&
                        ctx.cases.cases(current).specified_switch >= 1;
  out.at_point = at_point;
  CapVector3 D{}, Dstart{}, U{}, delta{}, F0{}, R{}, X{};
  Vector6 d6{}, acc6{}, tot6{}, R6{}, V6{}, T6{};
  Matrix3 Kp{}, Kcap{}, K{};
  global_iterations_line(ctx);
  ctx.arrays.soil_movement.movement_factor = 1.0;

  double tcur = cc.first_increment;
  double dtcur = cc.first_increment;
  const int limit = cc.max_cap_iterations;
  const double tiny = ctx.constants.tol3 > 0.0 ? ctx.constants.tol3 : 1e-14;
  const double h = ctx.options.unit_system == 2 ? kCapStep2DSI : kCapStep2DEnglish;
  const double hr = kCapRotationStep2D;
  const auto force = [&](const CapVector3& V, CapVector3& F) { FVEC2D(ctx, group, F, V, status, work.response); };

  int step = 0;
  int iteration = 0;
  int end_flag = 0;
  double converged = 0.0;
  bool pinned = false;  // the step was cut short to end at the full load
  CycleGuard guard(2, head_reach(ctx), moving_soil(ctx));
  MovingSoilRamp ramp(ctx);
  const bool soil_moves = moving_soil(ctx);
  StallPrecision precision(ctx);
  const double lever = balance_lever(ctx);
  const double report_scale = report_lever(ctx);
  const double longest = longest_pile(ctx);
  ForcesInPlay<3> in_play;
  // The floor holds at every iteration; there is no late one.
  const PartTest translation_test{cc.tol_cap, cap_displacement_floor_2d(ctx.options.unit_system), 0.0, 0,
                                  cc.max_test != 0, cc.alt_tol_deflection};
  const PartTest rotation_test{cc.tol_cap, kCapConvergedFloor2D, 0.0, 0, cc.max_test != 0, cc.alt_tol_rotation};
  // What the embedded cap resisted at the last converged step: the report of a load carried in part shows it.
  CapResistance2D carried_cap{};
  // The rest of the converged step's state that its report reads (the multipliers stay as they are in this model).
  CarriedState carried{};
  CapVector3 carried_force{};
  Matrix3 carried_stiffness{};
  BackOff back_off;  // past a pile's closure
  ReportedStep<3> reported;
  // A failed attempt: the step is retried at half its length from the last converged fraction, or the load is
  // abandoned.
  const auto halve = [&]() {
    rs.lateral_warning = back_off.failure_code(rs.lateral_warning.load());
    if (ramp.failed(converged)) {
      Dstart.fill(0.0);
      D = Dstart;
      end_flag = -1;
      converged = 0.0;
      reported = {};
      tcur = dtcur = cc.first_increment;
      pinned = false;
      return;
    }
    D = Dstart;
    end_flag = -1;
    retry_or_abandon(ctx, {tcur, dtcur, converged, pinned, step}, cc.min_increment, kAbandonedFraction,
                     rs.lateral_warning.load());
  };
  const auto rows_failed = [&rs]() {
    const int32_t code = rs.lateral_warning.load();
    return code == 1 || code == 5;
  };
  // A row failed at a state an increment reached: the iteration goes back half of it (a load at a point keeps its
  // mixed system's increments whole; the iteration limit holds).
  // Whether the piles and the embedded cap balance the applied load X at the state V, by one evaluation outside
  // the iterations (their warnings and counts are left as the iteration left them); an embedded cap's resistance at
  // V becomes the carried one when they do.
  const auto balances_at = [&](CapVector3 V) {
    const int32_t warning = rs.lateral_warning.load();
    const int32_t bearing = rs.bearing_count, pull_out = rs.pull_out_count;
    CapVector3 F{};
    force(V, F);
    bool balanced = status == status::kOk && !rows_failed();
    ForcesInPlay<3> at_v = in_play;
    at_v.evaluated();
    for (int r = 1; r <= ctx.options.pile_rows; ++r) {
      at_v.add_row({group.row(r).data(), 3}, ctx.arrays.row.head_x(r), ctx.arrays.row.head_lateral(r), 0.0);
    }
    CapResistance2D cap_at_v{};
    if (balanced && ctx.cap.cap_option >= 1) {
      const CapVector3 piles = F;
      Matrix3 scratch{};
      cap_resistance_2d(ctx, group, work.springs, work.response, V, F, scratch, h, hr, cap_at_v, status);
      CapVector3 Fcap;
      for (std::size_t i = 0; i < 3; ++i) Fcap[i] = piles[i] - F[i];
      at_v.add_reaction(Fcap);
      ctx.py.cap_member = 0;
      balanced = status == status::kOk;
    }
    CapVector3 Rv;
    for (std::size_t i = 0; i < 3; ++i) Rv[i] = X[i] - F[i];
    balanced = balanced && relative_unbalance(Rv, at_v.magnitude(), 2, lever) <= kBalanceTolerance &&
               report_unbalance(Rv, X, at_v.own_moments, 2, report_scale) <= kReportBalanceTolerance;
    if (balanced && ctx.cap.cap_option >= 1) out.cap = cap_at_v;
    rs.lateral_warning = warning;
    rs.bearing_count = bearing;
    rs.pull_out_count = pull_out;
    return balanced;
  };
  const auto backs_off = [&]() {
    return rows_failed() && !at_point && iteration <= limit &&
           back_off.apply(iteration, rs.lateral_warning.load(), delta, D, U);
  };

  if (dtcur <= 1.0) {
    while (tcur <= 1.0) {
      ++step;
      step_start_line(ctx, step, tcur, dtcur);
      U.fill(0.0);
      delta.fill(0.0);
      d6.fill(0.0);
      acc6.fill(0.0);
      iteration = 0;
      back_off.restart();
      guard.restart();
      precision.restart();
      if (dtcur < tiny) {
        // A step within the round-off of the fractions would never reach the full load: as below the minimum.
        halve();
        continue;
      }
      for (;;) {
        ++iteration;
        rs.bearing_count = rs.pull_out_count = 0;
        rs.lateral_warning = 0;
        // A curve report before the load may have left the p-y criteria in their report mode.
        ctx.case_control.curve_at_depth = 0;
        if (iteration_checkpoint(ctx, step, tcur, iteration, status)) return;

        rs.warning_recording = 1;
        if (ctx.soil_movement.points > 0) scale_soil_movement(ctx, tcur);
        ramp.step(ctx, tcur);
        ctx.files.open(kAxialWarningFile, ctx.names.AxialWarningFile());
        force(D, F0);
        ctx.files.close(kAxialWarningFile);
        rs.warning_recording = 0;
        if (status != status::kOk) return;
        if (backs_off()) continue;
        if (rows_failed()) {
          halve();
          break;
        }

        // The rows' reactions are in the kernels' slots until the difference pass reuses them.
        in_play.evaluated();
        for (int r = 1; r <= ctx.options.pile_rows; ++r) {
          in_play.add_row({group.row(r).data(), 3}, ctx.arrays.row.head_x(r), ctx.arrays.row.head_lateral(r), 0.0);
        }
        for (std::size_t i = 0; i < 3; ++i) X[i] = tcur * load[i];
        in_play.set_load(X);
        if (at_point) {
          for (std::size_t i = 0; i < 3; ++i) out.scaled_point_loads[i] = tcur * point.loads[i];
        }
        Kcap.fill(0.0);
        if (ctx.cap.cap_option >= 1) {
          const CapVector3 piles = F0;
          cap_resistance_2d(ctx, group, work.springs, work.response, D, F0, Kcap, h, hr, out.cap, status);
          CapVector3 Fcap;
          for (std::size_t i = 0; i < 3; ++i) Fcap[i] = piles[i] - F0[i];
          in_play.add_reaction(Fcap);
          ctx.py.cap_member = 0;  // a failing curve of the cap member may have left it raised
        }
        if (iteration == 1) in_play.attempt_started();
        for (std::size_t i = 0; i < 3; ++i) R[i] = X[i] - F0[i];
        out.force = F0;
        trace_head(ctx, iteration);

        central_differences<3>(Kp, D, {h, h, hr}, true, force);
        if (backs_off()) continue;
        if (rows_failed()) {
          halve();
          break;
        }
        for (std::size_t i = 0; i < K.size(); ++i) K[i] = Kp[i] - Kcap[i];
        out.stiffness = K;
        trace_rows<3>(ctx, kStiffnessRow, K);
        if (iteration == 1) {
          for (int r = 1; r <= 3; ++r) {
            for (int c = r + 1; c <= 3; ++c) at(K, r, c) = at(K, c, r) = 0.5 * (at(K, r, c) + at(K, c, r));
          }
        }

        bool singular = false;
        if (at_point) {
          if (iteration == 1) limit_coupling<3>(K);
          Matrix6 A;
          PODMAT(A, K, point.coordinates, point.flags);
          trace_rows<6>(ctx, kSystemRow, A);
          int32_t flag = 0;
          MATINV(A.data(), 6, 6, flag);
          singular = flag != 0;
          if (!singular) {
            PODRHS(R6, V6, R, F0, point.displacements, D, point.coordinates, point.flags);
            for (std::size_t i = 0; i < 6; ++i) T6[i] = R6[i] + V6[i];
            MATV6(d6.data(), A.data(), R6.data(), 1);
            delta = {d6[0], d6[1], d6[2]};
          }
        } else {
          Matrix3 inverse;
          singular = !invert3(K, inverse);
          if (!singular) MXV3(delta.data(), inverse.data(), R.data(), 1);
        }
        if (singular) {
          singular_warning(ctx);
          rs.lateral_warning = 2;
          halve();
          break;
        }
        // The test weighs Newton's increment; a swinging iteration applies a share of it.
        const CapVector3 newton = delta;
        const double share = guard.share(delta);
        if (share < 1.0) {
          for (double& x : delta) x *= share;
          for (double& x : d6) x *= share;
        }

        for (std::size_t i = 0; i < 3; ++i) {
          D[i] += delta[i];
          U[i] += delta[i];
        }
        if (at_point) {
          for (std::size_t i = 0; i < 6; ++i) {
            acc6[i] += d6[i];
            tot6[i] = 0.0 + acc6[i];  // the base of the call is zero
          }
          trace_vectors<6>(ctx, {{"DDUV ", &d6}, {"DFUV ", &R6}, {"UDUV ", &acc6}, {"DUV  ", &tot6},
                                 {"FFUV ", &T6}, {"RUV  ", &V6}});
        } else {
          trace_vectors<3>(ctx, {{"DDV  ", &delta}, {"DFV  ", &R}, {"UDV  ", &U}, {"DV   ", &D}, {"FV   ", &X},
                                 {"RV   ", &F0}});
        }

        IterationNorms n;
        DNORM2(newton, n.inc_d, n.inc_r);
        DNORM2(U, n.tot_d, n.tot_r);
        DMAXAB(newton, n.max_d, n.max_r);
        n.err_d = n.tot_d != 0.0 ? n.inc_d / n.tot_d : n.inc_d;
        n.err_r = n.tot_r != 0.0 ? n.inc_r / n.tot_r : n.inc_r;
        iteration_lines(ctx, iteration, n);

        double moved = 0.0, turned = 0.0;  // the cap's movement since the load's start
        DNORM2(D, moved, turned);
        // A cap moved farther than its piles are long has left every curve they have: no later iteration of the
        // attempt comes back from there.
        if (!within_range({D.data(), 2}, 2, longest)) {
          halve();
          break;
        }
        // A load at a point is balanced with the point's reactions, which the mixed system solves for.
        const bool balanced = at_point || (relative_unbalance(R, in_play.magnitude(), 2, lever) <= kBalanceTolerance &&
                                           within_range(D, 2, longest));
        const bool report_balanced =
            at_point || (report_unbalance(R, X, in_play.own_moments, 2, report_scale) <= kReportBalanceTolerance &&
                         within_range(D, 2, longest));
        const StepVerdict verdict = step_verdict(
            {iteration, part_reason(translation_test, iteration, n.err_d, n.inc_d, n.tot_d, n.max_d),
             part_reason(rotation_test, iteration, n.err_r, n.inc_r, n.tot_r, n.max_r),
             guard.displacement_settled(n, moved, cc.tol_cap), guard.rotation_settled(n, moved, cc.tol_cap),
             guard.stalled(), balanced},
            report_balanced, guard.engaged(), 1.0 - tcur <= tiny, soil_moves);
        const StepReason reason = verdict.reason;
        if (accepted(reason)) {
          end_flag = 1;
          if (reason != StepReason::kConverged) {
            // A relaxed test passes on a swing that has not shrunk, a stall on increments that do not shrink: the
            // state balanced is the one evaluated, not the one the last increment leads to.
            for (std::size_t i = 0; i < 3; ++i) U[i] -= delta[i];
            for (std::size_t i = 0; i < 6; ++i) tot6[i] = 0.0 + (acc6[i] -= d6[i]);
          }
          converged = tcur;
          if (verdict.reportable) {
            carried.keep(ctx, converged);
            carried_force = out.force;
            carried_stiffness = out.stiffness;
          }
          for (std::size_t i = 0; i < 3; ++i) Dstart[i] += U[i];
          // A load at a point keeps the state its point's displacements were carried with.
          if (!at_point && (guard.engaged() || reason != StepReason::kConverged)) {
            zero_balanced(guard, Dstart, cc.tol_cap, h, hr, balances_at);
            if (status != status::kOk) return;
          }
          if (verdict.reportable) {
            reported.keep(converged, Dstart);
            carried_cap = out.cap;
            precision.carried();
          }
          D = Dstart;
          tcur += dtcur;
          pinned = tcur > 1.0 && 1.0 - converged > tiny;
          if (pinned) tcur = 1.0;
          break;
        }
        // A stall closes the piles finer from the next evaluation on.
        precision.watch(guard.stalled());
        if (iteration > limit) {
          halve();
          break;
        }
      }
    }
  }

  precision.report();
  // A load carried in part reports the last step that may be reported.
  if (end_flag == -1) {
    converged = reported.fraction;
    Dstart = reported.state;
  }
  ramp.end(ctx, converged);
  out.end_flag = end_flag;
  out.steps = step;
  out.iterations = iteration;
  out.tcur = tcur;
  out.dtcur = dtcur;
  out.converged = converged;
  out.displacement = Dstart;
  if (end_flag == -1) out.cap = carried_cap;
  if (end_flag == -1 && converged > 0.0) {
    // The report of a load carried in part evaluates the rows in the state carried, not in the failed attempt's.
    carried.restore(ctx);
    out.force = carried_force;
    out.stiffness = carried_stiffness;
  }
  out.total6 = tot6;
  out.load = load;
  out.point = point;
  if (work.results != nullptr) work.results(ctx, work, status, out);
}

}  // namespace quorl
