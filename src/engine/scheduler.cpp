#include "engine/scheduler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <new>

#include "platform/behaviour.h"

namespace nh {
namespace {

// Size-class pool for coroutine frames: 8-byte classes up to 512 bytes, never returned
// to the system, so steady starting and ending of sequences allocates nothing.
class FramePool {
 public:
  static constexpr std::size_t kGrain = 8, kClasses = 64;
  void* take(std::size_t size) {
    const std::size_t c = (size + kGrain - 1) / kGrain;
    if (c >= kClasses) return ::operator new(size);
    if (Free* f = free_[c]) { free_[c] = f->next; return f; }
    return ::operator new(c * kGrain);
  }
  void give(void* p, std::size_t size) noexcept {
    const std::size_t c = (size + kGrain - 1) / kGrain;
    if (c >= kClasses) { ::operator delete(p); return; }
    auto* f = static_cast<Free*>(p);
    f->next = free_[c];
    free_[c] = f;
  }

 private:
  struct Free { Free* next; };
  Free* free_[kClasses] = {};
};

// All game code runs on the main thread; a pool per thread keeps tests on other threads safe.
thread_local FramePool pool;
// The scheduler whose sequence is running on this thread (sequences may start others).
thread_local Scheduler* running = nullptr;

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) { return pool.take(size); }
void Sequence::promise_type::operator delete(void* p, std::size_t size) noexcept {
  pool.give(p, size);
}

void Sequence::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const GoneReference&) {
    // a step on a gone reference ends this sequence only
  }
  // anything else leaves this function: a real bug, not swallowed
}

void Wait::await_suspend(Sequence::Handle h) const { Scheduler::current().schedule(h, seconds); }

Scheduler& Scheduler::current() {
  assert(running && "wait() outside a running sequence");
  return *running;
}

Scheduler::~Scheduler() {
  clear();
  freeBlocks();
}

void Scheduler::start(Behaviour& owner, Sequence sequence) {
  owner.sequences_.push_back(nullptr);  // if this cannot grow, the sequence still owns its frame
  Promise& p = sequence.release().promise();
  p.owner = &owner;
  p.order = nextOrder_++;
  p.ownerIndex = static_cast<std::uint32_t>(owner.sequences_.size() - 1);
  owner.sequences_.back() = &p;
  ++live_;
  resume(p);
}

void Scheduler::resume(Promise& p) {
  const auto h = Sequence::Handle::from_promise(p);
  Scheduler* const outer = running;
  running = this;
  try {
    h.resume();
  } catch (...) {
    running = outer;
    finish(p);
    throw;
  }
  running = outer;
  if (h.done() || !p.owner) finish(p);
}

void Scheduler::unlink(Promise& p) {
  // The owner's last sequence takes the place of this one.
  auto& list = p.owner->sequences_;
  Promise* last = list.back();
  list[p.ownerIndex] = last;
  last->ownerIndex = p.ownerIndex;
  list.pop_back();
  p.owner = nullptr;
}

void Scheduler::finish(Promise& p) {
  if (p.owner) {
    unlink(p);
    --live_;
  }
  Sequence::Handle::from_promise(p).destroy();
}

void Scheduler::dispose(const Entry& e) { Sequence::Handle::from_promise(*e.sequence).destroy(); }

int Scheduler::laneFor(double seconds) {
  // A few places from the length's hash: the lane holding this length, else a free one.
  // Any choice keeps the order right (a lane only takes a wait that sorts after its
  // last); the hash only makes the common case short.
  std::uint64_t bits;
  std::memcpy(&bits, &seconds, sizeof bits);
  const int home = static_cast<int>((bits * 0x9E3779B97F4A7C15ull) >> 60);
  int free = -1;
  for (int k = 0; k < kLaneProbes; ++k) {
    const int i = (home + k) & (kLanes - 1);
    if (!lanes_[i].size) {
      if (free < 0) free = i;
    } else if (laneWait_[i] == seconds) {
      return i;
    }
  }
  if (free >= 0) laneWait_[free] = seconds;
  return free;
}

void Scheduler::schedule(Sequence::Handle h, double seconds) {
  Promise& p = h.promise();
  if (!p.owner) return;  // ended while running: freed once it is suspended
  if (std::isnan(seconds)) throw std::invalid_argument("wait() of NaN seconds");
  const Entry e{now_ + seconds, &p};
  if (e.due <= now_) {  // zero, or too small to move the clock: the next frame
    nextFrame_.push_back(e);
    return;
  }
  nextDue_ = std::min(nextDue_, e.due);
  const int lane = laneFor(seconds);
  if (lane >= 0 && (!lanes_[lane].size || before(lanes_[lane].back(), e))) {
    push(lane, e);
    return;
  }
  heap_.push_back(e);
  std::push_heap(heap_.begin(), heap_.end(), after);
}

void Scheduler::push(int i, const Entry& e) {
  Lane& lane = lanes_[i];
  if (!lane.tail || lane.tailAt == kBlockEntries) {
    Block* b = spare_;
    if (b) spare_ = b->next;
    else b = new Block;
    b->next = nullptr;
    if (lane.tail) {
      lane.tail->next = b;
    } else {
      lane.head = b;
      lane.headAt = 0;
    }
    lane.tail = b;
    lane.tailAt = 0;
  }
  lane.tail->entries[lane.tailAt++] = e;
  if (lane.size++) return;
  // A lane that was empty joins the busy lanes in order of its head.
  int at = busy_++;
  const Head head{e, e.sequence->order, i};
  for (; at > 0 && head.before(heads_[at - 1]); --at) heads_[at] = heads_[at - 1];
  heads_[at] = head;
}

Scheduler::Entry Scheduler::popFirstLane() {
  const Entry e = heads_[0].entry;
  const int i = heads_[0].lane;
  Lane& lane = lanes_[i];
  --lane.size;
  if (++lane.headAt == kBlockEntries || !lane.size) {
    if (lane.head == lane.tail) {
      // empty: keep the block for the next wait of this lane
      lane.headAt = lane.tailAt = 0;
    } else {
      Block* done = lane.head;
      lane.head = done->next;
      lane.headAt = 0;
      done->next = spare_;
      spare_ = done;
    }
  }
  // The lane's new head takes its place among the heads, or the lane leaves them.
  int at = 0;
  if (lane.size) {
    // The frames of the waits next in line are likely needed by the next frame or two:
    // start loading them.
    if (lane.headAt + 1 < kBlockEntries && lane.size > 1)
      __builtin_prefetch(lane.head->entries[lane.headAt + 1].sequence);
    const Head head{lane.front(), lane.front().sequence->order, i};
    for (; at + 1 < busy_ && heads_[at + 1].before(head); ++at) heads_[at] = heads_[at + 1];
    heads_[at] = head;
  } else {
    --busy_;
    for (; at < busy_; ++at) heads_[at] = heads_[at + 1];
  }
  return e;
}

Scheduler::Entry Scheduler::popHeap() {
  const Entry e = heap_.front();
  std::pop_heap(heap_.begin(), heap_.end(), after);
  heap_.pop_back();
  return e;
}

void Scheduler::resumeDue() {
  // Zero waits from the last frame first: their due time is earlier than anything else.
  if (!nextFrame_.empty()) {
    swap_.swap(nextFrame_);
    std::size_t i = 0;
    try {
      for (; i < swap_.size(); ++i) {
        if (!swap_[i].sequence->owner) dispose(swap_[i]);
        else resume(*swap_[i].sequence);
      }
    } catch (...) {
      // The failed one is gone; the rest still wait for this frame's turn, ahead of any
      // zero wait started since.
      nextFrame_.insert(nextFrame_.begin(), swap_.begin() + i + 1, swap_.end());
      swap_.clear();
      throw;
    }
    swap_.clear();
  }
  while (nextDue_ <= now_) {
    // The earliest of the first busy lane's head and the heap top.
    const Entry* lane = busy_ ? &heads_[0].entry : nullptr;
    const bool fromHeap = !heap_.empty() && (!lane || before(heap_.front(), *lane));
    const Entry* first = fromHeap ? &heap_.front() : lane;
    if (!first || first->due > now_) {
      nextDue_ = first ? first->due : kNever;
      return;
    }
    const Entry e = fromHeap ? popHeap() : popFirstLane();
    if (!e.sequence->owner) dispose(e);
    else resume(*e.sequence);
  }
}

void Scheduler::endAll(Behaviour& owner) {
  // Unlinked now (which leaves it without an owner); each frame is freed when its wait
  // comes up or, if the sequence is running, when it next suspends.
  for (Promise* p : owner.sequences_) p->owner = nullptr;
  live_ -= owner.sequences_.size();
  owner.sequences_.clear();
}

void Scheduler::clear() {
  auto end = [&](const Entry& e) {
    if (e.sequence->owner) {
      unlink(*e.sequence);
      --live_;
    }
    dispose(e);
  };
  while (busy_) end(popFirstLane());
  for (const Entry& e : heap_) end(e);
  for (const Entry& e : nextFrame_) end(e);
  heap_.clear();
  nextFrame_.clear();
  nextDue_ = kNever;
}

void Scheduler::freeBlocks() {
  for (Lane& l : lanes_) {
    if (l.head) {
      l.head->next = spare_;
      spare_ = l.head;
    }
    l.head = l.tail = nullptr;
  }
  while (Block* b = spare_) {
    spare_ = b->next;
    delete b;
  }
}

}  // namespace nh
