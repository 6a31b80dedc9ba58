#pragma once
// The scheduler of timed sequences.
//
// Waiting sequences sit in a binary heap keyed by (due time, start order), so a frame in
// which nothing is due costs one comparison, however many waits are pending. Each heap
// entry names a slot; ending a sequence early frees its slot and bumps the slot's
// generation, so the heap entry it leaves behind is skipped when it comes up.
#include <cstdint>
#include <vector>

#include "platform/sequence.h"

namespace nh {

class Behaviour;

class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Scaled time of the current frame.
  double now() const { return now_; }
  void setNow(double scaledTime) { now_ = scaledTime; ++frame_; }

  // Adopts a sequence for `owner` and runs it to its first wait.
  void start(Behaviour& owner, Sequence sequence);
  // Resumes, in order of due time then of start, every sequence whose wait has ended.
  void resumeDue();
  // Ends every sequence of `owner` (its object was deactivated or destroyed).
  void endAll(Behaviour& owner);
  // Ends everything (the scene is replaced).
  void clear();

  // Sequences started and not yet ended.
  std::size_t live() const { return live_; }

  // Called by `co_await wait(s)`.
  void schedule(Sequence::Handle h, double seconds);

 private:
  struct Entry {
    double due;
    std::uint64_t order;
    std::uint32_t slot;
    std::uint32_t generation;
  };
  struct Slot {
    Sequence::Handle handle;
    std::uint64_t order = 0;   // start order, kept across the waits of one sequence
    std::uint32_t generation = 0;
    std::uint32_t nextFree = 0;
  };
  static bool later(const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
  }

  void resume(Sequence::Handle h);
  void finish(Sequence::Handle h);  // unlink from owner, free slot, destroy frame
  std::uint32_t takeSlot();

  double now_ = 0;
  std::uint64_t frame_ = 0;
  std::uint64_t nextOrder_ = 0;
  std::vector<Entry> heap_;
  std::vector<Entry> nextFrame_;   // waits of zero: due in the next frame, never this one
  std::vector<Entry> swap_;
  std::vector<Slot> slots_{1};     // slot 0 means "none"
  std::uint32_t freeSlot_ = 0;
  std::size_t live_ = 0;
  Sequence::Handle running_;
};

}  // namespace nh
