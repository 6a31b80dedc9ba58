// The Test Items room played through the headless runner with its two walkthroughs, and its clue
// checked against the chest's code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/sim_trace.h"

namespace nh {
namespace {

using Trace = test::SimTrace;
using test::readFile;



Trace play(const std::string& script, double seconds) {
  SimOptions o;
  o.scene = "Test Items";
  o.seconds = seconds;
  return {test::playTrace(o, test::script(script))};
}

TEST(TestItems, TheMapThePhotosAndTheChest) {
  const Trace t = play("items_walkthrough.json", 28);
  EXPECT_EQ(t.count("refused"), 0) << "every tap reached a visible button";
  // The map: 3 s of view, then the map button (hidden while the view is open again).
  EXPECT_EQ(t.first("active", "Views/Map View", 0, "value", true), 1.8);
  EXPECT_NEAR(*t.first("active", "Views/Map View", 1.8, "value", false), 4.8, 1e-6);
  // The stick and its buttons step aside while the map is looked at.
  EXPECT_NEAR(*t.first("active", "Canvas/Controls", 0, "value", false), 1.8, 1e-6);
  EXPECT_NEAR(*t.first("active", "Canvas/Controls", 1.8, "value", true), 4.8, 1e-6);
  // Shown from the frame after the map is gone, but hidden again in that frame while the view
  // is open: it stays up from the frame the view closes.
  const auto mapButton = t.first("active", "Canvas/Map Button", 4.8, "value", true);
  ASSERT_TRUE(mapButton);
  EXPECT_LT(*mapButton, 4.85);
  EXPECT_EQ(t.first("active", "Canvas/Map Button", 5.5, "value", false), 5.5);
  EXPECT_EQ(t.first("active", "Views/Map View", 6.5, "value", false), 6.5) << "its back button";
  // The shelf: one photo for 4 s, the other until its back button.
  EXPECT_NEAR(*t.first("active", "Views/Photo House", 9, "value", false), 13.0, 1e-6);
  EXPECT_EQ(t.first("active", "Views/Photo Family", 0, "value", false), 15.0);
  // The chest: the lock's message for 3 s; a wrong attempt shown for one frame; two digits kept
  // across the back button; the right third digit opens the chest and clears the display.
  EXPECT_EQ(t.first("active", "Canvas/Messages/Locked", 0, "value", true), 19.5);
  EXPECT_NEAR(*t.first("active", "Canvas/Messages/Locked", 19.5, "value", false), 22.5, 1e-6);
  EXPECT_EQ(t.first("text", "Views/Keypad/Display", 0, "value", "123"), 21.1);
  EXPECT_NEAR(*t.first("text", "Views/Keypad/Display", 21.1, "value", ""), 21.1 + 1.0 / 60, 1e-6);
  EXPECT_NEAR(*t.first("text", "Views/Keypad/Display", 21.2, "value", ""), 23.0 + 1.0 / 60, 1e-6)
      << "the two digits kept across the back button";
  EXPECT_EQ(t.first("text", "Views/Keypad/Display", 0, "value", "472"), 23.0);
  EXPECT_EQ(t.first("enabled", "Room/Chest", 0, "component", "AnimationPlayer"), 23.0);
  EXPECT_EQ(t.count("enabled", "Room/Chest"), 1);
  EXPECT_EQ(t.first("destroyed", "Room/Chest/Hasp"), 23.0);
  EXPECT_EQ(t.first("active", "Room/Chest/Bangle", 0, "value", true), 23.0);
  EXPECT_EQ(t.first("active", "Canvas/Inventory/Bangle", 0, "value", true), 25.0);
  EXPECT_EQ(t.first("active", "Views/Photo Girl Back", 0, "value", true), 26.2);
  EXPECT_EQ(t.first("active", "Views/Photo Girl", 26.3, "value", false), 27.5);
}

// The house photo's view closes by itself after 4 s, or sooner by its back button (MapBack3),
// which shows and hides with it: the walkthrough up to the look at the photo, then a tap on Back.
TEST(TestItems, TheHousePhotoClosesSoonerByItsBackButton) {
  nlohmann::json script = nlohmann::json::array();
  for (const auto& step : nlohmann::json::parse(test::script("items_walkthrough.json")))
    if (step["t"].get<double>() <= 9.0) script.push_back(step);
  script.push_back({{"t", 10.5}, {"do", "tap"}, {"path", "Views/Photo House/Back"}});
  SimOptions o;
  o.scene = "Test Items";
  o.seconds = 15;
  const Trace t{test::playTrace(o, script.dump())};
  EXPECT_EQ(t.count("refused"), 0) << "the back button was there to tap";
  EXPECT_EQ(t.first("active", "Views/Photo House", 0, "value", true), 9.0);
  EXPECT_EQ(t.first("active", "Views/Photo House", 9.0, "value", false), 10.5);
  EXPECT_EQ(t.first("active", "Views/Photo House/Back", 9.0, "value", false), 10.5);
  EXPECT_FALSE(t.first("active", "Views/Photo House", 10.6, "value", true)) << "the 4 s end changes nothing";
}

TEST(TestItems, TwoFiresTheDropAndTheNewWood) {
  const Trace t = play("items_fire.json", 613);
  EXPECT_EQ(t.count("refused"), 0);
  EXPECT_EQ(t.first("active", "Canvas/Light Fire 2", 0, "value", true), 5.0) << "its volume";
  EXPECT_EQ(t.first("active", "Room/Hearth 2/Flames", 0, "value", true), 6.0);
  EXPECT_EQ(t.first("active", "Canvas/Drop Necklace", 0, "value", true), 6.0);
  EXPECT_EQ(t.first("destroyed", "Room/Hearth 2/Falling Bangle"), 12.0);
  EXPECT_EQ(t.first("destroyed", "Room/Hearth 2/Falling Necklace"), 13.0);
  EXPECT_EQ(t.first("active", "Room/Shadow", 0, "value", false), 14.0);
  // 600 s after lighting: the fire dies and new wood is placed, in the same frame.
  const auto out = t.first("active", "Room/Hearth 2/Flames", 6.1, "value", false);
  ASSERT_TRUE(out);
  EXPECT_NEAR(*out, 606.0, 1e-6);
  EXPECT_EQ(t.first("active", "Room/Wood Pile", 7, "value", true), *out);
  EXPECT_EQ(t.first("active", "Room/Hearth/Flames", 0, "value", true), 611.0);
}

// The note on the wall shows the very digits the chest's keypad waits for.
TEST(TestItems, TheClueShowsTheChestsCode) {
  const auto scene = nlohmann::json::parse(
      readFile(std::string(NH_ASSET_DIR) + "/scenes/test_items.json"));
  std::string code, clue;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
    for (const auto& b : o.value("behaviours", nlohmann::json::array()))
      if (b["behaviour"] == "CodePanel") code = b.value("code", "472");
    if (o.value("name", "") == "Paper")
      for (const auto& c : o["components"]) clue = c.value("texture", "");
    for (const auto& c : o.value("children", nlohmann::json::array())) walk(c);
  };
  for (const auto& o : scene["objects"]) walk(o);
  ASSERT_EQ(code.size(), 3u);
  EXPECT_EQ(clue, "images/items/clue_" + code + ".jpg");
  EXPECT_TRUE(std::filesystem::exists(std::string(NH_ASSET_DIR) + "/" + clue));
}

}  // namespace
}  // namespace nh
