// "Test Ending" played headless with its walkthroughs, and what `validate` says of an ending
// whose scene lacks a piece.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/game_registry.h"
#include "app/game_scenes.h"
#include "engine/loader/loader.h"
#include "engine/registry.h"
#include "engine/sim/runner.h"
#include "support/sim_trace.h"

namespace nh {
namespace {

using test::first;
using test::Json;

// Each call is a fresh run of the scene, cut off after `seconds`, so that length must reach past
// the last event or search time a test uses. The result is the trace as JSON lines, which `first`
// searches for an event, an object path, a value and, optionally, an earliest time.
std::vector<Json> play(double seconds, const std::string& scriptFile) {
  SimOptions o;
  o.scene = "Test Ending";
  o.seconds = seconds;
  return test::playTrace(o, test::script(scriptFile));
}

TEST(TestEndingScene, TheWalkthroughPlaysTheEntranceTheWayOutAndTheClosing) {
  // The panel comes 31.82 s after the entry, so the player has to reach the end volume by about
  // 21.2 s for it to fall inside these 53 s.
  const auto trace = play(53, "ending_walkthrough.json");
  // 12:00 on a clock started at 11:58: the entrance's camera, the enemy 1 s later.
  const auto entrance = first(trace, "active", "Entrance/Camera", true);
  // `first` gives an empty optional when no line matches, so the test stops here before the value
  // is dereferenced below.
  ASSERT_TRUE(entrance);
  EXPECT_NEAR(*entrance, 2.03, 0.02);
  // Measured from the entrance's own time, so the slack of its start does not carry over and 1 ms
  // is enough.
  EXPECT_NEAR(*first(trace, "active", "Enemy", true) - *entrance, 1, 1e-3);
  EXPECT_NEAR(*first(trace, "active", "Entrance/Camera", false) - *entrance, 6.5, 1e-3);
  // The necklace taken at 10 s: the way out.
  const auto taken = first(trace, "active", "Hall/Table/Necklace", false);
  ASSERT_TRUE(taken);
  EXPECT_NEAR(*taken, 10, 1e-3);
  // Whole optionals are compared: the times must be equal, and a missing event fails because
  // `taken` is known to hold a value.
  EXPECT_EQ(first(trace, "active", "Way Out Camera", true), taken);
  // With no earliest time given, this also fails if the main camera was switched off before the
  // necklace went, for instance during the entrance.
  EXPECT_EQ(first(trace, "active", "Main Camera", false), taken);
  EXPECT_NEAR(*first(trace, "active", "Main Camera", true) - *taken, 5.1, 1e-3);
  EXPECT_NEAR(*first(trace, "active", "Hall/Exit Light", true) - *taken, 5.1, 1e-3);
  // Walking through the open doors into the end volume: the closing cut-scene.
  const auto entry = first(trace, "active", "Canvas/Chapter Card", true);
  ASSERT_TRUE(entry) << "the player reached the end volume";
  EXPECT_EQ(first(trace, "active", "Closing/Door Camera", true), entry);
  EXPECT_EQ(first(trace, "active", "Torch Mount", false), entry);
  // The main camera already went off once, at `taken`, and came back 5.1 s later. Searching from 6
  // s after `taken` skips that first switch, which would otherwise be found at about 10 s.
  EXPECT_EQ(first(trace, "active", "Main Camera", false, *taken + 6), entry);
  EXPECT_NEAR(*first(trace, "active", "Closing/Keeper Camera", true) - *entry, 3, 1e-3);
  EXPECT_NEAR(*first(trace, "active", "Closing/Altar Camera", true) - *entry, 8, 1e-3);
  // Wider than the 1 ms above because this time is the sum of many waits, each counted from the
  // frame that ended the one before.
  EXPECT_NEAR(*first(trace, "active", "Canvas/End Panel", true) - *entry, 31.82, 0.04);
  EXPECT_FALSE(first(trace, "active", "Main Camera", true, *entry)) << "caam stays off";
  // The run timer held at the entry: the card's time label reads the same from then on.
  for (const Json& l : trace)
    if (l["ev"] == "text" && l["obj"] == "Canvas/Chapter Card/Time" && l["t"].get<double>() > *entry)
      ADD_FAILURE() << "the run timer moved on to " << l["value"];
  // The closing gives the controls back as the end panel shows, and they step aside under it
  // in the same frame: the last push walks no one.
  const auto panel = first(trace, "active", "Canvas/End Panel", true);
  ASSERT_TRUE(panel);
  // The search opens 0.1 s before the panel because the controls may return a frame ahead of it,
  // and an earlier return must not be mistaken for this one.
  const auto back = first(trace, "active", "Canvas/Controls", true, *panel - 0.1);
  ASSERT_TRUE(back);
  EXPECT_NEAR(*back, *panel, 0.04);
  EXPECT_EQ(first(trace, "active", "Canvas/Controls", false, *back), back);
  // Walking shows in the trace as the footsteps being enabled; the search covers the two seconds
  // left after 51 s.
  EXPECT_FALSE(first(trace, "enabled", "Player/Footsteps", true, 51));
  // Nobody was caught.
  EXPECT_FALSE(first(trace, "active", "Canvas/Game Over", true));
}

// The cut-scene holds the joystick from 20 s to about 30.1 s. A push at 21 s falls inside that
// span and must do nothing, while one at 31 s falls after it and must walk the player.
TEST(TestEndingScene, TheDollEndingRemovesTheEnemyAndGivesTheControlsBack) {
  // The fifth doll put down at 16 s counts at 19 s; the count has stood at five for 1 s at 20 s.
  const auto trace = play(33, "doll_ending_walkthrough.json");
  const auto t0 = first(trace, "active", "Doll Ending/Seal", false);
  ASSERT_TRUE(t0);
  EXPECT_NEAR(*t0, 20, 0.04);
  EXPECT_EQ(first(trace, "active", "Enemy/Close-up", true), t0);
  EXPECT_EQ(first(trace, "enabled", "Canvas/Controls/Joystick", false), t0);
  // Starting at 20.5 s leaves out the walking done before the ending. If no footsteps follow at
  // all, 99 passes here but fails the check for 31 s below, so the two belong together.
  EXPECT_GT(first(trace, "enabled", "Player/Footsteps", true, 20.5).value_or(99), 30)
      << "no walking at 21 s";
  EXPECT_NEAR(*first(trace, "destroyed", "Enemy") - *t0, 5.1, 1e-3);
  EXPECT_NEAR(*first(trace, "destroyed", "Doll Ending/Door Camera") - *t0, 10.1, 1e-3);
  EXPECT_NEAR(*first(trace, "active", "Main Camera", true, *t0) - *t0, 10.1, 1e-3);
  EXPECT_NEAR(first(trace, "enabled", "Player/Footsteps", true, 20.5).value_or(99), 31, 0.05)
      << "walking again";
}

// `objects` is the inside of the scene's JSON array, without its brackets. `name` goes into the
// temporary file's name, so each case has its own file.
std::string validate(const std::string& name, const std::string& objects) {
  const auto file = std::filesystem::temp_directory_path() / ("nh_chapter_" + name + ".json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before `validateFiles` reads it.
  std::ofstream(file) << R"({"name": "x", "objects": [)" << objects << "]}";
  std::ostringstream out;
  validateFiles({file.string()}, out, gameRegistry(), NH_ASSET_DIR);
  std::filesystem::remove(file);
  return out.str();
}

// Each case names objects that exist but lack one needed component, so the complaint is about the
// component and not about an unknown name.
TEST(EndingValidate, NamesTheObjectAndTheFieldThatLackAPiece) {
  struct Case { const char* name; const char* objects; const char* says; };
  const Case cases[] = {
      {"end_enemy_without_catch",
       R"({"name": "E"}, {"name": "D", "behaviours": [{"behaviour": "end", "neklace": "E", "am": "E",
           "enemy": "E", "door": "E", "door1": "E", "cam": "E", "cam1": "E", "cube": "E"}]})",
       "D: end: 'enemy' (E) has no chase"},
      {"end_music_without_audio",
       R"({"name": "E"}, {"name": "D", "behaviours": [{"behaviour": "end", "am": "E"}]})",
       "D: end: 'am' (E) has no AudioSource"},
      {"doll_ending_without_count",
       R"({"name": "D", "behaviours": [{"behaviour": "end1"}]})",
       "D: end1: its object has no DollCount"},
      {"doll_ending_handle_without_joystick",
       R"({"name": "H"}, {"name": "D", "behaviours": [{"behaviour": "end1", "handle": "H"}]})",
       "'handle' (H) has no Joystick"},
      {"closing_aj2_without_animator",
       R"({"name": "A"}, {"name": "P", "behaviours": [{"behaviour": "endmenu1", "aj2": "A"}]})",
       "P: endmenu1: 'aj2' (A) has no Animator"},
      {"closing_enemy_without_agent",
       R"({"name": "A"}, {"name": "P", "behaviours": [{"behaviour": "endmenu", "enemy": "A"}]})",
       "'enemy' (A) has no NavMeshAgent"},
      {"entrance_timer_without_clock",
       R"({"name": "T"}, {"name": "D", "behaviours": [{"behaviour": "enemystart", "timer": "T"}]})",
       "D: enemystart: 'timer' (T) has no Timers"},
      {"switch_without_endings",
       R"({"name": "D", "behaviours": [{"behaviour": "enem"}]})",
       "D: enem: its object has no end2"},
      {"move_without_front",
       R"({"name": "F", "behaviours": [{"behaviour": "move"}]})",
       "F: move: its object has no front"},
  };
  // Only a substring is asked for, as the output may hold other text around it. A failed case does
  // not stop the loop, and its name tells which one it was.
  for (const Case& c : cases)
    EXPECT_THAT(validate(c.name, c.objects), ::testing::HasSubstr(c.says)) << c.name;
  // The counterpart to the broken scenes: the whole output must equal one ok line, so a single
  // extra message about the real scene fails the test.
  std::ostringstream out;
  validateFiles({std::string(NH_ASSET_DIR) + "/scenes/test_ending.json"}, out, gameRegistry(),
                NH_ASSET_DIR);
  EXPECT_EQ(out.str(), std::string(NH_ASSET_DIR) + "/scenes/test_ending.json: ok\n");
}

}  // namespace
}  // namespace nh
