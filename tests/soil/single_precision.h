// Constants that the engine holds in single precision, widened to double as it widens them.
#pragma once

namespace quorl::test {

// The single-precision value of a decimal, widened.
constexpr double f32(float v) { return static_cast<double>(v); }

}  // namespace quorl::test
