#pragma once
// The scheduler of timed sequences.
//
// Sequences resume in order of due time, then of start. Most waits in the game repeat a
// few fixed lengths (a sequence started in every frame, a timer that re-arms itself), and
// waits of one length started one after another end one after another. So each recent
// wait length gets a lane: a first-in first-out list of waits, already in order. A frame
// takes the earliest of the lane heads; a wait that would break its lane's order, or whose
// length has no lane, goes to a binary heap that joins the same comparison. Starting and
// ending a wait in a lane costs O(1); a frame in which nothing is due costs one comparison,
// however many waits are pending.
//
// Ending a sequence early (its owner's object was deactivated or destroyed) unlinks it
// from its owner and marks it; its frame is freed when its wait comes up or the scene is
// replaced, so the lanes and the heap never hold a freed frame.
#include <cstdint>
#include <limits>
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
  void setNow(double scaledTime) { now_ = scaledTime; }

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

  // Called by `co_await wait(s)`: the scheduler running the sequence on this thread.
  static Scheduler& current();
  void schedule(Sequence::Handle h, double seconds);

 private:
  using Promise = Sequence::promise_type;
  struct Entry {
    double due;
    Promise* sequence;
  };
  static bool before(const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due < b.due : a.sequence->order < b.sequence->order;
  }
  static bool after(const Entry& a, const Entry& b) { return before(b, a); }

  // A first-in first-out list of entries in blocks, which go back to the scheduler's
  // spare blocks when emptied, so a steady stream of waits allocates nothing.
  static constexpr std::uint32_t kBlockEntries = 127;  // a block is 2 KiB
  struct Block {
    Entry entries[kBlockEntries];
    Block* next;
  };
  struct Lane {
    std::size_t size = 0;
    Block* head = nullptr;
    Block* tail = nullptr;
    std::uint32_t headAt = 0;  // next entry to take from head
    std::uint32_t tailAt = 0;  // next free entry in tail
    const Entry& front() const { return head->entries[headAt]; }
    const Entry& back() const { return tail->entries[tailAt - 1]; }
  };
  static constexpr int kLanes = 16;     // a power of two: lanes are found by hashing the length
  static constexpr int kLaneProbes = 3;
  struct Head {
    Entry entry;  // a copy of the lane's first entry
    std::uint64_t order;  // and of its sequence's start order
    int lane;
    bool before(const Head& o) const {
      return entry.due != o.entry.due ? entry.due < o.entry.due : order < o.order;
    }
  };
  static constexpr double kNever = std::numeric_limits<double>::infinity();

  // The hot steps are inlined into start, schedule and resumeDue.
#define NH_HOT [[gnu::always_inline]] inline
  NH_HOT void resume(Promise& p);
  NH_HOT void finish(Promise& p);  // a sequence ran to its end, or stopped on a gone reference
  NH_HOT void unlink(Promise& p);  // from its owner's list
  void dispose(const Entry& e);    // the entry of a sequence that must not resume
  NH_HOT int laneFor(double seconds);  // -1: no lane free for this length
  NH_HOT void push(int lane, const Entry& e);
  NH_HOT Entry popFirstLane();  // the first entry of the lane with the earliest head
  Entry popHeap();
#undef NH_HOT
  void freeBlocks();

  double now_ = 0;
  std::uint64_t nextOrder_ = 0;
  double nextDue_ = kNever;  // no entry is due before this
  double laneWait_[kLanes] = {};  // the wait length each lane holds
  Lane lanes_[kLanes];
  Head heads_[kLanes];  // the heads of the lanes that hold entries, earliest first
  int busy_ = 0;        // how many lanes hold entries
  std::vector<Entry> heap_;       // waits outside the lanes, a min-heap on (due, order)
  std::vector<Entry> nextFrame_;  // waits of zero: due in the next frame, never this one
  std::vector<Entry> swap_;
  Block* spare_ = nullptr;
  std::size_t live_ = 0;
};

}  // namespace nh
