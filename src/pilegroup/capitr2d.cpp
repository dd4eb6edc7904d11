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
#include "pilegroup/cap_solver.h"
#include "pilegroup/capitr.h"
#include "pilegroup/progress_files.h"
#include "pilegroup/step_acceptance.h"
#include "pilegroup/step_convergence.h"
#include "reports/runtime_lines.h"

namespace quorl {

namespace {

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

}  // namespace

void DNORM2(const CapVector3& v, double& displacement, double& rotation) {
  displacement = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  rotation = std::abs(v[2]);
}

void DMAXAB(const CapVector3& v, double& displacement, double& rotation) {
  displacement = std::max(std::abs(v[0]), std::abs(v[1]));
  rotation = std::abs(v[2]);
}

namespace {

// The two-dimensional cap: the rows' reactions from FVEC2D less the embedded cap's resistance, their tangent by
// central differences, and a load at a point of definition solved with its 6-unknown mixed system. A component
// zeroed at acceptance within the difference step must leave a state that still balances.
class CapModel2D : public CapModelContext {
 public:
  static constexpr std::size_t kDofs = 3;
  static constexpr std::size_t kTranslations = 2;
  static constexpr bool kFailureSpendsIterations = false;

  CapModel2D(RunContext& ctx, CapObserver& observer, const StallPrecision& precision, CapIteration2DWork& work,
             Status& status, const CapVector3& load, const CapLoadPoint2D& point, CapIteration2DOutcome& out,
             bool at_point)
      : CapModelContext(ctx, status),
        observer_(observer),
        precision_(precision),
        work_(work),
        group_(*work.group),
        load_(load),
        point_(point),
        out_(out),
        at_point_(at_point),
        lever_(balance_lever(ctx)),
        report_scale_(report_lever(ctx)),
        h_(ctx.options.unit_system == 2 ? kCapStep2DSI : kCapStep2DEnglish) {}

  GroupKernelWork& group() { return group_; }
  bool at_point() const { return at_point_; }
  const CapVector3& total_load() const { return load_; }
  std::array<double, 3> head(int r) const { return {ctx_.arrays.row.head_x(r), ctx_.arrays.row.head_lateral(r), 0.0}; }
  void add_rows(ForcesInPlay<3>& forces) const {
    CapModelContext::add_rows(forces, group_, [this](int r) { return head(r); });
  }
  // The floor holds at every iteration; there is no late one.
  PartTest translation_test() const {
    const CaseControl& cc = ctx_.case_control;
    return {cc.tol_cap, cap_displacement_floor_2d(ctx_.options.unit_system), 0.0, 0, cc.max_test != 0,
            cc.alt_tol_deflection};
  }
  PartTest rotation_test() const {
    const CaseControl& cc = ctx_.case_control;
    return {cc.tol_cap, kCapConvergedFloor2D, 0.0, 0, cc.max_test != 0, cc.alt_tol_rotation};
  }
  double translation_step() const { return h_; }
  static double rotation_step() { return kCapRotationStep2D; }
  static void norms(const CapVector3& v, double& d, double& r) { DNORM2(v, d, r); }
  static void maxima(const CapVector3& v, double& d, double& r) { DMAXAB(v, d, r); }

  void start_step() {
    d6_.fill(0.0);
    acc6_.fill(0.0);
  }
  void begin_iteration(int) {
    new_record(group_);
    // A curve report before the load may have left the p-y criteria in their report mode.
    ctx_.case_control.curve_at_depth = 0;
  }
  void before_forces(const CapVector3&, int) {}
  void evaluate(const CapVector3& D, CapVector3& F, Evaluated how) {
    evaluated(group_, iteration_request(how), how, [&](const ForceRequest& request) {
      FVEC2D(ctx_, request, group_, F, D, status_, work_.response);
    });
  }
  void load_applied(double tcur, const CapVector3&) {
    if (at_point_) {
      for (std::size_t i = 0; i < 3; ++i) out_.scaled_point_loads[i] = tcur * point_.loads[i];
    }
  }
  // The embedded cap's resistance at D taken from the rows' force F, and the unbalanced force R of the load X.
  void residual(CapVector3& D, const CapVector3& X, CapVector3& F, ForcesInPlay<3>& in_play, CapVector3& R,
                Evaluated how) {
    Kcap_.fill(0.0);
    if (ctx_.cap.cap_option >= 1) {
      const CapVector3 piles = F;
      cap_resistance_2d(ctx_, iteration_request(how), group_, work_.springs, work_.response, D, F, Kcap_, h_,
                        kCapRotationStep2D, out_.cap, status_);
      taken(group_, work_.springs);
      CapVector3 Fcap;
      for (std::size_t i = 0; i < 3; ++i) Fcap[i] = piles[i] - F[i];
      in_play.add_reaction(Fcap);
      ctx_.py.cap_member = 0;  // a failing curve of the cap member may have left it raised
    }
    for (std::size_t i = 0; i < 3; ++i) R[i] = X[i] - F[i];
    out_.force = F;
  }
  // The tangent K at D by central differences of the rows' force, less the embedded cap's; D is moved by the
  // differences and put back.
  void tangent(CapVector3& D, const CapVector3&, const CapVector3&, int iteration, Matrix3& K) {
    observer_.trace_iteration(iteration);
    central_differences<3>(Kp_, D, {h_, h_, kCapRotationStep2D}, true, [&](const CapVector3& V, CapVector3& Fv) {
      FVEC2D(ctx_, tangent_request(), group_, Fv, V, status_, work_.response);
    });
    taken(group_);
    for (std::size_t i = 0; i < K.size(); ++i) K[i] = Kp_[i] - Kcap_[i];
  }
  void tangent_assembled(int, const Matrix3& K) {
    static const Layout kStiffnessRow("('SS  ',I1,7E18.10)");
    out_.stiffness = K;
    observer_.trace_matrix<3>(kStiffnessRow, K);
  }
  bool solve(Matrix3& K, const CapVector3& R, const CapVector3& F, const CapVector3& D, int iteration,
             CapVector3& delta) {
    static const Layout kSystemRow("('SE  ',I1,7E18.10)");
    if (at_point_) {
      if (iteration == 1) limit_coupling<3>(K);
      Matrix6 A;
      PODMAT(A, K, point_.coordinates, point_.flags);
      observer_.trace_matrix<6>(kSystemRow, A);
      int32_t flag = 0;
      MATINV(A.data(), 6, 6, flag);
      if (flag != 0) return false;
      PODRHS(R6_, V6_, R, F, point_.displacements, D, point_.coordinates, point_.flags);
      for (std::size_t i = 0; i < 6; ++i) T6_[i] = R6_[i] + V6_[i];
      MATV6(d6_.data(), A.data(), R6_.data(), 1);
      delta = {d6_[0], d6_[1], d6_[2]};
      return true;
    }
    Matrix3 inverse;
    if (!invert3(K, inverse)) return false;
    MXV3(delta.data(), inverse.data(), R.data(), 1);
    return true;
  }
  void scale_increment(double share) {
    for (double& x : d6_) x *= share;
  }
  void increment_applied(const CapVector3& delta, const CapVector3& U, const CapVector3& D, const CapVector3& X,
                         const CapVector3& R, const CapVector3& F) {
    static const Layout kVectorRow("(A5,7E18.10)");
    if (at_point_) {
      for (std::size_t i = 0; i < 6; ++i) {
        acc6_[i] += d6_[i];
        tot6_[i] = 0.0 + acc6_[i];  // the base of the call is zero
      }
      observer_.trace_vectors<6>(kVectorRow, {{"DDUV ", &d6_}, {"DFUV ", &R6_}, {"UDUV ", &acc6_},
                                              {"DUV  ", &tot6_}, {"FFUV ", &T6_}, {"RUV  ", &V6_}});
    } else {
      observer_.trace_vectors<3>(kVectorRow, {{"DDV  ", &delta}, {"DFV  ", &R}, {"UDV  ", &U}, {"DV   ", &D},
                                              {"FV   ", &X}, {"RV   ", &F}});
    }
  }
  void undo_increment() {
    for (std::size_t i = 0; i < 6; ++i) tot6_[i] = 0.0 + (acc6_[i] -= d6_[i]);
  }
  void keep_carried(double converged) {
    carried_.state.keep(ctx_, converged);
    carried_.force = out_.force;
    carried_.stiffness = out_.stiffness;
  }
  // The embedded cap's resistance of the state kept, once its zeroing is done.
  void keep_reported(double) { carried_.cap = out_.cap; }
  // Whether the piles and the embedded cap balance the applied load X at the state V, by one evaluation outside
  // the iterations, whose findings are its own (the state's record stays the iteration's); an embedded cap's
  // resistance at V becomes the one recorded when they do.
  bool balances_at(CapVector3 V, const CapVector3& X, const ForcesInPlay<3>& in_play,
                   CapVector3* unbalance = nullptr) {
    CapVector3 F{};
    FVEC2D(ctx_, iteration_request(Evaluated::kIterate), group_, F, V, status_, work_.response);
    const int32_t code = probe_code(group_);
    bool balanced = status_ == status::kOk && !(code == 1 || code == 5);
    ForcesInPlay<3> at_v = in_play;
    at_v.evaluated();
    add_rows(at_v);
    CapResistance2D cap_at_v{};
    if (balanced && ctx_.cap.cap_option >= 1) {
      const CapVector3 piles = F;
      Matrix3 scratch{};
      cap_resistance_2d(ctx_, iteration_request(Evaluated::kIterate), group_, work_.springs, work_.response, V, F,
                        scratch, h_, kCapRotationStep2D, cap_at_v, status_);
      CapVector3 Fcap;
      for (std::size_t i = 0; i < 3; ++i) Fcap[i] = piles[i] - F[i];
      at_v.add_reaction(Fcap);
      ctx_.py.cap_member = 0;
      balanced = status_ == status::kOk;
    }
    CapVector3 Rv;
    for (std::size_t i = 0; i < 3; ++i) Rv[i] = X[i] - F[i];
    if (unbalance) *unbalance = Rv;
    balanced = balanced && balances_both_ways(Rv, X, at_v, 2, lever_, report_scale_);
    if (balanced && ctx_.cap.cap_option >= 1) out_.cap = cap_at_v;
    probe_ended(group_, work_.springs);
    return balanced;
  }
  void step_accepted() {}
  void attempt_failed(bool) {}
  // A path of the load set aside as the load starts over, and put back for its report.
  void set_path_aside() {
    std::swap(carried_, set_aside_);
  }
  void report_path_set_aside() {
    std::swap(carried_, set_aside_);
  }

  // The outcome of the load from its summary, then its results.
  void finish(const CapLoadSummary<3>& s) {
    write_ending();
    record_summary(s, out_);
    if (s.end_flag == -1) out_.cap = carried_.cap;
    if (s.end_flag == -1 && s.converged > 0.0) {
      // The report of a load carried in part evaluates the rows in the state carried, not in the failed attempt's.
      carried_.state.restore(ctx_);
      out_.force = carried_.force;
      out_.stiffness = carried_.stiffness;
    }
    out_.total6 = tot6_;
    out_.load = load_;
    out_.point = point_;
    out_.pile_tolerance = precision_.pile_tolerance();
    if (work_.results != nullptr) work_.results(ctx_, work_, status_, out_);
  }

 private:
  // The rows' evaluations within the iterations close to the tolerance the stall watch sets; those of a search
  // write no lines.
  ForceRequest iteration_request(Evaluated how) const {
    ForceRequest request{ForceEvaluation::kIteration, precision_.pile_tolerance()};
    request.writes_lines = how == Evaluated::kIterate;
    return request;
  }
  // The closure of the tangent's differences (StallPrecision::tangent_tolerance).
  ForceRequest tangent_request() const {
    return {ForceEvaluation::kIteration, precision_.tangent_tolerance(), precision_.pile_tolerance()};
  }

  CapObserver& observer_;
  const StallPrecision& precision_;
  CapIteration2DWork& work_;
  GroupKernelWork& group_;
  const CapVector3& load_;
  const CapLoadPoint2D& point_;
  CapIteration2DOutcome& out_;
  bool at_point_;
  double lever_, report_scale_;  // the scales of the balance measures
  double h_;  // the difference step of the translations
  Matrix3 Kp_{}, Kcap_{};
  // The mixed system of a loaded point: its solution, the step's sum of them, its right-hand side and the rest.
  Vector6 d6_{}, acc6_{}, tot6_{}, R6_{}, V6_{}, T6_{};
  // The state of the last converged step that the report of a load carried in part reads: what the embedded cap
  // resisted, the rest of the state (the multipliers stay as they are in this model), the force and the stiffness.
  // The same of a path set aside.
  struct Carried {
    CapResistance2D cap{};
    CarriedState state{};
    CapVector3 force{};
    Matrix3 stiffness{};
  };
  Carried carried_, set_aside_;
};

}  // namespace

void CAPITR2D(RunContext& ctx, CapIteration2DWork& work, int combination, double pile_tolerance,
              int32_t& analysis_type, Status& status, const CapVector3& load, const CapLoadPoint2D& point,
              CapIteration2DOutcome& out) {
  QUORL_ASSERT(work.group != nullptr);
  analysis_type = ctx.options.curve_report_option;
  ctx.options.curve_report_option = 0;
  ctx.py.cap_member = 0;

  out = CapIteration2DOutcome{};
  const int32_t current = ctx.state.current_case;
  const bool at_point = combination == 0 && current >= 1 && current <= kMaxLoadCases &&
                        ctx.cases.cases(current).specified_switch >= 1;
  out.at_point = at_point;
  CapRunObserver observer(ctx, status, false);
  StallPrecision precision(ctx, pile_tolerance);
  CapModel2D model(ctx, observer, precision, work, status, load, point, out, at_point);
  CapLoadSummary<3> summary;
  if (!run_cap_load(model, observer, precision, summary, work.step_control)) {
    model.write_ending();
    return;
  }
  report_load(ctx, model, summary);
}

}  // namespace quorl
