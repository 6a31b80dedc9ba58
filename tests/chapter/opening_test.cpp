// The staged openings, driven frame by frame.
#include <gtest/gtest.h>

#include <map>

#include "chapter/opening.h"
#include "platform/components.h"
#include "player/movement.h"
#include "support/frames.h"

namespace nh::game {
namespace {

// Drives `start` with its ten props, which begin hidden. Frames must be played through this
// struct's own `step` or `runUntil`: `firstActive` is filled there, and frames stepped on `game`
// directly go unrecorded.
struct Opening {
  test::TestGame game;
  start* director = nullptr;
  std::map<std::string, GameObject*> props;
  std::map<std::string, double> firstActive;

  Opening() {
    auto& d = game.scene->createObject("director");
    director = &d.addComponent<start>();
    for (const char* n : {"cat", "amb", "glass", "video", "tv", "canvas", "canvas1", "image",
                          "image1", "touch"}) {
      auto& o = game.scene->createObject(n);
      o.setActive(false);
      props[n] = &o;
    }
    props["video"]->addComponent<MeshRenderer>();
    director->cat = props["cat"];
    director->amb = props["amb"];
    director->glass = props["glass"];
    director->video = props["video"];
    director->tv = props["tv"];
    director->canvas = props["canvas"];
    director->canvas1 = props["canvas1"];
    director->image = props["image"];
    director->image1 = props["image1"];
    director->touch = props["touch"];
  }
  void step() {
    game.step();
    for (auto& [name, o] : props)
      if (o->activeSelf() && !firstActive.count(name)) firstActive[name] = game.now();
  }
  // The 1e-9 keeps a sum of frame times that falls a hair short of `t` from costing one more
  // frame.
  void runUntil(double t) {
    while (game.now() + 1e-9 < t) step();
  }
  bool pictureOn() const { return props.at("video")->getComponent<MeshRenderer>()->enabled(); }
};

TEST(Opening, StagesTheRoomOnItsTimeline) {
  Opening o;
  o.step();
  o.runUntil(16.95);
  EXPECT_TRUE(o.pictureOn());
  o.runUntil(40);
  const double frame = 1.0 / 60;
  const std::pair<const char*, double> expected[] = {
      {"glass", 4}, {"cat", 6}, {"tv", 11}, {"video", 11}, {"touch", 17}, {"amb", 17},
      {"canvas", 17}, {"canvas1", 17}, {"image", 17}, {"image1", 17}};
  for (auto [name, t] : expected) EXPECT_NEAR(o.firstActive[name], t, frame) << name;
  EXPECT_FALSE(o.pictureOn());
  EXPECT_TRUE(o.props["video"]->activeSelf());  // the picture is off, the set stays
  EXPECT_FALSE(o.director->enabled());
}

TEST(Opening, ReappliesItsEffectsUntilTheLastCopiesEnd) {
  // Copies start each frame until 18 s and show the glass 4 s later, so they fall due until about
  // 22 s. Hidden at 21.5 s, it is back in the next frame through a copy from about 17.5 s; at 23 s
  // no copy is left.
  struct Case { double at; bool comesBack; };
  // glass is re-activated while copies started before 18 s are still due (4 s + 18 s).
  for (Case c : {Case{10, true}, Case{21.5, true}, Case{23, false}}) {
    Opening o;
    o.runUntil(c.at);
    o.props["glass"]->setActive(false);
    o.step();
    EXPECT_EQ(o.props["glass"]->activeSelf(), c.comesBack) << "deactivated at " << c.at;
  }
  // A copy of `wait` started in the last enabled frame still acts at about 35 s.
  Opening o;
  // `canvas` comes 17 s into a copy, so the last one acts at about 18 + 17 = 35 s: hidden at 34.5
  // s it returns, hidden at 35.1 s it stays away.
  o.runUntil(34.5);
  o.props["canvas"]->setActive(false);
  o.runUntil(35.1);
  EXPECT_TRUE(o.props["canvas"]->activeSelf());
  o.props["canvas"]->setActive(false);
  o.runUntil(37);
  EXPECT_FALSE(o.props["canvas"]->activeSelf());
}

TEST(Opening, AFrameRateDropShiftsNoEffect) {
  Opening o;
  // Lets the 0.25 s stutters count in full instead of being cut to a smaller maximum.
  o.game.services.maxDeltaTime = 1;
  o.step();
  int i = 0;
  while (o.game.now() < 20) {
    o.game.dt = (++i % 7 == 0) ? 0.25f : 1.0f / 30;  // a stutter every few frames
    o.step();
  }
  EXPECT_GE(o.firstActive["cat"], 6.0);
  // An effect comes in the first frame at or after its due time, so it is late by at most the
  // longest frame, 0.25 s, and stutters don't add up.
  EXPECT_LT(o.firstActive["cat"], 6.0 + 0.25 + 1e-9);
  EXPECT_GE(o.firstActive["touch"], 17.0);
  EXPECT_LT(o.firstActive["touch"], 17.0 + 0.25 + 1e-9);
}

TEST(Opening, APauseHoldsEveryStepBack) {
  Opening o;
  o.runUntil(5);
  o.game.services.timeScale = 0;
  // `now` goes on while scaled time stands still, so this plays 60 s of paused frames; `cat`, due
  // at 6 s, then comes at 66 s.
  o.runUntil(65);
  EXPECT_FALSE(o.props["cat"]->activeSelf());
  EXPECT_TRUE(o.director->enabled());
  o.game.services.timeScale = 1;
  o.runUntil(80);
  EXPECT_NEAR(o.firstActive["cat"], 66, 1.0 / 60 + 1e-6);
  // disabled at 78 s of real time: the last frame before it still had `start` enabled
  Opening p;
  p.runUntil(5);
  p.game.services.timeScale = 0;
  p.runUntil(65);
  p.game.services.timeScale = 1;
  // `start` is disabled after 18 s of scaled time, here 18 + 60 = 78 s; the two checks lie 0.05 s
  // either side.
  p.runUntil(77.95);
  EXPECT_TRUE(p.director->enabled());
  p.runUntil(78.05);
  EXPECT_FALSE(p.director->enabled());
}

TEST(Opening, ADestroyedPropEndsOnlyTheCopiesThatReachIt) {
  Opening o;
  o.runUntil(2);
  o.game.scene->destroy(o.props["glass"]);
  // `step` reads each entry of `props` after the frame, so a destroyed object must leave the map
  // first.
  o.props.erase("glass");
  o.runUntil(12);
  EXPECT_TRUE(o.props["cat"]->activeSelf());
  EXPECT_TRUE(o.props["tv"]->activeSelf());
}

TEST(Opening, ControlsAndWalkingArriveAfterTheirWaits) {
  test::TestGame g;
  auto& player = g.scene->createObject("player");
  auto& walk = player.addComponent<Movement>();
  walk.setEnabled(false);
  auto& u = player.addComponent<up>();
  auto& cam = g.scene->createObject("cam");
  cam.setActive(false);
  u.cam = &cam;
  auto& s2 = g.scene->createObject("ui").addComponent<start2>();
  std::vector<GameObject*> controls;
  for (const char* n : {"jump", "joystick", "touch", "image", "amb"}) {
    auto& c = g.scene->createObject(n);
    c.setActive(false);
    controls.push_back(&c);
  }
  s2.jump = controls[0];
  s2.joystick = controls[1];
  s2.touch = controls[2];
  s2.image = controls[3];
  s2.amb = controls[4];
  // The checks bracket two waits: walking and the camera arrive at about 9.5 s, the controls at
  // about 10 s, so at 9.51 s `jump` is still hidden.
  g.runUntil(9.45);
  EXPECT_FALSE(walk.enabled());
  EXPECT_FALSE(cam.activeSelf());
  g.runUntil(9.51);
  EXPECT_TRUE(walk.enabled());
  EXPECT_TRUE(cam.activeSelf());
  EXPECT_FALSE(controls[0]->activeSelf());
  g.runUntil(10.01);
  for (GameObject* c : controls) EXPECT_TRUE(c->activeSelf()) << c->name();
}

}  // namespace
}  // namespace nh::game
