#pragma once
// Timed sequences: coroutines that read as their timelines.
//
//   Sequence start::waitforseconds(float waitTime) {
//     co_await wait(waitTime);
//     cat->setActive(true);
//   }
//   ...
//   run(waitforseconds(6));
//
// A sequence runs at once up to its first wait. A wait of w scaled seconds started at
// scaled time t ends in the first frame whose scaled time is >= t + w (a wait never ends
// in the frame that started it). A step on a gone reference ends just that sequence.
#include <coroutine>
#include <cstddef>
#include <cstdint>

#include "platform/frame_pool.h"

namespace nh {

class Behaviour;

// What a sequence's frame knows of the scheduler it runs on, beyond where its waits go: the
// count of sequences running there. A sequence that runs to its end takes itself off the
// count and frees its own frame, so the scheduler never looks at it again.
struct SequenceCount {
  std::size_t running = 0;
};

// What the scheduler keeps for a behaviour that runs sequences. Ending all of them gives
// it a new generation, from one count that never repeats; the records are never returned
// to the system, so a frame of an ended sequence may point at one long after its behaviour
// is gone and still see that it has ended.
struct SequenceOwner {
  std::uint64_t generation = 0;
  std::uint32_t running = 0;  // sequences of this generation, started and not yet ended
  SequenceOwner* nextFree = nullptr;
};

// Tells, at any later time, whether the sequences of a behaviour when the mark was taken have
// been ended since (its object deactivated or destroyed, the scene replaced). It reads the
// owner's record, which is never returned to the system, so it may outlive the behaviour.
struct SequenceMark {
  SequenceOwner* owner = nullptr;
  std::uint64_t generation = 0;
  bool holds() const { return owner && owner->generation == generation; }
};

// Where a wait falls due on its scheduler: its due time and its start order, the tie-break
// of equal due times.
struct WaitKey {
  double due;
  std::uint64_t order;
};

class Sequence {
 public:
  struct promise_type {
    // Kept small: thousands of these wait at once. Set when the sequence is started.
    SequenceCount* scheduler;  // its owner's scene's Scheduler, where its waits are filed
    SequenceOwner* owner;
    std::uint64_t order;       // start order, the tie-break of equal due times
    std::uint64_t due;         // when its wait ends, as bits that sort as unsigned integers
    std::uint64_t generation;  // its owner's when started: ended once the owner's moves on
    bool running() const { return generation == owner->generation; }

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    // Takes an ending sequence off its owner's and its scheduler's counts, unless it was
    // ended already.
    void countOff() noexcept {
      if (running()) {
        --owner->running;
        --scheduler->running;
      }
    }
    // Ending (or stopping on a gone reference) frees the frame at once.
    std::suspend_never final_suspend() noexcept {
      countOff();
      return {};
    }
    void return_void() noexcept {}
    // A step on a gone reference ends the sequence; anything else propagates to the
    // code that resumed it, and leaves the frame at its end for that code to free.
    void unhandled_exception();

    // Frames come from a size-class pool: starting a sequence allocates nothing after warm-up.
    static void* operator new(std::size_t size) { return framePool.take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { framePool.give(p, size); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { if (h_) h_.destroy(); }  // never started

  Handle release() { Handle h = h_; h_ = nullptr; return h; }

 private:
  explicit Sequence(Handle h) : h_(h) {}
  Handle h_;
};

// Files a wait of `seconds` for a suspending sequence with its owner's scheduler.
void fileWait(Sequence::promise_type& sequence, double seconds);

// `co_await wait(seconds)` inside a sequence: a wait in scaled game time.
struct Wait {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const {
    if (seconds != seconds) rejectNotANumber();  // a programming error, not some length
    fileWait(h.promise(), seconds);
  }
  void await_resume() const noexcept {}
  [[noreturn]] static void rejectNotANumber();
};

inline Wait wait(double seconds) { return Wait{seconds}; }

// Takes the key that a sequence started on `owner` now and waiting `seconds` would be filed
// with: the due time as the scheduler adds it, and the next start order. False, taking
// nothing, when such a wait has no due time of its own: zero, negative, or too small to move
// the clock, it ends in the next frame.
bool reserveWait(Behaviour& owner, double seconds, WaitKey& key);

// Files a wait that ends at the very key given, as if the sequence had been started with
// that start order and waited until that due time (which lies after now).
void fileWaitAt(Sequence::promise_type& sequence, const WaitKey& key);

// `co_await waitAt(key)`: a wait that resumes the sequence where another one, given `key`
// by reserveWait, would have resumed (merged copies, platform/merged_step.h).
struct WaitAt {
  WaitKey key;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { fileWaitAt(h.promise(), key); }
  void await_resume() const noexcept {}
};

inline WaitAt waitAt(const WaitKey& key) {
  return WaitAt{key};
}

}  // namespace nh
