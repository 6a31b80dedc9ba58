// The headless runner itself: what a script can do, when its actions apply, what it refuses,
// and what reaches the trace.
#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>

#include "engine/sim/runner.h"
#include "engine/store/persistent_store.h"
#include "platform/components.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "scenario.h"

namespace nh::test {
namespace {

// Logs what it reads from input and offers operations of each kind.
class Probe final : public Behaviour {
  NH_BEHAVIOUR(Probe)
 public:
  int count = 0;
  std::string label = "idle";
  // menu() points this at the probe's own object, which gives the dump test a reference to print.
  Ref<GameObject> other;
  // These names become the keys under "fields" in a dump, which the tests read back.
  void fields(FieldVisitor& v) override {
    v("count", count)("label", label).optional("other", other);
  }
  // Scripts and bindings reach the methods by these names. The signatures matter too: add wants an
  // int, rename a string and the others nothing, and the call test expects a mismatch to be
  // refused.
  void operations(Operations& o) override {
    o("bump", &Probe::bump, this)("add", &Probe::add, this)("rename", &Probe::rename, this)(
        "save", &Probe::save, this)("quit", &Probe::quit, this)("roll", &Probe::roll, this);
  }
  // Polls the input once a frame and logs what is set, so the number of log lines tells how many
  // frames an input lasted. The order of the checks is the order of lines within a frame.
  void onFrame() override {
    const Input& in = scene().input();
    if (in.buttonDown("Jump")) scene().log("jump");
    if (in.button("low")) scene().log("low held");
    if (in.axis("Horizontal") != 0) scene().log(fmt::format("stick {}", in.axis("Horizontal")));
    if (const glm::vec2 d = in.lookDelta(); d != glm::vec2(0))
      scene().log(fmt::format("look {} {}", d.x, d.y));
    // The back key is logged only on Android, so a test that wants these lines has to set
    // SimOptions::android.
    if (in.backHeld() && scene().isAndroid()) scene().log("back held");
    if (in.backReleased() && scene().isAndroid()) scene().log("back released");
  }
  void bump() {
    ++count;
    scene().log("bump");
  }
  // Logs nothing; its effect shows only in the count of a dump.
  void add(int n) { count += n; }
  void rename(std::string s) { label = std::move(s); }
  // Leaves two store lines in the trace, a set and then a save.
  void save() {
    scene().store().setInt("count", count);
    scene().store().save();
  }
  // Sets the label without saving it, so that finding it on disk afterwards shows that quitting
  // writes the store. The set has to come before the quit.
  void quit() {
    scene().store().setString("label", label);
    scene().quit();
  }
  // Draws from the scene's own generator, which the seed of the run decides.
  void roll() { scene().log(fmt::format("roll {}", scene().random().range(0, 1000000))); }
};

// A menu: a canvas with a button and a toggle bound to the probe, and the controls.
std::unique_ptr<Scene> menu(const std::string& name, Services& services) {
  auto s = std::make_unique<Scene>(name, services);
  s->setQuiet(true);  // building is not a change of the game
  GameObject& logic = s->createObject("Logic");
  logic.addComponent<Probe>().other = &logic;
  GameObject& canvas = s->createObject("Canvas");
  canvas.addComponent<Canvas>();
  // The argument is always given as text here, even for an operation that takes an int: "10"
  // reaches add as the number 10.
  auto bind = [&](const char* op, const char* arg = "") {
    Binding b;
    b.target.reset(&logic);
    b.behaviour = "Probe";
    b.operation = op;
    b.argument = arg;
    return b;
  };
  // One tap fires both bindings: bump makes the count 1 and add brings it to 11.
  s->createObject("Play", &canvas).addComponent<Button>().onClick = {bind("bump"),
                                                                     bind("add", "10")};
  // Bound to bump on purpose: a tap that got through to the inactive button would show up as a
  // second "bump" in the log.
  GameObject& hidden = s->createObject("Hidden", &canvas);
  hidden.addComponent<Button>().onClick = {bind("bump")};
  hidden.setActive(false);
  Button& locked = s->createObject("Locked", &canvas).addComponent<Button>();
  locked.interactable = false;
  // The binding carries a fixed argument, so the label becomes "changed" whatever value the toggle
  // takes.
  s->createObject("Sound", &canvas).addComponent<Toggle>().onValueChanged = {
      bind("rename", "changed")};
  s->createObject("Stick", &canvas).addComponent<Joystick>();
  s->createObject("Look", &canvas).addComponent<TouchLook>();
  // This name and the next one's must match the names that Probe polls in onFrame.
  s->createObject("Jump", &canvas).addComponent<VirtualButton>().button = "Jump";
  s->createObject("Low", &canvas).addComponent<VirtualButton>().button = "low";
  // From here on changes belong to the game and are traced. Hiding the button above must stay out
  // of the trace, as a test below counts exactly two activity lines for it.
  s->setQuiet(false);
  return s;
}

// Plays a script on the menu scene and parses the trace. When the options set a number of frames,
// `seconds` is ignored and the frames decide the length.
Trace run(const std::string& script, double seconds = 1, SimOptions o = {}) {
  o.scene = "Menu";
  if (!o.frames) o.seconds = seconds;
  Trace t;
  // Each line must be a complete JSON object by itself; parse throws on anything else, which fails
  // the calling test.
  for (const std::string& l : simulate(menu, o, script))
    t.lines.push_back(nlohmann::json::parse(l));
  return t;
}

// Keeps the text of the log lines in trace order and drops their times; tests that need the times
// read the "log" lines directly.
std::vector<std::string> logs(const Trace& t) {
  std::vector<std::string> out;
  for (const auto& l : t.all("log")) out.push_back(l["line"]);
  return out;
}

TEST(Runner, BadScriptsAreRefusedWithOneLineNamingTheAction) {
  // Each message is a part of the expected error, not all of it. The first script breaks off after
  // 21 characters, so the parser stops at column 22.
  const std::pair<std::string, const char*> cases[] = {
      {"[{\"t\": 1, \"do\": \"tap\"", "script: parse error at line 1, column 22"},
      {"{\"t\": 1}", "a script is a list of actions"},
      {"[{\"t\": 1, \"do\": \"dance\"}]", "action 1: unknown action \"dance\"; known: joystick"},
      {"[{\"do\": \"stop\"}]", "action 1: \"t\" is missing"},
      {"[{\"t\": -1, \"do\": \"stop\"}]", "\"t\" must lie between 0 and 1e+06 seconds"},
      {"[{\"t\": 0, \"do\": \"stop\"}, {\"t\": 1, \"do\": \"tap\", \"path\": 3}]",
       "action 2: \"path\" must be a non-empty string, not 3"},
      {"[{\"t\": 1, \"do\": \"tap\", \"path\": \"A\", \"button\": \"Jump\"}]",
       "\"tap\" does not take \"button\""},
      {"[{\"t\": 1, \"do\": \"joystick\", \"x\": 2}]", "must lie between -1 and 1"},
      {"[{\"t\": 1, \"do\": \"move\", \"path\": \"A\"}]", "needs \"position\" or \"rotation\""},
      {"[{\"t\": 1, \"do\": \"move\", \"path\": \"A\", \"position\": [1, 2]}]", "three numbers"},
      {"[{\"t\": 1, \"do\": \"call\", \"path\": \"A\", \"behaviour\": \"B\", \"operation\": \"c\", "
       "\"arg\": [1]}]",
       "\"arg\" must be a boolean, a number or a string"},
      {"[{\"t\": 1, \"do\": \"active\", \"path\": \"A\", \"value\": 1}]", "must be true or false"},
      {"[{\"t\": 1, \"do\": \"wait\"}]", "action 1: \"wait\" needs \"seconds\""},
      // Numbers past what the run can hold, and names that would break the line.
      {"[1e999]", "script: the number 1e999 is too large to read (numbers must be finite)"},
      {"[{\"t\": 0, \"do\": \"ads\", \"answer\": 1e999}]", "the number 1e999 is too large"},
      {"[{\"t\": 1e308, \"do\": \"stop\"}]", "action 1: \"t\" is out of range: 1e+308"},
      {"[{\"t\": 1e7, \"do\": \"stop\"}]", "\"t\" must lie between 0 and 1e+06 seconds"},
      {"[{\"t\": 0, \"do\": \"timeScale\", \"value\": 1e6}]",
       "\"value\" of a time scale must lie between 0 and 100"},
      {"[{\"t\": 0, \"do\": \"look\", \"dx\": 1e300}]", "\"dx\" is out of range: 1e+300"},
      {"[{\"t\": 0, \"do\": \"hold\", \"button\": \"Jump\", \"seconds\": 1e30}]",
       "\"seconds\" must lie between 0 and 1e+06 seconds"},
      {"[{\"t\": 0, \"do\": \"move\", \"path\": \"A\", \"position\": [0, 1e39, 0]}]",
       "\"position\" must be three numbers"},
      {"[{\"t\": 0, \"do\": \"x\\ny\\u001b[2J\"}]", "unknown action \"x\\ny\\x1b[2J\"; known"},
      {"[{\"t\": 0, \"do\": \"" + std::string(100000, 'a') + "\"}]",
       "unknown action \"aaaaaaaaaa"},
  };
  for (const auto& [script, message] : cases) {
    try {
      // Only parses: no scene is built, so paths such as "A" need not exist for the errors to
      // show.
      parseScript(script, "script");
      // Reached only if nothing was thrown. It records the failure and lets the remaining scripts
      // run.
      ADD_FAILURE() << "accepted: " << script;
    } catch (const ScriptError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(message), std::string::npos) << what;
      // Errors quote the script's own text, so a newline in an action name must come out escaped
      // and a name of 100000 letters must be cut short to keep to one line below 400 characters.
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
      EXPECT_LT(what.size(), 400u) << what;
    }
  }
}

TEST(Runner, AnActionAppliesAtTheFirstFrameAtOrAfterItsUnscaledTime) {
  SimOptions o;
  // Frames fall at 0, 0.25, 0.5 and 0.75, so an action at 0.51 misses frame 2 and applies in frame
  // 3.
  o.dt = 0.25;
  const Trace t = run(R"([
    {"t": 0.51, "do": "active", "path": "Canvas/Hidden", "value": true},
    {"t": 1, "do": "timeScale", "value": 0},
    {"t": 1.5, "do": "active", "path": "Canvas/Hidden", "value": false},
    {"t": 2, "do": "timeScale", "value": 2}
  ])",
                      3, o);
  const auto lines = t.all("active", "Canvas/Hidden");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["t"], 0.75);
  EXPECT_EQ(lines[0]["f"], 3);
  EXPECT_EQ(lines[0]["st"], 0.75);
  // The frame at t 1 already runs paused: unscaled time goes on, scaled time stands at 0.75.
  EXPECT_EQ(lines[1]["t"], 1.5);
  EXPECT_EQ(lines[1]["st"], 0.75);
  const auto last = t.lines.back();
  EXPECT_EQ(last["ev"], "timeScale");
  // Scaled time stood at 0.75 during the pause; this frame adds 0.25 times the new scale 2, which
  // makes 1.25.
  EXPECT_EQ(last["st"], 1.25);  // the frame at t 2 runs at the new scale
}

TEST(Runner, AWaitHoldsTheActionsAfterItForItsSeconds) {
  SimOptions o;
  o.dt = 0.25;
  // Steps listed at one time: the second waits 0.5 s after the first, the third is due later
  // anyway and is not held past its own time; a wait does not move what comes before it.
  const Trace t = run(R"([
    {"t": 0.5, "do": "active", "path": "Canvas/Hidden", "value": true},
    {"t": 0.5, "do": "wait", "seconds": 0.6},
    {"t": 0.5, "do": "active", "path": "Canvas/Hidden", "value": false},
    {"t": 0.5, "do": "wait", "seconds": 0},
    {"t": 1.5, "do": "active", "path": "Canvas/Hidden", "value": true}
  ])",
                      3, o);
  const auto lines = t.all("active", "Canvas/Hidden");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["t"], 0.5);
  EXPECT_EQ(lines[1]["t"], 1.25);  // the first frame at or after 0.5 + 0.6
  // The zero wait adds nothing, and 1.5 lies past the 1.1 s up to which the first wait holds.
  EXPECT_EQ(lines[2]["t"], 1.5);
}

TEST(Runner, TapsReachTheirBindingsOnlyWhereAPlayerCouldTap) {
  const Trace t = run(R"([
    {"t": 0.1, "do": "tap", "path": "Canvas/Play"},
    {"t": 0.2, "do": "tap", "path": "Canvas/Hidden"},
    {"t": 0.3, "do": "tap", "path": "Canvas/Locked"},
    {"t": 0.4, "do": "tap", "path": "Canvas/Nowhere"},
    {"t": 0.5, "do": "tap", "path": "Logic"},
    {"t": 0.6, "do": "toggle", "path": "Canvas/Sound", "value": true},
    {"t": 0.7, "do": "dump", "path": "Logic"},
    {"t": 0.7, "do": "dump", "path": "Canvas"}
  ])");
  EXPECT_TRUE(t.first("click", "Canvas/Play", nullptr, nullptr));
  // A single "bump" in the whole run: the tap on Play got through and the one on Hidden did not.
  EXPECT_EQ(logs(t), std::vector<std::string>{"bump"});
  // Gives the reason of the first refusal for a path. The fallback text matches no expected
  // reason, so a tap that was wrongly accepted fails with a readable message.
  auto reason = [&](const char* path) {
    for (const auto& l : t.all("refused"))
      if (l["path"] == path) return l["reason"].get<std::string>();
    return std::string("not refused");
  };
  EXPECT_EQ(reason("Canvas/Hidden"), "inactive");
  EXPECT_EQ(reason("Canvas/Locked"), "not interactable");
  EXPECT_EQ(reason("Canvas/Nowhere"), "no such object");
  EXPECT_EQ(reason("Logic"), "no button or toggle there");
  EXPECT_TRUE(t.first("toggle", "Canvas/Sound", "value", true));
  // at() throws if the dump is missing, so the test fails here instead of reading past the end of
  // the list.
  const auto dump = t.all("dump", "Logic").at(0);
  const auto& fields = dump["components"][0]["fields"];
  EXPECT_EQ(fields["count"], 11);         // bump, then add 10
  EXPECT_EQ(fields["label"], "changed");  // the toggle's binding
  EXPECT_EQ(fields["other"], "Logic");    // references dump as paths
  EXPECT_EQ(dump["components"][0]["type"], "Probe");
  EXPECT_EQ(dump["active"], true);
  EXPECT_EQ(dump["position"], nlohmann::json::parse("[0,0,0]"));
  EXPECT_TRUE(dump["children"].empty());
  const auto canvas = t.all("dump", "Canvas").at(0);
  // The eight controls that menu() puts under the canvas, in order of creation; adding one there
  // changes this number.
  EXPECT_EQ(canvas["children"].size(), 8u);
  EXPECT_EQ(canvas["children"][1], "Hidden");  // inactive children are listed too
}

TEST(Runner, CallsReachDisabledBehavioursButNotInactiveObjectsAndCheckTheirArgument) {
  const Trace t = run(R"([
    {"t": 0.1, "do": "call", "path": "Logic", "behaviour": "Probe", "operation": "add", "arg": 2},
    {"t": 0.2, "do": "call", "path": "Logic", "behaviour": "Probe", "operation": "add", "arg": "two"},
    {"t": 0.3, "do": "call", "path": "Logic", "behaviour": "Probe", "operation": "fly"},
    {"t": 0.4, "do": "call", "path": "Logic", "behaviour": "Probe", "operation": "bump", "arg": true},
    {"t": 0.5, "do": "call", "path": "Logic", "behaviour": "Probe", "operation": "rename", "arg": "x"},
    {"t": 0.6, "do": "active", "path": "Logic", "value": false},
    {"t": 0.7, "do": "call", "path": "Logic", "behaviour": "Probe", "operation": "bump"},
    {"t": 0.8, "do": "active", "path": "Logic", "value": true},
    {"t": 0.9, "do": "dump", "path": "Logic"}
  ])");
  // Four of the six calls are refused. The reasons come in trace order: the text given to add, the
  // unknown fly, the argument given to bump, and the call while Logic is inactive.
  std::vector<std::string> reasons;
  for (const auto& l : t.all("refused")) reasons.push_back(l["reason"]);
  EXPECT_EQ(reasons, (std::vector<std::string>{"the operation needs a int argument",
                                               "no behaviour Probe with operation fly",
                                               "the operation takes no argument", "inactive"}));
  const auto fields = t.all("dump", "Logic").at(0)["components"][0]["fields"];
  // Just the first add counted; neither refused bump nor the refused add left a trace in the
  // field.
  EXPECT_EQ(fields["count"], 2);
  EXPECT_EQ(fields["label"], "x");
}

TEST(Runner, ButtonsStickLookAndBackKeyReachTheGameAsAPlayerWouldFeedThem) {
  SimOptions o;
  // With frames of 0.1 s the log can be worked out by hand: holding for 0.2 s gives two "low held"
  // lines, the stick is off centre for one frame, and a look of (30, -9) over 0.3 s is spread over
  // three frames as (10, -3).
  o.dt = 0.1;
  o.android = true;
  const Trace t = run(R"([
    {"t": 0.1, "do": "press", "button": "Jump"},
    {"t": 0.2, "do": "hold", "button": "low", "seconds": 0.2},
    {"t": 0.5, "do": "joystick", "x": 0.5},
    {"t": 0.6, "do": "joystick", "x": 0},
    {"t": 0.7, "do": "look", "dx": 30, "dy": -9, "seconds": 0.3},
    {"t": 1.1, "do": "back"}
  ])",
                      1.3, o);
  EXPECT_EQ(logs(t),
            (std::vector<std::string>{"jump", "low held", "low held", "stick 0.5", "look 10 -3",
                                      "look 10 -3", "look 10 -3", "back held", "back released"}));
  const auto back = t.all("log");
  // The back key is down for one frame and its release comes in the next, so the run has to go on
  // past 1.1 s to see both.
  EXPECT_EQ(back[back.size() - 2]["t"], 1.1);
  EXPECT_EQ(back.back()["t"], 1.2);
}

TEST(Runner, TheStoreIsTracedAndWrittenOnQuitAndTheRunEndsThere) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / fmt::format("nh_sim_store_{}", ::getpid());
  // Clears what an earlier process with the same id may have left, since old values would be
  // loaded into this run.
  std::filesystem::remove_all(dir);
  SimOptions o;
  o.storeFolder = dir.string();
  const Trace t = run(R"([
    {"t": 0.1, "do": "call", "path": "Logic", "behaviour": "Probe", "operation": "bump"},
    {"t": 0.2, "do": "call", "path": "Logic", "behaviour": "Probe", "operation": "save"},
    {"t": 0.3, "do": "call", "path": "Logic", "behaviour": "Probe", "operation": "rename", "arg": "kept"},
    {"t": 0.4, "do": "call", "path": "Logic", "behaviour": "Probe", "operation": "quit"},
    {"t": 0.5, "do": "dump", "path": "Logic"}
  ])",
                      5, o);
  const auto store = t.all("store");
  // Set count, save, set label. The write at quitting adds no save line of its own.
  ASSERT_EQ(store.size(), 3u);
  EXPECT_EQ(store[0]["op"], "set");
  EXPECT_EQ(store[0]["key"], "count");
  EXPECT_EQ(store[0]["type"], "int");
  EXPECT_EQ(store[0]["value"], 1);
  EXPECT_EQ(store[1]["op"], "save");
  EXPECT_EQ(store[2]["key"], "label");
  EXPECT_TRUE(t.first("quit", "", nullptr, nullptr));
  // The run was given 5 s, but the quit at 0.4 s must end it, so the dump due at 0.5 s never
  // appears.
  EXPECT_EQ(t.lines.back()["t"], t.first("quit", "", nullptr, nullptr).value());  // nothing after
  EXPECT_TRUE(t.all("dump").empty());
  // The label was never saved explicitly: quitting wrote it.
  auto reopened = PersistentStore::open(storeFile(dir));
  // Read through a newly opened store, so the values come from the file and not from the memory of
  // the run.
  EXPECT_EQ(reopened->getInt("count"), 1);
  EXPECT_EQ(reopened->getString("label"), "kept");
  std::filesystem::remove_all(dir);
}

TEST(Runner, ASeedRepeatsARunExactly) {
  const char* script =
      R"([{"t": 0.1, "do": "call", "path": "Logic", "behaviour": "Probe", "operation": "roll"},
                           {"t": 0.2, "do": "call", "path": "Logic", "behaviour": "Probe", "operation": "roll"}])";
  SimOptions a, b;
  // Two draws of up to a million each make it very unlikely that seed 43 gives the same lines by
  // chance.
  a.seed = b.seed = 42;
  SimOptions c;
  c.seed = 43;
  EXPECT_EQ(logs(run(script, 0.3, a)), logs(run(script, 0.3, b)));
  EXPECT_NE(logs(run(script, 0.3, a)), logs(run(script, 0.3, c)));
}

TEST(Runner, LengthOfARun) {
  SimOptions frames;
  frames.frames = 7;
  EXPECT_EQ(run("[]", 0, frames).lines.back()["f"], 0);  // only the scene line, at frame 0
  // The trace has lines only for events, so this is the frame of the last event and not the length
  // of the run.
  auto lastFrame = [](const Trace& t) { return t.lines.back()["f"].get<int>(); };
  SimOptions o;
  o.frames = 7;
  // Seven frames end at 6/60 = 0.1 s, long before the second dump is due at 5 s, so the last line
  // is the dump of frame 0.
  EXPECT_EQ(
      lastFrame(run(
          R"([{"t": 0, "do": "dump", "path": "Logic"}, {"t": 5, "do": "dump", "path": "Logic"}])",
          0, o)),
      0);
  // Seconds: frames up to and including that time; "stop" ends it early; by default the run
  // lasts 10 s or to the last action.
  EXPECT_EQ(lastFrame(run(R"([{"t": 1, "do": "dump", "path": "Logic"}])", 1)), 60);
  // The stop at 0.5 s comes before the dump at 0.8 s and leaves no line itself, so the scene line
  // of frame 0 is the last.
  EXPECT_EQ(
      lastFrame(run(R"([{"t": 0.5, "do": "stop"}, {"t": 0.8, "do": "dump", "path": "Logic"}])", 1)),
      0);
  Script late = parseScript(R"([{"t": 25, "do": "stop"}])", "s");
  // A last action at 25 s stretches the default of 10 s; a script without actions keeps it.
  EXPECT_EQ(defaultSeconds(late), 25);
  EXPECT_EQ(defaultSeconds(Script{}), 10);
}

// Dims its light a little every frame.
class Dimmer final : public Behaviour {
  NH_BEHAVIOUR(Dimmer)
 public:
  void onFrame() override {
    Light& l = gameObject().require<Light>();
    // Changes the light in each frame, so the traced run must show one intensity line a frame.
    l.setIntensity(l.intensity() * 0.5f);
  }
};

TEST(Runner, LightIntensityIsTracedOnlyWhenAsked) {
  auto lamp = [](const std::string& name, Services& services) {
    auto s = std::make_unique<Scene>(name, services);
    GameObject& o = s->createObject("Lamp");
    o.addComponent<Light>();
    o.addComponent<Dimmer>();
    return s;
  };
  SimOptions o;
  o.scene = "Lamp";
  o.frames = 3;
  EXPECT_EQ(simulate(lamp, o).size(), 1u);  // the scene line only
  o.intensity = true;
  const auto lines = simulate(lamp, o);
  // The scene line and one line for each of the three frames.
  ASSERT_EQ(lines.size(), 4u);
  // The third halving, 1 to 0.5 to 0.25 to 0.125, in frame 2 at 2/60 s, printed with six decimals.
  EXPECT_EQ(lines[3],
            R"({"t":0.033333,"st":0.033333,"f":2,"ev":"intensity","obj":"Lamp","value":0.125})");
}

TEST(Runner, AnAdsAnswerGoesToTheAdServiceOrAHook) {
  const char* script = R"([{"t": 0, "do": "ads", "answer": {"show": "skipped"}}])";
  const Trace own = run(script, 0.1);  // the runner's own simulated service takes it
  EXPECT_TRUE(own.all("refused").empty());
  SimHooks hooks;
  // The hook writes to this by reference, so it has to outlive the call to simulate.
  nlohmann::json seen;
  hooks.adsAnswer = [&](Scene&, const nlohmann::json& answer, std::string&) {
    seen = answer;
    // Returning true reports the answer as taken; the check at the end wants no refusal in the
    // trace.
    return true;
  };
  SimOptions o;
  o.scene = "Menu";
  o.seconds = 0.1;
  // Calls simulate directly because run() has no parameter for hooks. The lines are therefore raw
  // text, searched for the word "refused" below.
  const auto lines = simulate(menu, o, script, hooks);
  EXPECT_EQ(seen["show"], "skipped");
  for (const auto& l : lines) EXPECT_EQ(l.find("refused"), std::string::npos) << l;
}

}  // namespace
}  // namespace nh::test
