#include "soil/q.h"
#include "soil/r.h"
