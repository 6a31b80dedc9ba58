#include "engine/scheduler.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/behaviour.h"

namespace nh {
namespace {

// Size-class pool for coroutine frames: 16-byte classes up to 512 bytes, never returned
// to the system, so steady starting and ending of sequences allocates nothing.
class FramePool {
 public:
  static constexpr std::size_t kGrain = 16, kClasses = 32;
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

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) { return pool.take(size); }
void Sequence::promise_type::operator delete(void* p, std::size_t size) noexcept {
  pool.give(p, size);
}

void Sequence::promise_type::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const GoneReference&) {
    // a step on a gone reference ends this sequence only
  } catch (...) {
    error = std::current_exception();
  }
}

void Wait::await_suspend(Sequence::Handle h) const { h.promise().scheduler->schedule(h, seconds); }

Scheduler::~Scheduler() { clear(); }

std::uint32_t Scheduler::takeSlot() {
  if (freeSlot_) {
    const std::uint32_t s = freeSlot_;
    freeSlot_ = slots_[s].nextFree;
    return s;
  }
  slots_.emplace_back();
  return static_cast<std::uint32_t>(slots_.size() - 1);
}

void Scheduler::start(Behaviour& owner, Sequence sequence) {
  Sequence::Handle h = sequence.release();
  auto& p = h.promise();
  p.owner = &owner;
  p.scheduler = this;
  p.slot = takeSlot();
  slots_[p.slot].handle = h;
  slots_[p.slot].order = nextOrder_++;
  p.nextOfOwner = owner.sequences_;
  if (owner.sequences_) owner.sequences_->prevOfOwner = &p;
  owner.sequences_ = &p;
  ++live_;
  resume(h);
}

void Scheduler::schedule(Sequence::Handle h, double seconds) {
  auto& p = h.promise();
  if (p.killed) return;  // ended while running: the frame is destroyed once it is suspended
  const Slot& s = slots_[p.slot];
  const Entry e{now_ + seconds, s.order, p.slot, s.generation};
  if (seconds <= 0) {
    nextFrame_.push_back(e);
    return;
  }
  heap_.push_back(e);
  std::push_heap(heap_.begin(), heap_.end(), later);
}

void Scheduler::resume(Sequence::Handle h) {
  running_ = h;
  h.resume();
  running_ = nullptr;
  auto& p = h.promise();
  if (h.done() || p.killed) {
    std::exception_ptr error = p.error;
    finish(h);
    if (error) std::rethrow_exception(error);  // a real bug: not swallowed
  }
}

void Scheduler::resumeDue() {
  // Zero waits from the last frame first: their due time is earlier than anything in the heap.
  if (!nextFrame_.empty()) {
    swap_.swap(nextFrame_);
    for (const Entry& e : swap_) {
      const Slot& s = slots_[e.slot];
      if (s.generation == e.generation && s.handle) resume(s.handle);
    }
    swap_.clear();
  }
  while (!heap_.empty() && heap_.front().due <= now_) {
    const Entry e = heap_.front();
    std::pop_heap(heap_.begin(), heap_.end(), later);
    heap_.pop_back();
    const Slot& s = slots_[e.slot];
    if (s.generation == e.generation && s.handle) resume(s.handle);
  }
}

void Scheduler::finish(Sequence::Handle h) {
  auto& p = h.promise();
  if (Behaviour* owner = p.owner) {
    if (p.prevOfOwner) p.prevOfOwner->nextOfOwner = p.nextOfOwner;
    else owner->sequences_ = p.nextOfOwner;
    if (p.nextOfOwner) p.nextOfOwner->prevOfOwner = p.prevOfOwner;
  }
  Slot& s = slots_[p.slot];
  s.handle = nullptr;
  ++s.generation;
  s.nextFree = freeSlot_;
  freeSlot_ = p.slot;
  --live_;
  h.destroy();
}

void Scheduler::endAll(Behaviour& owner) {
  while (Sequence::promise_type* p = owner.sequences_) {
    auto h = Sequence::Handle::from_promise(*p);
    if (h == running_) {
      // It is ending itself (its step deactivated its own object): stop at its next wait.
      p->killed = true;
      if (p->prevOfOwner) p->prevOfOwner->nextOfOwner = p->nextOfOwner;
      else owner.sequences_ = p->nextOfOwner;
      if (p->nextOfOwner) p->nextOfOwner->prevOfOwner = p->prevOfOwner;
      p->owner = nullptr;
      p->prevOfOwner = p->nextOfOwner = nullptr;
      continue;
    }
    finish(h);
  }
}

void Scheduler::clear() {
  for (std::size_t i = 1; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (s.handle && s.handle != running_) finish(s.handle);
  }
  heap_.clear();
  nextFrame_.clear();
}

}  // namespace nh
