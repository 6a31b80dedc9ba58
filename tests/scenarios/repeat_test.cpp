// Every scene of the game, played twice with the same seed and script, gives the same trace
// byte for byte: nothing in a run may depend on memory addresses, hash order or wall time.
#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "engine/backends.h"
#include "engine/loader/loader.h"
#include "engine/sim/runner.h"

namespace nh::test {
namespace {

TEST(Repeat, EveryGameSceneRepeatsExactly) {
  const auto factory =
      sceneFactory(gameRegistry(), NH_ASSET_DIR, [](Scene& s) { installBackends(s); });
  // Walk ahead and look around, so the player, the physics and whatever watches them move.
  const char* script = R"([
    {"t": 0.5, "do": "joystick", "x": 0.3, "y": 1},
    {"t": 1, "do": "look", "dx": 120, "dy": -20, "seconds": 0.5},
    {"t": 3, "do": "press", "button": "Jump"},
    {"t": 4, "do": "joystick", "x": -1, "y": 0},
    {"t": 6, "do": "joystick", "x": 0, "y": 0}
  ])";
  const auto scenes = SceneLoader(gameRegistry(), NH_ASSET_DIR).index();
  ASSERT_FALSE(scenes.empty());
  for (const auto& [name, file] : scenes) {
    SimOptions o;
    o.scene = name;
    o.seconds = 12;
    o.seed = 7;
    const auto first = simulate(factory, o, script);
    const auto second = simulate(factory, o, script);
    // The title screen stands still until a button is pressed: its trace is its scene line.
    if (name != "Main Menu") {
      EXPECT_GT(first.size(), 1u) << name;
    }
    EXPECT_FALSE(first.empty()) << name;
    EXPECT_EQ(first, second) << name;
  }
}

}  // namespace
}  // namespace nh::test
