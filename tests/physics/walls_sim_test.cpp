// "Test Room" played headless with the stick held: the player's walk, through the real
// Movement, ends at the furniture and the walls, and never leaves the floor. The positions are
// dumped at the start of a frame, so they are what the last frame left: never inside.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/game_scenes.h"
#include "engine/sim/runner.h"

namespace nh {
namespace {

using Json = nlohmann::json;

// The player's position at the end of `seconds` with the stick held at (x, y).
Json walk(float x, float y, double seconds) {
  SimOptions o;
  o.scene = "Test Room";
  o.seconds = seconds;
  const std::string script = "[{\"t\": 0.5, \"do\": \"joystick\", \"x\": " + std::to_string(x) +
                             ", \"y\": " + std::to_string(y) +
                             "}, {\"t\": " + std::to_string(seconds - 0.05) +
                             ", \"do\": \"dump\", \"path\": \"Player\"}]";
  Json last;
  for (const std::string& l : simulate(gameSceneFactory(NH_ASSET_DIR), o, script)) {
    Json j = Json::parse(l);
    if (j["ev"] == "dump") last = j["position"];
  }
  return last;
}

TEST(WallsInPlay, TheWalkEndsAtTheWallsAndStaysOnTheFloor) {
  // North into the table in the middle of the room (its face at z = -0.8).
  const Json north = walk(0, 1, 6);
  ASSERT_TRUE(north.is_array());
  EXPECT_GT(north[2].get<double>(), -1.3);
  EXPECT_LT(north[2].get<double>(), -0.8 - 0.295);
  EXPECT_NEAR(north[1].get<double>(), 0, 0.05);
  // East into the sideboard and the east wall (its face at x = 3.9).
  const Json east = walk(1, 0, 8);
  ASSERT_TRUE(east.is_array());
  EXPECT_LT(east[0].get<double>(), 3.9 - 0.295);
  EXPECT_GT(east[0].get<double>(), 1.5);
  EXPECT_NEAR(east[1].get<double>(), 0, 0.05);
}

}  // namespace
}  // namespace nh
