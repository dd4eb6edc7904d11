// Liquefied sand p-y curves (soil-type code 11): a power law p = A (B y)^C in kN/m with y in millimetres, whose
// coefficients grow with the vertical effective stress, scaled by a diameter factor and capped at 15 kN/m
// times that factor. The curve is evaluated in metres, millimetres and kilonewtons in either unit system and
// converted at its ends. PYLIQ is declared with the other criteria in soil/pygen.h.
#pragma once

#include "soil/pygen.h"
