#pragma once
#include "soil/p.h"
