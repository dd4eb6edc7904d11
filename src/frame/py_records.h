// The p-y generator's records: the per-node arrays it is called with, the mode words that switch it between the
// analysis and the two curve reports, and the buffer a criterion fills with one whole curve for the curve file.
//
// The mode words and the buffer are written outside the parallel pile loops only (the run sequence, the load-case
// driver and the curve reports); inside the loops the generator only reads the mode words.
#pragma once

#include <concepts>
#include <cstdint>
#include <iterator>
#include <span>

#include "frame/check.h"
#include "frame/section_tables.h"
#include "frame/table.h"

namespace quorl {

inline constexpr int kCurveBufferPoints = 25;  // points of one curve in the curve file
inline constexpr int kOwnCurvePoints = 17;     // points of a curve that the criterion generates by its own rule

// One per-node array of a pile row, 1-based, on the caller's memory: node 1 the pile head for the generator and
// the soil movement, node 4 the head for the user-curve routine (the solvers' numbering).
template <class T>
class NodeArray {
 public:
  NodeArray() = default;
  NodeArray(std::span<T> s) : p_(s.data()), n_(static_cast<int>(s.size())) {}
  // Any contiguous container of the caller's (a std::array, a std::vector, a row of a table).
  template <class C>
    requires requires(C& c) {
      { std::data(c) } -> std::convertible_to<T*>;
      std::size(c);
    }
  NodeArray(C& c) : p_(std::data(c)), n_(static_cast<int>(std::size(c))) {}
  NodeArray(T* p, int n) : p_(p), n_(n) {}
  T& operator()(int i) const {
    QUORL_ASSERT(i >= 1 && i <= n_);
    return p_[i - 1];
  }
  int size() const { return n_; }

 private:
  T* p_ = nullptr;
  int n_ = 0;
};

// The six node arrays of a p-y call. The inputs are only read; the outputs are written at the nodes a routine
// evaluates and keep their earlier values elsewhere (the caller clears them first where it needs zeroes).
struct PyNodes {
  NodeArray<const double> deflection;  // lateral deflection (length); the resultant of both planes in 3-D
  NodeArray<double> modulus;           // secant soil modulus Es = p/y (force/length^2)
  NodeArray<const double> movement1;   // soil movement along the first lateral axis (length)
  NodeArray<const double> movement2;   // soil movement along the second lateral axis (length)
  NodeArray<double> movement_term;     // Es times the resultant soil movement (force/length)
  NodeArray<double> reaction;          // soil reaction p (force/length), negative when the pile moves past the soil
  // The cap's horizontal displacement at a battered row's head (length), at which the embedded cap's pass reads
  // the row's cap-level curve in soil that does not move; below 0 (a vertical row, whose head deflection it is)
  // the head node's deflection is read.
  double cap_move = -1.0;
  // The deflection relative to the soil (length), where the solver knows each plane's deflection and movement (the
  // three-dimensional pile under a soil movement): the length of the difference of the two vectors. Empty: the
  // deflection less the resultant movement, in magnitude (one plane, or no movement).
  NodeArray<const double> relative{};
};

// One whole curve of one node, for the curve file.
struct CurveBuffer {
  int32_t kind = 0;          // curve-kind code of the criterion
  int32_t below_ground = 0;  // 0 when the node lies less than 1e-6 below the ground surface
  double z = 0.0;            // depth below the ground surface (length)
  Array1<double, kCurveBufferPoints> deflection{};
  Array1<double, kCurveBufferPoints> resistance{};
};

// The generator's mode words besides the curve-report option (RunOptions) and the curve-at-depth flag
// (CaseControl), and the values the curve reports hand to it.
struct PyGeneration {
  int32_t curve_file = 0;        // 1 while the curve file is written
  int32_t cap_member = 0;        // 1 while the embedded cap runs the generator
  int32_t request = 0;           // the print request of the curve report being written (PyPrintRequests)
  int32_t requested_points = 0;  // points of the current curve: 0 the criterion's own, negative none
  // Lateral cap displacement (length) at which the user curves give the cap's resistance; written by the
  // passive-cap routines outside the pile loops.
  double cap_deflection = 0.0;
  CurveBuffer buffer;
  // Increment length of each pile type (its length over its increments; 0 for a type without increments), with
  // no batter correction. Filled once by the set-up before any p-y call; the user-curve criterion weights a
  // layer's resistance with it.
  Array1<double, kMaxPileTypeSlots> increment{};
};

}  // namespace quorl
