// The state of the search for the load factor that moves one cap degree of freedom by a target amount. The
// load-case driver sets it for each target point and trial, the cap iterations read it and report the deflection
// of the trial, and the group stiffness at the origin reads it after the search. Plain data, one per run.
#pragma once

#include <cmath>
#include <cstdint>

#include "frame/table.h"

namespace quorl {

struct TargetControl {
  static constexpr int kHistory = 20;  // (deflection, factor) pairs of one point: the saved pair and 19 trials

  int32_t target_flag = 0;       // 1 while the trials of a target point run
  int32_t dof = 0;               // degree of freedom d of the target: 1..3 translations, 4..6 rotations; < 1 none
  double target = 0.0;           // deflection (length) or rotation (radian) sought; 0 when d < 1
  double tolerance = 0.0;        // percent
  int32_t search_mode = 0;       // 0: one trial at the level factor, no target to reach
  int32_t component_only = 0;    // 1: only the load component of d is scaled
  double factor = 0.0;           // factor of the current trial on the point's load
  // 2 more trials follow; 1 last trial; 3 the single trial of an analysis at the load levels; 0 single trial
  // otherwise. The iteration lowers it to 0 when the deflection is within the tolerance and to -1 on failure.
  int32_t search_state = 0;
  double computed = 0.0;         // deflection of d at the end of the trial
  int32_t missed = 0;            // 1 when the last trial of a search ended outside the tolerance
  // 1 when the trial that ended the search was reported as a load: carried only in part, or carried whole with
  // piles failing axially or in torsion; the point then has no stiffness.
  int32_t carried_part = 0;
  // The outcome (3, 6 or 7) of a trial that ended the search without being carried, and the part carried then
  // (or by a trial reported as a load).
  int32_t failed_outcome = 0;
  double failed_fraction = 0.0;
  int32_t trial = 0;           // the current trial, numbered from 0 as the run log prints it
  double trial_factor = 0.0;   // its factor as tried (a trial carried in part keeps the part in `factor`)
  int32_t history_count = 0;
  Array1<double, kHistory> history_deflection{};  // ascending order of factor once the next factor was chosen
  Array1<double, kHistory> history_factor{};
  int32_t first_pair_held = 0;    // 1 once the first trial of the current case has left its pair
  double first_deflection = 0.0;  // the very first trial of the case, which starts every later point
  double first_factor = 0.0;
};

// A target datum read as a whole number (the search mode, the degree of freedom, the trials, the flags): values
// outside the integer range (or NaN) mean nothing the search knows and read as 0.
inline int32_t target_whole(double x) { return std::fabs(x) < 2.0e9 ? static_cast<int32_t>(x) : 0; }

// The level count n of a case with c stiffness values: c - 12 when c exceeds 12, else c.
inline int32_t target_offset(int32_t count) { return count > 12 ? count - 12 : count; }

// Where the target data of a case of analysis kind 11 or more stand among its `count` stiffness values (more
// than 12): the n levels, then the search mode, the degree of freedom d, the six targets (displacement X, Y, Z,
// rotation X, Y, Z for a level factor of 1), the tolerance, the trials, the axial-load flag and the component
// flag. `value(k)` is stiffness value k, 0 past the count.
struct TargetPlace {
  int32_t levels = 0;       // n
  int32_t search_mode = 0;  // 1 searches the target deflection; 0 analyses each level once
  int32_t dof = 0;          // 1..NDOF, 6 read as 3 in the two-dimensional model; 0 for none or out of range
  int32_t entry = 0;        // the target of dof among the six: the plane model's dof 3 is rotation Z; 0 for none
};

template <class Value>
TargetPlace target_place(int32_t count, int dimension, Value&& value) {
  TargetPlace t;
  t.levels = target_offset(count);
  t.search_mode = target_whole(value(t.levels + 1));
  int32_t d = target_whole(value(t.levels + 2));
  const int32_t ndof = dimension == 2 ? 3 : 6;
  if (dimension == 2 && d == 6) d = 3;
  // A degree of freedom the cap does not have has no target: the whole load is scaled and nothing is measured.
  if (d < 1 || d > ndof) d = 0;
  t.dof = d;
  // The plane model's third degree of freedom is the rotation about Z: its target is the rotation's, as the
  // input echo shows it.
  t.entry = (dimension == 2 && d == 3) ? 6 : d;
  return t;
}

}  // namespace quorl
