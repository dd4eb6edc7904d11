// Stiff clay without free water p-y curves: soil-type code 3, and code 10 with the curve limited by an initial
// line of slope k times the effective depth. The ultimate resistance is the smaller of a wedge value, built from
// the average cohesion above the node, and the flow-around value 9 c b; the static curve is the fourth-root law
// 0.5 pu (y/y50)^(1/4), which reaches pu at 16 y50, and cyclic loading stretches its deflections by
// 1 + 0.6 log10 N for N cycles.
//
// PYSTIFF and PYSTFK are declared with the other criteria in pygen.h.
#pragma once

#include "soil/pygen.h"
