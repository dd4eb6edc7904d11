// p-multipliers of closely spaced piles: every pile takes the product of a pair factor over all other piles of the
// foundation (side by side, in line, or skewed to the direction of movement, by their centre distance in
// diameters), and a row the mean over its piles. Run by the echo once and by the cap iteration when the direction
// of the load changes; never inside the parallel pile loops.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/run_context.h"
#include "frame/status.h"

namespace quorl {

// p- and y-multipliers along Y (REDFACY) or Z (REDFACZ) of rows 1..n for movement in the direction `sign` (-1 or
// +1) of the axis; the y-multipliers are 1. Both also set the head lateral position of every row with piles to its
// head Y. A row without piles gets the multiplier 1. Two piles whose heads coincide would take all lateral
// resistance from each other: their pair is left out (coincident_piles names them).
void REDFACY(RunContext& ctx, double sign);
void REDFACZ(RunContext& ctx, double sign);

// The pairs along Y (written where REDFACY writes them) and along Z of rows 1..n for a movement that goes the plus
// way of Y with weight wy and the minus way with 1 - wy (of Z: wz): each p-multiplier w m(+) + (1 - w) m(-) of
// REDFACY's or REDFACZ's multipliers for the two senses, the y-multipliers 1. Weights of 1 and 0 give those
// multipliers exactly; a weight of one half gives each row the mean of both senses.
void blend_reduction_factors(RunContext& ctx, double wy, double wz);

// The pair in use (p_y, y_y) of rows 1..n for movement in the direction (a, b) (along Y, along Z; not both 0):
// each multiplier is sqrt((cy m_y)^2 + (cz m_z)^2) of the pair kept along Y (p_use, y_use) and the pair along
// Z, cy and cz the direction cosines of (a, b) (also of a direction too small or too large to square). On the
// calling thread, never inside the pile loops.
void combine_reduction_factors(RunContext& ctx, double a, double b);

// Row pairs (first <= second) that hold two piles at the same head position, each pair once, in row order.
struct RowPair {
  int32_t first = 0;
  int32_t second = 0;
  bool operator==(const RowPair&) const = default;
};
std::vector<RowPair> coincident_piles(const RunContext& ctx);

// Echo step: TABLE K, the reduction factors by the reduction-factor option; computes them where the option asks
// for it and, in three dimensions, combines the factors along Y and Z into the pair the p-y routines read.
void echo_reduction_factors(RunContext& ctx, Status& status);

}  // namespace quorl
