// The springs of one pile solve, prepared once and evaluated at every pass.
//
// Within one pile solve a node's curve depends on the depth, the diameter, the layer and its soil values, the
// equivalent depth, the loading, the multipliers and the soil movement, none of which change between the passes;
// only the deflection does. The first generator call of a solve walks the criteria as always, but each criterion
// hands the curve of a node to the record instead of reading it at once; the record then replays the points in
// the order the walk produced them, and every later call of the solve replays them alone. A point is read by the
// criterion's own routine (the same in the direct call), with the same operations in the same order, so the
// springs are the same to the bit.
//
// The first call writes the run's slots (layer resistances, equivalent depths, ground) as a direct call does, and
// those writes are the same at every call of the solve. A first call that warns, sets a warning word or fails
// is thrown away and made again directly, and the solve then stays on direct calls, so that every warning is
// written as often as before.
//
// A caller that solves one pile several times on inputs that differ only where the springs never look (the head
// displacements of a numerical stiffness) may hold the record for the pile: its solves then keep the points the
// first one prepared, or stay direct as the first one did, instead of preparing again (PyPreparedHold).
//
// Concurrency: one record per thread (inside LateralPileWork), never shared; it allocates nothing after it is made.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <variant>

#include "frame/capacities.h"
#include "frame/row_log.h"
#include "soil/api_sand.h"
#include "soil/elastic_user.h"
#include "soil/liquefied_sand.h"
#include "soil/py_common.h"
#include "soil/sand.h"
#include "soil/silt.h"
#include "soil/soft_clay.h"
#include "soil/stiff_clay.h"
#include "soil/stiff_clay_water.h"
#include "soil/weak_rock.h"

namespace quorl {

// Every point type the criteria record through py_record (soil/py_common.h), which py_prepared.cpp defines for
// each of them.
using PyPointCurve = std::variant<PyClearNode, PyCarryReset, SoftClayCurve, StiffClayCurve, StiffWaterCurve,
                                  SandCurve, UserCurvePoint, VuggyCurve, SiltCurve, ApiSandCurve, RockCurve,
                                  LiquefiedCurve, ElasticCurve>;

struct PyPreparedPoint {
  PyNodeFrame frame;
  PyPointCurve curve;
};

class PyPrepared {
 public:
  // Two passes over every node, each with a clearing and a point, and a layer start per layer.
  static constexpr int kCapacity = 4 * kMaxNodes + 2 * kMaxSoilLayers;
  enum class State { kEmpty, kReady, kDirect };

  PyPrepared() : log_(1) {}
  PyPrepared(const PyPrepared&) = delete;
  PyPrepared& operator=(const PyPrepared&) = delete;

  // Forgets the previous solve's points: the next call prepares.
  void reset() {
    state_ = State::kEmpty;
    count_ = 0;
    full_ = false;
  }
  // At the start of a solve of pile `pile`: the previous solve's points are forgotten unless they are held for
  // this pile, in which case the solve goes on as the held one left the record (replaying, or direct).
  void begin_solve(int32_t pile) {
    if (held_ == 0 || held_ != pile || solved_ != pile) reset();
    solved_ = pile;
  }
  // The solves of pile `pile` until release() read the same inputs as far as the springs go (the caller's
  // promise): the first one prepares, the others keep its points. Both forget the points held so far.
  void hold(int32_t pile) {
    reset();
    held_ = pile;
    solved_ = 0;
  }
  void release() {
    reset();
    held_ = 0;
    solved_ = 0;
  }
  int32_t held() const { return held_; }
  State state() const { return state_; }
  int count() const { return count_; }

  template <class Curve>
  void add(const PyNodeFrame& fr, const Curve& c) {
    if (count_ >= kCapacity) {
      full_ = true;
      return;
    }
    points_[static_cast<std::size_t>(count_)] = PyPreparedPoint{fr, PyPointCurve(c)};
    ++count_;
  }

  // Every point in the order the walk produced it.
  void evaluate(PyEval& e) const {
    for (int i = 0; i < count_; ++i) {
      const PyPreparedPoint& pt = points_[static_cast<std::size_t>(i)];
      std::visit([&](const auto& c) { c.put(e, pt.frame); }, pt.curve);
    }
  }

 private:
  friend void pygen_solve(const RunContext& ctx, PyWrites& out, int32_t type, Status& status, int32_t row,
                          const PyNodes& nodes, PyPrepared& prepared);
  State state_ = State::kEmpty;
  int32_t held_ = 0;    // the pile whose solves share the points, 0 for none
  int32_t solved_ = 0;  // the pile of the last solve begun on the record, 0 for none
  int count_ = 0;
  bool full_ = false;
  std::array<PyPreparedPoint, kCapacity> points_{};
  RowLog log_;                         // what the first call writes, to tell whether it wrote anything
  std::atomic<int32_t> warning_{0};    // the warning word the first call writes
};

// Holds `prepared` for the solves of one pile while it lives; forgets the points when it ends.
class PyPreparedHold {
 public:
  PyPreparedHold(PyPrepared& prepared, int32_t pile) : prepared_(prepared) { prepared_.hold(pile); }
  ~PyPreparedHold() { prepared_.release(); }
  PyPreparedHold(const PyPreparedHold&) = delete;
  PyPreparedHold& operator=(const PyPreparedHold&) = delete;

 private:
  PyPrepared& prepared_;
};

// True when the generator runs in the analysis as the pile solves call it, where a solve may prepare its springs.
bool py_preparable(const RunContext& ctx);

// PYGEN for pile solves: the springs of row `row` (its own multipliers), prepared at the first call after
// prepared.reset() and replayed at the later ones, with the same outputs, slots, warnings and status as PYGEN.
void pygen_solve(const RunContext& ctx, PyWrites& out, int32_t type, Status& status, int32_t row,
                 const PyNodes& nodes, PyPrepared& prepared);

}  // namespace quorl
