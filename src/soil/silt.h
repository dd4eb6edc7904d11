// Silt p-y curves (soil-type code 7): a soil with both cohesion and friction. The ultimate resistance has a
// frictional part built like that of sand and a cohesive part of the soft-clay form (J = 0.5); the curve is an
// initial line, a parabola, a line and a plateau, in one of three shapes by where the initial line meets the
// rest. PYSILT is declared with the other criteria in soil/pygen.h.
#pragma once

#include "soil/pygen.h"
