/*
 * Checks clock readings at three levels: the text made from a number of seconds, the running clock
 * that writes it to a label, and the variant that freezes its reading at a tagged volume. The
 * clocks are played through `TestGame` frames, where the first step passes no time, so a start
 * value set in `theTime` is printed unchanged once before it advances. Setting the time scale to
 * zero makes the pause.
 */
#include <gtest/gtest.h>

#include "chapter/timers.h"
#include "platform/physics.h"
#include "support/frames.h"

namespace nh::game {
namespace {

// Seconds are rounded before they are split, so the carry reaches the minutes: 239.6 becomes 240
// and prints 04:00, not 03:60. Whole hours drop out: 3599.6 becomes 3600 and prints 00:00.
TEST(ClockFormat, PrintsMinutesAndRoundedSeconds) {
  const std::pair<float, const char*> cases[] = {
      {0, "00:00"},     {59.4f, "00:59"},  {59.5f, "01:00"}, {60, "01:00"},   {125.3f, "02:05"},
      {779.4f, "12:59"}, {3600, "00:00"},   {3661, "01:01"}, {239.6f, "04:00"}, {59.7f, "01:00"},
      {3599.6f, "00:00"}};
  for (auto [t, text] : cases) EXPECT_EQ(formatClock(t), text) << t;
}

// Members are built in the order written: `obj` needs `game`, and the components need `obj`.
struct ClockFixture {
  test::TestGame game;
  GameObject& obj = game.scene->createObject("clock");
  TextLabel& label = obj.addComponent<TextLabel>();
  Timers& timers = obj.addComponent<Timers>();
};

TEST(Timers, WrapsFrom1259To0100DroppingTheExcess) {
  ClockFixture f;
  f.game.services.maxDeltaTime = 1;
  f.timers.theTime = 779.3f;
  f.game.step();  // time zero: prints 12:59
  f.game.dt = 0.3f;
  // 779.3 + 0.3 = 779.6 would round to 13:00. The clock is set back to exactly 60 instead, which
  // is why the exact comparison below holds.
  f.game.step();  // reaches 779.6: the face already shows the wrapped 01:00
  EXPECT_EQ(f.label.text(), "01:00");
  EXPECT_EQ(f.timers.theTime, 60.0f);
  f.game.dt = 0.02f;
  f.game.step();
  EXPECT_EQ(f.label.text(), "01:00");
}

TEST(Timers, RunsAtItsSpeedAndStandsStillAtTimeScaleZero) {
  ClockFixture f;
  f.timers.speed = 2;
  f.game.runUntil(1);
  EXPECT_NEAR(f.timers.theTime, 2.0f, 1e-3f);
  f.game.services.timeScale = 0;
  const std::string before = f.label.text();
  f.game.runUntil(5);
  EXPECT_EQ(f.label.text(), before);
  EXPECT_NEAR(f.timers.theTime, 2.0f, 1e-3f);
}

TEST(Timers, WithoutALabelTheTimeStillAdvances) {
  test::TestGame g;
  auto& t = g.scene->createObject("clock").addComponent<Timers>();
  g.runUntil(1);
  EXPECT_NEAR(t.theTime, 1.0f, 1e-3f);
}

// Its own label wins over the one it names; with none of its own it prints on the one named,
// even while that face is hidden (the time runs on where the clock is).
TEST(Timers, PrintsOnItsOwnLabelElseOnTheOneItNames) {
  for (bool own : {true, false}) {
    test::TestGame g;
    GameObject& clock = g.scene->createObject("clock");
    TextLabel* mine = own ? &clock.addComponent<TextLabel>() : nullptr;
    GameObject& face = g.scene->createObject("face");
    TextLabel& named = face.addComponent<TextLabel>();
    named.setText("--:--");
    auto& t = clock.addComponent<Timers>();
    t.theTime = 660;
    t.text = &named;
    g.step();
    // Hidden after the first print; 660 + 2 = 662 s must still reach it as 11:02.
    face.setActive(false);
    g.runUntil(2);
    EXPECT_EQ(named.text(), own ? "--:--" : "11:02") << own;
    if (mine) {
      EXPECT_EQ(mine->text(), "11:02");
    }
  }
}

TEST(Timers1, HoldsItsReadingOnceTheEndVolumeIsReached) {
  test::TestGame g;
  g.services.maxDeltaTime = 1;
  auto& runner = g.scene->createObject("player");
  auto& t = runner.addComponent<Timers1>();
  t.text = &g.scene->createObject("text").addComponent<TextLabel>();
  t.Score = &g.scene->createObject("score").addComponent<TextLabel>();
  auto& exit = g.scene->createObject("exit");
  exit.setTag("end");
  auto& volume = exit.addComponent<BoxCollider>();
  auto& elsewhere = g.scene->createObject("room").addComponent<BoxCollider>();
  t.theTime = 125.0f;
  g.step();
  g.dt = 0.3f;
  g.step();
  t.onTriggerEnter(elsewhere);  // not the end: keeps running
  t.onTriggerEnter(volume);
  EXPECT_EQ(t.text->text(), "02:05");
  // Left running, the clock would read about 02:15 by now.
  g.runUntil(10);
  t.onTriggerEnter(volume);  // a second entry changes nothing
  EXPECT_EQ(t.text->text(), "02:05");
  EXPECT_EQ(t.Score->text(), "02:05");
}

}  // namespace
}  // namespace nh::game
