// Rock layers. Weak rock (soil-type code 9): an ultimate resistance from the compressive strength reduced by the
// rock quality designation, shallow down to three diameters and deep below, an initial modulus from the
// rock-mass modulus, and a curve of the initial line, a quarter-power curve and a plateau. Vuggy limestone
// (code 6): a trilinear curve from the strength alone. Neither makes embedded-cap passes. PYWROCK and PYVUGGY are
// declared with the other criteria in soil/pygen.h.
#pragma once

#include "soil/pygen.h"
