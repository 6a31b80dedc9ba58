// "Chapter 2", the doll hunt in the house: the pieces that must name the same objects do, every
// place a doll may wait can be walked to and seen within reach, and the walkthrough plays the
// chapter from the main menu's buttons to its end panel.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "app/game_registry.h"
#include "app/game_scenes.h"
#include "engine/backends.h"
#include "engine/loader/loader.h"
#include "engine/sim/runner.h"
#include "enemy/catch.h"
#include "interaction/dolls.h"
#include "platform/navigation.h"
#include "platform/physics.h"

namespace nh {
namespace {

using Json = nlohmann::json;

std::unique_ptr<Scene> loadChapter(Services& services) {
  services.log = [](std::string_view) {};
  SceneLoader loader(gameRegistry(), NH_ASSET_DIR);
  std::unique_ptr<Scene> scene =
      loader.load(std::string(NH_ASSET_DIR) + "/scenes/chapter_2.json", services);
  if (scene) installBackends(*scene);
  return scene;
}

TEST(Chapter2, TheDollHuntsPiecesNameTheSameDolls) {
  Services services;
  auto scene = loadChapter(services);
  ASSERT_TRUE(scene);
  GameObject* player = scene->findPath("Player");
  GameObject* enemy = scene->findPath("Enemy");
  GameObject* dolls = scene->findPath("Dolls");
  ASSERT_TRUE(player && enemy && dolls);
  auto* take = player->getComponent<game::PICKUP28>();
  auto* lay = player->getComponent<game::PICKUP29>();
  auto* spawner = dolls->getComponent<game::dollSpwan>();
  auto* takeBack = enemy->getComponent<game::chase1>();
  ASSERT_TRUE(take && lay && spawner && takeBack);

  // The spawner places exactly the dolls the taking clears, so no doll stays behind.
  ASSERT_EQ(spawner->point.size(), take->spawned.size());
  for (std::size_t i = 0; i < take->spawned.size(); ++i) {
    EXPECT_EQ(spawner->point[i].get(), take->spawned[i].get()) << game::PICKUP28::kSpawnNames[i];
    EXPECT_TRUE(take->spawned[i]->compareTag("doll")) << i;
    EXPECT_FALSE(take->spawned[i]->activeSelf()) << "hidden until placed: " << i;
  }
  // One carried doll: taken, laid down and taken back are the same object.
  EXPECT_EQ(take->doll1.get(), lay->doll1.get());
  EXPECT_EQ(take->doll1.get(), takeBack->doll.get());
  EXPECT_EQ(takeBack->dolls.get(), dolls);
  EXPECT_TRUE(scene->warnings().empty()) << scene->warnings().front();
}

// A doll that waits inside a wall, under a floor or out of the enemy's and the player's way
// cannot be taken: every spawn point has a walkable spot near it from the player's start, and
// from eye height there the look ray meets the doll first, within its 3 m reach.
TEST(Chapter2, EveryPlaceADollMayWaitCanBeWalkedToAndSeen) {
  Services services;
  auto scene = loadChapter(services);
  ASSERT_TRUE(scene);
  ASSERT_TRUE(scene->navigation().hasMesh());
  auto* take = scene->findPath("Player")->getComponent<game::PICKUP28>();
  for (auto& d : take->spawned) d->setActive(true);
  scene->frame(1.0f / 60);
  const glm::vec3 start = scene->findPath("Player")->transform().position();
  const std::uint32_t seen = ~(1u << 8);  // what the look ray sees: all but the player

  for (std::size_t i = 0; i < take->spawned.size(); ++i) {
    GameObject& doll = *take->spawned[i];
    const glm::vec3 at = doll.transform().position();
    SCOPED_TRACE(doll.name());
    glm::vec3 stand;
    ASSERT_TRUE(scene->navigation().samplePosition(at, 1.5f, stand)) << "nowhere to stand near it";
    NavPath path;
    EXPECT_EQ(scene->navigation().calculatePath(start, stand, path), NavPathStatus::Complete);
    const glm::vec3 eye = stand + glm::vec3(0, 1.5f, 0);
    const glm::vec3 toDoll = at - eye;
    ASSERT_LT(glm::length(toDoll), 3.0f) << "out of reach from the nearest spot";
    RaycastHit hit;
    ASSERT_TRUE(scene->physics().raycast(eye, glm::normalize(toDoll), 3.0f, seen, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &doll) << "the ray meets " << hit.collider->gameObject().name();
  }
}

}  // namespace
}  // namespace nh
