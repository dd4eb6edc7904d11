// The reports of the foundation-stiffness estimations: the headings of an estimation (under the total load or a
// target deflection, and per degree of freedom of an estimation by degree of freedom), the tables of the levels
// of one degree of freedom read back from the pushover-point file, and the stiffness matrix of the cap read back
// from the stiffness-point file.
//
// Degrees of freedom: two-dimensional model 1 X (vertical), 2 Y, 3 rotation about Z; three-dimensional model 1 to
// 3 the translations X, Y, Z, 4 to 6 the rotations about X, Y, Z. Values in the point files are in internal units;
// ResultsFile and SummaryFile receive forces and stiffnesses through the force conversion, displacements in the
// internal length unit and radians.
//
// None of these routines has a status: a point file that cannot be read back ends its tables with one line on
// RuntimeFile, and the file is left closed.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "frame/run_context.h"

namespace quorl {

// The title of an estimation of analysis kind 11 or more, the line naming its basis (0: the total applied load,
// any other value: a target deflection) and the tables of the units of the load, the displacement and every
// stiffness entry. dimension 2: the three degrees of freedom of the two-dimensional model; any other value six.
// Writes ResultsFile, SummaryFile, DetailedResultsFile and RuntimeFile (flushed).
void STFHEAD(RunContext& ctx, int32_t basis, int32_t dimension);

// The heading of degree of freedom `dof` (1..ndof) of an estimation by degree of freedom, and the test whether it
// is analysed. `skipped` comes back 1 when the magnitude of place `dof` of cap_load (1-based) is below 1e-12
// (single precision), after writing, for each of the `levels` levels, its status lines, its unit-vector record on
// StiffnessPointFile (which must be open) and a row marked with the negated level on DetailedResultsFile; else 0,
// with only the heading written. dimension selects the text of degree of freedom 3 (2: the moment about Z).
// `ndof` is 3 or 6; `cap_load` holds at least ndof values, the case's load at the cap origin in internal units.
void STFDOFH(RunContext& ctx, int32_t dof, int32_t dimension, int32_t levels, int32_t ndof,
             std::span<const double> cap_load, int32_t& skipped);

// What a level of an estimation by degree of freedom tells beyond its columns, per degree of freedom i (1..6):
// whether the piles' closure left its column unresolved (the cap moved too little under the level's load to tell
// its movement from the closure's error), and the fraction of the level's load its column was taken at (1 where
// the load was carried whole, or where the column has no estimate).
struct LevelNotes {
  std::uint8_t unresolved = 0;  // bit i: the column of degree of freedom i
  std::array<double, 7> carried{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};  // [i]: the column of degree of freedom i
};

// The stiffness matrix of the cap per level of an estimation by degree of freedom, from the flexibility columns
// of StiffnessPointFile (ndof blocks of `levels` records, in degree-of-freedom order). Writes nothing, and does not
// touch the file, unless matrix_report is 1. diagonal_only 1: only the direct stiffness of every degree of freedom
// (the reciprocal of its direct flexibility); any other value the full coupled matrix. `ndof` 3 selects the
// two-dimensional layouts, any other value (6) the three-dimensional ones. `ld` is the leading dimension of the
// work matrix (6). `factors` holds the `levels` level factors. Closes StiffnessPointFile first and leaves it
// closed. A level whose flexibility matrix is singular prints a note in place of its tables. `notes`, when given,
// holds the notes of each level: its tables are followed by a warning that names the columns taken at a part of
// the level's load, each with its percentage, and one that names the unresolved columns.
void STFMAT(RunContext& ctx, int32_t matrix_report, int32_t diagonal_only, int32_t levels, int32_t ndof, int32_t ld,
            std::span<const double> factors, std::span<const LevelNotes> notes = {});

// The load-displacement and flexibility tables of degree of freedom `dof` after its `levels` levels, read back
// from PushoverPointFile. Does nothing unless form is 2 (a point of an estimation by degree of freedom).
// dimension 2 selects the two-dimensional layouts; `ndof` is 3 or 6. `open_flag` is the driver's flag that
// PushoverPointFile is open: set to 1 while the routine holds the file and 0 on return, with the file closed.
void PNTTAB(RunContext& ctx, int32_t form, int32_t dof, int32_t levels, int32_t dimension, int32_t ndof,
            int32_t& open_flag);

}  // namespace quorl
