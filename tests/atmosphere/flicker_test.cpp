/*
 * Runs the light and LIGHTON components on a simulated clock and reads back the Light and Animator
 * on the same object. Each test builds its own Lamp, adds one component at time 0 and then
 * advances time. Checks sit 0.1 s either side of a threshold, so which exact frame crosses it does
 * not decide the result.
 */
#include <gtest/gtest.h>

#include "atmosphere/flicker.h"
#include "support/frames.h"

namespace nh::game {
namespace {

struct Lamp {
  test::TestGame game;
  GameObject& obj = game.scene->createObject("lamp");
  Light& lit = obj.addComponent<Light>();
  Animator& anim = obj.addComponent<Animator>();
};

TEST(Flicker, LightPlaysItsFlagFrom2sAndGoesOutFrom4s) {
  Lamp l;
  l.obj.addComponent<light>();
  l.game.runUntil(1.9);
  EXPECT_FALSE(l.anim.getBool("light"));
  EXPECT_TRUE(l.lit.enabled());
  l.game.runUntil(2.1);
  EXPECT_TRUE(l.anim.getBool("light"));
  EXPECT_TRUE(l.lit.enabled());
  l.game.runUntil(4.1);
  EXPECT_FALSE(l.lit.enabled());
  l.lit.setEnabled(true);  // switched on by something else: off again by the end of the frame
  l.game.step();
  EXPECT_FALSE(l.lit.enabled());
}

TEST(Flicker, LightonOnlySwitchesItsLightOff) {
  Lamp l;
  l.obj.addComponent<LIGHTON>();
  l.game.runUntil(3.9);
  EXPECT_TRUE(l.lit.enabled());
  l.game.runUntil(4.1);
  EXPECT_FALSE(l.lit.enabled());
  EXPECT_FALSE(l.anim.getBool("light"));
}

TEST(Flicker, NothingChangesAtTimeScaleZero) {
  Lamp l;
  l.obj.addComponent<light>();
  l.game.services.timeScale = 0;
  l.game.runUntil(10);
  EXPECT_FALSE(l.anim.getBool("light"));
  EXPECT_TRUE(l.lit.enabled());
}

TEST(Flicker, ReactivationStartsTheCountdownAgain) {
  Lamp l;
  l.obj.addComponent<LIGHTON>();
  l.game.runUntil(3);
  l.obj.setActive(false);  // the pending countdowns end with the object
  l.game.runUntil(5);
  l.obj.setActive(true);
  // Active again at 5 s, the full 4 s run to 9 s; a countdown resumed with its last second left
  // would fail here.
  l.game.runUntil(8.9);
  EXPECT_TRUE(l.lit.enabled());
  l.game.runUntil(9.1);
  EXPECT_FALSE(l.lit.enabled());
}

}  // namespace
}  // namespace nh::game
