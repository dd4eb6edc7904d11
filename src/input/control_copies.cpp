/*
 * Fills the current-case record from a load case or a load combination. Both go through
 * copy_shared_controls first, then set their own factors, analysis kind and starting point state.
 * The record is reused, so fields a path does not write keep their values from the previous copy.
 */
#include "input/control_copies.h"

#include <algorithm>

#include "frame/check.h"

namespace quorl {

void copy_shared_controls(const CaseControls& from, CaseControl& to) {
  to.cycles = static_cast<double>(from.cycles);
  to.loading = from.loading;
  to.print_option = from.print_option;
  to.node_interval = from.node_interval;
  to.threads = from.threads;
  to.axial_variation = from.axial_variation;
  to.max_cap_iterations = from.max_cap_iterations;
  to.max_pile_iterations = from.max_pile_iterations;
  to.max_test = from.max_test;
  to.tol_cap = from.tol_cap;
  to.tol_pile = from.tol_pile;
  to.first_increment = from.first_increment;
  to.min_increment = from.min_increment;
  to.alt_tol_deflection = from.alt_tol_deflection;
  to.alt_tol_rotation = from.alt_tol_rotation;
  to.ei_reuse = from.ei_reuse;
}

void copy_case_control(const LoadCase& c, CaseControl& to) {
  copy_shared_controls(c, to);
  to.bending_factor = 1.0;
  to.shear_factor = 1.0;
  to.analysis_kind = c.stiffness_option;
  to.stiffness_report1 = c.stiffness_report1;
  to.stiffness_report2 = c.stiffness_report2;
  // Zero marks a single load case; the combination copy stores its number here.
  to.current_combination = 0;
  to.stiffness_count = c.stiffness_count;
  if (c.stiffness_option > 0) {
    QUORL_ASSERT(c.stiffness_count <= kMaxStiffnessData);
    const int n = std::min(c.stiffness_count, kMaxStiffnessData);
    // Entries past n keep older values: a count of 3 rewrites entries 1 to 3 only, so readers must
    // stop at the count.
    for (int k = 1; k <= n; ++k) to.stiffness(k) = c.stiffness(k);
  }
  to.pushover_flag = c.pushover_flag;
  // The count, factors and keep_constant are written only under a positive flag, so they mean
  // something only after pushover_flag has been tested.
  if (c.pushover_flag > 0) {
    QUORL_ASSERT(c.pushover_count <= kMaxPushoverFactors);
    to.pushover_count = c.pushover_count;
    const int m = std::min(c.pushover_count, kMaxPushoverFactors);
    for (int k = 1; k <= m; ++k) to.pushover_factors(k) = c.pushover_factors(k);
    to.keep_constant = c.keep_constant;
  }
  to.points = 1;
  to.current_point = 1;
  to.current_loop = 1;
  to.point_kind = 0;
  to.pushover_step = 0;
}

void copy_combination_control(const LoadCombination& c, int32_t k, CaseControl& to) {
  copy_shared_controls(c, to);
  to.bending_factor = c.bending_factor;
  to.shear_factor = c.shear_factor;
  // Kind 0 goes with the stiffness data being left alone: what the record holds there belongs to
  // an earlier case.
  to.analysis_kind = 0;
  to.stiffness_report1 = 0;
  to.stiffness_report2 = 0;
  to.current_combination = k;
  to.points = 1;
  to.current_point = 1;
  to.current_loop = 1;
  to.point_kind = 0;
}

}  // namespace quorl
