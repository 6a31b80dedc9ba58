#pragma once
// Where the frames of timed sequences live: a free list per 8-byte size class up to 512
// bytes, never returned to the system, so steady starting and ending of sequences allocates
// nothing. Inline, because a coroutine's frame size is known where it is created: taking and
// giving back a frame is a load and a store.
#include <cstddef>
#include <new>

namespace nh {

class FramePool {
 public:
  static constexpr std::size_t kGrain = 8, kClasses = 64;

  void* take(std::size_t size) {
    const std::size_t c = (size + kGrain - 1) / kGrain;
    if (c < kClasses) {
      if (Free* f = free_[c]) {
        free_[c] = f->next;
        return f;
      }
      return ::operator new(c * kGrain);
    }
    return ::operator new(size);
  }
  void give(void* p, std::size_t size) noexcept {
    const std::size_t c = (size + kGrain - 1) / kGrain;
    if (c >= kClasses) {
      ::operator delete(p);
      return;
    }
    auto* f = static_cast<Free*>(p);
    f->next = free_[c];
    free_[c] = f;
  }

 private:
  struct Free {
    Free* next;
  };
  Free* free_[kClasses] = {};
};

// All game code runs on the main thread; a pool per thread keeps tests on other threads safe.
inline thread_local constinit FramePool framePool;

}  // namespace nh
