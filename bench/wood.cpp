// The wood's put-out countdowns after 600 s of wood at 60 fps: by then every frame of wood has
// started a countdown that re-arms itself, so one comes due in practically every frame.
//
// BM_WoodAfter600s: one frame of a scene built in code (the keeper, the wood, the fire) once the
// wood has stood for 600 s and gone out; /0 the wood never shown (the peer: the same scene with
// no countdowns), /1 the countdowns merged, /2 one timed sequence per countdown. The counters give
// the countdowns held (merged entries or live sequences) and the heap they take, measured as the
// growth of malloc's in-use bytes over the 600 s of each case's first run in the process (the
// sequence frames' pool keeps what it took, so later runs take nothing new), and as the growth
// of what is live through operator new (`newMiB`, `newBlocks`: every C++ allocation, counted
// here, the sequences' coroutine frames among them). Run each case in a process of its own for
// clean heap figures: --benchmark_filter='BM_WoodAfter600s/2'.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

// Every C++ allocation of the process counted: bytes (as malloc gives them) and blocks live.
namespace {
std::atomic<std::size_t> liveBytes{0}, liveBlocks{0};
}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  liveBytes += malloc_usable_size(p);
  ++liveBlocks;
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  liveBytes -= malloc_usable_size(p);
  --liveBlocks;
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

#include "interaction/fire.h"
#include "platform/scene.h"
#include "platform/scheduler.h"

namespace {

using namespace nh;

constexpr float kDt = 1.0f / 60.0f;

struct Room {
  Services services;
  std::unique_ptr<Scene> scene = std::make_unique<Scene>("Wood", services);
  GameObject& wood = scene->createObject("Wood");
  GameObject& flames = scene->createObject("Fire");
  game::wooddestroy& keeper = scene->createObject("Keeper").addComponent<game::wooddestroy>();
  Room(bool merged) {
    keeper.setMergeCopies(merged);
    keeper.wood = &wood;
    keeper.fire = &flames;
  }
};

void BM_WoodAfter600s(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  state.SetLabel(mode == 0 ? "no wood" : mode == 1 ? "merged" : "literal");
  const std::size_t heapBefore = mallinfo2().uordblks;
  const std::size_t bytesBefore = liveBytes, blocksBefore = liveBlocks;
  Room room(mode != 2);
  room.wood.setActive(mode != 0);
  room.flames.setActive(mode != 0);
  for (int i = 0; i < 60 * 601; ++i) room.scene->frame(kDt);
  // The first run of each case in the process: later ones reuse the frames the pool kept.
  static double firstHeap[3] = {-1, -1, -1}, firstBytes[3], firstBlocks[3];
  if (firstHeap[mode] < 0) {
    firstHeap[mode] =
        static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore);
    firstBytes[mode] = static_cast<double>(liveBytes) - static_cast<double>(bytesBefore);
    firstBlocks[mode] = static_cast<double>(liveBlocks) - static_cast<double>(blocksBefore);
  }
  const double heap = firstHeap[mode];
  for (auto _ : state) room.scene->frame(kDt);
  state.counters["countdowns"] = static_cast<double>(
      mode == 1 ? room.keeper.pendingCopies() : room.scene->scheduler().live());
  state.counters["heapMiB"] = heap / (1024.0 * 1024.0);
  state.counters["newMiB"] = firstBytes[mode] / (1024.0 * 1024.0);
  state.counters["newBlocks"] = firstBlocks[mode];
}
BENCHMARK(BM_WoodAfter600s)->Arg(0)->Arg(1)->Arg(2)->Repetitions(5)->ReportAggregatesOnly(false);

}  // namespace

BENCHMARK_MAIN();
