#include "input/pile_types.h"

namespace quorl {

// Not built yet.
void build_section_tables(RunContext& /*ctx*/, Status& /*status*/) {}
void echo_pile_types(RunContext& /*ctx*/, Status& /*status*/) {}

}  // namespace quorl
