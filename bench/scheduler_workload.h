#pragma once
// The timed-sequence workloads that nh_bench_scheduler and nh_bench_scheduler_drift share:
// frame f is at f/60 s, and every wait is shortened by half a frame so it ends in exactly the
// frame 60 * seconds later, in every implementation.
#include "platform/behaviour.h"
#include "platform/sequence.h"

namespace nh::bench {

constexpr double kFps = 60;
constexpr double kHalfFrame = 0.5 / kFps;

// The opening: five starts in every frame with these waits, 90 s in all, so 5,400 pending.
constexpr int kOpeningStarts = 5;
constexpr double kOpeningWaits[kOpeningStarts] = {10, 8, 27, 18, 27};
constexpr long kOpeningWarmup = 3 * 27 * 60;  // three times the longest wait: steady state
inline double openingWait(int i) { return kOpeningWaits[i] - kHalfFrame; }

// The chains: kChains timers, one started in each of kChains frames, each re-arming itself.
constexpr long kChains = 36005;
constexpr double kChainPeriod = kChains / kFps;  // each chain fires once in kChains frames
constexpr long kChainWarmup = 600;
constexpr double kChainWait = kChainPeriod - kHalfFrame;

struct Stage : Behaviour {
  NH_BEHAVIOUR(Stage)
 public:
  long fired = 0;
  Sequence reveal(float waitTime) {
    co_await wait(waitTime);
    ++fired;
  }
  Sequence rearm(double waitTime) {
    co_await wait(waitTime);
    ++fired;
    run(rearm(kChainWait));
  }
  Sequence loop(double waitTime) {
    for (;;) {
      co_await wait(waitTime);
      ++fired;
      waitTime = kChainWait;
    }
  }
};

}  // namespace nh::bench
