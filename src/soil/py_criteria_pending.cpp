// The criteria whose curves are not built yet. Each gives its nodes no spring: a zero secant modulus and a zero
// soil reaction. A criterion built later takes its routine out of this file and defines it in its own.
#include "soil/pygen.h"

namespace quorl {

namespace {

void no_spring(const RunContext& ctx, int32_t layer, int32_t row, const PyNodes& nodes) {
  const LayerNodeRange& slots = ctx.arrays.layer_nodes;
  const int32_t last = slots.last_node(row, layer);
  for (int32_t k = slots.first_node(row, layer); k <= last; ++k) {
    nodes.modulus(k) = 0.0;
    nodes.reaction(k) = 0.0;
  }
}

}  // namespace

#define QUORL_PENDING_CRITERION(NAME)                                                                  \
  void NAME(const RunContext& ctx, PyWrites&, int32_t, int32_t layer, Status&, int32_t row, int32_t, \
            const PyNodes& nodes) {                                                                    \
    no_spring(ctx, layer, row, nodes);                                                                 \
  }

QUORL_PENDING_CRITERION(PYUSER)
QUORL_PENDING_CRITERION(PYVUGGY)
QUORL_PENDING_CRITERION(PYSILT)
QUORL_PENDING_CRITERION(PYAPIS)
QUORL_PENDING_CRITERION(PYWROCK)
QUORL_PENDING_CRITERION(PYLIQ)
QUORL_PENDING_CRITERION(PYELAS)

#undef QUORL_PENDING_CRITERION

}  // namespace quorl
