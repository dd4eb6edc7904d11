// The words of one pile call inside a parallel loop over piles (or rows): its status, its warning code and its
// axial and torsional warning counts. Each pile owns its slot during the loop; after the loop merge() folds the
// slots into the run state in pile order, so that codes and counts equal those of a one-thread run.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "frame/check.h"
#include "frame/run_records.h"
#include "frame/status.h"

namespace quorl {

struct AxialWarningCounts {
  int32_t bearing = 0;
  int32_t pull_out = 0;
  int32_t torsion = 0;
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

  // After the loop, on one thread: the counts are added to the run state's, the last non-zero warning code in
  // pile order is stored, and the status of the lowest-numbered failing pile is returned (0 when none failed).
  Status merge(RunState& state) const {
    Status first = status::kOk;
    for (int i = 0; i < n_; ++i) {
      const PileCallSlot& s = slots_[i];
      state.bearing_count += s.counts.bearing;
      state.pull_out_count += s.counts.pull_out;
      state.torsion_count += s.counts.torsion;
      const int32_t code = s.warning.load(std::memory_order_relaxed);
      if (code != 0) state.lateral_warning.store(code, std::memory_order_relaxed);
      if (first == status::kOk && s.status != status::kOk) first = s.status;
    }
    return first;
  }

 private:
  std::unique_ptr<PileCallSlot[]> slots_;
  int n_ = 0;
};

}  // namespace quorl
