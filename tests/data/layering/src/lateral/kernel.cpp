#include "../frame/table.h"
#include <frame/records.h>
#include "solver.h"
#include <sys/stat.h>
