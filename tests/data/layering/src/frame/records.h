#pragma once
#include <vector>
#include "frame/table.h"
#  include "lateral/solver.h"
