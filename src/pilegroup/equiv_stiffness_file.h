// The equivalent-stiffness file of a target-deflection point: the case record, the stiffness matrix of the group
// at the cap origin, and per pile row the pile-top and along-pile equivalent stiffnesses; and its reader, which
// turns the file of the last trial into the lumped springs of the linear pile models.
#pragma once

#include "frame/files.h"
#include "frame/run_context.h"

namespace quorl {

// "LOAD CASE : " and the case number: the first record of every run of the iteration on a case.
void write_equiv_case_record(FileLayer& files, int case_number);

// The heading "* EQV. STIFFNESS MATRIX AT ORIGIN *" and one line per row of the ndof x ndof stiffness `k`
// (stored by columns, leading dimension ld), each value in 19 columns with 5 decimals. The block of the
// equivalent-stiffness file and of the cap-stiffness file.
void write_stiffness_matrix(FileLayer& files, int channel, int ndof, const double* k, int ld);

// The block of every pile row, rows 1 to n, from the equivalent stiffnesses the lateral pile solvers left: the
// pile-top values (axial force, axial stiffness and, three-dimensional only, torsional stiffness), the increment
// length, and per node from the head to the tip its depth below the head and the spring stiffness per unit
// length of the first (and, three-dimensional only, the second) lateral plane.
void write_equiv_rows(RunContext& ctx);

// Reads the equivalent-stiffness file into the read-back slots: per pile row the pile-top values and per node the
// lumped lateral spring (the larger of the two planes in three dimensions) times its tributary length. False,
// with the slots of no use, when the file cannot be opened, ends before its last record or holds a field that is
// not a number: the point then has no equivalent stiffness.
bool RDEQST(RunContext& ctx);

}  // namespace quorl
