#pragma once
// A step that a behaviour schedules again in every frame in which its condition holds.
//
// The catch starts its timed sequences anew in every frame of contact, so a contact of a few
// seconds leaves hundreds of copies waiting, each of which only re-applies the same state
// (show the panel, enable the catch). Merged, one sequence walks a queue of the copies' due
// times and runs the step once in each frame in which one or more copies come due: the same
// frames, the same states, one coroutine instead of hundreds. The due times are computed
// exactly as the scheduler computes them, so each copy's step lands in the very frame it
// would have reached on its own.
//
// `merged = false` starts one literal timed sequence per copy; the tests and benchmarks
// measure the merged form against it.
#include <cmath>
#include <cstddef>
#include <deque>
#include <limits>

#include "platform/behaviour.h"
#include "platform/services.h"

namespace nh::game {

// The wait that, started at scaled time `now`, ends exactly at `due` as the scheduler adds
// it (`now + wait`), or else at the first sum after `due`. The plain difference is nearly
// always right; otherwise a few halvings between two brackets find the wait.
inline double waitUntil(double now, double due) {
  double w = due - now;
  const double sum = now + w;
  if (sum == due) return w;
  const double ulp = std::nextafter(due, std::numeric_limits<double>::infinity()) - due;
  double lo = w, hi = w;  // now + lo < due <= now + hi
  for (double step = 2 * ulp; now + hi < due; step *= 2) hi = w + step;
  for (double step = 2 * ulp; now + lo >= due; step *= 2) lo = w - step;
  for (int i = 0; i < 64; ++i) {
    const double mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;
    const double at = now + mid;
    if (at == due) return mid;
    (at < due ? lo : hi) = mid;
  }
  return hi;
}

template <class B>
class RepeatedStep {
 public:
  using Step = void (B::*)();
  RepeatedStep(double delay, Step step) : delay_(delay), step_(step) {}
  // A copied behaviour starts with nothing pending.
  RepeatedStep(const RepeatedStep& o) : merged(o.merged), delay_(o.delay_), step_(o.step_) {}
  RepeatedStep& operator=(const RepeatedStep&) = delete;

  bool merged = true;

  // One more copy: the step runs `delay` scaled seconds from now.
  void start(B& owner) {
    if (!merged) {
      owner.run(copy(owner));
      return;
    }
    due_.push_back(owner.clock().time + delay_);
    if (!running_) owner.run(echo(owner));
  }
  // Copies waiting in merged form (literal copies wait in the scheduler).
  std::size_t pending() const { return due_.size(); }

 private:
  Sequence copy(B& owner) {
    co_await wait(delay_);
    (owner.*step_)();
  }

  // However the merged sequence ends (done, a gone reference, its object deactivated), the
  // copies it carried end with it, as each of them would have.
  struct Running {
    RepeatedStep& r;
    explicit Running(RepeatedStep& r) : r(r) { r.running_ = true; }
    ~Running() {
      r.running_ = false;
      r.due_.clear();
    }
  };

  Sequence echo(B& owner) {
    Running running(*this);
    co_await wait(delay_);  // the first copy's own wait, started in its own frame
    for (;;) {
      const double now = owner.clock().time;
      while (!due_.empty() && due_.front() <= now) due_.pop_front();
      (owner.*step_)();
      if (due_.empty()) co_return;
      co_await wait(waitUntil(now, due_.front()));
    }
  }

  double delay_;
  Step step_;
  std::deque<double> due_;
  bool running_ = false;
};

}  // namespace nh::game
