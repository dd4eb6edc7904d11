#pragma once
#include <lateral/solver.h>
