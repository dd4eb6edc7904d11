// The tables of units per degree of freedom that the stiffness-estimation and pushover reports print: the
// degree-of-freedom header, the units of the load and the displacement, and the units of every entry of the cap
// stiffness matrix. Forces in the output force unit, lengths in the internal length unit, rotations in radians.
#pragma once

#include <cstdint>
#include <string>

#include "frame/files.h"
#include "frame/run_context.h"

namespace quorl {

// The unit texts of these tables: the output force unit (3 characters), the internal length unit (2), radians,
// the slash and the dash.
struct DofUnitTexts {
  const std::string& F;
  const std::string& L;
  const std::string& rad;
  const std::string& slash;
  const std::string& dash;
};
DofUnitTexts dof_unit_texts(const RunContext& ctx);

// "  DOF" and the numbers 1 to ndof, 15 columns each.
void write_dof_header(RunContext& ctx, int channel, int ndof);

// The load row and the displacement row: the unit of each degree of freedom in 15 columns after the row label.
// dimension 2: three degrees of freedom; any other value six.
void write_load_disp_units(RunContext& ctx, int channel, int32_t dimension);

// The unit of stiffness entry (i, j) of the six degrees of freedom of the three-dimensional model, one row per i
// led by its number: force per length, force per radian, force, force times length per radian.
void write_stiffness_units_3d(RunContext& ctx, int channel);

// A matrix in internal units on DetailedResultsFile: its diagonal, then every row led by its number, each value
// 18.8 followed by 4 blanks. ndof x ndof, stored by columns with leading dimension ld.
void write_detailed_matrix(FileLayer& files, int ndof, const double* k, int ld);

}  // namespace quorl
