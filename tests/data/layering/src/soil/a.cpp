#include "soil/b.h"
