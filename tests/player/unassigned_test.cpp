// A scene that leaves references out runs: each step that needs one ends, nothing crashes,
// and validate names every reference left out.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "app/game_scenes.h"
#include "engine/sim/runner.h"

namespace nh {
namespace {

const std::string kScene = std::string(NH_TEST_DIR) + "/scenes/unassigned.json";

TEST(Unassigned, ValidateWarnsAboutEveryReferenceLeftOut) {
  std::ostringstream out;
  EXPECT_EQ(validateFiles({kScene}, out, gameRegistry()), 0) << out.str();  // warnings, not errors
  const std::string report = out.str();
  for (const char* missing : {"Movement 'sound'", "Movement 'button'", "CameraScript 'touch'",
                              "Lamp_KIT 'text'", "Lamp_KIT 'Lights'"})
    EXPECT_NE(report.find(missing), std::string::npos) << missing << "\n" << report;
}

TEST(Unassigned, ThePlayerStillWalksAndTheRestEndsQuietly) {
  SimOptions o;
  o.scene = kScene;
  o.seconds = 3;
  const std::string script = R"([
    {"t": 0.5, "do": "joystick", "x": 0, "y": 1},
    {"t": 1.0, "do": "press", "button": "Jump"},
    {"t": 1.5, "do": "call", "path": "Player", "behaviour": "Lamp_KIT", "operation": "torchOn"},
    {"t": 2.5, "do": "dump", "path": "Player"}
  ])";
  std::vector<nlohmann::json> dumps;
  for (const std::string& l : simulate(gameSceneFactory(NH_ASSET_DIR), o, script)) {
    auto j = nlohmann::json::parse(l);
    if (j["ev"] == "dump") dumps.push_back(j);
  }
  ASSERT_EQ(dumps.size(), 1u);
  // Walking happens before the footstep step that ends each frame event.
  EXPECT_GT(dumps[0]["position"][2].get<double>(), 2.0);
}

}  // namespace
}  // namespace nh
