// The equilibrium iteration of the rigid cap of the three-dimensional model for one load: the load is applied in
// fractions (load stepping, a failing step retried at half its length down to the minimum step) and within each
// step a full Newton iteration runs on the six cap displacements at the origin: the pile rows' reactions from
// FVEC, their tangent from STIFF, the embedded cap's resistance and the direction term of the p-multipliers when
// the options ask for them. The cap system is K dU = -(P + F) (reactions on the cap, P + F = 0 at equilibrium).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "frame/run_context.h"
#include "frame/status.h"
#include "frame/units.h"
#include "lateral/group_kernels.h"
#include "pilegroup/cap_point.h"
#include "pilegroup/cap_springs.h"
#include "pilegroup/load_stepper.h"
#include "pilegroup/step_control.h"
#include "reports/status_file.h"

namespace quorl {

// Floors of the convergence test on the increment's and the step sum's norms (single-precision values, widened),
// the second from iteration kLateIteration on: inches for the displacement norms, radians for the rotation norms.
inline constexpr double kConvergedFloor = static_cast<double>(1e-12f);
inline constexpr double kLateConvergedFloor = static_cast<double>(1e-8f);
inline constexpr int kLateIteration = 41;
struct ConvergenceFloors {
  double early = kConvergedFloor;
  double late = kLateConvergedFloor;
};
// The displacement floors in the run's length unit; the rotation floors are ConvergenceFloors{}.
constexpr ConvergenceFloors displacement_floors(int32_t unit_system) {
  return {inches_in_run_unit(unit_system, kConvergedFloor), inches_in_run_unit(unit_system, kLateConvergedFloor)};
}

// What one load's iteration leaves for its outcome and reports.
struct CapIterationOutcome {
  int end_flag = 0;             // 1 after a converged step, -1 after a halving or an abandonment, 0 no step ran
  int steps = 0;                // step number reached
  int iterations = 0;           // iteration number of the last attempt (the limit after a halving)
  double tcur = 0.0;            // load fraction when the loop ended
  double dtcur = 0.0;           // load step when the loop ended
  double converged = 0.0;       // last converged load fraction, 0 before any
  CapVector displacement{};     // cap displacement at the origin: that of the last converged step
  CapVector force{};            // the resisting force of the last evaluation (piles and cap)
  Matrix6 stiffness{};          // the last tangent as assembled, before symmetry, limiting and inversion
  // |cap force| along Y and Z and the position of their resultant: of the last iteration, or of the last
  // converged step when the last attempt failed
  double cap_force_y = 0.0;
  double cap_force_z = 0.0;
  double cap_force_position = 0.0;
  double pile_tolerance = 0.0;  // the pile tolerance the reported state was judged at (length)
  PileFindings findings;        // what the piles' evaluations of the reported state found
  LoadOutcome outcome = LoadOutcome::kCompleted;  // what the load ends as (its status line)
};

// A load case given at a point of definition: per degree of freedom of the point either its load or its
// displacement is prescribed (codes as CAPSYS reads them). The iteration scales the loads and displacements by
// the load fraction it solves and leaves the scaled values here.
struct CapLoadPoint {
  CapVector loads{};          // prescribed loads (in)
  CapVector displacements{};  // prescribed displacements: the full values on entry, the scaled ones on return
  CapPoint coordinates{};
  PointFlags codes{};
  CapVector scaled_loads{};   // out
  CapVector force{};          // out: the resisting force of the last iteration, as the point system carries it
};

// The working state of the iteration: the group kernels' work (allocated once per run) and, for a cap with
// equivalent lateral springs, their node arrays.
struct CapIterationWork {
  GroupKernelWork* group = nullptr;
  CapSpringWork* springs = nullptr;
  // The multipliers in use of every pile row at the last converged step; sized by the iteration before its first
  // step, so that keeping them allocates nothing within it.
  std::vector<double> carried_multipliers;
  std::vector<double> set_aside_multipliers;  // the same, of a path of the load set aside as it starts over
  StepControlOptions step_control = kStepControl;  // the rules of the solver: every run's; a test may vary them
};

// What the report evaluation of a load reads besides the cap displacement, as the last converged step left it: the
// load fraction (the soil-movement table is scaled by it), the passive means of the embedded cap and the lateral
// cap displacement that the p-y routines read, and the six multiplier tables of every pile row (none where the
// iteration does not change them). An attempt that fails after the step changes all of them; a load carried in
// part puts them back before its report, so that the piles' reactions balance the load carried.
struct CarriedState {
  std::span<double> multipliers;  // 6 x the pile rows, or empty
  double fraction = 0.0;
  double depth_origin_mean = 0.0, cap_resistance_mean = 0.0, cap_deflection = 0.0;
  double movement_scale = 1.0;  // of the rows' soil-movement curves
  void keep(const RunContext& ctx, double converged);
  void restore(RunContext& ctx) const;
};

// Euclidean norms of entries 1..3 and 4..6, and their largest magnitudes.
void DSPNRM(const CapVector& v, double& displacement, double& rotation);
void DSPMAX(const CapVector& v, double& displacement, double& rotation);

// One load of the three-dimensional model applied at the cap origin. `load` holds the total load on entry and
// the applied load of the last iteration on return. `combination` is 0 for a load case. The piles' lateral analyses
// close to `pile_tolerance` (a length), those under a flexible cap too: the case's, or that of the stiffness level
// or target point the load belongs to. A stop request gives status 4 and a failing force evaluation its own
// status; both return at once. A load that cannot be carried (iteration limit, a lateral pile analysis without
// closure, p-y curves too short, a singular stiffness) is not an error: the outcome tells how far it was carried.
// A load case (combination 0) whose case is marked as given at a point of definition solves the cap system with
// the point's constraints (`point` must then be given).
void CAPITR(RunContext& ctx, CapIterationWork& work, int combination, double pile_tolerance, Status& status,
            CapVector& load, CapIterationOutcome& out, CapLoadPoint* point = nullptr);

}  // namespace quorl
