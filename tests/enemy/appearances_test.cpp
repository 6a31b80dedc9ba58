// The enemy's scripted appearances: the entrance in the clock's window, the switch at 900 s,
// the random appearances, and the figure held ahead of the player that slides away.
#include <gtest/gtest.h>

#include <cmath>

#include "chapter/closing.h"
#include "chapter/endings.h"
#include "chapter/timers.h"
#include "enemy/appearances.h"
#include "platform/animation.h"
#include "platform/components.h"
#include "player/movement.h"
#include "support/frames.h"

namespace nh::game {
namespace {

GameObject& make(test::TestGame& g, const char* name, bool active = true) {
  GameObject& o = g.scene->createObject(name);
  o.setActive(active);
  return o;
}

struct Entrance {
  test::TestGame game;
  enemystart* stage;
  enem* counter;
  Timers* clock;
  GameObject *enemy, *cam, *door, *door1, *aud;
  explicit Entrance(float theTime, float speed = 1) {
    GameObject& director = make(game, "Director");
    stage = &director.addComponent<enemystart>();
    counter = &director.addComponent<enem>();
    counter->setEnabled(false);
    GameObject& timer = make(game, "timer");
    timer.addComponent<TextLabel>();
    clock = &timer.addComponent<Timers>();
    clock->theTime = theTime;
    clock->speed = speed;
    stage->timer = &timer;
    stage->enemy = enemy = &make(game, "enemy", false);
    stage->cam = cam = &make(game, "cam", false);
    stage->door = door = &make(game, "door");
    Animator& a = door->addComponent<Animator>();
    a.setEnabled(false);
    stage->door1 = door1 = &make(game, "door1");
    stage->sound = &make(game, "sound");
    stage->aud = aud = &make(game, "aud", false);
  }
  bool doorAnimating() const { return door->getComponent<Animator>()->enabled(); }
};

TEST(Entrance, PlaysOnlyStrictlyInsideItsWindow) {
  struct Case { float theTime, speed; bool plays; const char* why; };
  const Case cases[] = {
      {719.9f, 1, true, "passes 720 at speed 1"},
      {720, 0, false, "720 itself is outside"},
      {726.5f, 0, false, "726.5 itself is outside"},
      {723, 0, true, "inside, standing still"},
      {719, 600, false, "one frame jumps over the whole window"},
  };
  for (const Case& c : cases) {
    Entrance e(c.theTime, c.speed);
    e.game.runUntil(1.5);
    EXPECT_EQ(e.cam->activeSelf() || e.enemy->activeSelf(), c.plays) << c.why;
    EXPECT_EQ(e.counter->enabled(), c.plays) << c.why;
  }
}

TEST(Entrance, CameraDoorAndEnemyFollowTheFirstAndLastFramesInTheWindow) {
  Entrance e(719.9f);
  e.game.step();
  EXPECT_FALSE(e.door->getComponent<Animator>()->getBool("door"));
  double first = -1, last = -1;
  while (e.game.now() < 12) {
    // The director comes before the clock in the scene, so it reads the previous frame's time.
    const float t = e.clock->theTime;
    e.game.step();
    if (t > 720 && t < 726.5f) {
      if (first < 0) first = e.game.now();
      last = e.game.now();
    }
    if (first >= 0 && e.game.now() - first < 0.999) {
      EXPECT_TRUE(e.cam->activeSelf());
      EXPECT_FALSE(e.door1->activeSelf());
      EXPECT_TRUE(e.aud->activeSelf());
      EXPECT_TRUE(e.doorAnimating());
      EXPECT_FALSE(e.enemy->activeSelf());
    }
    const double since = e.game.now() - first;
    if (first >= 0 && since > 1.001) {
      EXPECT_TRUE(e.enemy->activeSelf());
      EXPECT_FALSE(e.door->activeSelf());
    }
    // The first copy of `wait1` ends the camera's stretch as the clock leaves the window.
    if (first >= 0 && since < 6.499) {
      EXPECT_TRUE(e.cam->activeSelf());
    }
    if (first >= 0 && since > 6.501) {
      EXPECT_FALSE(e.cam->activeSelf());
      EXPECT_TRUE(e.door1->activeSelf());
    }
  }
  ASSERT_GE(first, 0);
  EXPECT_NEAR(last - first, 6.4, 0.1);
  EXPECT_FALSE(e.cam->activeSelf()) << "off 6.5 s after the last frame in the window";
  EXPECT_TRUE(e.door1->activeSelf());
  EXPECT_TRUE(e.stage->sound.gone());
}

TEST(Entrance, TimeScaleZeroHoldsTheClockAndTheSequences) {
  Entrance e(719.9f);
  e.game.services.timeScale = 0;
  e.game.runUntil(5);
  EXPECT_FALSE(e.cam->activeSelf());
  e.game.services.timeScale = 1;
  e.game.runUntil(5.5);
  EXPECT_TRUE(e.cam->activeSelf());
  e.game.services.timeScale = 0;
  e.game.runUntil(30);
  EXPECT_FALSE(e.enemy->activeSelf()) << "its 1 s wait stands still";
}

struct Switch {
  test::TestGame game;
  enem* counter;
  enemystart* stage;
  end* early;
  end2* late;
  endmenu* menu;
  endmenu1* menu1;
  GameObject *player, *player1;
  Switch() {
    GameObject& director = make(game, "Director");
    stage = &director.addComponent<enemystart>();
    stage->setEnabled(false);  // started by hand below: its own test is above
    counter = &director.addComponent<enem>();
    early = &director.addComponent<end>();
    early->setEnabled(false);
    late = &director.addComponent<end2>();
    late->setEnabled(false);
    GameObject& aj = make(game, "aj");
    menu = &aj.addComponent<endmenu>();
    menu1 = &aj.addComponent<endmenu1>();
    menu1->setEnabled(false);
    counter->aj = &aj;
    counter->player = player = &make(game, "player");
    counter->player1 = player1 = &make(game, "player1", false);
    early->setEnabled(true);
    stage->setEnabled(true);
    // The endings would run on their unset `neklace`; they only need to be switched here.
  }
};

TEST(Switch, AtNineHundredSecondsTheLateEndingsTakeOverInOneFrame) {
  Switch s;
  s.game.step();
  s.counter->tim = 900 - 0.5f / 60;
  s.game.step();
  EXPECT_FALSE(s.stage->enabled());
  EXPECT_FALSE(s.early->enabled());
  EXPECT_TRUE(s.late->enabled());
  EXPECT_TRUE(s.menu1->enabled());
  EXPECT_FALSE(s.menu->enabled());
  EXPECT_TRUE(s.counter->player.gone()) << "destroyed at the end of that same frame";
  EXPECT_TRUE(s.player1->activeSelf());
  // Re-applied in every later frame, whatever else switches them.
  s.early->setEnabled(true);
  s.menu->setEnabled(true);
  s.game.step();
  EXPECT_FALSE(s.early->enabled());
  EXPECT_FALSE(s.menu->enabled());
  EXPECT_TRUE(s.counter->tim > 900);
}

TEST(Switch, CountsOnlyScaledTimeWhileEnabled) {
  Switch s;
  s.game.step();
  s.counter->setEnabled(false);
  s.game.runUntil(10);
  EXPECT_EQ(s.counter->tim, 0);
  s.counter->setEnabled(true);
  s.game.services.timeScale = 0;
  s.game.runUntil(20);
  EXPECT_EQ(s.counter->tim, 0);
  s.game.services.timeScale = 1;
  s.game.runUntil(30);
  EXPECT_NEAR(s.counter->tim, 10, 0.05);
}

struct Appearances {
  test::TestGame game;
  front1* scare;
  Movement* walk;
  GameObject* enemy;
  Appearances() {
    GameObject& player = make(game, "player");
    walk = &player.addComponent<Movement>();
    walk->setEnabled(false);  // its own frame needs a physics world; only its flag matters
    scare = &make(game, "front1").addComponent<front1>();
    scare->player = &player;
    scare->enemy = enemy = &make(game, "enemy", false);
    game.step();  // the start event draws `thattime`
    walk->setEnabled(true);
  }
};

TEST(Appearances, FirstDrawIsFromTwentyToThirtyNine) {
  for (int seed = 0; seed < 50; ++seed) {
    test::TestGame g;
    g.services.random = Random(seed);
    auto& f = make(g, "f").addComponent<front1>();
    f.enemy = &make(g, "e", false);
    f.player = &make(g, "p");
    g.step();
    EXPECT_GE(f.thattime, 20);
    EXPECT_LT(f.thattime, 40);
  }
}

TEST(Appearances, ShowsTheEnemyAndHoldsWalkingForThreeSeconds) {
  Appearances a;
  a.scare->thattime = 25;
  double shown = -1, back = -1;
  while (a.game.now() < 40) {
    a.game.step();
    if (shown < 0 && a.enemy->activeSelf()) shown = a.game.now();
    if (shown >= 0 && back < 0 && !a.enemy->activeSelf()) back = a.game.now();
    if (shown >= 0 && back < 0) {
      EXPECT_FALSE(a.walk->enabled());
    }
  }
  EXPECT_NEAR(shown, 24, 1.0 / 60 + 1e-3) << "time starts at 1";
  EXPECT_NEAR(back - shown, 3, 1.0 / 60 + 1e-3);
  EXPECT_TRUE(a.walk->enabled());
  EXPECT_GE(a.scare->thattime, 30);
  EXPECT_LT(a.scare->thattime, 60);
  EXPECT_LT(a.scare->time, 40 - back + 1.1);
}

TEST(Appearances, OverlappingAppearancesEndWithTheFirstAndResetUntilTheLast) {
  // `time` at or past every draw keeps the appearance steps running each frame until the first
  // `wait` sets it back to 1, 3 s in; each later `wait` repeats its steps when it ends.
  Appearances a;
  a.scare->thattime = 25;
  a.game.runUntil(24.01);
  ASSERT_TRUE(a.enemy->activeSelf());
  const double shown = a.game.now();
  a.scare->time = 100;
  a.game.runUntil(shown + 2.9);
  EXPECT_TRUE(a.enemy->activeSelf());
  EXPECT_FALSE(a.walk->enabled());
  a.game.runUntil(shown + 3.05);
  EXPECT_FALSE(a.enemy->activeSelf()) << "the first wait ends the appearance";
  EXPECT_TRUE(a.walk->enabled());
  a.game.runUntil(shown + 5);
  EXPECT_LT(a.scare->time, 1.1f) << "the later waits set it back again";
  EXPECT_FALSE(a.enemy->activeSelf());
  a.game.runUntil(shown + 6.5);
  EXPECT_GT(a.scare->time, 1.4f) << "counting from the last reset";
}

TEST(Appearances, PausedTheCountAndTheWaitStandStill) {
  Appearances a;
  a.scare->thattime = 25;
  a.game.runUntil(10);
  const float before = a.scare->time;
  a.game.services.timeScale = 0;
  a.game.runUntil(100);
  EXPECT_EQ(a.scare->time, before);
  EXPECT_FALSE(a.enemy->activeSelf());
}

struct Follower {
  test::TestGame game;
  GameObject* player;
  GameObject* figure;
  front* follow;
  Follower() {
    player = &make(game, "player");
    figure = &make(game, "figure");
    follow = &figure->addComponent<front>();
    follow->player = player;
    figure->addComponent<move>();
  }
};

TEST(Figure, FollowsThePlayerAheadBelowAndLeftUntilMoveStopsIt) {
  Follower f;
  f.player->transform().setPosition({1, 1.6f, 2});
  f.player->transform().setEulerAngles({0, 90, 0});  // facing +x: right is -z
  f.game.step();  // the first frame uses the figure's own (unturned) axes
  f.game.step();
  const glm::vec3 p = f.figure->transform().position();
  // Late frame: 2 ahead (+x), 2 below, 2 left (+z) of the player; then move's step of this
  // frame has not come yet (it is a frame event), so the position is exactly the offset.
  EXPECT_NEAR(p.x, 3, 1e-4);
  EXPECT_NEAR(p.y, -0.4, 1e-4);
  EXPECT_NEAR(p.z, 4, 1e-4);
  f.game.runUntil(0.25);
  EXPECT_FALSE(f.follow->enabled()) << "move switches it off 0.2 s after its start";
}

TEST(Figure, MoveSlidesAlongTheRightOfTwiceItsYawAlsoWhilePaused) {
  Follower f;
  f.follow->setEnabled(false);
  f.figure->transform().setEulerAngles({0, 45, 0});
  f.game.services.timeScale = 0;
  const glm::vec3 start = f.figure->transform().position();
  f.game.steps(10);
  const glm::vec3 d = f.figure->transform().position() - start;
  // The right direction at yaw 90 is -z: 0.02 a frame, ten frames.
  EXPECT_NEAR(d.x, 0, 1e-4);
  EXPECT_NEAR(d.z, -0.2, 1e-4);
  EXPECT_NEAR(d.y, 0, 1e-4);
}

TEST(Figure, FrontKeepsFollowingAtTimeScaleZero) {
  Follower f;
  f.figure->getComponent<move>()->setEnabled(false);
  f.game.services.timeScale = 0;
  f.game.steps(2);
  f.player->transform().setPosition({5, 0, 5});
  f.game.step();
  EXPECT_NEAR(glm::length(f.figure->transform().position() - glm::vec3(5 - 2, -2, 5 + 2)), 0, 1e-4);
}

}  // namespace
}  // namespace nh::game
