// Timed sequences: our scheduler against three peers, side by side in one run.
//
//   ours           real Sequence coroutines owned by a Behaviour in a Scene, started with
//                  Behaviour::run, driven as the runtime drives them (setNow, resumeDue)
//   scan_all       a list of expiries, every one compared with the clock each frame
//   priority_queue a bare std::priority_queue of expiry times
//   libuv          uv_timer_t handles on a uv loop whose clock this binary drives
//
// Two workloads, both at 60 frames per second of scaled time:
//   opening  5 sequences started in every frame with five different waits, 5,400 pending,
//            5 fire in every frame (the staged opening of a chapter, held at its peak)
//   chains   36,005 timers, one started in each of 36,005 frames, each re-arming itself
//            for the same wait when it ends, so one fires in every frame (the fire's wood
//            timers); "ours" re-arms by starting a new sequence from the ending one, as the
//            behaviour does; "ours_loop" is the same chain written as one looping sequence
//
// Memory (bytes held per pending wait, coroutine frames included) is measured before the
// timed runs, each workload in a fresh child process, by counting every global operator
// new and delete of this binary. libuv's timer heap lives inside the uv_timer_t handles,
// so the handles are all it holds. After the runs a summary prints the ratios and targets.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <uv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <queue>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/scheduler.h"
#include "platform/behaviour.h"
#include "platform/scene.h"
#include "scheduler_workload.h"

// --- Every global allocation of this binary is counted (a size header keeps live bytes).
namespace {
std::size_t gNewCalls = 0;
std::size_t gLiveBytes = 0;
constexpr std::size_t kHeader = 16;

void* countedNew(std::size_t n) {
  auto* p = static_cast<unsigned char*>(std::malloc(n + kHeader));
  if (!p) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(p) = n;
  ++gNewCalls;
  gLiveBytes += n;
  return p + kHeader;
}
void countedDelete(void* q) noexcept {
  if (!q) return;
  auto* p = static_cast<unsigned char*>(q) - kHeader;
  gLiveBytes -= *reinterpret_cast<std::size_t*>(p);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return countedNew(n); }
void* operator new[](std::size_t n) { return countedNew(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try { return countedNew(n); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try { return countedNew(n); } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept { countedDelete(p); }
void operator delete[](void* p) noexcept { countedDelete(p); }
void operator delete(void* p, std::size_t) noexcept { countedDelete(p); }
void operator delete[](void* p, std::size_t) noexcept { countedDelete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { countedDelete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { countedDelete(p); }

// --- libuv reads its loop time from the monotonic clock; while `gVirtualClock` is set,
// the clock this binary hands out is the frame time of the workload instead.
namespace {
bool gVirtualClock = false;
std::int64_t gVirtualNs = 0;
}  // namespace

extern "C" int clock_gettime(clockid_t id, struct timespec* ts) noexcept {
  using Fn = int (*)(clockid_t, struct timespec*);
  static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "clock_gettime"));
  if (gVirtualClock && (id == CLOCK_MONOTONIC || id == CLOCK_MONOTONIC_COARSE)) {
    ts->tv_sec = gVirtualNs / 1000000000;
    ts->tv_nsec = gVirtualNs % 1000000000;
    return 0;
  }
  return real(id, ts);
}

namespace {

// --- The workloads (bench/scheduler_workload.h), in every implementation.
using namespace nh::bench;
double frameTime(long f) { return f / kFps; }
std::int64_t frameNs(long f) { return f * 1000000000LL / 60; }

class Ours {
 public:
  explicit Ours(bool loop = false) : loop_(loop) {}
  void openingFrame(long f) {
    scheduler().setNow(frameTime(f));
    for (int i = 0; i < kOpeningStarts; ++i) stage_.run(stage_.reveal(openingWait(i)));
    scheduler().resumeDue();
  }
  void startChain(long f) {
    scheduler().setNow(frameTime(f));
    stage_.run(loop_ ? stage_.loop(kChainWait) : stage_.rearm(kChainWait));
    scheduler().resumeDue();
  }
  void chainFrame(long f) {
    scheduler().setNow(frameTime(f));
    scheduler().resumeDue();
  }
  long fired() const { return stage_.fired; }
  std::size_t pending() const { return scene_.scheduler().live(); }
  const void* schedulerAddress() { return &scheduler(); }

 private:
  nh::Scheduler& scheduler() { return scene_.scheduler(); }
  bool loop_;
  nh::Services services_;
  mutable nh::Scene scene_{"Bench", services_};
  Stage& stage_ = scene_.createObject("stage").addComponent<Stage>();
};

// The peers' frame loops are tight; where the linker happens to place such a loop relative to
// the 64-byte lines of instruction fetch moves its speed by half (the same instructions gave
// scan_all 5.8 or 3.8 µs per opening frame in two builds). Each is kept out of line and
// aligned to a line, so its speed no longer depends on the code around it.
#define NH_PEER_LOOP [[gnu::noinline, gnu::aligned(64)]]

class ScanAll {
 public:
  NH_PEER_LOOP void openingFrame(long f) {
    const double now = frameTime(f);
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
  void startChain(long f) { due_.push_back(frameTime(f) + kChainWait); }
  NH_PEER_LOOP void chainFrame(long f) {
    const double now = frameTime(f);
    for (double& d : due_)
      if (d <= now) {
        ++fired_;
        d = now + kChainWait;
      }
  }
  long fired() const { return fired_; }
  std::size_t pending() const { return due_.size(); }

 private:
  std::vector<double> due_;
  long fired_ = 0;
};

class PriorityQueue {
 public:
  void openingFrame(long f) {
    const double now = frameTime(f);
    for (int i = 0; i < kOpeningStarts; ++i) due_.push(now + openingWait(i));
    while (!due_.empty() && due_.top() <= now) {
      due_.pop();
      ++fired_;
    }
  }
  void startChain(long f) { due_.push(frameTime(f) + kChainWait); }
  void chainFrame(long f) {
    const double now = frameTime(f);
    while (due_.top() <= now) {
      due_.pop();
      ++fired_;
      due_.push(now + kChainWait);
    }
  }
  long fired() const { return fired_; }
  std::size_t pending() const { return due_.size(); }

 private:
  std::priority_queue<double, std::vector<double>, std::greater<>> due_;
  long fired_ = 0;
};

// libuv counts in whole milliseconds; the waits are rounded so each one ends in the same
// frame as in the other implementations.
class Libuv {
 public:
  Libuv() { uv_loop_init(&loop_); }
  ~Libuv() {
    for (auto& t : timers_) uv_close(reinterpret_cast<uv_handle_t*>(&t), nullptr);
    uv_run(&loop_, UV_RUN_DEFAULT);
    uv_loop_close(&loop_);
  }
  Libuv(const Libuv&) = delete;
  Libuv& operator=(const Libuv&) = delete;

  void openingFrame(long f) {
    if (timers_.empty()) makeTimers(static_cast<std::size_t>(60 * 90 + kOpeningStarts), true);
    Clock clock(f);
    uv_update_time(&loop_);
    for (int i = 0; i < kOpeningStarts; ++i) {
      uv_timer_t* t = idle_.back();
      idle_.pop_back();
      uv_timer_start(t, &Libuv::revealed, ms(kOpeningWaits[i]), 0);
    }
    uv_run(&loop_, UV_RUN_NOWAIT);
  }
  void startChain(long f) {
    if (timers_.empty()) makeTimers(kChains, false);
    Clock clock(f);
    uv_update_time(&loop_);
    uv_timer_start(&timers_[f], &Libuv::rearmed, ms(kChainPeriod), 0);
  }
  void chainFrame(long f) {
    Clock clock(f);
    uv_run(&loop_, UV_RUN_NOWAIT);
  }
  long fired() const { return fired_; }
  std::size_t pending() const { return timers_.size() - idle_.size(); }

 private:
  struct Clock {
    explicit Clock(long f) { gVirtualNs = frameNs(f); gVirtualClock = true; }
    ~Clock() { gVirtualClock = false; }
  };
  // A wait of `seconds` less half a frame, in the loop's milliseconds.
  static std::uint64_t ms(double seconds) { return std::llround(seconds * 1000 - 8); }
  void makeTimers(std::size_t n, bool idle) {
    timers_ = std::vector<uv_timer_t>(n);
    for (auto& t : timers_) {
      uv_timer_init(&loop_, &t);
      t.data = this;
      if (idle) idle_.push_back(&t);
    }
  }
  static void revealed(uv_timer_t* t) {
    auto* self = static_cast<Libuv*>(t->data);
    ++self->fired_;
    self->idle_.push_back(t);
  }
  static void rearmed(uv_timer_t* t) {
    auto* self = static_cast<Libuv*>(t->data);
    ++self->fired_;
    uv_timer_start(t, &Libuv::rearmed, ms(kChainPeriod), 0);
  }

  uv_loop_t loop_;
  std::vector<uv_timer_t> timers_;
  std::vector<uv_timer_t*> idle_;
  long fired_ = 0;
};

// --- Memory per pending wait, each measurement in a fresh process so no pool or free list
// left by another workload hides an allocation.
struct Memory {
  double bytesPerPending = 0;
  double pending = 0;
};
std::map<std::string, Memory> gMemory;

// Where the opening's run put its stack and its scheduler, printed with the summary: runs
// whose figures differ can be told apart by layout, or shown not to differ by it.
std::string gLayout;
template <class Impl>
void noteLayout(const std::string& name, Impl& impl) {
  if constexpr (std::is_same_v<Impl, Ours>) {
    if (name != "opening/ours") return;
    volatile char here = 0;
    const auto stack = reinterpret_cast<std::uintptr_t>(&here);
    const auto sched = reinterpret_cast<std::uintptr_t>(impl.schedulerAddress());
    char line[160];
    std::snprintf(line, sizeof line, "stack %#lx, scheduler %#lx (mod 4096: %03lx, %03lx)",
                  static_cast<unsigned long>(stack), static_cast<unsigned long>(sched),
                  static_cast<unsigned long>(stack & 4095), static_cast<unsigned long>(sched & 4095));
    gLayout = line;
  }
}

template <class Impl>
void warmOpening(Impl& impl, long& f) {
  for (; f < kOpeningWarmup; ++f) impl.openingFrame(f);
}
template <class Impl>
void warmChains(Impl& impl, long& f) {
  for (f = 0; f < kChains; ++f) impl.startChain(f);
  for (; f < kChains + kChainWarmup; ++f) impl.chainFrame(f);
}

template <class Impl>
Memory measure(bool chains, std::function<std::unique_ptr<Impl>()> make) {
  int fd[2];
  if (pipe(fd) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    auto impl = make();
    const std::size_t before = gLiveBytes;
    long f = 0;
    if (chains) warmChains(*impl, f);
    else warmOpening(*impl, f);
    Memory m;
    m.pending = static_cast<double>(impl->pending());
    m.bytesPerPending = static_cast<double>(gLiveBytes - before) / m.pending;
    (void)!write(fd[1], &m, sizeof m);
    _exit(0);
  }
  Memory m;
  close(fd[1]);
  (void)!read(fd[0], &m, sizeof m);
  close(fd[0]);
  waitpid(child, nullptr, 0);
  return m;
}

template <class Impl>
void runWorkload(benchmark::State& state, const std::string& name, bool chains,
                 std::function<std::unique_ptr<Impl>()> make) {
  auto impl = make();
  long f = 0;
  if (chains) warmChains(*impl, f);
  else warmOpening(*impl, f);
  noteLayout(name, *impl);
  const long firedBefore = impl->fired();
  const std::size_t newsBefore = gNewCalls;
  for (auto _ : state) {
    if (chains) impl->chainFrame(f++);
    else impl->openingFrame(f++);
  }
  const std::size_t news = gNewCalls - newsBefore;
  const double frames = static_cast<double>(state.iterations());
  const double perFrame = chains ? 1 : kOpeningStarts;
  using C = benchmark::Counter;
  state.counters["fires_per_frame"] = (impl->fired() - firedBefore) / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(news) / frames;
  state.counters["start_fire"] = C(perFrame, C::kIsIterationInvariantRate | C::kInvert);
  state.counters["pending"] = static_cast<double>(impl->pending());
  state.counters["bytes_per_pending"] = gMemory[name].bytesPerPending;
}

template <class Impl>
void add(const std::string& workload, const std::string& impl,
         std::function<std::unique_ptr<Impl>()> make) {
  const std::string name = workload + "/" + impl;
  const bool chains = workload == "chains";
  gMemory[name] = measure<Impl>(chains, make);
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) {
    runWorkload<Impl>(s, name, chains, make);
  })->ComputeStatistics("best", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
  });
}

// --- The summary: ratios within this run and the targets, each on two figures of the
// repetitions: the best, which is the code's own cost (what this machine adds, when another
// guest shares the core, only ever adds), and the median, which is the machine as it was.
class Summary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // The "best" and "median" aggregates when repeated, else the single run for both.
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      Figures& f = fig_[r.run_name.str()];
      const double t = r.GetAdjustedRealTime();
      if (r.run_type == Run::RT_Iteration && !f.repetitions) f.best = f.median = t;
      else if (r.aggregate_name == "best") f.best = t;
      else if (r.aggregate_name == "median") f.median = t;
      if (r.run_type == Run::RT_Aggregate) f.repetitions = r.iterations;
    }
  }
  void print() const {
    auto get = [&](const std::string& n) {
      const auto it = fig_.find(n);
      return it == fig_.end() ? Figures{} : it->second;
    };
    std::printf("\n%-24s %5s %12s %21s %14s %17s\n", "", "reps", "ns/frame", "ns/start+fire",
                "bytes/pending", "vs ours");
    std::printf("%-24s %5s %12s %10s %10s %14s %8s %8s\n", "", "", "median", "best", "median", "",
                "best", "median");
    for (const auto& [name, f] : fig_) {
      const bool chains = name.rfind("chains", 0) == 0;
      const Figures ours = get(chains ? "chains/ours" : "opening/ours");
      const double per = chains ? 1 : kOpeningStarts;
      const long reps = std::max<long>(static_cast<long>(f.repetitions), 1);
      std::printf("%-24s %5ld %12.1f %10.1f %10.1f %14.1f %7.2fx %7.2fx\n", name.c_str(), reps,
                  f.median, f.best / per, f.median / per, gMemory.at(name).bytesPerPending,
                  ours.best > 0 ? f.best / ours.best : 0.0,
                  ours.median > 0 ? f.median / ours.median : 0.0);
    }
    if (!gLayout.empty()) std::printf("\nopening/ours layout: %s\n", gLayout.c_str());
    std::printf("\ntargets (on the best repetition | on the median):\n");
    auto check = [](const char* what, bool best, bool median) {
      std::printf("  [%s | %s] %s\n", best ? "met" : "MISSED", median ? "met" : "MISSED", what);
    };
    const Figures co = get("chains/ours"), oo = get("opening/ours");
    const Figures cs = get("chains/scan_all"), cq = get("chains/priority_queue");
    const Figures os = get("opening/scan_all");
    // A ratio is checked only when both of its figures ran (a --benchmark_filter may leave
    // one out).
    if (co.best > 0 && cs.best > 0)
      check("chains: >= 100x faster than scan_all", cs.best / co.best >= 100,
            cs.median / co.median >= 100);
    if (co.best > 0 && cq.best > 0)
      check("chains: within 1.2x of priority_queue", co.best / cq.best <= 1.2,
            co.median / cq.median <= 1.2);
    if (oo.best > 0 && os.best > 0)
      check("opening: >= 25x faster than scan_all", os.best / oo.best >= 25,
            os.median / oo.median >= 25);
    if (oo.best > 0)
      check("opening: <= 30 ns per start+fire", oo.best / kOpeningStarts <= 30,
            oo.median / kOpeningStarts <= 30);
    for (const char* n : {"opening/ours", "chains/ours"}) {
      const bool ok = gMemory.at(n).bytesPerPending <= 128;
      check((std::string(n) + ": <= 128 bytes per pending").c_str(), ok, ok);
    }
  }

 private:
  struct Figures {  // ns per frame
    double best = 0, median = 0;
    std::int64_t repetitions = 0;
  };
  std::map<std::string, Figures> fig_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const char* w : {"opening", "chains"}) {
    add<Ours>(w, "ours", [] { return std::make_unique<Ours>(); });
    add<ScanAll>(w, "scan_all", [] { return std::make_unique<ScanAll>(); });
    add<PriorityQueue>(w, "priority_queue", [] { return std::make_unique<PriorityQueue>(); });
    add<Libuv>(w, "libuv", [] { return std::make_unique<Libuv>(); });
  }
  add<Ours>("chains", "ours_loop", [] { return std::make_unique<Ours>(true); });
  // Nine repetitions of the four implementations, interleaved in random order, unless the
  // command line says otherwise: this machine's cores change speed by half and back within
  // seconds, and a ratio is only fair when both of its figures come from the same seconds.
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char repetitions[] = "--benchmark_repetitions=9";
  for (char* flag : {interleave, repetitions}) {
    const std::string name(flag, std::strchr(flag, '=') - flag);
    bool chosen = false;
    for (char* a : args) chosen |= std::string(a).rfind(name, 0) == 0;
    if (!chosen) args.insert(args.begin() + 1, flag);
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.print();
  benchmark::Shutdown();
  return 0;
}
