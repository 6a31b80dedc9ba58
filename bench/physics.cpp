// Queries and the step of the physics world in a house of about 300 colliders: each box its
// own collider, or the static walls and furniture baked into one mesh collider. The peer in
// the same run is a plain loop that slab-tests the ray against every box's bounds.
#include <benchmark/benchmark.h>

#include <random>

#include <glm/geometric.hpp>

#include "engine/physics/world.h"
#include "navigation/big_house.h"
#include "support/frames.h"

namespace {

using namespace nh;

constexpr std::uint32_t kPlayerLayer = 1u << 8;

struct House {
  test::TestGame game;
  physics::PhysicsWorld& world = physics::installPhysics(*game.scene);
  GameObject* player = nullptr;
  std::vector<glm::vec3> origins, directions;

  explicit House(bool asOneMesh) {
    test::buildHouse(*game.scene, asOneMesh);
    player = &game.scene->createObject("Player");
    player->setLayer(8);
    player->transform().setPosition({3, 0.9f, 3});
    auto& c = player->addComponent<CapsuleCollider>();
    c.radius = 0.3f;
    c.height = 1.8f;
    player->addComponent<RigidBody>();
    game.steps(30);
    // Eyes at 1.6 m anywhere in the house, looking about; 256 rays in turn.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0, 1);
    for (int i = 0; i < 256; ++i) {
      origins.push_back({0.5f + 23 * u(rng), 1.6f, 0.5f + 23 * u(rng)});
      const float yaw = 6.2831853f * u(rng), pitch = -0.6f + 1.0f * u(rng);
      directions.push_back(
          {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)});
    }
  }
};

void BM_LookRay(benchmark::State& state) {
  House h(state.range(0) != 0);
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    RaycastHit hit;
    hits += h.world.raycast(h.origins[i & 255], h.directions[i & 255], 3, kAllLayers, hit);
    ++i;
  }
  state.counters["hit share"] = double(hits) / double(i);
  state.SetLabel(state.range(0) ? "one mesh" : "boxes");
}
BENCHMARK(BM_LookRay)->Arg(0)->Arg(1);

// The peer: every box's bounds slab-tested in a plain loop, nearest kept.
void BM_RayBruteForcePeer(benchmark::State& state) {
  const auto boxes = test::houseBoxes();
  std::vector<glm::vec3> lo, hi;
  for (auto& b : boxes) {
    lo.push_back(b.center - b.size * 0.5f);
    hi.push_back(b.center + b.size * 0.5f);
  }
  House h(false);
  std::size_t i = 0;
  for (auto _ : state) {
    const glm::vec3 o = h.origins[i & 255], inv = 1.0f / h.directions[i & 255];
    float best = 3;
    for (std::size_t k = 0; k < lo.size(); ++k) {
      const glm::vec3 t0 = (lo[k] - o) * inv, t1 = (hi[k] - o) * inv;
      const glm::vec3 a = glm::min(t0, t1), b = glm::max(t0, t1);
      const float enter = std::max({a.x, a.y, a.z, 0.0f}), leave = std::min({b.x, b.y, b.z});
      if (enter <= leave && enter < best) best = enter;
    }
    benchmark::DoNotOptimize(best);
    ++i;
  }
}
BENCHMARK(BM_RayBruteForcePeer);

// The catch's test: a sphere of radius 1 around the enemy, on the player's layer only, or on
// every layer (it then meets walls and furniture).
void BM_SphereOverlap(benchmark::State& state) {
  House h(state.range(0) != 0);
  const std::uint32_t mask = state.range(1) ? kPlayerLayer : kAllLayers;
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    hits += h.world.checkSphere(h.origins[i & 255] - glm::vec3(0, 0.6f, 0), 1.0f, mask);
    ++i;
  }
  state.counters["hit share"] = double(hits) / double(i);
  state.SetLabel(std::string(state.range(0) ? "one mesh" : "boxes") +
                 (state.range(1) ? ", player's layer" : ", all layers"));
}
BENCHMARK(BM_SphereOverlap)->Args({0, 1})->Args({1, 1})->Args({0, 0})->Args({1, 0});

// One physics step with the player walking into a wall and along it.
void BM_PhysicsStep(benchmark::State& state) {
  House h(state.range(0) != 0);
  int frame = 0;
  for (auto _ : state) {
    h.player->transform().translate({0.05f, 0, 0.02f}, Space::World);
    h.world.physicsStep(1.0f / 60);
    if (++frame % 240 == 0) h.player->transform().setPosition({3, 0.9f, 3});
  }
  state.SetLabel(state.range(0) ? "one mesh" : "boxes");
}
BENCHMARK(BM_PhysicsStep)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
