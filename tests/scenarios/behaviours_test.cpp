// The chapter opening, the clocks and the flickering lights, played from scene files through
// the headless runner: each case is a scene, a script and the times at which changes must
// first show in the trace.
#include <gtest/gtest.h>

#include "scenario.h"

namespace nh::test {
namespace {

// One step of the run at 60 frames a second. It is also the tolerance of the time checks, since a
// change can first show on the frame after its exact moment.
constexpr double kFrame = 1.0 / 60.0;

// One claim about a trace: the first line at or after `from` that matches event, object and value
// must carry the time `at`. Claims are looked up separately, so their order in a list means
// nothing.
struct Expect {
  std::string ev, obj;
  const char* key;  // null: any line of this event and object
  nlohmann::json value;
  double at;  // kNever: no such line at or after `from`
  // Set it to skip earlier matches. The glass first shows at 4 s, so finding its return after
  // being hidden at 10 s needs a search from 10.
  double from = 0;
};

// `seconds` must reach past the latest expected time. For a kNever claim it also bounds what is
// shown: nothing happened up to the end of this run.
struct Case {
  const char* name;
  const char* scene;
  double seconds;
  const char* script;
  std::vector<Expect> expect;
};

// Covers showing only; a case that expects an object to be hidden spells out the Expect with
// false.
Expect active(const char* obj, double at, double from = 0) {
  return {"active", obj, "value", true, at, from};
}
Expect switched(const char* obj, bool on, double at, double from = 0) {
  return {"enabled", obj, "value", on, at, from};
}
Expect text(const char* obj, const char* reading, double at, double from = 0) {
  return {"text", obj, "value", reading, at, from};
}

// Times are unscaled seconds, so a pause moves them: with time stopped from 5 s to 65 s, the cat
// goes from 6 to 66, the Director from 18 to 78 and the Player from 9.5 to 69.5, while the glass
// at 4 s is already out.
const Case kCases[] = {
    {"the opening reveals the room, the controls and the player's walk on time",
     "Opening",
     19,
     "[]",
     {active("Room/glass", 4), active("Room/cat", 6), active("Room/tv", 11),
      active("Room/video", 11), active("Room/touch", 17), active("Room/amb", 17),
      active("Room/canvas", 17), active("Room/canvas1", 17), active("Room/image", 17),
      active("Room/image1", 17), switched("Room/video", false, 17), switched("Director", false, 18),
      active("Camera", 9.5), switched("Player", true, 9.5), active("Hud/Jump", 10),
      active("Hud/Stick", 10), active("Hud/Look", 10), active("Hud/Hint", 10),
      active("Hud/Ambience", 10)}},
    {"glass hidden inside its repeat window is shown again at once",
     "Opening",
     11,
     R"([{"t": 10, "do": "active", "path": "Room/glass", "value": false}])",
     {{"active", "Room/glass", "value", false, 10}, active("Room/glass", 10, 10)}},
    {"glass hidden after its repeat window stays hidden",
     "Opening",
     30,
     R"([{"t": 23, "do": "active", "path": "Room/glass", "value": false}])",
     {{"active", "Room/glass", "value", false, 23}, active("Room/glass", kNever, 23)}},
    {"the last copies of the opening still act until about 35 s",
     "Opening",
     37,
     R"([{"t": 34.5, "do": "active", "path": "Room/touch", "value": false},
         {"t": 35.5, "do": "active", "path": "Room/touch", "value": false}])",
     {active("Room/touch", 34.5, 34.5), active("Room/touch", kNever, 35.5)}},
    {"a pause from 5 s to 65 s holds every later step back by 60 s",
     "Opening",
     80,
     R"([{"t": 5, "do": "timeScale", "value": 0}, {"t": 65, "do": "timeScale", "value": 1}])",
     {active("Room/glass", 4), active("Room/cat", 66), switched("Director", false, 78),
      switched("Player", true, 69.5)}},
    {"clocks print their minute, never a 60th second, wrap from 12:59 to 01:00, and run at their speed",
     "Clocks",
     6,
     "[]",
     {text("Minute", "01:00", 0), text("Wrap", "12:59", 0), text("Wrap", "01:00", 0.2, 0.1),
      text("Fast", "00:10", 4.75), text("Labels/Hours", "01:01", 0)}},
    {"the run timer holds its reading once it reaches the end volume",
     "Clocks",
     7,
     R"([{"t": 5.3, "do": "move", "path": "Runner", "position": [10, 0, 0]}])",
     {text("Labels/Time", "02:05", 4.5), text("Labels/Score", "02:05", 4.5),
      text("Labels/Time", "02:06", kNever)}},
    {"without the end volume the run timer goes on",
     "Clocks",
     7,
     "[]",
     {text("Labels/Time", "02:06", 5.5), text("Labels/Score", "02:06", 5.5)}},
    {"at time scale 0 the clocks stand still",
     "Clocks",
     3,
     R"([{"t": 0, "do": "timeScale", "value": 0}])",
     {text("Fast", "00:00", 0),
      {"text", "Fast", nullptr, nullptr, kNever, kFrame / 2},
      {"text", "Labels/Time", nullptr, nullptr, kNever, kFrame / 2}}},
    {"flickering lights: the flag at 2 s, the lights off at 4 s",
     "Lights",
     5,
     "[]",
     {{"animator", "Lamp", "value", true, 2},
      switched("Lamp", false, 4),
      switched("Bulb", false, 4)}},
    {"flickering lights at time scale 0 change nothing",
     "Lights",
     6,
     R"([{"t": 0, "do": "timeScale", "value": 0}])",
     {{"animator", "Lamp", nullptr, nullptr, kNever},
      {"enabled", "Lamp", nullptr, nullptr, kNever},
      {"enabled", "Bulb", nullptr, nullptr, kNever}}},
};

TEST(Scenarios, BehavioursActOnTheirTimelines) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Every case gets a run of its own, so a script cannot disturb the cases after it.
    const Trace trace = runScenario(c.scene, c.seconds, c.script);
    for (const Expect& e : c.expect) {
      const auto t = trace.first(e.ev, e.obj, e.key, e.value, e.from);
      const std::string what = e.ev + " " + e.obj + " " + (e.key ? e.value.dump() : "(any)");
      if (e.at == kNever) {
        // The message is built only when the check fails, which is when `t` holds a time, so
        // reading `*t` here never touches an empty result.
        EXPECT_FALSE(t) << what << " at " << *t;
      } else {
        // Has to be an ASSERT, as the next line reads `*t`. It leaves the whole test, so the cases
        // after a missing line are not played.
        ASSERT_TRUE(t) << what << " never happened";
        EXPECT_NEAR(*t, e.at, kFrame + 1e-6) << what;
      }
    }
  }
}

// The player's walk is handed over at 9.5 s, but the stick only reaches the game once the
// joystick control is shown at 10 s; the jump button shows its cue for 0.8 s.
TEST(Scenarios, TheJoystickWalksThePlayerOnlyOnceTheOpeningHandsItOver) {
  // The stick is pushed at 1 s and never released, so the player starts to walk without any new
  // input as soon as the game lets the stick through.
  const Trace trace = runScenario("Opening", 13, R"([
    {"t": 1, "do": "joystick", "x": 0, "y": 1},
    {"t": 9.4, "do": "dump", "path": "Player"},
    {"t": 9.9, "do": "dump", "path": "Player"},
    {"t": 11, "do": "dump", "path": "Player"},
    {"t": 12, "do": "dump", "path": "Player"},
    {"t": 12, "do": "press", "button": "Jump"}
  ])");
  const auto dumps = trace.all("dump", "Player");
  ASSERT_EQ(dumps.size(), 4u);
  // Reads the world z of a dump by its place in the script: 9.4, 9.9, 11 and 12 s.
  auto z = [&](int i) { return dumps[i]["position"][2].get<double>(); };
  EXPECT_EQ(z(0), 0.0);
  EXPECT_EQ(z(1), 0.0);
  EXPECT_GT(z(2), 0.0);
  // The last two dumps lie one second apart, well after the start, so 2 units a second must give 2
  // units.
  EXPECT_NEAR(z(3) - z(2), 2.0, 0.05);  // moveSpeed 2, straight ahead
  // The indices follow the order of the player's components in the dump; a component put in ahead
  // of these shifts them. At 9.9 s Movement is already on while z is still 0, so it is the stick
  // that holds the player back.
  EXPECT_EQ(dumps[1]["components"][2]["type"], "up");
  EXPECT_EQ(dumps[1]["components"][3]["enabled"], true);  // Movement
  const auto steps = trace.first("enabled", "Steps", "value", true);
  ASSERT_TRUE(steps);
  EXPECT_NEAR(*steps, 10, kFrame + 1e-6);
  const auto cue = trace.first("active", "JumpCue", "value", true);
  const auto gone = trace.first("active", "JumpCue", "value", false);
  ASSERT_TRUE(cue && gone);
  // Tighter than a frame: 12 s is exactly frame 720, and the cue must show in the very frame of
  // the press.
  EXPECT_NEAR(*cue, 12, 1e-6);
  EXPECT_NEAR(*gone - *cue, 0.8, kFrame + 1e-6);
}

}  // namespace
}  // namespace nh::test
