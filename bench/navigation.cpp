// The walkable mesh of a house of about 300 colliders: baking it, a path across it, and the
// crowd step with one agent walking. Peers in the same run: the bake of one room, paths found
// by Detour's own search, and the crowd step with no agent walking (what one agent adds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "engine/navigation/navigation_system.h"
#include "engine/physics/world.h"
#include "navigation/big_house.h"
#include "support/frames.h"

namespace {

using namespace nh;

struct NavScene {
  test::TestGame game;
  navigation::NavigationSystem* nav = nullptr;
  explicit NavScene(bool wholeHouse, float cellSize = 0.2f, bool routes = true) {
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
    nav->useRouteTable(routes);
    game.scene->sceneReady();
  }
};

// Third argument: 1 works out the route table as part of the bake (the default), 0 does not.
void BM_BakeNavMesh(benchmark::State& state) {
  NavScene s(state.range(0) != 0, float(state.range(1)) / 100, state.range(2) != 0);
  for (auto _ : state) s.nav->bake();
  state.counters["polygons"] = s.nav->polygonCount();
  state.counters["portals"] = s.nav->routePortals();
  state.SetLabel((state.range(0) ? "house" : "one room (peer)") +
                 (", cell size " + std::to_string(state.range(1)) + " cm") +
                 (state.range(2) ? "" : ", no route table"));
}
BENCHMARK(BM_BakeNavMesh)
    ->Args({1, 10, 1})
    ->Args({0, 10, 1})
    ->Args({1, 15, 1})
    ->Args({1, 20, 1})
    ->Args({1, 20, 0})
    ->Args({0, 20, 1})
    ->Unit(benchmark::kMillisecond);

// From one corner room to the opposite one, through several doorways; peer: across one room.
// Second argument: 0 finds every query anew (no corridors kept) on the route table, 1 asks the
// same query again (its kept corridor stands in for the table; nearest polygons and the
// straight path still run), 2 keeps corridors but starts a hair further east each time, so
// every query is new (what a kept corridor costs when it never comes back), 3 is the peer:
// Detour's own search for every query (no route table, no corridors kept).
void BM_PathAcrossTheHouse(benchmark::State& state) {
  const int mode = int(state.range(1));
  NavScene s(true, 0.2f, mode != 3);
  NavPath path;
  const bool across = state.range(0) != 0;
  if (mode == 0 || mode == 3) s.nav->keepCorridors(0);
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
  static const char* const kModes[] = {"a new query every time", "the same query again (kept)",
                                       "a new start each time (kept, never met again)",
                                       "Detour's search every time (peer)"};
  state.SetLabel(std::string(across ? "across the house, " : "within one room (peer), ") +
                 kModes[mode]);
}
BENCHMARK(BM_PathAcrossTheHouse)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({1, 3})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 3});

// Points spread over the house: on the floor, on furniture tops and up in the air.
std::vector<glm::vec3> housePoints(int count) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> across(0.3f, 23.7f), up(0.0f, 1.8f);
  std::vector<glm::vec3> points;
  for (int i = 0; i < count; ++i)
    points.push_back({across(rng), i % 3 ? 0.0f : up(rng), across(rng)});
  return points;
}

// Paths between every two of 120 points over the house (14,280 queries, a third of the points
// up to 1.8 m in the air), none asked twice, found on the route table (1) or by Detour's own
// search (0, the peer). The counters compare the route table's answers with Detour's over all
// the pairs: the same status every time, a partial path the same corners, and the length of a
// complete one as a ratio to Detour's (mean, worst, best, how many differ by over 1 %).
void BM_PathsAllOverTheHouse(benchmark::State& state) {
  const bool routes = state.range(0) != 0;
  NavScene table(true), detour(true, 0.2f, false);
  table.nav->keepCorridors(0);
  detour.nav->keepCorridors(0);
  const std::vector<glm::vec3> points = housePoints(120);
  double ratioSum = 0, worst = 0, best = 2, longer1 = 0, shorter1 = 0;
  int complete = 0, partial = 0, statusDiffers = 0, partialDiffers = 0;
  NavPath a, b;
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = 0; j < points.size(); ++j) {
      if (i == j) continue;
      table.game.scene->navigation().calculatePath(points[i], points[j], a);
      detour.game.scene->navigation().calculatePath(points[i], points[j], b);
      if (a.status != b.status) {
        ++statusDiffers;
      } else if (a.status == NavPathStatus::Partial) {
        ++partial;
        partialDiffers += a.corners != b.corners;
      } else if (a.status == NavPathStatus::Complete) {
        ++complete;
        const double r = b.length() > 1e-4f ? a.length() / b.length() : 1.0;
        ratioSum += r;
        worst = std::max(worst, r);
        best = std::min(best, r);
        longer1 += r > 1.01;
        shorter1 += r < 0.99;
      }
    }
  NavScene& s = routes ? table : detour;
  std::size_t i = 0, j = 1;
  NavPath path;
  for (auto _ : state) {
    s.game.scene->navigation().calculatePath(points[i], points[j], path);
    benchmark::DoNotOptimize(path.corners.data());
    if (++j == points.size()) j = 0, i = (i + 1) % points.size();
    if (j == i) j = (j + 1) % points.size();
  }
  state.counters["complete"] = complete;
  state.counters["partial"] = partial;
  state.counters["status_differs"] = statusDiffers;
  state.counters["partial_differs"] = partialDiffers;
  state.counters["ratio_mean"] = complete ? ratioSum / complete : 0;
  state.counters["ratio_worst"] = worst;
  state.counters["ratio_best"] = best;
  state.counters["over_1pct"] = longer1;  // paths more than 1 % longer than Detour's
  state.counters["under_1pct"] = shorter1;
  state.SetLabel(routes ? "route table" : "Detour's search (peer)");
}
BENCHMARK(BM_PathsAllOverTheHouse)->Arg(1)->Arg(0);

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
