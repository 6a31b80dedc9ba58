// The opening of nh_bench_scheduler in one process, to tell a layout effect from a change of
// the machine: the same process, so the same layout, watched over time; then the same
// seconds, watched over stack depths.
//
//   nh_bench_scheduler_drift [SECONDS]
//
// 1. For SECONDS (default 20), every half second: the median of ours in ns per start+fire
//    (blocks of 200 frames) and of scan_all in ns per frame (blocks of 20 frames), the two
//    alternating, and their ratio. A figure that moves here moved without any layout change.
// 2. The opening at 256 stack depths 16 bytes apart (4 KiB in all), round-robin in blocks of
//    200 frames: the median per depth, and the depths 8% slower or faster than the typical
//    one with their stack addresses mod 4096. Loads that alias stack stores 4 KiB apart make
//    some depths slower than others in the same seconds.
//
// Run it pinned, as the benchmark: taskset -c 1 nh_bench_scheduler_drift
#include <alloca.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/scheduler.h"
#include "platform/behaviour.h"
#include "platform/scene.h"
#include "scheduler_workload.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace nh::bench;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

unsigned long gBlockStack = 0;  // where the last timed block of ours had its stack

class Ours {
 public:
  Ours() {
    for (; f_ < kOpeningWarmup; ++f_) frame();
  }
  // ns per start+fire over `frames` frames
  [[gnu::noinline]] double block(int frames) {
    volatile char here = 0;
    gBlockStack = reinterpret_cast<unsigned long>(&here);
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) frame();
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / frames /
           kOpeningStarts;
  }
  const nh::Scheduler* scheduler() { return &scene_.scheduler(); }

 private:
  void frame() {
    scene_.scheduler().setNow(f_++ / kFps);
    for (int i = 0; i < kOpeningStarts; ++i) stage_.run(stage_.reveal(openingWait(i)));
    scene_.scheduler().resumeDue();
  }
  long f_ = 0;
  nh::Services services_;
  nh::Scene scene_{"Drift", services_};
  Stage& stage_ = scene_.createObject("stage").addComponent<Stage>();
};

class ScanAll {
 public:
  ScanAll() {
    for (; f_ < kOpeningWarmup; ++f_) frame(f_ / kFps);
  }
  // ns per frame over `frames` frames
  double block(int frames) {
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) frame(f_++ / kFps);
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / frames;
  }

 private:
  [[gnu::noinline, gnu::aligned(64)]] void frame(double now) {
    for (int i = 0; i < kOpeningStarts; ++i) due_.push_back(now + openingWait(i));
    for (std::size_t i = 0; i < due_.size();) {
      if (due_[i] <= now) {
        ++fired_;
        due_[i] = due_.back();
        due_.pop_back();
      } else {
        ++i;
      }
    }
  }
  long f_ = 0;
  long fired_ = 0;
  std::vector<double> due_;
};

// One block of the opening, `pad` bytes deeper on the stack.
[[gnu::noinline]] double atDepth(Ours& ours, int pad, int frames) {
  auto* room = static_cast<volatile char*>(alloca(pad + 16));
  room[0] = 0;
  return ours.block(frames);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20;
  auto ours = std::make_unique<Ours>();
  ScanAll scan;

  std::printf("over time, one process (ours ns/start+fire, scan_all ns/frame, ratio):\n");
  double oursLow = 1e9, oursHigh = 0;
  const auto start = Clock::now();
  for (int half = 1; half <= static_cast<int>(seconds * 2); ++half) {
    std::vector<double> o, s;
    while (Clock::now() < start + std::chrono::milliseconds(500 * half)) {
      o.push_back(ours->block(200));
      s.push_back(scan.block(20));
    }
    const double mo = median(o), ms = median(s);
    oursLow = std::min(oursLow, mo);
    oursHigh = std::max(oursHigh, mo);
    std::printf("%5.1f s  %5.1f  %6.0f  %5.1fx\n", half / 2.0, mo, ms,
                ms / (kOpeningStarts * mo));
  }
  std::printf("ours over time: %.1f-%.1f ns\n\n", oursLow, oursHigh);

  constexpr int kDepths = 256, kStep = 16, kRounds = 60;
  std::vector<std::vector<double>> byDepth(kDepths);
  for (int r = 0; r < kRounds; ++r)
    for (int d = 0; d < kDepths; ++d) byDepth[d].push_back(atDepth(*ours, d * kStep, 200));
  std::vector<unsigned long> stackAt(kDepths);
  for (int d = 0; d < kDepths; ++d) {
    atDepth(*ours, d * kStep, 1);
    stackAt[d] = gBlockStack;
  }
  std::vector<double> medians;
  for (auto& v : byDepth) medians.push_back(median(v));
  const double typical = median(medians);
  std::printf("over %d stack depths %d bytes apart, round-robin: medians %.1f-%.1f ns per "
              "start+fire, typically %.1f\n", kDepths, kStep,
              *std::min_element(medians.begin(), medians.end()),
              *std::max_element(medians.begin(), medians.end()), typical);
  std::printf("stack address mod 4096 in the timed block: median ns, for the depths 8%% off the "
              "typical one (the scheduler is at %03lx):\n",
              reinterpret_cast<unsigned long>(ours->scheduler()) & 4095);
  for (const char* side : {"slower", "faster"}) {
    std::printf("  %s:", side);
    for (int d = 0; d < kDepths; ++d)
      if (side[0] == 's' ? medians[d] > 1.08 * typical : medians[d] < typical / 1.08)
        std::printf(" %03lx:%.1f", stackAt[d] & 4095, medians[d]);
    std::printf("\n");
  }
  return 0;
}
