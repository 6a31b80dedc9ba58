// The sim's player bot in the Two Rooms fixture: it walks the walkable mesh through the
// doorway with the stick and the look field only, gives up where a player could not go,
// aims the look ray, and taps the prompt the ray offers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "app/game_scenes.h"
#include "engine/sim/runner.h"
#include "engine/sim/bot.h"
#include "engine/sim/script.h"

namespace nh {
namespace {

using nlohmann::json;

std::vector<json> run(const std::string& script, double seconds, std::vector<std::string>* raw = nullptr) {
  SimOptions o;
  o.scene = std::string(NH_TEST_DIR) + "/scenes/two_rooms.json";
  o.seconds = seconds;
  std::vector<json> out;
  for (const std::string& l : simulate(gameSceneFactory(NH_ASSET_DIR), o, script)) {
    out.push_back(json::parse(l));
    if (raw) raw->push_back(l);
  }
  return out;
}

std::vector<json> all(const std::vector<json>& lines, const std::string& ev) {
  std::vector<json> out;
  for (const json& l : lines)
    if (l["ev"] == ev) out.push_back(l);
  return out;
}

glm::vec3 vec(const json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

// The position of each dump of `path`.
std::vector<glm::vec3> positions(const std::vector<json>& lines, const std::string& path) {
  std::vector<glm::vec3> out;
  for (const json& l : all(lines, "dump"))
    if (l["obj"] == path) out.push_back(vec(l["position"]));
  return out;
}

TEST(Bot, WalksAroundTheCrateAndTheWallThroughTheDoorway) {
  // From the south room to the north room's west end: the doorway is at the wall's east end.
  std::string script = R"([{"t": 0, "do": "walk_to", "point": [-2, 0, 4]})";
  for (int i = 1; i <= 40; ++i)
    script += R"(, {"t": )" + std::to_string(i * 0.25) + R"(, "do": "dump", "path": "Player"})";
  script += "]";
  const std::vector<json> lines = run(script, 10);
  const std::vector<json> bot = all(lines, "bot");
  ASSERT_EQ(bot.size(), 2u);
  EXPECT_EQ(bot[0]["state"], "started");
  ASSERT_EQ(bot[1]["state"], "arrived") << bot[1].dump();
  const glm::vec3 at = vec(bot[1]["at"]);
  EXPECT_LE(std::hypot(at.x + 2, at.z - 4), kWalkRadius + 1e-4f);
  // A straight walk at the player's 2 m/s over a path of 13.5 m takes 6.75 s.
  EXPECT_LT(bot[1]["seconds"].get<double>(), 8.0);
  // It crossed the wall's line inside the doorway (x from 2 to 3.6), never through the wall.
  const std::vector<glm::vec3> walked = positions(lines, "Player");
  bool crossed = false;
  for (std::size_t i = 1; i < walked.size(); ++i)
    if (walked[i - 1].z < 0 && walked[i].z >= 0) {
      crossed = true;
      EXPECT_GT(walked[i].x, 2.0f);
      EXPECT_LT(walked[i].x, 3.6f);
    }
  EXPECT_TRUE(crossed);
  // It walked on the floor and left the stick centred.
  for (const glm::vec3& p : walked) EXPECT_NEAR(p.y, 0, 0.05);
  EXPECT_LT(glm::length(walked.back() - walked[walked.size() - 8]), 1e-4f);
}

TEST(Bot, ClimbsTheStairsOfTheTestHouseAndComesBackDownThroughItsDoorways) {
  SimOptions o;
  o.scene = "Test House";
  o.seconds = 60;
  std::vector<json> bot;
  for (const std::string& l : simulate(gameSceneFactory(NH_ASSET_DIR), o, R"([
    {"t": 0, "do": "walk_to", "point": [-5, 3.2, 3], "wait": true, "comment": "the bedroom"},
    {"t": 0, "do": "walk_to", "point": [5, 0, 3], "wait": true, "comment": "the store room"}
  ])"))
    if (json line = json::parse(l); line["ev"] == "bot") bot.push_back(line);
  ASSERT_EQ(bot.size(), 4u);
  ASSERT_EQ(bot[1]["state"], "arrived") << bot[1].dump();
  EXPECT_NEAR(bot[1]["at"][1].get<double>(), 3.2, 0.05);
  ASSERT_EQ(bot[3]["state"], "arrived") << bot[3].dump();
  EXPECT_NEAR(bot[3]["at"][1].get<double>(), 0, 0.05);
  // Near the player's own speed of 2 m/s along the way, turns, stairs and doorways included.
  for (int i : {0, 2})
    EXPECT_GT(bot[i]["length"].get<double>() / bot[i + 1]["seconds"].get<double>(), 1.6);
}

TEST(Bot, AWalkWaitsWhileTheGameHoldsThePlayerAndGoesOnThroughTheDoorway) {
  // A scare switches the walking off, a cut-scene hides the controls: for 4 s, longer than a
  // walk may come no nearer, while the player is on the way to the doorway. The walk waits
  // and arrives as late as it was held; the player stood still meanwhile.
  struct Case {
    const char* name;
    const char* hold;
    const char* release;
  };
  const Case cases[] = {
      {"walking switched off", R"({"t": 1, "do": "enabled", "path": "Player", "component": "Movement", "value": false})",
       R"({"t": 5, "do": "enabled", "path": "Player", "component": "Movement", "value": true})"},
      {"the controls hidden", R"({"t": 1, "do": "active", "path": "Canvas/Controls", "value": false})",
       R"({"t": 5, "do": "active", "path": "Canvas/Controls", "value": true})"},
  };
  const double free = all(run(R"([{"t": 0, "do": "walk_to", "point": [-2, 0, 4]}])", 12), "bot")
                          .at(1)["seconds"].get<double>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string script = std::string(R"([{"t": 0, "do": "walk_to", "point": [-2, 0, 4]}, )") +
                         c.hold + ", " + c.release;
    for (double t : {1.5, 4.5}) script += R"(, {"t": )" + std::to_string(t) + R"(, "do": "dump", "path": "Player"})";
    script += "]";
    const std::vector<json> lines = run(script, 16);
    const std::vector<json> bot = all(lines, "bot");
    ASSERT_EQ(bot.size(), 2u);
    ASSERT_EQ(bot[1]["state"], "arrived") << bot[1].dump();
    EXPECT_NEAR(bot[1]["seconds"].get<double>(), free + 4, 0.6);
    const std::vector<glm::vec3> held = positions(lines, "Player");
    ASSERT_EQ(held.size(), 2u);
    EXPECT_LT(glm::length(held[1] - held[0]), 0.01f);
  }
}

TEST(Bot, AWalkToAVolumeArrivesAsThePlayerStepsIntoIt) {
  // The mat's centre is 1 m up: the walk ends once the capsule reaches into the box, before
  // it stands within the radius of the centre's point on the floor.
  std::vector<json> bot =
      all(run(R"([{"t": 0, "do": "walk_to", "path": "Rooms/Mat", "radius": 0.1}])", 12), "bot");
  ASSERT_EQ(bot.size(), 2u);
  ASSERT_EQ(bot[1]["state"], "arrived") << bot[1].dump();
  const glm::vec3 at = vec(bot[1]["at"]);
  const float out = std::max(std::abs(at.x + 3), std::abs(at.z - 2)) - 0.6f;
  EXPECT_GT(out, 0.0f);
  EXPECT_LE(out, 0.3f + 0.05f);
  // What a volume starts may take the view away (a closing cut-scene): standing in it is
  // arriving still.
  bot = all(run(R"([{"t": 0, "do": "move", "path": "Player", "position": [-3, 0, 2]},
                    {"t": 0.5, "do": "active", "path": "Main Camera", "value": false},
                    {"t": 0.5, "do": "walk_to", "path": "Rooms/Mat"}])", 2), "bot");
  ASSERT_EQ(bot.size(), 2u);
  EXPECT_EQ(bot[1]["state"], "arrived") << bot[1].dump();
}

TEST(Bot, GivesUpWhereAPlayerCouldNotGoAndSaysWhy) {
  struct Case {
    const char* name;
    std::string script;
    const char* reason;
  };
  const Case cases[] = {
      {"the closet has no way in", R"([{"t": 0, "do": "walk_to", "point": [2.1, 0, 4]}])",
       "the target cannot be reached: the way ends at"},
      {"something the mesh does not know fills the doorway",
       R"([{"t": 0, "do": "active", "path": "Rooms/Blocker", "value": true},
           {"t": 0, "do": "walk_to", "point": [-2, 0, 4]}])",
       "stuck: no nearer for 3 s"},
      {"too little time", R"([{"t": 0, "do": "walk_to", "point": [-2, 0, 4], "seconds": 2}])",
       "time is up after 2 s"},
      {"held by the game for good",
       R"([{"t": 0.5, "do": "active", "path": "Canvas/Controls", "value": false},
           {"t": 0, "do": "walk_to", "point": [-2, 0, 4], "seconds": 10}])",
       "time is up after 10 s, the game held the player 9.5 s of it"},
      {"a later bot action takes over",
       R"([{"t": 0, "do": "walk_to", "point": [-2, 0, 4]},
           {"t": 1, "do": "look_at", "point": [0, 1, 0]}])",
       "a later bot action took over"},
      {"the target goes",
       R"([{"t": 0, "do": "walk_to", "path": "Rooms/Stand/Key", "radius": 0.1},
           {"t": 0.2, "do": "call", "path": "Player", "behaviour": "PICKUP6", "operation": "pickup"}])",
       "the target is gone"},
      {"a look straight up, past the view's limit",
       R"([{"t": 0, "do": "look_at", "point": [-2, 9, -4]}])", "no view from here points at it"},
      {"a look at the floor at the player's feet: the eye swings past it as the view tilts",
       R"([{"t": 0, "do": "look_at", "point": [-2, 0, -3.2]}])", "no view from here points at it"},
      {"a look with too little time", R"([{"t": 0, "do": "look_at", "point": [2, 1, 4], "seconds": 0.1}])",
       "time is up after 0.1 s, the view points"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<json> bot = all(run(c.script, 12), "bot");
    ASSERT_GE(bot.size(), 2u);
    EXPECT_EQ(bot[1]["state"], "gaveUp");
    EXPECT_NE(bot[1]["reason"].get<std::string>().find(c.reason), std::string::npos)
        << bot[1].dump();
  }
}

TEST(Bot, LookAtAimsTheLookRayAtThePointWithinItsTolerance) {
  // Behind the player and above, low to the side, far ahead, and on the floor 1.8 m ahead,
  // where the eye swings forward and down as the view tilts: each a turn a finger makes in
  // a second.
  const glm::vec3 aims[] = {{1, 2.5, -5.5}, {-3.5, 0.2, -1.5}, {3, 1, 5}, {-2, 0.1, -2.2}};
  for (const glm::vec3& aim : aims) {
    SCOPED_TRACE(aim.x);
    const std::string script = "[{\"t\": 0, \"do\": \"look_at\", \"point\": [" +
                               std::to_string(aim.x) + ", " + std::to_string(aim.y) + ", " +
                               std::to_string(aim.z) +
                               "], \"wait\": true}, {\"t\": 0, \"do\": \"dump\", \"path\": \"Main "
                               "Camera\"}]";
    const std::vector<json> lines = run(script, 5);
    const std::vector<json> bot = all(lines, "bot");
    ASSERT_EQ(bot.size(), 2u);
    ASSERT_EQ(bot[1]["state"], "arrived") << bot[1].dump();
    EXPECT_LT(bot[1]["seconds"].get<double>(), 1.5);
    const json dump = all(lines, "dump").at(0);
    const glm::vec3 rotation = vec(dump["rotation"]) / 57.2957795f;
    const glm::vec3 forward(std::sin(rotation.y) * std::cos(rotation.x), -std::sin(rotation.x),
                            std::cos(rotation.y) * std::cos(rotation.x));
    const glm::vec3 to = glm::normalize(aim - vec(dump["position"]));
    EXPECT_LE(std::acos(std::min(1.0f, glm::dot(forward, to))) * 57.2957795f, kAimTolerance);
  }
}

TEST(Bot, TapPromptTakesWhatTheLookRayOffersAndOnlyThat) {
  const std::vector<json> lines = run(R"([
    {"t": 0, "do": "tap_prompt"},
    {"t": 0, "do": "look_at", "path": "Rooms/Stand/Key", "wait": true},
    {"t": 0, "do": "tap_prompt", "text": "Open the door"},
    {"t": 0, "do": "tap_prompt", "path": "Canvas/Inventory/Key"},
    {"t": 0, "do": "tap_prompt", "text": "key"},
    {"t": 1.5, "do": "tap_prompt", "text": "key", "seconds": 0.5}
  ])", 2.5);
  const std::vector<json> refused = all(lines, "refused");
  ASSERT_EQ(refused.size(), 3u);
  EXPECT_EQ(refused[0]["reason"], "no prompt is offered");
  EXPECT_EQ(refused[1]["reason"], "no prompt says \"Open the door\"; offered: \"Take the key\"");
  EXPECT_EQ(refused[2]["reason"],
            "that prompt is not offered; offered: \"Take the key\"");
  const std::vector<json> clicks = all(lines, "click");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0]["obj"], "Canvas/Prompts/Take Key");
  bool carried = false;
  for (const json& l : all(lines, "active"))
    carried = carried || (l["obj"] == "Canvas/Inventory/Key" && l["value"] == true);
  EXPECT_TRUE(carried);
  // Once the key is taken nothing is offered: a tap that waits gives up when its time is up.
  const std::vector<json> bot = all(lines, "bot");
  ASSERT_FALSE(bot.empty());
  EXPECT_EQ(bot.back()["state"], "gaveUp");
  EXPECT_EQ(bot.back()["reason"], "time is up after 0.5 s: no prompt is offered");
}

TEST(Bot, TheSameScriptPlaysTheSameTraceAndWaitsHoldLaterActions) {
  const std::string script = R"([
    {"t": 0, "do": "look_at", "path": "Rooms/Stand/Key", "wait": true},
    {"t": 0, "do": "tap_prompt", "text": "Take the key"},
    {"t": 0, "do": "walk_to", "point": [-2, 0, 4], "wait": true},
    {"t": 1, "do": "dump", "path": "Player"}
  ])";
  std::vector<std::string> first, second;
  const std::vector<json> lines = run(script, 10, &first);
  run(script, 10, &second);
  EXPECT_EQ(first, second);
  // The dump due at 1 s waited for the walk's arrival, in the frame of it.
  const std::vector<json> bot = all(lines, "bot");
  ASSERT_EQ(bot.back()["state"], "arrived");
  const std::vector<json> dumps = all(lines, "dump");
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0]["f"], bot.back()["f"]);
  EXPECT_GT(dumps[0]["t"].get<double>(), 5);
}

TEST(Bot, BadBotActionsAreRefusedNamingTheAction) {
  const std::pair<const char*, const char*> cases[] = {
      {R"([{"t": 0, "do": "walk_to"}])", "action 1: \"walk_to\" needs \"path\" (an object) or \"point\""},
      {R"([{"t": 0, "do": "walk_to", "path": "A", "point": [0, 0, 0]}])", "not both"},
      {R"([{"t": 0, "do": "walk_to", "point": [0, 0]}])", "\"point\" must be three numbers"},
      {R"([{"t": 0, "do": "walk_to", "path": "A", "radius": 0}])", "\"radius\" must be more than 0"},
      {R"([{"t": 0, "do": "walk_to", "path": "A", "radius": 1000}])", "at most 100 m"},
      {R"([{"t": 0, "do": "walk_to", "path": "A", "seconds": -1}])", "\"seconds\" must lie between"},
      {R"([{"t": 0, "do": "walk_to", "path": "A", "wait": 1}])", "\"wait\" must be true or false"},
      {R"([{"t": 0, "do": "look_at", "path": "A", "radius": 1}])", "\"look_at\" does not take \"radius\""},
      {R"([{"t": 0, "do": "tap_prompt", "text": ""}])", "\"text\" must be a non-empty string"},
      {R"([{"t": 0, "do": "tap_prompt", "text": "a", "path": "B"}])", "\"text\" or \"path\", not both"},
      {R"([{"t": 0, "do": "tap_prompt", "button": "Jump"}])", "\"tap_prompt\" does not take \"button\""},
  };
  for (const auto& [script, message] : cases) {
    try {
      parseScript(script, "script");
      ADD_FAILURE() << "accepted: " << script;
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace nh
