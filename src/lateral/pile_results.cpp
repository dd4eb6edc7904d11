// placeholder: the results along the pile are built separately; this keeps the solver linking until then.
#include "lateral/pile_results.h"

namespace quorl {

PileResultWrites pile_result_writes(RunContext& ctx) {
  return PileResultWrites{ctx.arrays.node_env, ctx.arrays.pile_top, ctx.arrays.equiv};
}

void llp3d_results(const RunContext&, PileResultWrites&, LateralPileWork&, int32_t, double, double, double, double,
                   double, double, const std::array<double, 6>&, const std::array<double, 36>&, bool) {}

}  // namespace quorl
