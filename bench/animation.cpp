// The animation backend's cost per frame: many drawers at rest (their controllers only check
// their transitions) against the same drawers all moving, with a frame of the same scene without
// animators as the peer.
#include <benchmark/benchmark.h>

#include "engine/animation/animation_json.h"
#include "engine/animation/animation_system.h"
#include "platform/components.h"
#include "support/frames.h"

namespace {

// A drawer's controller, and a looping one that never settles.
constexpr const char* kDrawer = R"({
  "flags": ["open", "close"],
  "clips": {
    "shut": {"tracks": [{"property": "position", "keys": [[0, [0, 0, 0]]]}]},
    "out": {"tracks": [{"property": "position", "keys": [[0, [0, 0, 0.35]]]}]}
  },
  "states": [{"name": "Closed", "clip": "shut"}, {"name": "Open", "clip": "out"}],
  "transitions": [
    {"from": "Open", "to": "Closed", "when": {"close": true}, "blend": 0.5},
    {"from": "Closed", "to": "Open", "when": {"open": true, "close": false}, "blend": 0.5}
  ]
})";
constexpr const char* kSwaying = R"({
  "clips": {"sway": {"loop": true, "length": 2, "tracks": [
    {"property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 0, 0.35]], [2, [0, 0, 0]]]},
    {"property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 10, 0]], [2, [0, 0, 0]]]}]}},
  "states": [{"name": "Sway", "clip": "sway"}]
})";

enum class Kind { NoAnimators, AtRest, Moving };

void run(benchmark::State& state, Kind kind) {
  nh::test::TestGame game;
  nh::installAnimation(*game.scene);
  auto controller = nh::parseController(
      nlohmann::ordered_json::parse(kind == Kind::Moving ? kSwaying : kDrawer));
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    nh::GameObject& o = game.scene->createObject("Drawer");
    o.transform().setLocalPosition({static_cast<float>(i % 20), 1, static_cast<float>(i / 20)});
    if (kind != Kind::NoAnimators) o.addComponent<nh::Animator>().controllerData = controller;
  }
  game.steps(120);  // the drawers settle shut
  for (auto _ : state) game.step();
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_FrameNoAnimators(benchmark::State& s) { run(s, Kind::NoAnimators); }
void BM_FrameDrawersAtRest(benchmark::State& s) { run(s, Kind::AtRest); }
void BM_FrameDrawersMoving(benchmark::State& s) { run(s, Kind::Moving); }

BENCHMARK(BM_FrameNoAnimators)->Arg(200);
BENCHMARK(BM_FrameDrawersAtRest)->Arg(200);
BENCHMARK(BM_FrameDrawersMoving)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
