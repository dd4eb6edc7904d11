// Small numeric routines shared by the cap iteration, the pile transformations, the result envelopes and the
// p-y criteria. Matrices passed as pointers are stored column by column with 1-based element (i, j) at
// [(i-1) + (j-1)*ld], ld being the leading dimension. All routines are reentrant and may run inside parallel
// regions, except NTHRD2D and NTHRD, which update the run's thread maxima and belong before the region.
#pragma once

#include <cstdint>

#include "frame/table.h"
#include "frame/work_arrays.h"

namespace quorl {

// Replaces the leading n x n part of `a` (leading dimension np) by its inverse, in place: Gauss-Jordan
// elimination with full pivoting. status 0, or 1 when the matrix is singular (no usable pivot, a zero pivot,
// NaN entries) or np < n; on status 1 the matrix is left partly transformed. Any order n.
void MATINV(double* a, int n, int np, int32_t& status);

// y(:, i) = t * x(:, i) for i = 1..n; t is 6 x 6, x and y are 6 x n. y may be x.
void MATV6(double* y, const double* t, const double* x, int n);

// Running minimum and maximum: a takes b when b is smaller (greater). A NaN on either side keeps a.
void SETMIN(double& a, double b);
void SETMAX(double& a, double b);

// True when of the six components only the fourth is above 1e-14 in magnitude.
bool ONLYM4(const double* v);

// Node depth (on the depth scale of the soil layers) and node coordinate of a pile row. Nodes 0 and below, the
// imaginary nodes above the head the p-y criteria look at, continue the straight line through nodes 1 and 2.
double CRVXA(const PileNodeTable& nodes, int row, int node);
double CRVXB(const PileNodeTable& nodes, int row, int node);

// Distance of node k from the head of a pile of `length` in `increments` equal increments (node 1 the head,
// node increments + 1 the tip; 0, -1, ... continue above the head). Each node is placed from its number,
// ((k - 1) x length) / increments, never by adding increments one after another, which drifts by a rounding per
// node; the tip lies exactly at `length`.
double node_offset(double length, int increments, int node);

// Thread count of a parallel region over `items` pile rows: the thread setting (0: automatic; never negative,
// the input check refuses that) capped at the processors, else all processors but two (four or more) or but one
// (two or three); at most the item count, at most 2 when the report flag is 1, and never below 1.
int thread_count(int setting, int processors, int items, int report_flag);

// The thread count of the next two-dimensional region, for the processor count the run read at its start (the
// count the progress and timing lines print). Raises the case and run thread maxima to it. The caller passes the
// count to its region (num_threads); the process-wide default of the host is left alone.
int NTHRD2D(int setting, int processors_available, int& case_max, int& run_max, int items, int report_flag);

// The same for a three-dimensional region: the thread count of the next parallel region over `items` pile rows
// (report_flag 1: a report region, at most two threads), raising the case and run thread maxima to it.
int NTHRD(int setting, int processors_available, int& case_max, int& run_max, int items, int report_flag);

// Stiffness matrix of a plane beam-column element: degrees of freedom axial displacement, transverse
// displacement, rotation at end 1, then at end 2. With flag 1 the geometric terms of the axial load p
// (compression positive) are added.
void BEAMK(double ei, double ea, double l, double p, int flag, Array2<double, 6, 6>& k);

// Static condensation of the n x n matrix a to its last m degrees of freedom by Gauss elimination without
// pivoting: c (m x m) receives the condensed matrix, a is overwritten. status 0, or 1 on a zero pivot or when
// m is not in 0..n.
void CONDNS(double* a, double* c, int n, int m, int32_t& status);

}  // namespace quorl
