#include "soil/b.h"
#include "soil/c.h"
