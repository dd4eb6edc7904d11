// A long pile on a uniform elastic subgrade (soil code 12), the case the lateral solvers are checked against:
// EI y'''' + k y = 0 has the decaying solution of beta = (k / 4EI)^(1/4). Pile type 1 has 200 increments of h,
// the same bending stiffness about both axes and a 24 in diameter; the one layer runs from above the ground down
// to far below any tip. Internal (English) units.
#pragma once

#include <cmath>
#include <string>

#include "frame/pile_call.h"
#include "frame/row_log.h"
#include "lateral/force_request.h"
#include "loadtransfer/transfer_fixture.h"

namespace quorl::test {

inline constexpr int kSubgradeIncrements = 200;
inline constexpr double kSubgradeEI = 1.0e10;         // lb in^2
inline constexpr double kSubgradeB = 24.0;            // in
inline constexpr double kSubgradeBeta = 1.0 / 300.0;  // 1/in
inline const double kSubgradeK = 4.0 * kSubgradeEI * std::pow(kSubgradeBeta, 4);  // lb/in^2, the k column times b

class SubgradeFixture : public TransferFixture {
 protected:
  void SetUp() override {
    TransferFixture::SetUp();
    RunContext& c = *ctx_;
    c.options.dimension = 3;
    c.constants.pi = 3.141592653589793;
    c.case_control.tol_pile = 1e-7;
    c.case_control.max_pile_iterations = 100;
    c.case_control.loading = 1;
    subgrade_soil(0.0);
  }

  // The piles evaluated as the cap iterations evaluate them, at the case's pile tolerance, or for `mode`; their
  // failures recorded where records_ asks.
  ForceRequest request(ForceEvaluation mode = ForceEvaluation::kIteration) const {
    ForceRequest r = case_request(ctx_->case_control, mode);
    r.records_failures = records_;
    return r;
  }
  bool records_ = false;

  // The one layer; ST > 0 limits the soil resistance to b ST.
  void subgrade_soil(double ST) {
    SoilCurves& s = ctx_->soil_curves;
    s.layers = 1;
    s.code(1) = 12;
    s.top(1) = -100.0;
    s.bottom(1) = 1.0e5;
    s.points = s.weight_points = 2;
    for (int p = 1; p <= 2; ++p) {
      s.depth(p) = s.weight_depth(p) = p == 1 ? s.top(1) : s.bottom(1);
      s.k(p) = kSubgradeK / kSubgradeB;
      s.cohesion(p) = ST;
      s.weight(p) = 0.04;
    }
    ctx_->options.soil_layers = 1;
  }

  // Pile type 1 with increments of h; `kind` as the load-transfer curves read it.
  void subgrade_type(double h, int kind = 2) {
    TypeValues t;
    t.kind = kind;
    t.length = kSubgradeIncrements * h;
    t.increments = kSubgradeIncrements;
    t.diameter = kSubgradeB;
    type(t);
    PileTypeSections& p = ctx_->sections.type(1);
    p.EIz.top(1) = p.EIz.bottom(1) = p.EIy.top(1) = p.EIy.bottom(1) = kSubgradeEI;
    ctx_->py.increment(1) = h;
  }

  // Nonlinear sections on, with pile type 1 elastic-perfectly plastic in bending about z at the plastic moment Mp.
  void plastic_about_z(double Mp) {
    RunContext& c = *ctx_;
    ASSERT_TRUE(c.moment_sets.allocate());
    c.options.nonlinear_section_switch = 1;
    PileTypeSections& t = c.sections.type(1);
    t.capacity_flag(1) = 1;
    t.Mpz.top(1) = t.Mpz.bottom(1) = Mp;
    t.curvature_z.top(1) = t.curvature_z.bottom(1) = Mp / kSubgradeEI;
  }

  // The per-pile log flushed in pile order, then the file of `channel`.
  std::string flushed(int channel, const char* name) {
    log_.flush(ctx_->files);
    return file(channel, name);
  }

  PileCallSlots slots_;
  RowLog log_;
};

// Within 0.2 % of the closed form; an expected 0 within rounding of the case's scale.
inline void expect_closed_form(double got, double want, double scale, const char* what) {
  EXPECT_NEAR(got, want, 0.002 * std::abs(want) + 1e-9 * std::abs(scale)) << what;
}

}  // namespace quorl::test
