// The catch under a long contact: every frame of contact starts the catch's sequences again.
//
// BM_TestCatch: ten seconds (600 frames at 60 fps) of the "Test Catch" scene with every
// backend, the player either out of reach (the peer) or caught at the first frame and held
// for all ten seconds; each iteration is one whole run, reported per frame.
// BM_CatchAlone: the same ten seconds in a scene built in code whose sphere test is scripted,
// so the frame is the catch and its sequences and little else: there the merged copies are
// measured against one timed sequence per copy.
#include <benchmark/benchmark.h>

#include <memory>

#include "enemy/catch_scene.h"
#include "engine/input/virtual_input.h"
#include "app/game_scenes.h"
#include "platform/scheduler.h"

namespace {

using namespace nh;

constexpr int kFrames = 600;  // 10 s at 60 fps
constexpr float kDt = 1.0f / 60.0f;

enum Mode { kOutOfReach, kCaught, kCaughtLiteral };

void setMode(benchmark::State& state, Mode mode) {
  state.SetLabel(mode == kOutOfReach ? "no contact"
                 : mode == kCaught   ? "contact, merged"
                                     : "contact, literal");
}

void perFrame(benchmark::State& state, std::size_t peakLive) {
  state.counters["frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["peakSequences"] = static_cast<double>(peakLive);
}

void BM_TestCatch(benchmark::State& state) {
  const Mode mode = static_cast<Mode>(state.range(0));
  setMode(state, mode);
  const Runtime::SceneFactory factory = gameSceneFactory(NH_ASSET_DIR);
  std::size_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Services services;
    VirtualInput input;  // nobody touches the controls
    services.input = &input;
    std::unique_ptr<Scene> scene = factory("Test Catch", services);
    auto frame = [&] {
      input.beginFrame(*scene);
      scene->frame(kDt);
      input.endFrame();
    };
    GameObject* enemy = scene->findPath("Enemy");
    GameObject* player = scene->findPath("Player");
    enemy->require<game::chase>().setMergeCopies(mode != kCaughtLiteral);
    if (mode != kOutOfReach) {
      // Within reach of the enemy from the first frame; the catch then holds the figure at the
      // player, so the contact lasts the whole run.
      player->transform().setPosition(enemy->transform().position() + glm::vec3(0, 0, 0.6f));
    }
    frame();
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) {
      frame();
      peak = std::max(peak, scene->scheduler().live());
    }
    state.PauseTiming();
    if (mode != kOutOfReach && !enemy->require<game::chase>().attckrange)
      state.SkipWithError("the contact did not last");
    scene.reset();
    state.ResumeTiming();
  }
  perFrame(state, peak);
}
BENCHMARK(BM_TestCatch)
    ->Arg(kOutOfReach)
    ->Arg(kCaught)
    ->Arg(kCaughtLiteral)
    ->Unit(benchmark::kMillisecond);

void BM_CatchAlone(benchmark::State& state) {
  const Mode mode = static_cast<Mode>(state.range(0));
  setMode(state, mode);
  std::size_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rig = std::make_unique<test::CatchRig<game::chase>>();
    rig->catcher->setMergeCopies(mode != kCaughtLiteral);
    rig->world.contact = mode != kOutOfReach;
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) {
      rig->game.step();
      peak = std::max(peak, rig->game.scene->scheduler().live());
    }
    state.PauseTiming();
    rig.reset();
    state.ResumeTiming();
  }
  perFrame(state, peak);
}
BENCHMARK(BM_CatchAlone)
    ->Arg(kOutOfReach)
    ->Arg(kCaught)
    ->Arg(kCaughtLiteral)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
