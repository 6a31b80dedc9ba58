// What a designer drives and sees in `sim` beyond objects: components and behaviours switched
// by a script, comments on actions, the scenes a scenario's loads use, and the runtime state
// a dump shows (material colours, an agent's walk, a body's velocity, animator flags, sounds
// playing on awake).
#include <gtest/gtest.h>

#include "engine/animation/animation_settings.h"
#include "engine/backends.h"
#include "engine/loader/loader.h"
#include "platform/components.h"
#include "platform/navigation.h"
#include "platform/scene.h"
#include "scenario.h"

namespace nh::test {
namespace {

// Gives the stage's agent its destination and asks for scene loads, as a game's behaviours do.
class Stagehand final : public Behaviour {
  NH_BEHAVIOUR(Stagehand)
 public:
  Ref<NavMeshAgent> agent;
  Ref<MeshRenderer> glow;
  glm::vec3 target{0.0f};
  int frames = 0;
  void fields(FieldVisitor& v) override {
    // The tests read frames back through a dump, under the component's "fields", so registering it
    // here is what makes it visible to them.
    v.optional("agent", agent).optional("glow", glow)("target", target).state("frames", frames);
  }
  void operations(Operations& o) override {
    // These names are what a script's "call" action gives as "operation". Its "arg" becomes the
    // parameter: a string for load, a number for dim, and walk goes without.
    o("walk", &Stagehand::walk, this)("load", &Stagehand::load, this)("dim", &Stagehand::dim, this);
  }
  // Serves as the tests' clock: at 60 frames a second it reads 30 when half a second has run, and
  // it stands still while the behaviour is disabled.
  void onFrame() override { ++frames; }
  // Needs agent to be bound by the scene. The destination is the target field, so a script chooses
  // when the walk starts but not where it leads.
  void walk() { agent->setDestination(target); }
  void load(std::string name) { scene().loadScene(std::move(name)); }
  // Sets the glow's strength as the torch does.
  void dim(float alpha) { glow->setColor("_TintColor", {1, 0.5f, 0.25f, alpha}); }
};

// Used in two ways: as the folder of stage.json, and as the script folder for tests whose "scenes"
// action gives bare file names such as hall.json.
const std::string kStage = std::string(NH_TEST_DIR) + "/scenes/stage";

// Built once, on the first call, and kept for the whole program, so the returned reference stays
// valid for every factory made from it. Stagehand is added beside the runtime components so that
// the stage's scene file can use it.
const Registry& stageRegistry() {
  static const Registry registry = [] {
    Registry r;
    registerAnimationSettings();
    registerRuntimeComponents(r);
    r.add<Stagehand>();
    return r;
  }();
  return registry;
}

// Runs the stage under a script and collects each trace line as parsed JSON. It goes through
// parseScript and runSim rather than runScenario because it needs its own registry and a folder
// set on the parsed script.
Trace stage(const std::string& script, double seconds = 1, const std::string& folder = "",
            bool intensity = false) {
  SimOptions o;
  o.intensity = intensity;
  o.scene = kStage + "/stage.json";
  o.seconds = seconds;
  const auto factory = sceneFactory(stageRegistry(), "", [](Scene& s) { installBackends(s); });
  Script parsed = parseScript(script, "script");
  parsed.folder = folder;
  Trace t;
  const SimResult r = runSim(factory, o, parsed, [&](const std::string& l) {
    t.lines.push_back(nlohmann::json::parse(l));
  });
  // Not fatal, so the caller still gets the trace to check. The test that asks for an unknown
  // scene passes through here too, so a load that fails in mid-run must leave loadError empty.
  EXPECT_EQ(r.loadError, "");
  return t;
}

// The first dump's component of this type.
nlohmann::json component(const Trace& t, const std::string& obj, const std::string& type) {
  // Returns a copy, since the dumps are a temporary list. When nothing matches the result is null,
  // and a caller that looks up a member in it and compares fails its test.
  for (const auto& d : t.all("dump", obj))
    for (const auto& c : d["components"])
      if (c["type"] == type) return c;
  return nullptr;
}

TEST(Stage, ComponentsAndBehavioursAreSwitchedByAScriptAsByCode) {
  const Trace t = stage(R"([
    {"t": 0.5, "do": "enabled", "path": "Lamp", "component": "Light", "value": false,
     "comment": "the light goes out"},
    {"t": 0.5, "do": "enabled", "path": "Hands", "component": "Stagehand", "value": false},
    {"t": 0.6, "do": "enabled", "path": "Lamp", "component": "Light", "value": false},
    {"t": 0.7, "do": "enabled", "path": "Lamp", "component": "Camera", "value": true},
    {"t": 0.8, "do": "enabled", "path": "Nobody", "component": "Light", "value": true},
    {"t": 0.9, "do": "enabled", "path": "Lamp", "component": "Light", "value": true},
    {"t": 1, "do": "dump", "path": "Hands"}
  ])");
  const auto switches = t.all("enabled");
  ASSERT_EQ(switches.size(), 3u);  // switching to what it already is writes nothing
  EXPECT_EQ(switches[0]["obj"], "Lamp");
  EXPECT_EQ(switches[0]["component"], "Light");
  EXPECT_EQ(switches[0]["value"], false);
  EXPECT_EQ(switches[0]["t"], 0.5);
  EXPECT_EQ(switches[1]["component"], "Stagehand");
  EXPECT_EQ(switches[2]["value"], true);
  // Compared exactly, so the trace has to write a time that parses to the same double as the
  // literal 0.9.
  EXPECT_EQ(switches[2]["t"], 0.9);
  const auto refused = t.all("refused");
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0]["reason"], "no Camera there");
  EXPECT_EQ(refused[1]["reason"], "no such object");
  // A disabled behaviour's frame events stop: frames 0 to 29 ran before it was switched off.
  const auto hands = component(t, "Hands", "Stagehand");
  EXPECT_EQ(hands["enabled"], false);
  // 0.5 s at 60 frames a second is 30. The switch takes effect before the event of the frame it
  // falls on; applied after it, the count would be 31.
  EXPECT_EQ(hands["fields"]["frames"], 30);
}

TEST(Stage, EveryActionTakesAComment) {
  // Each entry is the rest of an action, without time or comment. The actions are only parsed,
  // never run, so the paths need not exist. A new kind of action has to be added here by hand to
  // be covered.
  const char* actions[] = {R"("do": "joystick")",
                           R"("do": "press", "button": "Jump")",
                           R"("do": "hold", "button": "Jump")",
                           R"("do": "release", "button": "Jump")",
                           R"("do": "look", "dx": 1)",
                           R"("do": "tap", "path": "A")",
                           R"("do": "call", "path": "A", "behaviour": "B", "operation": "c")",
                           R"("do": "toggle", "path": "A", "value": true)",
                           R"("do": "move", "path": "A", "position": [0, 0, 0])",
                           R"("do": "active", "path": "A", "value": true)",
                           R"("do": "enabled", "path": "A", "component": "Light", "value": true)",
                           R"("do": "scenes", "files": {"Hall": "hall.json"})",
                           R"("do": "timeScale", "value": 1)",
                           R"("do": "ads", "answer": {"load": "fail"})",
                           R"("do": "back")",
                           R"("do": "dump", "path": "A")",
                           R"("do": "stop")"};
  for (const char* a : actions) {
    // The comment is a list of strings here and a plain string in the test above, so both forms
    // must parse.
    const std::string script = std::string(R"([{"t": 0, "comment": ["any", "note"], )") + a + "}]";
    EXPECT_NO_THROW(parseScript(script, "script")) << script;
  }
}

TEST(Stage, AScenarioNamesTheScenesItsLoadsUse) {
  struct Case {
    const char* name;
    std::string script;
    const char* lands;    // the scene the run ends in
    const char* message;  // part of the loadFailed or refused line, "" for none
  };
  // Has no brackets of its own, so that each case can open the array, put this first and append
  // further actions after a comma.
  const std::string files = R"({"t": 0, "do": "scenes", "files": {"Hall": "hall.json"}})";
  const Case cases[] = {
      {"a name given as a file", "[" + files + R"(,
         {"t": 0.5, "do": "call", "path": "Hands", "behaviour": "Stagehand", "operation": "load", "arg": "Hall"}])",
       "Hall", ""},
      {"a name from an index", R"([{"t": 0, "do": "scenes", "index": "index.json"},
         {"t": 0.5, "do": "call", "path": "Hands", "behaviour": "Stagehand", "operation": "load", "arg": "Hall"}])",
       "Hall", ""},
      {"a name the scenario does not give", "[" + files + R"(,
         {"t": 0.5, "do": "call", "path": "Hands", "behaviour": "Stagehand", "operation": "load", "arg": "Cellar"}])",
       "Stage", "unknown scene 'Cellar': the scenario's scenes are \"Hall\""},
      {"an index that is not there", R"([{"t": 0, "do": "scenes", "index": "nowhere.json"}])",
       "Stage", "cannot read the index"},
  };
  for (const Case& c : cases) {
    const Trace t = stage(c.script + "", 1, kStage);
    const auto scenes = t.all("scene");
    ASSERT_FALSE(scenes.empty()) << c.name;
    // The opening scene writes a line as well, so a run whose load fails still has one, and the
    // last line tells where the run ended.
    EXPECT_EQ(scenes.back()["scene"], c.lands) << c.name;
    // Both kinds of line are joined, so a case need not say whether its message comes from a
    // failed load or a refused action.
    std::string said;
    for (const auto& l : t.all("loadFailed")) said += l["message"].get<std::string>();
    for (const auto& l : t.all("refused")) said += l["reason"].get<std::string>();
    // An empty message is a demand too: such a case must produce no failure or refusal at all.
    if (*c.message)
      EXPECT_NE(said.find(c.message), std::string::npos) << c.name << ": " << said;
    else
      EXPECT_EQ(said, "") << c.name;
  }
  // A missing name leaves the run where it was: the stage goes on and can still be dumped.
  const Trace missing = stage("[" + files + R"(,
      {"t": 0.5, "do": "call", "path": "Hands", "behaviour": "Stagehand", "operation": "load", "arg": "Cellar"},
      {"t": 0.9, "do": "dump", "path": "Hands"}])",
                              1, kStage);
  // 0.9 s at 60 frames a second is 54. Had the failed load rebuilt the stage at 0.5 s, a fresh
  // count would have reached only about 24.
  EXPECT_EQ(component(missing, "Hands", "Stagehand")["fields"]["frames"], 54);
}

TEST(Stage, MaterialColoursAreTracedWithIntensities) {
  const char* script = R"([
    {"t": 0.1, "do": "call", "path": "Hands", "behaviour": "Stagehand", "operation": "dim", "arg": 0.02},
    {"t": 0.2, "do": "call", "path": "Hands", "behaviour": "Stagehand", "operation": "dim", "arg": 0.02},
    {"t": 0.3, "do": "call", "path": "Hands", "behaviour": "Stagehand", "operation": "dim", "arg": 0.05}
  ])";
  const auto colours = stage(script, 0.5, "", true).all("color", "Glow");
  ASSERT_EQ(colours.size(), 2u);  // the same colour again is no change
  EXPECT_EQ(colours[0]["property"], "_TintColor");
  // dim takes a float, and 0.02f widened to double is not 0.02. The comparison holds only if the
  // trace writes the short decimal form.
  EXPECT_EQ(colours[0]["a"], 0.02);
  EXPECT_EQ(colours[0]["r"], 1);
  EXPECT_EQ(colours[1]["t"], 0.3);
  EXPECT_TRUE(stage(script, 0.5).all("color").empty());  // only when intensities are asked for
}

TEST(Stage, TheSceneLineNamesTheSceneAndItsFile) {
  // A run of zero seconds still plays frame 0, which is where the sound line checked below comes
  // from.
  const Trace t = stage("[]", 0);
  ASSERT_FALSE(t.lines.empty());
  EXPECT_EQ(t.lines[0]["ev"], "scene");
  EXPECT_EQ(t.lines[0]["scene"], "Stage");
  EXPECT_EQ(t.lines[0]["file"], kStage + "/stage.json");
  // Playing on awake is traced in the first frame, after the scene's line, as a later play is.
  ASSERT_GE(t.lines.size(), 2u);
  EXPECT_EQ(t.lines[1]["ev"], "sound");
  EXPECT_EQ(t.lines[1]["obj"], "Hum");
  EXPECT_EQ(t.lines[1]["clip"], "click");
  EXPECT_EQ(t.lines[1]["f"], 0);
}

TEST(Stage, ADumpShowsColoursTheAgentTheBodyAndTheFlags) {
  const Trace t = stage(R"([
    {"t": 0, "do": "dump", "path": "Door"},
    {"t": 0, "do": "dump", "path": "Enemy"},
    {"t": 0.1, "do": "call", "path": "Hands", "behaviour": "Stagehand", "operation": "walk"},
    {"t": 0.5, "do": "dump", "path": "Glow"},
    {"t": 0.5, "do": "dump", "path": "Box"},
    {"t": 0.5, "do": "dump", "path": "Enemy"}
  ])");
  // The whole object is compared, so a flag missing from the dump or an extra one fails as well.
  EXPECT_EQ(component(t, "Door", "Animator")["flags"],
            nlohmann::json::parse(R"({"open": false, "end": true})"));
  EXPECT_EQ(component(t, "Glow", "MeshRenderer")["colors"]["_TintColor"],
            nlohmann::json::parse("[1, 0.5, 0.25, 0.05]"));
  // Falling for half a second from y = 5: about 4.9 units a second downward.
  const auto body = component(t, "Box", "RigidBody")["velocity"];
  // 9.8 × 0.5 = 4.9. One frame adds about 0.16, so the tolerance allows the dump to be one step
  // early or late, but not two.
  EXPECT_NEAR(body[1].get<double>(), -4.9, 0.2);
  EXPECT_NEAR(body[0].get<double>(), 0, 1e-6);
  const auto dumps = t.all("dump", "Enemy");
  ASSERT_EQ(dumps.size(), 2u);
  // Picks by position, so the agent must stay the first component in Enemy's dump. The component
  // helper would not do, as it finds only the first of the two dumps.
  auto agent = [](const nlohmann::json& dump) { return dump["components"][0]; };
  const auto before = agent(dumps[0]), walking = agent(dumps[1]);
  EXPECT_EQ(before["destination"], nullptr);
  EXPECT_EQ(before["remainingDistance"], 0);
  EXPECT_EQ(before["pathStatus"], "Invalid");
  EXPECT_EQ(before["stopped"], true);
  EXPECT_EQ(walking["destination"], nlohmann::json::parse("[5, 0, 5]"));
  EXPECT_EQ(walking["pathStatus"], "Complete");
  EXPECT_EQ(walking["stopped"], false);
  EXPECT_EQ(walking["onNavMesh"], true);
  // 14.14 is 10√2, the straight way, and 0.4 allows for the walking done between the call at 0.1 s
  // and the dump at 0.5 s. An agent that never moved would still read 14.14 and fail, since the
  // upper limit is 14.04.
  EXPECT_NEAR(walking["remainingDistance"].get<double>(), 14.14 - 0.4, 0.3);
}

}  // namespace
}  // namespace nh::test
