#pragma once
// Minimal line-end writer; replaced by the full report-line writers.
#include "frame/files.h"
namespace quorl { inline void WREOL(FileLayer& f, int ch) { f.put(ch, " \n"); } }
