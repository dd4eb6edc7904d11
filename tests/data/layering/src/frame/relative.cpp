#include "../lateral/solver.h"
