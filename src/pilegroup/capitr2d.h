// The equilibrium iteration of the rigid cap of the two-dimensional model for one load: the load is applied in
// fractions (load stepping, a failing step retried at half its length down to the minimum step) and within each
// step a full Newton iteration runs on the three cap displacements at the origin (vertical, horizontal,
// rotation). The resisting force comes from the pile rows (FVEC2D) less the embedded cap's resistance; the
// stiffness is their central difference at every iteration, since the model has no stiffness routine. The cap
// system is K dD = P - F (P the step's load, F the resisting force). A load case given at a point of definition
// solves the 6 x 6 mixed system of the point instead.
#pragma once

#include <array>
#include <cstdint>

#include "frame/run_context.h"
#include "frame/status.h"
#include "frame/units.h"
#include "pilegroup/cap_passive2d.h"
#include "pilegroup/cap_point2d.h"
#include "pilegroup/cap_springs.h"
#include "pilegroup/fvec2d.h"
#include "pilegroup/step_control.h"
#include "reports/status_file.h"

namespace quorl {

// Difference steps of the cap stiffness (single-precision values, widened).
inline constexpr double kCapStep2DEnglish = static_cast<double>(1e-5f);  // in
inline constexpr double kCapStep2DSI = static_cast<double>(2.54e-7f);    // m
inline constexpr double kCapRotationStep2D = static_cast<double>(1e-8f);  // rad
// Floor of the convergence test on the increment's and the step sum's norms: inches for the displacement norm
// (in the run's length unit), radians for the rotation.
inline constexpr double kCapConvergedFloor2D = static_cast<double>(1e-10f);
constexpr double cap_displacement_floor_2d(int32_t unit_system) {
  return inches_in_run_unit(unit_system, kCapConvergedFloor2D);
}
// Below this the cap stiffness has no inverse.
inline constexpr double kSingularDeterminant2D = 1e-14;

// A load case given at a point of definition (used when the case asks for it).
struct CapLoadPoint2D {
  CapVector3 loads{};          // prescribed point loads (they reach the cap through the total load)
  CapVector3 displacements{};  // prescribed point displacements, applied in full at every step
  CapPoint2D coordinates{};    // xp (vertical), yp (horizontal) from the origin
  PointFlags2D flags{};        // non-zero: load given; 0: displacement prescribed
};

// What one load's iteration leaves for its results.
struct CapIteration2DOutcome {
  int end_flag = 0;          // 1 after a converged step, -1 after a halving or an abandonment, 0 no step ran
  int steps = 0;             // step number reached
  int iterations = 0;        // iteration number of the last attempt
  double tcur = 0.0;         // load fraction when the loop ended (1.1 after an abandonment)
  double dtcur = 0.0;        // load step when the loop ended
  double converged = 0.0;    // last converged load fraction, 0 before any
  CapVector3 displacement{};  // cap displacement at the origin: that of the last converged step
  CapVector3 force{};         // resisting force of the last base evaluation (pile rows less the cap)
  Matrix3 stiffness{};        // the last cap stiffness as assembled, before symmetry and limiting
  CapResistance2D cap{};      // the embedded cap's resistance of the last iteration (of the last converged
                              // step when the last attempt failed)
  bool at_point = false;      // the load was solved at its point of definition
  CapVector3 scaled_point_loads{};  // the point loads times the fraction of the last iteration
  Vector6 total6{};                 // the point system's sum of the step's solutions
  CapVector3 load{};                // the total load at the origin the iteration was given
  CapLoadPoint2D point{};           // and its point of definition (used when at_point)
  double pile_tolerance = 0.0;      // the pile tolerance the reported state was judged at (length)
  PileFindings findings;            // what the piles' evaluations of the reported state found
  LoadOutcome outcome = LoadOutcome::kCompleted;  // what the load ends as (its status line)
};

// The results of one load, called at the end of CAPITR2D: the warnings, the status line and the reports of the
// load from the outcome. The caller installs it in the work record; none is called when it is empty.
struct CapIteration2DWork;
using CapResults2DFn = void (*)(RunContext&, CapIteration2DWork&, Status&, const CapIteration2DOutcome&);

// The working state of the iteration: the group kernels' work (allocated once per run), the cap springs' node
// arrays for a cap on equivalent lateral springs, the row response (a stand-in in tests) and the results.
struct CapIteration2DWork {
  GroupKernelWork* group = nullptr;
  CapSpringWork* springs = nullptr;
  RowResponseFn response = row_response_2d;
  StepControlOptions step_control = kStepControl;  // the rules of the solver: every run's; a test may vary them
  CapResults2DFn results = nullptr;
  // Handed back by the results of a pushover step or a target-deflection trial: the equivalent load and the cap
  // displacement at the origin.
  CapVector3 handed_load{};
  CapVector3 handed_displacement{};
};

// Norms of an increment: the length of its translations (entries 1, 2) and the magnitude of its rotation.
void DNORM2(const CapVector3& v, double& displacement, double& rotation);
// The larger magnitude of its translations and the magnitude of its rotation.
void DMAXAB(const CapVector3& v, double& displacement, double& rotation);

// One load of the two-dimensional model: `load` the total load at the cap origin, `combination` 0 for a load
// case, `pile_tolerance` the closure of the piles' lateral analyses (a length: the case's, or that of the stiffness
// level or target point the load belongs to). `analysis_type` receives the analysis-type word of RunOptions, which is 0 during the load. A load case
// whose case asks for a point of definition is solved at `point`. A stop request gives status 4 and a failing
// base force evaluation its own status; both return at once, without results. A load that cannot be carried
// (iteration limit, a pile row without closure, p-y curves too short, a singular stiffness) is not an error:
// the outcome tells how far it was carried.
void CAPITR2D(RunContext& ctx, CapIteration2DWork& work, int combination, double pile_tolerance,
              int32_t& analysis_type, Status& status, const CapVector3& load, const CapLoadPoint2D& point,
              CapIteration2DOutcome& out);

}  // namespace quorl
