// Precondition assertions of the test build. In a production build they compile to nothing: the engine never
// aborts its host process.
#pragma once

#include <cstdio>
#include <cstdlib>

#if defined(QUORL_CHECKED)
#define QUORL_ASSERT(cond)                                                                        \
  do {                                                                                            \
    if (!(cond)) {                                                                                \
      std::fprintf(stderr, "%s:%d: precondition failed: %s\n", __FILE__, __LINE__, #cond);        \
      std::abort();                                                                               \
    }                                                                                             \
  } while (0)
#else
#define QUORL_ASSERT(cond) ((void)0)
#endif
