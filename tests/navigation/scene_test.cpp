// A scene file end to end: "Test Catch" loaded, with its backends, bakes a walkable mesh from
// its walls and the enemy walks its rounds through the doorway between the two rooms.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "app/game_registry.h"
#include "engine/backends.h"
#include "enemy/patrol.h"
#include "engine/loader/loader.h"
#include "engine/navigation/navigation_system.h"
#include "engine/physics/world.h"
#include "support/frames.h"

namespace nh::test {
namespace {

TEST(SceneFile, TheEnemyOfTestCatchWalksItsRoundsThroughTheDoorway) {
  Services services;
  services.log = [](std::string_view) {};
  SceneLoader loader(gameRegistry(), NH_ASSET_DIR);
  std::unique_ptr<Scene> scene =
      loader.load(std::string(NH_ASSET_DIR) + "/scenes/test_catch.json", services);
  ASSERT_TRUE(scene);
  installBackends(*scene);
  ASSERT_TRUE(scene->navigation().hasMesh());

  GameObject* enemy = scene->findPath("Enemy");
  ASSERT_TRUE(enemy);
  auto* rounds = enemy->getComponent<game::EnemyAiTutorial>();
  ASSERT_TRUE(rounds);
  std::vector<int> given;
  bool northRoom = false;
  for (int frame = 0; frame < 60 * 40; ++frame) {
    scene->frame(1.0f / 60);
    if (given.empty() || given.back() != rounds->destPoint) given.push_back(rounds->destPoint);
    const glm::vec3 p = enemy->transform().position();
    if (p.z > 4.2f) {
      northRoom = true;
      EXPECT_LT(p.z, 12);
    }
    EXPECT_GT(p.x, -4) << "inside the walls";
    EXPECT_LT(p.x, 4) << "inside the walls";
  }
  EXPECT_TRUE(northRoom);
  // Each waypoint in turn, and round again.
  ASSERT_GE(given.size(), 5u);
  for (std::size_t i = 1; i < given.size(); ++i) EXPECT_EQ(given[i], (given[i - 1] + 1) % 4) << i;

  for (const std::string& w : scene->warnings()) ADD_FAILURE() << w;
}

}  // namespace
}  // namespace nh::test
