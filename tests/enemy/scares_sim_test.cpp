// "Test Scares" played headless: the torch brings the props, then each volume of the corridor
// fires its scare or event at its time.
#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "app/game_scenes.h"
#include "engine/sim/runner.h"

namespace nh {
namespace {

using Json = nlohmann::json;

// A whole scene runs for 40 simulated seconds under a script of timed actions, and its trace is
// compared with a list of expected events. Each `Line` names an event, its object, its time and
// optionally one field with its value. The search goes through the trace once, forwards, so the
// expectations must stand in the order in which the events are recorded, even within one second.
struct Line {
  double t;
  const char* ev;
  const char* obj;
  const char* key;  // null: any line of that event on that object
  Json value;
};

TEST(TestScaresScene, TheCorridorPlaysItsScaresInOrder) {
  SimOptions o;
  o.scene = "Test Scares";
  o.seconds = 40;
  // The player enters the face volume at 3 s, steps out at 4 s and is back at 5 s while the volume
  // is off. The last move returns there at 35 s, after it has come on again.
  const std::string script = R"([
      {"t": 1, "do": "call", "path": "Player", "behaviour": "PICKUP", "operation": "play"},
      {"t": 3, "do": "move", "path": "Player", "position": [0, 0, 4]},
      {"t": 4, "do": "move", "path": "Player", "position": [0, 0, 6]},
      {"t": 5, "do": "move", "path": "Player", "position": [0, 0, 4]},
      {"t": 6, "do": "move", "path": "Player", "position": [0, 0, 8.6]},
      {"t": 10, "do": "move", "path": "Player", "position": [0, 0, 12]},
      {"t": 12, "do": "move", "path": "Player", "position": [0, 0, 15]},
      {"t": 14, "do": "move", "path": "Player", "position": [0, 0, 18.5]},
      {"t": 17, "do": "move", "path": "Player", "position": [0, 0, 22]},
      {"t": 35, "do": "move", "path": "Player", "position": [0, 0, 4]}])";
  std::vector<Json> trace;
  for (const std::string& l : simulate(gameSceneFactory(NH_ASSET_DIR), o, script))
    trace.push_back(Json::parse(l));

  // The times follow from the moves. The face entered at 3 s hides at 3 + 1.5 = 4.5 s and its
  // volume returns at 3 + 30 = 33 s. The book entered at 14 s sounds at 14 + 1.2 = 15.2 s, and the
  // projector entered at 17 s goes dark at 17 + 9 = 26 s.
  const Line expected[] = {
      {1, "active", "Props/Chair Corner", "value", true},
      {1, "active", "Props/Projector", "value", true},
      {3, "active", "Scares/Face", "value", true},
      {3, "sound", "Player", "clip", "scream"},
      {3, "enabled", "Scares/Face Volume", "value", false},
      {4.5, "active", "Scares/Face", "value", false},
      {6, "animator", "Corridor/Side Door", "flag", "close"},
      {6, "sound", "Player", "clip", "door"},
      {6, "destroyed", "Scares/Door Volume", nullptr, {}},
      {7, "active", "Scares/Glimpse", "value", true},
      {7, "sound", "Player", "clip", "laugh"},
      {9, "destroyed", "Scares/Glimpse", nullptr, {}},
      {10, "animator", "Props/Chair Corner/Chair", "flag", "start"},
      {10, "sound", "Player", "clip", "creak"},
      {10, "sound", "Player", "clip", "heartbeat"},
      {12, "active", "Props/Blood/Stain", "value", false},
      {14, "animator", "Props/Book Shelf/Book", "flag", "start"},
      {15.2, "sound", "Player", "clip", "door"},
      {17, "active", "Props/Projector/Screen", "value", true},
      {17, "active", "Props/Projector/Beam", "value", true},
      {26, "active", "Props/Projector/Screen", "value", false},
      {33, "enabled", "Scares/Face Volume", "value", true},
      {35, "active", "Scares/Face", "value", true},
  };
  std::size_t at = 0;  // the lines come in this order
  for (const Line& e : expected) {
    SCOPED_TRACE(std::string(e.ev) + " " + e.obj + " at " + std::to_string(e.t));
    while (at < trace.size()) {
      // The index moves on before the comparison, so a line is used up whether it matches or not,
      // and two expectations cannot share one line.
      const Json& l = trace[at++];
      // `value` with a default lets lines without the field pass by as a mismatch instead of
      // throwing.
      if (l["ev"] == e.ev && l.value("obj", "") == e.obj &&
          (!e.key || l.value(e.key, Json()) == e.value)) {
        // Time plays no part in the match. An event at the wrong moment is still found, fails
        // here, and the search goes on from it.
        EXPECT_NEAR(l["t"].get<double>(), e.t, 1e-6);
        break;
      }
      // Reached only after a line that did not match. If that was the last one, the test stops, as
      // the later expectations have nothing left to search.
      ASSERT_LT(at, trace.size()) << "never happened";
    }
  }
  // Back through the face volume at 5 s, while it was off: no second scream before 35 s.
  int screams = 0;
  // The limit of 34 s leaves out the scream that the return at 35 s is meant to cause.
  for (const Json& l : trace)
    if (l["ev"] == "sound" && l.value("clip", "") == "scream" && l["t"].get<double>() < 34)
      ++screams;
  EXPECT_EQ(screams, 1);
}

}  // namespace
}  // namespace nh
