// "Test Catch" played headless: the enemy walks its rounds through the doorway, and the road of
// a catch shows in the trace at its times.
#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "app/game_scenes.h"
#include "engine/sim/runner.h"

namespace nh {
namespace {

using Json = nlohmann::json;

std::vector<Json> play(const std::string& scene, double seconds, const std::string& script) {
  SimOptions o;
  o.scene = scene;
  o.seconds = seconds;
  std::vector<Json> out;
  for (const std::string& l : simulate(gameSceneFactory(NH_ASSET_DIR), o, script))
    out.push_back(Json::parse(l));
  return out;
}

// The time of the first line of `ev` on `obj` at or after `from` (with `key` = `value`).
std::optional<double> first(const std::vector<Json>& trace, const std::string& ev,
                            const std::string& obj, double from = 0, const char* key = nullptr,
                            const Json& value = {}) {
  for (const Json& l : trace)
    if (l["t"].get<double>() >= from - 1e-9 && l["ev"] == ev && l.value("obj", "") == obj &&
        (!key || l.value(key, Json()) == value))
      return l["t"].get<double>();
  return std::nullopt;
}

TEST(TestCatchScene, TheEnemyWalksItsRoundsThroughTheDoorway) {
  std::string script = "[";
  for (int t = 1; t <= 40; ++t)
    script += (t > 1 ? "," : "") + std::string(R"({"t": )") + std::to_string(t) +
              R"(, "do": "dump", "path": "Enemy"})";
  script += "]";
  bool south = false, north = false, backSouth = false;
  for (const Json& l : play("Test Catch", 40, script)) {
    if (l["ev"] != "dump") continue;
    const double z = l["position"][2].get<double>();
    if (z < 3) (north ? backSouth : south) = true;
    if (z > 5 && south) north = true;
  }
  EXPECT_TRUE(south);
  EXPECT_TRUE(north) << "it went through the doorway into the north room";
  EXPECT_TRUE(backSouth) << "and came back";
}

TEST(TestCatchScene, ACatchScreamsThenShowsTheImageAndTheGameOverPanel) {
  // Into the enemy's way at 2 s (it walks from A to B); the game-over panel is hidden at 12 s
  // and comes back, for the figure holds the player.
  const auto trace = play("Test Catch", 14, R"([
      {"t": 2, "do": "move", "path": "Player", "position": [0.9, 0, -1.0]},
      {"t": 12, "do": "active", "path": "Game Over/Panel", "value": false}])");
  const std::optional<double> caught = first(trace, "active", "Enemy/Scream");
  ASSERT_TRUE(caught);
  EXPECT_NEAR(*caught, 2, 1e-6);
  EXPECT_EQ(first(trace, "animator", "Enemy", 0, "flag", "attack"), caught);
  EXPECT_EQ(first(trace, "enabled", "Enemy", 0, "component", "EnemyAiTutorial"), caught);
  EXPECT_EQ(first(trace, "enabled", "Ambience", 0, "value", false), caught);
  EXPECT_EQ(first(trace, "enabled", "Enemy/Steps", 0, "value", false), caught);
  const auto image = first(trace, "active", "Canvas/Scare", 0, "value", true);
  const auto gone = first(trace, "destroyed", "Canvas/Scare");
  const auto panel = first(trace, "active", "Game Over/Panel", 0, "value", true);
  ASSERT_TRUE(image && gone && panel);
  EXPECT_NEAR(*image - *caught, 5, 1e-6);
  EXPECT_NEAR(*gone - *caught, 7, 1e-6);
  EXPECT_NEAR(*panel - *caught, 8, 1e-6);
  const auto hidden = first(trace, "active", "Game Over/Panel", 0, "value", false);
  const auto again = first(trace, "active", "Game Over/Panel", 11.5, "value", true);
  ASSERT_TRUE(hidden && again);
  EXPECT_NEAR(*hidden, 12, 1e-6);
  EXPECT_NEAR(*again, 12, 1e-6) << "re-shown by that frame's sequences";
}

}  // namespace
}  // namespace nh
