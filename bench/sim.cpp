// What the headless runner and its trace add to a frame when nothing watched changes.
//
// The scene: 300 objects, each with a behaviour that turns its object, reads the stick and
// keeps a timed sequence going, so a frame does real work but changes nothing the trace
// watches. BM_FrameBare runs it as the game does, on the runtime with the virtual input
// latched every frame, without a trace; BM_FrameSim runs it through the `sim` runner with its
// JSON trace sink, a script with actions still to come, and the store. BM_FrameSimTextEveryFrame is
// the same with one text label changing every frame, for the cost of a written line.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "engine/input/virtual_input.h"
#include "engine/runtime.h"
#include "engine/sim/runner.h"
#include "engine/sim/trace.h"
#include "platform/components.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace nh {
namespace {

constexpr int kObjects = 300;
constexpr long long kFrames = 600;

class Spinner final : public Behaviour {
  NH_BEHAVIOUR(Spinner)
 public:
  bool talk = false;
  int frames = 0;
  void onStart() override { run(tick()); }
  void onFrame() override {
    const Input* in = scene().services().input;
    const float push = in ? in->axis("Horizontal") : 0.0f;
    transform().rotate({0.0f, 30.0f * deltaTime() + push, 0.0f});
    if (talk) getComponent<TextLabel>()->setText(fmt::format("{}", ++frames));
  }

 private:
  Sequence tick() {
    for (;;) co_await wait(0.5);
  }
};

Runtime::SceneFactory factory(bool talk) {
  return [talk](const std::string& name, Services& services) {
    auto scene = std::make_unique<Scene>(name, services);
    scene->setQuiet(true);
    GameObject& root = scene->createObject("House");
    for (int i = 0; i < kObjects; ++i) {
      GameObject& o = scene->createObject(fmt::format("Thing{}", i), &root);
      o.addComponent<Spinner>().talk = talk && i == 0;
      if (talk && i == 0) o.addComponent<TextLabel>();
    }
    scene->createObject("Stick").addComponent<Joystick>();
    scene->setQuiet(false);
    return scene;
  };
}

void BM_FrameBare(benchmark::State& state) {
  for (auto _ : state) {
    Runtime runtime(factory(false));
    VirtualInput input;
    runtime.services().input = &input;
    runtime.setFrameHook([&](Scene& scene) { input.beginFrame(scene); });
    runtime.load("Bench");
    for (long long f = 0; f < kFrames; ++f) {
      runtime.frame(1.0f / 60.0f);
      input.endFrame();
    }
    benchmark::DoNotOptimize(runtime.services().clock.time);
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void runThroughSim(benchmark::State& state, bool talk) {
  // Actions after the end of the run: the runner checks them every frame and applies none.
  const Script script = parseScript(R"([{"t": 1000, "do": "tap", "path": "Stick"},
                                         {"t": 1001, "do": "joystick", "x": 1}])",
                                    "bench");
  SimOptions o;
  o.scene = "Bench";
  o.frames = kFrames;
  std::size_t bytes = 0;
  for (auto _ : state) {
    runSim(factory(talk), o, script, [&](const std::string& line) { bytes += line.size(); });
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_FrameSim(benchmark::State& state) {
  runThroughSim(state, false);
}
void BM_FrameSimTextEveryFrame(benchmark::State& state) {
  runThroughSim(state, true);
}

// One traced change on its own: an "active" line for an object two levels deep, written at
// the end of its frame.
void BM_TraceOneLine(benchmark::State& state) {
  Services services;
  Scene scene("Bench", services);
  GameObject& room = scene.createObject("Room");
  GameObject& glass = scene.createObject("glass", &room);
  std::size_t bytes = 0;
  SimTrace trace(services, [&](const std::string& line) { bytes += line.size(); });
  long long frame = 0;
  for (auto _ : state) {
    trace.beginFrame(frame, frame / 60.0);
    trace.event("active", &glass, {{"value", true}});
    trace.endFrame();
    ++frame;
  }
  benchmark::DoNotOptimize(bytes);
}

BENCHMARK(BM_TraceOneLine);
BENCHMARK(BM_FrameBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameSim)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameSimTextEveryFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nh

BENCHMARK_MAIN();
