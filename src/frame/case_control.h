// The controls of the load case or load combination being analysed. The load-case driver rewrites the record
// before every case and combination; the cap iterations, the pile solvers and the report writers read it, the
// parallel pile loops only read it. The input echo fills the shared controls the same way to print them.
#pragma once

#include <cstdint>

#include "frame/input_records.h"
#include "frame/table.h"

namespace quorl {

struct CaseControl {
  // The controls a case and a combination share (the echo prints them).
  double cycles = 0.0;                 // number of cycles of cyclic loading
  int32_t loading = 0;                 // 1 static, other values cyclic
  int32_t print_option = 0;            // 0 cap only; 1 cap and pile heads; 2 also along the piles
  int32_t node_interval = 0;           // print every n-th node under print option 2
  int32_t threads = 0;                 // threads of the parallel pile loops; 0 chosen from the processors
  int32_t axial_variation = 0;         // 1: the axial load varies along the piles
  int32_t max_cap_iterations = 0;      // global iterations of the cap per load step
  int32_t max_pile_iterations = 0;     // iterations of one laterally loaded pile
  int32_t max_test = 0;                // non-zero: the cap convergence test also accepts the alternative tolerances
  double tol_cap = 0.0;                // on the cap movement
  double tol_pile = 0.0;               // on the pile deflections (length)
  double first_increment = 0.0;        // first load increment, a fraction of the load
  double min_increment = 0.0;          // smallest increment before the load is abandoned
  double alt_tol_deflection = 0.0;     // alternative tolerance on the cap deflection (length)
  double alt_tol_rotation = 0.0;       // alternative tolerance on the cap rotation
  int32_t ei_reuse = 0;                // 1: nonlinear bending stiffness refreshed once per pass only

  double bending_factor = 1.0;         // resistance factors: 1 for a case, the combination's own otherwise
  double shear_factor = 1.0;
  int32_t analysis_kind = 0;           // <= 0 total load; 1..10 stiffness by degree of freedom; >= 11 target
  int32_t stiffness_count = 0;
  Array1<double, kMaxStiffnessData> stiffness{};     // levels, or levels and the target data
  int32_t pushover_flag = 0;                          // > 0: incremental (pushover) analysis
  int32_t pushover_count = 0;
  Array1<double, kMaxPushoverFactors> pushover_factors{};
  Array1<int32_t, 8> keep_constant{};  // X, Y, moment Z, Z, moment Y, moment X, distributed load, movement

  // State of the analysis of the case.
  int32_t points = 1;                  // analysis points of the case
  int32_t current_point = 1;
  int32_t current_loop = 1;            // trial of a target search, or level of a stiffness estimation
  int32_t point_kind = 0;              // 0 one load; 2 a degree of freedom of a stiffness estimation
  int32_t pushover_step = 0;           // 1 during a pushover point
  int32_t current_combination = 0;     // 0 while the load cases run
  int32_t stiffness_report1 = 0, stiffness_report2 = 0;  // handed to the stiffness-matrix report
  int32_t curve_at_depth = 0;          // cleared by the cap iterations at the start of each load
};

}  // namespace quorl
