// Animation controllers from data: transitions on flags, keyframed tracks relative to the pose at
// rest, cross-fades, and the animation player that plays its default clip when enabled.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/animation/animation_json.h"
#include "engine/animation/animation_system.h"
#include "platform/animation.h"
#include "platform/components.h"
#include "platform/ui.h"
#include "support/frames.h"

namespace nh {
namespace {

using Json = nlohmann::ordered_json;

// A drawer: slides 0.4 along its own z on "open", back on "close", following "close" when both
// flags are set.
constexpr const char* kDrawer = R"({
  "flags": ["open", "close"],
  "clips": {
    "shut": {"tracks": [{"property": "position", "keys": [[0, [0, 0, 0]]]}]},
    "out":  {"tracks": [{"property": "position", "keys": [[0, [0, 0, 0.4]]]}]}
  },
  "states": [{"name": "Closed", "clip": "shut"}, {"name": "Open", "clip": "out"}],
  "transitions": [
    {"from": "Open", "to": "Closed", "when": {"close": true}, "blend": 0.5},
    {"from": "Closed", "to": "Open", "when": {"open": true, "close": false}, "blend": 0.5}
  ]
})";

// A door that swings 90 degrees over a second, and a book that tilts from any state.
constexpr const char* kDoor = R"({
  "clips": {
    "swing": {"tracks": [{"target": "Panel", "property": "rotation", "interpolation": "smooth",
                          "keys": [[0, [0, 0, 0]], [1, [0, -90, 0]]]}]},
    "tilt": {"tracks": [{"property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [20, 0, 0]]]}]}
  },
  "states": [{"name": "Shut"}, {"name": "Swung", "clip": "swing"}, {"name": "Tilted", "clip": "tilt"}],
  "default": "Shut",
  "transitions": [
    {"from": "*", "to": "Tilted", "when": {"book": true}},
    {"from": "Shut", "to": "Swung", "when": {"open": true}}
  ]
})";

// The constructor installs animation before a test can create objects. Tests then build an object,
// give it its pose and extra components, and only after that run frames, because offsets in the
// clips are measured from the pose at rest.
struct Stage {
  test::TestGame game;
  Stage() { installAnimation(*game.scene); }
  // The controller is parsed and handed over before any frame runs, so the animator has its data
  // from its first step. Bad data would throw out of parseController and fail the test here.
  GameObject& animated(const char* name, const char* controller) {
    GameObject& o = game.scene->createObject(name);
    o.addComponent<Animator>().controllerData = parseController(Json::parse(controller));
    return o;
  }
  // Steps whole frames until the clock has moved on by s seconds. The 1e-9 absorbs rounding from
  // adding up frame times, which could otherwise leave the clock a hair short of the end and cost
  // an extra frame. The loop relies on step() advancing the clock.
  void runFor(double s) {
    const double end = game.services.clock.time + s;
    while (game.services.clock.time + 1e-9 < end) game.step();
  }
};

// Compares component by component, not by distance. Angles are compared as plain numbers too, so
// 359.99 and 0 count as far apart.
bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  return glm::all(glm::epsilonEqual(a, b, eps));
}

// The third case holds because the way from Closed to Open asks for close to be false, so with
// both flags set the drawer never leaves Closed. In the fourth, close alone matches no transition
// out of Closed.
TEST(AnimatorController, FlagsDriveTheStatesAndCloseWinsOverOpen) {
  struct Case {
    bool open, close;
    const char* state;
  };
  const Case cases[] = {{false, false, "Closed"},
                        {true, false, "Open"},
                        {true, true, "Closed"},
                        {false, true, "Closed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.open ? "open" : "") + (c.close ? " close" : ""));
    Stage s;
    Animator& a = s.animated("Drawer", kDrawer).require<Animator>();
    // The first frame runs with no flags set, so each case starts from Closed, the first state
    // listed, as the controller names no default.
    s.game.step();
    a.setBool("open", c.open);
    a.setBool("close", c.close);
    // Twice the 0.5 s blend, so a transition has finished by the time the state is read.
    s.runFor(1);
    EXPECT_EQ(a.state(), c.state);
  }
}

TEST(AnimatorController, ADrawerSlidesAlongItsOwnAxesFromWhereItWasPlaced) {
  Stage s;
  GameObject& drawer = s.animated("Drawer", kDrawer);
  drawer.transform().setLocalPosition({2, 1, 3});
  drawer.transform().setLocalEulerAngles({0, 90, 0});  // its z now points along world x
  Animator& a = drawer.require<Animator>();
  // The position and turn must be set before this step, since they are the rest pose the clips add
  // to. The shut clip adds nothing, so the drawer stays at (2, 1, 3).
  s.game.step();
  EXPECT_TRUE(near(drawer.transform().localPosition(), {2, 1, 3}));

  a.setBool("open", true);
  // Half of the 0.5 s blend covers about half of the 0.4 slide, so x is near 2.2. The bounds of
  // 2.1 and 2.3 leave room for a frame more or less.
  s.runFor(0.25);
  const float halfway = drawer.transform().localPosition().x;
  EXPECT_GT(halfway, 2.1f);
  EXPECT_LT(halfway, 2.3f);
  // Now 0.75 s in, past the blend: the clip's z of 0.4 has become x, 2 + 0.4 = 2.4, and the other
  // two axes are untouched.
  s.runFor(0.5);
  EXPECT_TRUE(near(drawer.transform().localPosition(), {2.4f, 1, 3}));

  // Closing half-way out fades back from where it is, without a jump.
  a.setBool("close", true);
  // The open flag is still set. Close takes the drawer out of Open and then also blocks the way
  // back, so it settles in Closed instead of swinging between the two.
  s.game.step();
  const float first = drawer.transform().localPosition().x;
  // One frame may take off at most 0.02 of the 0.4 slide. A jump straight to the shut pose would
  // read 2.
  EXPECT_GT(first, 2.38f);
  s.runFor(1);
  EXPECT_TRUE(near(drawer.transform().localPosition(), {2, 1, 3}));
  EXPECT_EQ(a.state(), "Closed");
}

TEST(AnimatorController, TracksReachChildrenAndAnyStateTransitions) {
  Stage s;
  GameObject& door = s.animated("Door", kDoor);
  // The panel exists before the first step, so the track that names it as target can find it. The
  // tilt track has no target and turns the door itself.
  GameObject& panel = s.game.scene->createObject("Panel", &door);
  Animator& a = door.require<Animator>();
  s.game.step();
  a.setBool("open", true);
  s.runFor(1.1);
  // The last key is -90 degrees, which reads back as 270 because the angle comes back as its
  // positive equivalent. The run of 1.1 s goes just past that key at 1 s.
  EXPECT_NEAR(panel.transform().localEulerAngles().y, 270, 1e-2);
  EXPECT_EQ(a.state(), "Swung");

  // The door is in Swung here, and the transition from "*" applies there as well. Open stays set
  // but cannot pull it back, since that transition starts from Shut.
  a.setBool("book", true);
  s.runFor(0.6);
  EXPECT_EQ(a.state(), "Tilted");
  EXPECT_NEAR(door.transform().localEulerAngles().x, 20, 1e-2);
  // Being in the target state already, an any-state transition does not restart it.
  s.runFor(0.5);
  // The book flag is still true, so the condition is met on each of these frames. Restarting the
  // clip would send x back toward 0.
  EXPECT_NEAR(door.transform().localEulerAngles().x, 20, 1e-2);
}

TEST(AnimatorController, ADisabledInactiveOrFrozenAnimatorHoldsItsPose) {
  Stage s;
  GameObject& drawer = s.animated("Drawer", kDrawer);
  Animator& a = drawer.require<Animator>();
  auto& system = *s.game.scene->system<AnimationSystem>();
  s.game.step();
  EXPECT_EQ(system.moving(), 0u);  // shut and settled
  a.setEnabled(false);
  a.setBool("open", true);
  s.runFor(1);
  // The flag set while disabled is stored but not acted on, so the state has not changed after a
  // whole second.
  EXPECT_EQ(a.state(), "Closed");
  a.setEnabled(true);
  // No frame runs between enabling the animator and deactivating its object, so the waiting open
  // flag still has no chance to take effect.
  drawer.setActive(false);
  s.runFor(1);
  EXPECT_TRUE(near(drawer.transform().localPosition(), {0, 0, 0}));
  drawer.setActive(true);
  s.game.scene->setTimeScale(0);  // paused: the transition is taken, the slide waits
  s.game.steps(30);
  EXPECT_EQ(a.state(), "Open");
  // An unfinished slide counts as moving even while time stands still. The count falls back to 0
  // once the blend is over, below.
  EXPECT_EQ(system.moving(), 1u);
  EXPECT_TRUE(near(drawer.transform().localPosition(), {0, 0, 0}));
  s.game.scene->setTimeScale(1);
  s.runFor(1);
  // The slide starts from 0 when time resumes: the 30 paused frames used up none of the 0.5 s
  // blend.
  EXPECT_TRUE(near(drawer.transform().localPosition(), {0, 0, 0.4f}));
  EXPECT_EQ(system.moving(), 0u);
}

// Step interpolation holds a key until the next one, so the lamp is at 2 for the first half second
// and at 0 for the second half. The length of 1 is what gives the last key its half second before
// the loop.
TEST(AnimatorController, LightIntensityAndLoopingClips) {
  Stage s;
  GameObject& lamp = s.animated("Lamp", R"({
    "clips": {"flicker": {"loop": true, "length": 1,
      "tracks": [{"property": "intensity", "interpolation": "step", "keys": [[0, 2], [0.5, 0]]}]}},
    "states": [{"name": "Off"}, {"name": "Flicker", "clip": "flicker"}],
    "transitions": [{"from": "Off", "to": "Flicker", "when": {"light": true}}]
  })");
  Light& light = lamp.addComponent<Light>();
  lamp.require<Animator>().setBool("light", true);
  s.game.step();
  EXPECT_EQ(light.intensity(), 2);
  // About 0.6 s into the clip, past the key at 0.5.
  s.runFor(0.6);
  EXPECT_EQ(light.intensity(), 0);
  // About 1.1 s in, which is 0.1 s into the second round, so the first key applies again.
  s.runFor(0.5);
  EXPECT_EQ(light.intensity(), 2);
}

TEST(AnimatorController, UiOffsetsSlideFromWhereTheElementWasLaidOut) {
  Stage s;
  GameObject& panel = s.animated("Panel", R"({
    "clips": {"away": {"tracks": [{"property": "offset", "keys": [[0, [0, 0]], [0.5, [-400, 0]]]}]}},
    "states": [{"name": "Shown"}, {"name": "Away", "clip": "away"}],
    "transitions": [{"from": "Shown", "to": "Away", "when": {"swipe": true}}]
  })");
  Rect& rect = panel.addComponent<Rect>();
  // Set before the first frame, so this is the offset the keys add to: 100 - 400 = -300 across,
  // and 20 + 0 = 20 down the other axis.
  rect.setOffset({100, 20});
  panel.require<Animator>().setBool("swipe", true);
  s.runFor(1);
  EXPECT_FLOAT_EQ(rect.offset().x, -300);
  EXPECT_FLOAT_EQ(rect.offset().y, 20);
  EXPECT_FLOAT_EQ(rect.offsetMax.x - rect.offsetMin.x, 100);  // moved, not stretched
}

// A track whose target is missing, or whose object goes away, does nothing.
TEST(AnimatorController, MissingTargetsAreSkipped) {
  // The panel is created half a second after the swing began. The clip already playing does not
  // pick it up, so it stays unturned though the clip runs on past its end.
  Stage s;
  GameObject& door = s.animated("Door", kDoor);
  door.require<Animator>().setBool("open", true);
  s.runFor(0.5);
  GameObject& lateChild = s.game.scene->createObject("Panel", &door);
  s.runFor(1);
  EXPECT_TRUE(near(lateChild.transform().localEulerAngles(), {0, 0, 0}));
  // There is nothing to compare after this: the frames that follow must simply get through without
  // touching the destroyed door or panel. The references to both are dead from here on.
  s.game.scene->destroy(&door);
  s.runFor(0.1);
}

TEST(AnimationPlayer, PlaysItsDefaultClipWheneverItIsEnabled) {
  Stage s;
  GameObject& o = s.game.scene->createObject("Fan");
  auto& p = o.addComponent<AnimationPlayer>();
  p.clip = "spin";
  p.clips = parseClips(Json::parse(R"({
    "spin": {"tracks": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 2, 0]]]}]}
  })"));
  // Disabled before any frame runs, so the default clip has not started and the object keeps its
  // place.
  p.setEnabled(false);
  s.runFor(0.5);
  EXPECT_FALSE(p.isPlaying());
  EXPECT_TRUE(near(o.transform().localPosition(), {0, 0, 0}));

  p.setEnabled(true);
  s.runFor(0.5);
  EXPECT_TRUE(p.isPlaying());
  // Half of the 1 s clip gives half of the 2 units. The tolerance of 0.05 is what the object
  // covers in 0.025 s.
  EXPECT_NEAR(o.transform().localPosition().y, 1, 0.05);
  // After 1.1 s the clip is over. It does not loop, so playing ends and the object stays at the
  // last key.
  s.runFor(0.6);
  EXPECT_FALSE(p.isPlaying());
  EXPECT_TRUE(near(o.transform().localPosition(), {0, 2, 0}));

  // Enabled again: from the start.
  p.setEnabled(false);
  s.game.step();
  p.setEnabled(true);
  s.game.step();
  EXPECT_TRUE(p.isPlaying());
  // The height is back near 0, not 2, so the replay is measured from the original rest pose and
  // not from where the last run ended.
  EXPECT_LT(o.transform().localPosition().y, 0.1f);

  // An unknown clip plays nothing.
  p.play("nothing");
  s.game.step();
  EXPECT_FALSE(p.isPlaying());
}

// Written back and read again, controllers and clips come out the same.
TEST(AnimationData, WritesBackWhatItReads) {
  for (const char* text : {kDrawer, kDoor}) {
    // The first written form is compared with the second, not with the source text, so the writer
    // may spell a controller differently as long as reading it back loses nothing.
    const Json written = controllerJson(*parseController(Json::parse(text)));
    EXPECT_EQ(controllerJson(*parseController(written)), written) << written.dump();
  }
  const Json clips = Json::parse(R"({"wave": {"loop": true, "length": 2, "tracks": [
    {"target": "Panel", "property": "offset", "interpolation": "step", "relative": false,
     "keys": [[0, [1, 2]], [1, [3, 4]]]},
    {"property": "intensity", "keys": [[0, 0.5]]}]}})");
  // This one must match its source exactly, key order included, since ordered_json compares in
  // order. The second track leaves out target, interpolation and relative, so defaults must not be
  // written.
  EXPECT_EQ(clipsJson(*parseClips(clips)), clips);
}

TEST(AnimationData, BadDataIsRefusedWithAMessageNamingTheProblem) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Each message is a fragment to be found within the full text. The misspelt "opne" is refused
  // because that controller lists its flags; the door above has no such list and uses its flags
  // freely. The transition from A to A has neither a condition nor an exitTime.
  const Case cases[] = {
      {R"([])", "expected an animation controller (an object)"},
      {R"({"states": []})", "at least one state"},
      {R"({"clips": {}})", "needs \"states\""},
      {R"({"states": [{"name": "A"}], "extra": 1})", "unknown key \"extra\""},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "a second state named \"A\""},
      {R"({"states": [{"name": "A", "clip": "x"}]})", "no clip named \"x\""},
      {R"({"states": [{"name": "A"}], "default": "B"})", "no state named \"B\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"to": "B"}]})", "no state named \"B\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "exitTime"},
      {R"({"flags": ["open"], "states": [{"name": "A"}],
          "transitions": [{"to": "A", "when": {"opne": true}}]})",
       "\"opne\" is not one of"},
      {R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "when": {"open": 1}}]})",
       "true or false"},
      {R"({"clips": {"c": {"tracks": [{"property": "colour", "keys": [[0, 1]]}]}},
          "states": [{"name": "A"}]})",
       "\"position\", \"rotation\""},
      {R"({"clips": {"c": {"tracks": [{"property": "position", "keys": []}]}},
          "states": [{"name": "A"}]})",
       "at least one key"},
      {R"({"clips": {"c": {"tracks": [{"property": "position", "keys": [[1, [0,0,0]], [0.5, [0,0,0]]]}]}},
          "states": [{"name": "A"}]})",
       "key times must increase"},
      {R"({"clips": {"c": {"tracks": [{"property": "scale", "keys": [[0, [1, 1]]]}]}},
          "states": [{"name": "A"}]})",
       "[x, y, z]"},
      {R"({"clips": {"c": {"loop": true, "tracks": []}}, "states": [{"name": "A"}]})",
       "looping clip needs a length"},
      {R"({"clips": {"c": {"tracks": [{"property": "intensity", "keys": [[-1, 1]]}]}},
          "states": [{"name": "A"}]})",
       "at least 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Parsed outside the try, so a slip in the JSON text itself fails the test instead of passing
    // for a refusal.
    const Json doc = Json::parse(c.json);
    try {
      parseController(doc);
      // Reached when nothing was thrown. An exception of an unrelated type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << "accepted";
    } catch (const AnimationDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace nh
