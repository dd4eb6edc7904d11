#include "lateral/solver.h"
