// Stiff clay with free water p-y curves (soil-type code 2). The ultimate resistance is the smaller of a wedge value,
// built from the average cohesion above the node, and the flow-around value 11 c b. Empirical factors As (static)
// and Ac (cyclic) of the normalised depth shape the curves: the static curve is a square-root parabola followed by
// a softening branch and a linear decay to a residual value; the cyclic curve rises to Ac pc and then decays
// linearly in two stages. Both are limited by an initial line of slope k times the effective depth.
//
// PYSTFW is declared with the other criteria in pygen.h.
#pragma once

#include "soil/pygen.h"
