// The walkable mesh of a house of about 300 colliders: baking it, a path across it, and the
// crowd step with one agent walking. Peers in the same run: the bake of one room, and the
// crowd step with no agent walking (what one agent adds).
#include <benchmark/benchmark.h>

#include "engine/navigation/navigation_system.h"
#include "engine/physics/world.h"
#include "navigation/big_house.h"
#include "support/frames.h"

namespace {

using namespace nh;

struct NavScene {
  test::TestGame game;
  navigation::NavigationSystem* nav = nullptr;
  explicit NavScene(bool wholeHouse, float cellSize = 0.2f) {
    if (wholeHouse) {
      test::buildHouse(*game.scene, false);
    } else {  // one room of the house
      GameObject& floor = game.scene->createObject("Floor");
      floor.transform().setPosition({3, -0.1f, 3});
      floor.addComponent<BoxCollider>().size = {6, 0.2f, 6};
      for (auto& b : test::houseBoxes()) {
        if (b.center.x > 6.2f || b.center.z > 6.2f || b.size.x > 20) continue;
        GameObject& o = game.scene->createObject("Box");
        o.transform().setPosition(b.center);
        o.addComponent<BoxCollider>().size = b.size;
      }
    }
    game.scene->createObject("Navigation").addComponent<NavMeshSurface>().cellSize = cellSize;
    nav = &navigation::installNavigation(*game.scene);
    game.scene->sceneReady();
  }
};

void BM_BakeNavMesh(benchmark::State& state) {
  NavScene s(state.range(0) != 0, float(state.range(1)) / 100);
  for (auto _ : state) s.nav->bake();
  state.counters["polygons"] = s.nav->polygonCount();
  state.SetLabel((state.range(0) ? "house" : "one room (peer)") +
                 (", cell size " + std::to_string(state.range(1)) + " cm"));
}
BENCHMARK(BM_BakeNavMesh)
    ->Args({1, 10})
    ->Args({0, 10})
    ->Args({1, 15})
    ->Args({1, 20})
    ->Args({0, 20})
    ->Unit(benchmark::kMillisecond);

// From one corner room to the opposite one, through several doorways; peer: across one room.
// Second argument: 0 searches every query (no corridors kept), 1 asks the same query again
// (its kept corridor skips the search; nearest polygons and the straight path still run), 2
// keeps corridors but starts a hair further east each time, so every query is new (what a
// kept corridor costs when it never comes back).
void BM_PathAcrossTheHouse(benchmark::State& state) {
  NavScene s(true);
  NavPath path;
  const bool across = state.range(0) != 0;
  const int mode = int(state.range(1));
  if (mode == 0) s.nav->keepCorridors(0);
  const glm::vec3 from(2.5f, 0, 2.5f),
      to = across ? glm::vec3(21.5f, 0, 21.5f) : glm::vec3(4.5f, 0, 1.5f);
  int i = 0;
  for (auto _ : state) {
    const glm::vec3 start = mode == 2 ? from + glm::vec3(float(i++ & 4095) * 1e-5f, 0, 0) : from;
    s.nav->calculatePath(start, to, path);
    benchmark::DoNotOptimize(path.corners.data());
  }
  state.counters["corners"] = double(path.corners.size());
  state.counters["length"] = path.length();
  state.counters["complete"] = path.status == NavPathStatus::Complete;
  static const char* const kModes[] = {"searched every time", "the same query again (kept)",
                                       "a new start each time (kept, never met again)"};
  state.SetLabel(std::string(across ? "across the house, " : "within one room (peer), ") +
                 kModes[mode]);
}
BENCHMARK(BM_PathAcrossTheHouse)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({0, 0})
    ->Args({0, 1});

// The navigation step after the late frame events, with one agent walking to and fro across
// the house, or standing without a destination (the peer).
void BM_AgentStep(benchmark::State& state) {
  NavScene s(true);
  GameObject& e = s.game.scene->createObject("Enemy");
  e.transform().setPosition({2.5f, 0, 2.5f});
  auto& a = e.addComponent<NavMeshAgent>();
  a.autoBraking = false;
  s.nav->bake();
  const bool walking = state.range(0) != 0;
  const glm::vec3 ends[2] = {{21.5f, 0, 21.5f}, {2.5f, 0, 2.5f}};
  int leg = 0;
  if (walking) a.setDestination(ends[0]);
  for (auto _ : state) {
    s.nav->afterLateFrame(1.0f / 60);
    if (walking && a.remainingDistance() < 0.5f) a.setDestination(ends[++leg & 1]);
  }
  state.counters["legs"] = leg;
  state.SetLabel(walking ? "one agent walking" : "one agent standing (peer)");
}
BENCHMARK(BM_AgentStep)->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
