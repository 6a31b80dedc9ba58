// The frame event of Movement, look ray included, in the Test Room and in a room whose player
// carries a behaviour for every row of the look ray's table, against the bare ray cast the
// frame event begins with (the peer in the same run).
#include <benchmark/benchmark.h>

#include "app/game_scenes.h"
#include "interaction/probe_items.h"
#include "player/rig.h"

namespace {

using namespace nh;

// A room 8 by 6 with a doorway, a table with the torch and battery, four drawers, two doors
// and a shelf; the player carries a behaviour for every row of the look ray's table.
struct BenchRoom : test::PlayerRig {
  BenchRoom() : PlayerRig(true) {
    look->setEnabled(false);
    movement->mask = ~(1 << 2);
    player->setLayer(2);
    box("Floor", "Untagged", {0, -0.05f, 0}, {8, 0.1f, 6});
    box("WallN", "Untagged", {0, 1.5f, 3}, {8, 3, 0.2f});
    box("WallE", "Untagged", {4, 1.5f, 0}, {0.2f, 3, 6});
    box("WallW", "Untagged", {-4, 1.5f, 0}, {0.2f, 3, 6});
    box("WallS1", "Untagged", {-2.5f, 1.5f, -3}, {3, 3, 0.2f});
    box("WallS2", "Untagged", {2.5f, 1.5f, -3}, {3, 3, 0.2f});
    box("Table", "Untagged", {0, 0.4f, 2}, {1.2f, 0.8f, 0.6f});
    box("Torch", "torch", {0, 0.85f, 2}, {0.3f, 0.1f, 0.1f});
    box("Battery", "battery", {0.4f, 0.85f, 2}, {0.1f, 0.1f, 0.2f});
    const char* drawerTags[] = {"drawer", "drawer1", "drawer2", "drawer3"};
    for (int i = 0; i < 4; ++i)
      box(drawerTags[i], drawerTags[i], {3.6f, 0.3f + 0.35f * i, -1}, {0.5f, 0.3f, 0.8f});
    box("Door", "door", {0, 1, -3}, {1.2f, 2, 0.1f});
    box("Door2", "door2", {-3.9f, 1, 1.5f}, {0.1f, 2, 1});
    box("Book", "switch", {-3.7f, 1.4f, -1}, {0.2f, 0.3f, 0.05f});
    for (const char* n : test::kPromptItems) {
      auto& item = player->addComponent<test::NamedItem>(n);
      item.button = &game.scene->createObject(std::string(n) + " button");
      item.button->setActive(false);
    }
    for (const char* n : test::kLookDrawers) {
      auto& d = player->addComponent<test::NamedDrawer>(n);
      GameObject& drawer = game.scene->createObject(std::string(n) + " drawer");
      drawer.addComponent<Animator>();
      d.drawer = &drawer;
    }
    player->addComponent<test::NamedBehaviour>("PICKUP21");
    // The camera in the player's head, looking at the torch on the table.
    camera->transform().setPosition({0, 1.5f, 0.3f});
    camera->transform().lookAt({0, 0.85f, 2});
    installPhysics();
    input.stick = {0.3f, 1};
    steps(3);
  }
  void box(const char* name, const char* tag, glm::vec3 at, glm::vec3 size) {
    GameObject& o = game.scene->createObject(name);
    o.setTag(tag);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().size = size;
  }
};

// The Test Room as the game loads it, the camera aimed at the torch on the table.
struct TestRoom {
  Services services;
  test::HandInput input;
  std::unique_ptr<Scene> scene;
  game::Movement* movement = nullptr;
  GameObject* player = nullptr;
  GameObject* camera = nullptr;

  TestRoom() {
    services.input = &input;
    scene = gameSceneFactory(NH_ASSET_DIR)("Test Room", services);
    player = scene->findPath("Player");
    camera = scene->findPath("Main Camera");
    movement = player->getComponent<game::Movement>();
    camera->getComponent<game::CameraScript>()->setEnabled(false);
    input.stick = {0.3f, 1};
    for (int i = 0; i < 3; ++i) scene->frame(1.0f / 60);
    aim({-0.2f, 0.86f, -0.5f});
  }
  void aim(glm::vec3 at) {
    camera->transform().setPosition({0, 1.5f, -2.3f});
    camera->transform().lookAt(at);
  }
};

void BM_TestRoomFrame(benchmark::State& state) {
  TestRoom room;
  const bool hit = state.range(0) != 0;
  if (!hit) room.aim({0, 1.5f, 5});  // through the open air of the doorway: nothing within reach
  RaycastHit probe;
  const Transform& eye = room.camera->transform();
  if (room.scene->physics().raycast(eye.position(), eye.forward(), 3, -257, probe) != hit)
    state.SkipWithError("the camera is not aimed as the case needs");
  for (auto _ : state) {
    room.movement->onFrame();
    room.player->transform().setPosition({0, 0, -2});
  }
  state.SetLabel(hit ? "ray hits the torch" : "ray misses");
}
BENCHMARK(BM_TestRoomFrame)->Arg(1)->Arg(0);

void BM_TestRoomRayAlone(benchmark::State& state) {
  TestRoom room;
  Physics& physics = room.scene->physics();
  const Transform& eye = room.camera->transform();
  RaycastHit hit;
  for (auto _ : state)
    benchmark::DoNotOptimize(physics.raycast(eye.position(), eye.forward(), 3.0f, -257, hit));
}
BENCHMARK(BM_TestRoomRayAlone);

void BM_MovementFrame(benchmark::State& state) {
  BenchRoom room;
  const bool hit = state.range(0) != 0;
  if (!hit) room.camera->transform().setEulerAngles({-80, 0, 0});  // at the ceiling-less sky
  for (auto _ : state) {
    room.movement->onFrame();
    // Keep the walk inside the room so every iteration sees the same world.
    room.player->transform().setPosition({0, 0, 0});
  }
  state.SetLabel(hit ? "ray hits the torch" : "ray misses");
}
BENCHMARK(BM_MovementFrame)->Arg(1)->Arg(0)->Name("BM_AllRowsFrame");

void BM_LookRayAlone(benchmark::State& state) {
  BenchRoom room;
  Physics& physics = room.game.scene->physics();
  const Transform& eye = room.camera->transform();
  RaycastHit hit;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        physics.raycast(eye.position(), eye.forward(), 3.0f, ~(1u << 2), hit));
  }
}
BENCHMARK(BM_LookRayAlone)->Name("BM_AllRowsRayAlone");

}  // namespace

BENCHMARK_MAIN();
