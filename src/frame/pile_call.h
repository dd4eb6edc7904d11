// The words of one pile call inside a parallel loop over piles (or rows): its status, its warning code and its
// axial and torsional warning counts. Each pile owns its slot during the loop; after the loop merge() folds the
// slots into the caller's findings in pile order, so that codes and counts equal those of a one-thread run.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "frame/check.h"
#include "frame/status.h"

namespace quorl {

struct AxialWarningCounts {
  int32_t bearing = 0;
  int32_t pull_out = 0;
  int32_t torsion = 0;
};

// What the piles of one evaluation found: the last non-zero warning code in pile order (1 no closure of a lateral
// analysis, 5 p-y curves too short, 4 an axial solution without closure) and the counts of the units of piles
// failing axially or in torsion (counted only where the evaluation records them).
struct PileFindings {
  int32_t code = 0;
  AxialWarningCounts counts;
  int32_t failing() const { return counts.bearing + counts.pull_out + counts.torsion; }
  int32_t axial_failing() const { return counts.bearing + counts.pull_out; }
  // Those of a later evaluation of the same state added: the counts summed, a code other than 0 in force.
  void add(const PileFindings& later) {
    counts.bearing += later.counts.bearing;
    counts.pull_out += later.counts.pull_out;
    counts.torsion += later.counts.torsion;
    if (later.code != 0) code = later.code;
  }
};

struct PileCallSlot {
  Status status = status::kOk;
  std::atomic<int32_t> warning = 0;  // the pile's own warning code (the p-y routines and the axial solution)
  AxialWarningCounts counts;
};

class PileCallSlots {
 public:
  // Piles 1..piles, all words zero. Call it before the loop.
  bool allocate(int piles) {
    slots_.reset(new (std::nothrow) PileCallSlot[static_cast<std::size_t>(piles > 0 ? piles : 1)]);
    n_ = slots_ ? piles : 0;
    return slots_ != nullptr;
  }
  void clear() {
    for (int i = 0; i < n_; ++i) {
      slots_[i].status = status::kOk;
      slots_[i].warning.store(0, std::memory_order_relaxed);
      slots_[i].counts = {};
    }
  }
  int piles() const { return n_; }
  PileCallSlot& operator()(int pile) {
    QUORL_ASSERT(pile >= 1 && pile <= n_);
    return slots_[pile - 1];
  }

  // After the loop, on one thread: the piles' findings added to `found` in pile order (the counts summed, the last
  // non-zero warning code kept), and the status of the lowest-numbered failing pile returned (0 when none failed).
  Status merge(PileFindings& found) const {
    Status first = status::kOk;
    for (int i = 0; i < n_; ++i) {
      const PileCallSlot& s = slots_[i];
      found.add({s.warning.load(std::memory_order_relaxed), s.counts});
      if (first == status::kOk && s.status != status::kOk) first = s.status;
    }
    return first;
  }

 private:
  std::unique_ptr<PileCallSlot[]> slots_;
  int n_ = 0;
};

}  // namespace quorl
