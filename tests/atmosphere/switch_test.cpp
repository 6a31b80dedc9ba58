// The ambient switch played from scene files: holding "off" or "on" reloads "Chapter 1" (a
// stand-in from this folder's index), switching the active "amb" of the scene being left.
#include <gtest/gtest.h>

#include "app/game_scenes.h"
#include "scenarios/scenario.h"

namespace nh::test {
namespace {

TEST(Muscic, OffSwitchesTheActiveAmbOffAndReloadsTheChapter) {
  const Trace trace = runScenario("Switch Room", 2, R"([{"t": 1, "do": "hold", "button": "off"}])");
  EXPECT_EQ(trace.first("active", "amb", "value", false), 1.0);
  EXPECT_EQ(trace.first("load", "", "scene", "Chapter 1"), 1.0);
  EXPECT_EQ(trace.first("scene", "", "scene", "Chapter 1"), 1.0);  // after that frame
  EXPECT_EQ(trace.all("load").size(), 1u);                         // replaced at once
}

TEST(Muscic, OnWithNoActiveAmbOnlyReloads) {
  const Trace trace = runScenario("Switch Room", 2, R"([
    {"t": 0.5, "do": "active", "path": "amb", "value": false},
    {"t": 1, "do": "hold", "button": "on"}])");
  EXPECT_EQ(trace.first("load", "", "scene", "Chapter 1"), 1.0);
  EXPECT_FALSE(trace.first("active", "amb", "value", true));
  EXPECT_EQ(trace.first("scene", "", "scene", "Chapter 1"), 1.0);
}

TEST(Muscic, HeldWhileTheChapterCannotLoadItAsksAgainEachFrame) {
  // The scenes this run may load leave "Chapter 1" out: each request fails, the game stays,
  // and the button held for six frames asks six times.
  SimOptions o;
  o.scene = "Test Storm";
  o.seconds = 2;
  const std::string script = R"([{"t": 0, "do": "scenes", "files": {"Main Menu": ")" +
                             std::string(NH_ASSET_DIR) + R"(/scenes/main_menu.json"}},
    {"t": 1, "do": "hold", "button": "off", "seconds": 0.09}])";
  Trace trace;
  for (const std::string& l : simulate(gameSceneFactory(NH_ASSET_DIR), o, script))
    trace.lines.push_back(nlohmann::json::parse(l));
  EXPECT_EQ(trace.all("load").size(), 6u);
  EXPECT_EQ(trace.all("loadFailed").size(), 6u);
  EXPECT_EQ(trace.all("active", "Outside/amb").size(), 1u);  // off once; then no active "amb" is found
  EXPECT_EQ(trace.all("scene").size(), 1u);
}

}  // namespace
}  // namespace nh::test
