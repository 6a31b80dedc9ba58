// The Test Room played through the headless runner: walk to the table, take the torch and
// the battery, switch the torch on, open the key drawer, take the key, open the locked door.
#include <gtest/gtest.h>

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
  o.scene = "Test Room";
  o.seconds = seconds;
  return {test::playTrace(o, script)};
}


TEST(TestRoom, TheRoadFromTheTorchToTheOpenDoor) {
  const Trace t =
      play(readFile(std::string(NH_TEST_DIR) + "/scripts/test_room_walkthrough.json"), 12);
  EXPECT_EQ(t.count("refused"), 0) << "every tap reached a visible button";

  // Walking there plays the footsteps.
  ASSERT_TRUE(t.first("enabled", "Player/Footsteps", 0, "value", true));

  // The look ray offers the torch; taking it swaps the world torch for the carried one.
  const auto offered = t.first("active", "Canvas/Prompts/Take Torch", 0, "value", true);
  ASSERT_TRUE(offered);
  EXPECT_LT(*offered, 1.8);
  EXPECT_EQ(t.first("destroyed", "Room/Table/Torch"), 1.8);
  EXPECT_EQ(t.first("active", "Torch Mount/Held Torch", 0, "value", true), 1.8);
  EXPECT_EQ(t.first("active", "Canvas/Torch Switch", 0, "value", true), 1.8);
  // From the next frame the torch's prompt is hidden.
  const auto hidden = t.first("active", "Canvas/Prompts/Take Torch", 1.8, "value", false);
  ASSERT_TRUE(hidden);
  EXPECT_NEAR(*hidden, 1.8 + 1.0 / 60, 1e-6);

  // With the battery carried, the switch lights the rig with its click.
  EXPECT_EQ(t.first("active", "Canvas/Inventory/Battery", 0, "value", true), 2.8);
  EXPECT_EQ(t.first("active", "Torch Mount/Held Torch/Lights", 0, "value", true), 3.0);
  EXPECT_EQ(t.first("sound", "Torch Mount", 0, "clip", "click"), 3.0);
  EXPECT_FALSE(t.first("active", "Canvas/Messages/Need Battery"));

  // The key drawer opens, the key shows 0.5 s later, and taking it closes the drawer.
  EXPECT_EQ(t.first("animator", "Room/Desk/Key Drawer", 0, "flag", "open"), 6.8);
  const auto keyShown = t.first("active", "Room/Desk/Key Drawer/Key", 0, "value", true);
  ASSERT_TRUE(keyShown);
  EXPECT_NEAR(*keyShown, 7.3, 1.0 / 60 + 1e-6);
  EXPECT_EQ(t.first("destroyed", "Room/Desk/Key Drawer/Key"), 8.3);
  EXPECT_EQ(t.first("active", "Canvas/Inventory/Key", 0, "value", true), 8.3);
  EXPECT_TRUE(t.first("animator", "Room/Desk/Key Drawer", 8.3, "flag", "close"));

  // With the key carried the locked door swings open.
  EXPECT_EQ(t.first("animator", "Room/Locked Door", 0, "flag", "open"), 11.0);
  EXPECT_FALSE(t.first("active", "Canvas/Messages/Locked"));
}

TEST(TestRoom, TheDeskDrawersFromTheBottomUp) {
  const Trace t = play(readFile(std::string(NH_TEST_DIR) + "/scripts/test_room_desk.json"), 8);
  EXPECT_EQ(t.count("refused"), 0);
  struct Drawer { const char* drawer; const char* item; double tap; double taken; };
  const Drawer drawers[] = {
      {"Room/Desk/Bangle Drawer", "Room/Desk/Bangle Drawer/Bangle", 1.0, 2.0},
      {"Room/Desk/Match Drawer", "Room/Desk/Match Drawer/Matchbox", 3.0, 4.0},
      {"Room/Desk/Note Drawer", "Room/Desk/Note Drawer/Note", 5.0, 6.0},
  };
  for (const Drawer& d : drawers) {
    SCOPED_TRACE(d.drawer);
    EXPECT_EQ(t.first("animator", d.drawer, 0, "flag", "open"), d.tap);
    const auto shown = t.first("active", d.item, 0, "value", true);
    ASSERT_TRUE(shown);
    EXPECT_NEAR(*shown, d.tap + 0.2, 1.0 / 60 + 1e-6);
    EXPECT_EQ(t.first("destroyed", d.item), d.taken);
    // Closed from the frame after the item is gone.
    const auto closed = t.first("animator", d.drawer, 0, "flag", "close");
    ASSERT_TRUE(closed);
    EXPECT_NEAR(*closed, d.taken + 1.0 / 60, 1e-6);
  }
  EXPECT_EQ(t.first("active", "Canvas/Inventory/Bangle", 0, "value", true), 2.0);
  EXPECT_EQ(t.first("active", "Canvas/Inventory/Matches", 0, "value", true), 4.0);
  // The note is read full screen, the controls out of the way, until Back.
  EXPECT_EQ(t.first("active", "Views/Note View", 0, "value", true), 6.0);
  EXPECT_EQ(t.first("active", "Views/Note Back", 0, "value", true), 6.0);
  EXPECT_TRUE(t.first("active", "Canvas/Controls", 6.0, "value", false));
  EXPECT_EQ(t.first("active", "Views/Note View", 6.0, "value", false), 7.0);
  EXPECT_EQ(t.first("active", "Views/Note Back", 6.0, "value", false), 7.0);
  EXPECT_TRUE(t.first("active", "Canvas/Controls", 7.0, "value", true));
}

TEST(TestRoom, TheBookRevealsTheSecondDoor) {
  const Trace t = play(readFile(std::string(NH_TEST_DIR) + "/scripts/test_room_book.json"), 9);
  EXPECT_EQ(t.count("refused"), 0);
  const double tap = 1.2, frame = 1.0 / 60;
  EXPECT_EQ(t.first("animator", "Room/Shelf/Book Switch/Book", 0, "flag", "book"), tap);
  EXPECT_EQ(t.first("active", "Room/Door 2", 0, "value", true), tap);
  EXPECT_EQ(t.first("active", "Room/Hidden Wall", 0, "value", false), tap);
  // The cut-away view from 1.6 s to 5 s, the door swinging at 2 s.
  const auto cutIn = t.first("active", "Room/Shelf/Book Switch/Cutaway Camera", 0, "value", true);
  const auto cutOut = t.first("active", "Room/Shelf/Book Switch/Cutaway Camera", 0, "value", false);
  const auto swing = t.first("animator", "Room/Door 2", 0, "flag", "open");
  ASSERT_TRUE(cutIn && cutOut && swing);
  EXPECT_NEAR(*cutIn, tap + 1.6, frame + 1e-6);
  EXPECT_NEAR(*swing, tap + 2, frame + 1e-6);
  EXPECT_NEAR(*cutOut, tap + 5, frame + 1e-6);
  // The stick held from 2 s to 5.9 s walks nothing: the joystick is off until 5 s after the tap.
  // The first steps are those of the walk to the door at 7 s.
  EXPECT_EQ(t.first("enabled", "Player/Footsteps", 0, "value", true), 7.0);
  // The second door's own prompt opens it for good.
  EXPECT_EQ(t.first("click", "Canvas/Prompts/Open Door 2"), 8.0);
  EXPECT_EQ(t.first("enabled", "Room/Door 2", 8.0, "component", "CapsuleCollider"), 8.0);
}

TEST(TestRoom, TheTorchWithoutItsBatteryOnlyShowsTheMessage) {
  const std::string script = R"([
    {"t": 0.2, "do": "joystick", "x": 0, "y": 1},
    {"t": 0.8, "do": "joystick", "x": 0, "y": 0},
    {"t": 1.0, "do": "look", "dx": -50, "dy": -155, "seconds": 0.3},
    {"t": 1.8, "do": "tap", "path": "Canvas/Prompts/Take Torch"},
    {"t": 2.0, "do": "tap", "path": "Canvas/Torch Switch"},
    {"t": 2.5, "do": "tap", "path": "Canvas/Torch Switch"}
  ])";
  const Trace t = play(script, 4);
  EXPECT_EQ(t.first("active", "Canvas/Messages/Need Battery", 0, "value", true), 2.0);
  const auto gone = t.first("active", "Canvas/Messages/Need Battery", 2.0, "value", false);
  ASSERT_TRUE(gone);
  EXPECT_NEAR(*gone, 3.0, 1.0 / 60 + 1e-6);
  EXPECT_FALSE(t.first("active", "Torch Mount/Held Torch/Lights"));
}

// A new player's first minutes, played by the sim's bot with a player's own means only: it
// walks, looks and taps what it sees, and the room is open within two minutes.
TEST(TestRoom, ANewPlayerTakesTheTorchAndOpensTheLockedDoorWithinTwoMinutes) {
  const std::string script = readFile(std::string(NH_TEST_DIR) + "/scripts/new_player.json");
  for (const auto& action : nlohmann::json::parse(script)) {
    const std::string what = action["do"];
    EXPECT_TRUE(what == "walk_to" || what == "look_at" || what == "tap_prompt" || what == "tap")
        << what << ": only what a finger does";
  }
  const double limit = 120;
  const Trace t = play(script, limit);
  EXPECT_EQ(t.count("refused"), 0);
  for (const auto& l : t.lines)
    if (l["ev"] == "bot") {
      EXPECT_NE(l["state"], "gaveUp") << l.dump();
    }
  const auto torch = t.first("active", "Torch Mount/Held Torch", 0, "value", true);
  const auto lit = t.first("active", "Torch Mount/Held Torch/Lights", 0, "value", true);
  const auto key = t.first("active", "Canvas/Inventory/Key", 0, "value", true);
  const auto open = t.first("animator", "Room/Locked Door", 0, "flag", "open");
  ASSERT_TRUE(torch && lit && key && open);
  EXPECT_LE(*torch, *lit);
  EXPECT_LT(*key, *open);
  EXPECT_LT(*open, limit);
  EXPECT_FALSE(t.first("active", "Canvas/Messages/Locked"));
}

}  // namespace
}  // namespace nh
