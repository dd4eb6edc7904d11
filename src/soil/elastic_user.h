// Elastic subgrade (soil-type code 12): p = b k y, limited to b ST when the maximum stress transfer ST is above
// 0. User-defined p-y curves (code 5): the curves of the row's p-y set, read at the node's deflection above and
// below the node and interpolated in depth, the layer-by-layer counterpart of PYMOD. PYELAS and PYUSER are
// declared with the other criteria in soil/pygen.h.
#pragma once

#include "soil/pygen.h"
