// The closing cut-scene, frame by frame: its chain of eleven sequences at their times, a
// second entry beside the first, a pause, and the joystick of `endmenu` against `endmenu1`.
#include <gtest/gtest.h>

#include "chapter/closing.h"
#include "ending_rig.h"
#include "platform/animation.h"
#include "platform/navigation.h"
#include "platform/ui.h"

namespace nh::game {
namespace {

using test::Rig;

template <class Menu>
struct Closing : Rig {
  Menu* menu;
  GameObject* handle;
  Closing() {
    GameObject& player = make("Player");
    menu = &player.addComponent<Menu>();
    auto animated = [&](const char* n, bool active = true) -> GameObject& {
      GameObject& o = make(n, active);
      o.addComponent<Animator>();
      return o;
    };
    menu->door = &animated("door");
    menu->door1 = &animated("door1");
    for (GameObject* d : {&*menu->door, &*menu->door1}) d->getComponent<Animator>()->setBool("open", true);
    menu->caam = &make("caam");
    menu->cam = &make("cam", false);
    menu->cam1 = &make("cam1", false);
    GameObject& enemy = animated("enemy");
    enemy.addComponent<NavMeshAgent>();
    menu->enemy = &enemy;
    menu->aj = &make("aj", false);
    menu->aj1 = &make("aj1", false);
    menu->aj2 = &animated("aj2", false);
    GameObject& cam2 = animated("cam2", false);
    cam2.getComponent<Animator>()->setEnabled(false);
    menu->cam2 = &cam2;
    menu->enemy1 = &make("enemy1", false);
    menu->ob = &make("ob");
    GameObject& ob1 = make("ob1");
    ob1.addComponent<AudioSource>();
    menu->ob1 = &ob1;
    menu->panel = &make("panel", false);
    menu->torch = &make("torch");
    menu->ui = &make("ui");
    menu->image = &make("image", false);
    handle = &make("handle");
    handle->addComponent<Joystick>();
    if constexpr (requires { menu->handle; }) menu->handle = handle;
    game.step();
    timeline.changes.clear();
  }
  bool steering() const { return handle->getComponent<Joystick>()->enabled(); }
};

TEST(Closing, PlaysItsChainAtTheTimesOfItsWaits) {
  Closing<endmenu> c;
  const double t0 = c.game.now();
  c.enter(*c.menu);
  c.game.runUntil(t0 + 34);
  const auto& tl = c.timeline;
  struct Row { const char* ev; const char* obj; TraceValue value; double at; const char* flag = ""; };
  const Row rows[] = {
      {"active", "ui", false, 0},          {"enabled", "handle", false, 0},
      {"active", "torch", false, 0},       {"active", "caam", false, 0},
      {"active", "cam", true, 0},          {"animator", "door1", false, 0, "open"},
      {"animator", "door", true, 0, "close"},
      {"active", "cam", false, 3},         {"active", "cam1", true, 3},
      {"enabled", "enemy", false, 3},      {"animator", "enemy", true, 3, "end"},
      {"enabled", "ob1", false, 4.5},      {"active", "cam1", false, 8},
      {"active", "cam2", true, 8},         {"active", "aj", true, 8},
      {"active", "enemy", false, 8},       {"active", "enemy1", true, 9.5},
      {"enabled", "cam2", true, 10.5},     {"active", "aj1", true, 11.8},
      {"active", "aj", false, 12.82},      {"active", "aj1", false, 12.82},
      {"active", "aj2", true, 12.82},      {"animator", "aj2", true, 18.82, "down"},
      {"active", "ob", false, 26.82},      {"active", "enemy1", false, 26.82},
      {"active", "image", true, 31.81},    {"active", "ui", true, 31.81},
      {"enabled", "handle", true, 31.81},  {"active", "panel", true, 31.82},
  };
  const double frame = 1.0 / 60;
  for (const Row& r : rows) {
    const auto t = tl.first(r.ev, r.obj, r.value, r.flag);
    ASSERT_TRUE(t) << r.ev << " " << r.obj;
    // A wait ends in the first frame at or after its due time and the next link counts from
    // that frame, so at 60 fps the late links (after 1.3 s, 1.02 s, 4.99 s) run up to two
    // frames after the plain sum, never before it.
    EXPECT_GE(*t - t0, r.at - 1e-6) << r.ev << " " << r.obj;
    EXPECT_LT(*t - t0, r.at + 2 * frame + 1e-6) << r.ev << " " << r.obj;
  }
  // The interface comes back in the panel's frame or the one before, never after.
  const double ui = *tl.first("active", "ui", true), panel = *tl.first("active", "panel", true);
  EXPECT_LE(ui, panel);
  EXPECT_LE(panel - ui, frame + 1e-6);
  EXPECT_TRUE(c.menu->cam2->activeSelf()) << "the last camera stays on under the panel";
}

TEST(Closing, OnlyTheEndVolumeStartsIt) {
  Closing<endmenu> c;
  c.enter(*c.menu, "Untagged");
  c.enter(*c.menu, "front");
  c.game.runUntil(40);
  for (const auto& ch : c.timeline.changes) EXPECT_NE(ch.obj, "ui") << ch.ev;
  EXPECT_FALSE(c.menu->panel->activeSelf());
  EXPECT_TRUE(c.steering());
}

TEST(Closing, ASecondEntryRepeatsEveryStepTwoSecondsLater) {
  Closing<endmenu> c;
  const double t0 = c.game.now();
  c.enter(*c.menu);
  c.game.runUntil(t0 + 2);
  const double t1 = c.game.now();
  c.enter(*c.menu);
  c.game.runUntil(t0 + 36);
  const auto& tl = c.timeline;
  // `aj1`, hidden by the first chain at 12.82 s, is shown again by the second at 13.8 s.
  const auto shown = tl.at("active", "aj1", true);
  const auto hidden = tl.at("active", "aj1", false);
  ASSERT_EQ(shown.size(), 2u);
  ASSERT_EQ(hidden.size(), 2u);
  EXPECT_NEAR(shown[1] - t1, 11.8, 0.02);
  EXPECT_NEAR(hidden[1] - t1, 12.82, 0.02);
  // The panel is shown once (the second chain's step changes nothing), the enemy stays gone.
  EXPECT_EQ(tl.at("active", "panel", true).size(), 1u);
  EXPECT_EQ(tl.at("active", "enemy", false).size(), 1u);
  EXPECT_TRUE(c.menu->panel->activeSelf());
  EXPECT_FALSE(c.menu->enemy->activeSelf());
}

TEST(Closing, APauseDelaysTheInterfaceAndThePanelAlike) {
  auto play = [](bool pause) {
    Closing<endmenu> c;
    const double t0 = c.game.now();
    c.enter(*c.menu);
    c.game.runUntil(t0 + 20);
    if (pause) c.game.services.timeScale = 0;
    c.game.runUntil(t0 + 30);
    c.game.services.timeScale = 1;
    c.game.runUntil(t0 + 45);
    return std::pair{*c.timeline.first("active", "ui", true) - t0,
                     *c.timeline.first("active", "panel", true) - t0};
  };
  const auto [ui, panel] = play(false);
  const auto [pausedUi, pausedPanel] = play(true);
  EXPECT_NEAR(pausedUi - ui, 10, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(pausedPanel - panel, 10, 1.0 / 60 + 1e-6);
  EXPECT_LE(pausedUi, pausedPanel);
  EXPECT_LE(pausedPanel - pausedUi, 1.0 / 60 + 1e-6);
}

TEST(Closing, EndmenuHoldsTheJoystickUntilTheInterfaceReturnsEndmenu1LeavesIt) {
  {
    Closing<endmenu> c;
    const double t0 = c.game.now();
    c.enter(*c.menu);
    c.game.runUntil(t0 + 31.79);
    EXPECT_FALSE(c.steering());
    c.game.runUntil(t0 + 31.83);
    EXPECT_TRUE(c.steering());
  }
  for (bool before : {true, false}) {
    Closing<endmenu1> c;
    c.handle->getComponent<Joystick>()->setEnabled(before);
    c.enter(*c.menu);
    c.game.runUntil(35);
    EXPECT_EQ(c.steering(), before);
    EXPECT_TRUE(c.menu->panel->activeSelf());
    EXPECT_TRUE(c.menu->ui->activeSelf());
  }
}

TEST(Closing, AMissingPieceEndsItsSequenceAndTheLinksAfterIt) {
  // The enemy without its agent: `wait` stops at that step, so `cam1` is on for good and the
  // rest of the chain (the panel) never comes; the entry's own steps stay done.
  Closing<endmenu> c;
  GameObject& bare = c.make("bare enemy");
  c.menu->enemy = &bare;
  c.enter(*c.menu);
  c.game.runUntil(40);
  EXPECT_TRUE(c.menu->cam1->activeSelf());
  EXPECT_FALSE(c.menu->cam->activeSelf());
  EXPECT_FALSE(c.menu->panel->activeSelf());
  EXPECT_FALSE(c.menu->ui->activeSelf());
  EXPECT_TRUE(c.menu->door->getComponent<Animator>()->getBool("close"));
}

}  // namespace
}  // namespace nh::game
