// Values of the pile cap that the echo derives for the embedded-cap routines: the cap seen as a short vertical
// member, the pseudo-row after the last pile row.
#pragma once

namespace quorl {

struct CapRowValues {
  double head_x = 0.0;     // the cap's top: one thickness above the highest pile head (depth, length)
  double thickness = 0.0;  // the cap thickness, the member's length (length)
};

}  // namespace quorl
