// The ways out (`end`, `end2`, `end1`) and the end panel, frame by frame.
#include <gtest/gtest.h>

#include "chapter/endings.h"
#include "enemy/catch.h"
#include "ending_rig.h"
#include "interaction/dolls.h"
#include "platform/animation.h"
#include "platform/navigation.h"
#include "platform/ui.h"

namespace nh::game {
namespace {

using test::Rig;

// The pieces every way out refers to, with `end`, `end2` or `end1` on "Director".
template <class Ending>
struct WayOutRig : Rig {
  Ending* ending;
  // Plain pointers can't tell that an object was destroyed, so after an `end1` run `enemy`, `cam1`
  // and `cam2` are checked through the ending's own references with `gone()`. `cam2`, `handle`,
  // `ui` and `dolls` stay null for `end` and `end2`.
  GameObject *neklace, *am, *enemy, *door, *door1, *cam, *cam1, *cube, *cam2 = nullptr,
      *handle = nullptr, *ui = nullptr;
  DollCount* dolls = nullptr;
  explicit WayOutRig(bool enabled = true) {
    GameObject& director = make("Director");
    if constexpr (std::is_same_v<Ending, end1>) {
      dolls = &director.addComponent<DollCount>();
      GameObject& label = make("count");
      dolls->text1 = &label.addComponent<TextLabel>();
    }
    ending = &director.addComponent<Ending>();
    ending->setEnabled(enabled);
    neklace = &make("neklace");
    am = &make("am");
    am->addComponent<AudioSource>();
    enemy = &make("enemy");
    enemy->addComponent<Animator>();
    enemy->addComponent<NavMeshAgent>();
    enemy->addComponent<chase>();
    enemy->addComponent<chase2>();
    door = &make("door");
    door->addComponent<Animator>();
    door1 = &make("door1");
    door1->addComponent<Animator>();
    cam = &make("cam");
    cam1 = &make("cam1", false);
    cube = &make("cube", false);
    ending->neklace = neklace;
    ending->enemy = enemy;
    ending->door = door;
    ending->door1 = door1;
    ending->cam = cam;
    ending->cam1 = cam1;
    ending->cube = cube;
    // `am` is set just where the ending type has such a member. The condition depends on the
    // template parameter, so for a type without it the line drops out instead of failing to
    // compile.
    if constexpr (requires { ending->am; }) ending->am = am;
    if constexpr (std::is_same_v<Ending, end1>) {
      cam2 = &make("cam2", false);
      handle = &make("handle");
      handle->addComponent<Joystick>();
      ui = &make("ui");
      ending->cam2 = cam2;
      ending->handle = handle;
      ending->ui = ui;
    }
    // Drops what building the scene recorded, so the tests count changes from here on.
    timeline.changes.clear();
  }
  bool open(GameObject* d) const { return d->getComponent<Animator>()->getBool("open"); }
};

TEST(WayOut, StartsInTheFirstFrameTheWatchedObjectIsInactive) {
  WayOutRig<end> r;
  r.neklace->setActive(false);  // inactive before the first frame in which `end` runs
  r.game.step();
  // The later checks count from this frame: the doors open and `neklace` is back after about 0.1
  // s, `cam` is back after 5.1 s.
  const double t0 = r.game.now();
  EXPECT_FALSE(r.cam->activeSelf());
  EXPECT_TRUE(r.cam1->activeSelf());
  EXPECT_FALSE(r.am->getComponent<AudioSource>()->enabled());
  EXPECT_FALSE(r.enemy->getComponent<chase>()->enabled());
  EXPECT_TRUE(r.enemy->getComponent<chase2>()->enabled());
  r.game.runUntil(t0 + 0.12);
  EXPECT_TRUE(r.open(r.door));
  EXPECT_TRUE(r.open(r.door1));
  EXPECT_TRUE(r.neklace->activeSelf());
  r.game.runUntil(t0 + 5.3);
  EXPECT_TRUE(r.cam->activeSelf());
  EXPECT_FALSE(r.cam1->activeSelf());
  EXPECT_TRUE(r.cube->activeSelf());
  // About six copies, one a frame for 0.1 s: each of their `wait2` copies activates `cam` again.
  const auto camOn = r.timeline.at("active", "cam", true);
  // Several copies activate `cam`, yet one entry is expected: switching on an object that is
  // already on leaves no line in the timeline.
  EXPECT_EQ(camOn.size(), 1u) << "the copies change nothing visible";
  EXPECT_NEAR(camOn[0] - t0, 5.1, 1.0 / 60 + 1e-6);
  EXPECT_FALSE(r.enemy->getComponent<chase>()->enabled()) << "nothing arms the catch again";
}

TEST(WayOut, WhileDisabledNothingStartsEnd2StopsTheOtherCatch) {
  WayOutRig<end> off(false);
  off.neklace->setActive(false);
  // Cleared after the test's own deactivation, which would otherwise show up as a `neklace` change
  // and fail the loop below.
  off.timeline.changes.clear();
  off.game.runUntil(6);
  EXPECT_TRUE(off.cam->activeSelf());
  EXPECT_FALSE(off.cam1->activeSelf());
  for (const auto& c : off.timeline.changes)
    EXPECT_TRUE(c.obj != "cam" && c.obj != "cam1" && c.obj != "am" && c.obj != "neklace") << c.obj;

  WayOutRig<end2> late(false);
  late.neklace->setActive(false);
  late.game.runUntil(1);
  EXPECT_FALSE(late.cam1->activeSelf());
  // `neklace` has already been inactive for a second here, so the start depends on its current
  // state and not on seeing it change.
  late.ending->setEnabled(true);
  late.game.step();
  EXPECT_TRUE(late.cam1->activeSelf()) << "its first frame event";
  EXPECT_FALSE(late.enemy->getComponent<chase2>()->enabled());
  EXPECT_TRUE(late.enemy->getComponent<chase>()->enabled());
  EXPECT_TRUE(late.am->getComponent<AudioSource>()->enabled()) << "end2 leaves the music on";
}

TEST(WayOut, ARunCanPlayAgainOnTheNextDeactivation) {
  WayOutRig<end> r;
  r.neklace->setActive(false);
  // 6 s lies past the 5.1 s at which the first run hands the view back, and `neklace` has been
  // active again since about 0.1 s, so hiding it now is a fresh start.
  r.game.runUntil(6);
  r.neklace->setActive(false);
  r.game.step();
  EXPECT_TRUE(r.cam1->activeSelf());
  EXPECT_FALSE(r.cam->activeSelf());
}

TEST(WayOut, AMissingCatchEndsTheFrameEventAtThatStep) {
  WayOutRig<end> r;
  r.enemy = nullptr;
  // `bare` has none of the catch components, so the frame event breaks off at the step that needs
  // them. `cam` is switched off before that step, and the door, due at about 0.1 s, opens within
  // the 0.2 s played.
  GameObject& bare = r.make("bare");
  r.ending->enemy = &bare;
  r.neklace->setActive(false);
  r.game.runUntil(0.2);
  EXPECT_FALSE(r.cam->activeSelf()) << "the steps before it stay done";
  EXPECT_TRUE(r.open(r.door)) << "and the sequence it started runs";
}

TEST(DollEnding, CrossingTwoBetweenFramesStartsInTheLaterFrame) {
  WayOutRig<end1> r;
  r.game.step();  // the scene's time zero: no time passes in it
  r.dolls->count = 5;
  r.dolls->end = 1.99f - 1.0f / 60;  // 1.99 in the next frame, about 2.007 in the one after
  // 1.99 is still below 2, so nothing starts. The step after it passes 2 without landing on it, so
  // the start has to be a threshold and not an equality.
  r.game.step();
  EXPECT_TRUE(r.neklace->activeSelf());
  EXPECT_TRUE(r.cam->activeSelf());
  r.game.step();
  EXPECT_FALSE(r.neklace->activeSelf());
  EXPECT_FALSE(r.ui->activeSelf());
  EXPECT_FALSE(r.handle->getComponent<Joystick>()->enabled());
  EXPECT_FALSE(r.cam->activeSelf()) << "the cut-scene starts in that same frame";
  EXPECT_TRUE(r.cam2->activeSelf());
}

// The count's `end` is set to 2, so the sequence begins in the first frame. The view goes from
// `cam2` to `cam1` at about 5.1 s and back to `cam` at about 10.1 s; the enemy and both cut-scene
// cameras are destroyed on the way.
TEST(DollEnding, PlaysItsThreeStagesAndLeavesThePlayerAsBefore) {
  WayOutRig<end1> r;
  r.dolls->count = 5;
  r.dolls->end = 2;
  r.game.step();
  const double t0 = r.game.now();
  r.game.runUntil(t0 + 0.12);
  EXPECT_FALSE(r.enemy->getComponent<NavMeshAgent>()->enabled());
  EXPECT_TRUE(r.enemy->getComponent<Animator>()->getBool("end"));
  r.game.runUntil(t0 + 3.5);
  EXPECT_FALSE(r.ui->activeSelf()) << "held down while the count lies from 2 to 5";
  r.game.runUntil(t0 + 5.12);
  EXPECT_TRUE(r.ending->enemy.gone());
  EXPECT_TRUE(r.ending->cam2.gone());
  EXPECT_TRUE(r.cam1->activeSelf());
  EXPECT_TRUE(r.open(r.door) && r.open(r.door1));
  EXPECT_TRUE(r.neklace->activeSelf());
  r.game.runUntil(t0 + 16);
  EXPECT_TRUE(r.ending->cam1.gone());
  EXPECT_TRUE(r.cam->activeSelf());
  EXPECT_TRUE(r.cube->activeSelf());
  EXPECT_TRUE(r.ui->activeSelf());
  EXPECT_TRUE(r.handle->getComponent<Joystick>()->enabled());
  // The view: the camera of play came back once, at 10.1 s.
  const auto camOn = r.timeline.at("active", "cam", true);
  ASSERT_EQ(camOn.size(), 1u);
  EXPECT_NEAR(camOn[0] - t0, 10.1, 2.0 / 60);
}

TEST(DollEnding, ASecondDeactivationAfterItsRunStartsNothing) {
  // Its enemy and cameras are gone: replaying would switch the camera of play off for good.
  WayOutRig<end1> r;
  r.dolls->count = 5;
  r.dolls->end = 2;
  r.game.runUntil(20);
  // The first run is over by 20 s, so clearing here leaves the two deactivations below as the
  // expected entries; a replay would add its camera switches.
  r.timeline.changes.clear();
  r.neklace->setActive(false);
  r.ui->setActive(false);
  r.game.runUntil(25);
  EXPECT_TRUE(r.cam->activeSelf());
  EXPECT_TRUE(r.am->getComponent<AudioSource>()->enabled() == false);
  EXPECT_FALSE(r.neklace->activeSelf()) << "it stays as whoever hid it left it";
  EXPECT_EQ(r.timeline.changes.size(), 2u) << "only the test's own two changes";
}

TEST(EndPanel, ShowsAtEveryEntryAndSwapsTheTextsOnce) {
  Rig r;
  GameObject& player = r.make("Player");
  auto& p = player.addComponent<endpanel>();
  p.panel = &r.make("panel", false);
  p.text = &r.make("text");
  p.tt = &r.make("tt", false);
  r.game.step();
  r.timeline.changes.clear();
  const double t0 = r.game.now();
  r.enter(p);
  EXPECT_TRUE(p.panel->activeSelf());
  r.game.runUntil(t0 + 1);
  // The first entry swaps the texts at 1.5 s and this one is due at 1 + 1.5 = 2.5 s; running to 3
  // s covers both.
  r.enter(p);
  r.game.runUntil(t0 + 3);
  const auto& tl = r.timeline;
  ASSERT_TRUE(tl.first("active", "tt", true));
  EXPECT_NEAR(*tl.first("active", "tt", true) - t0, 1.5, 1.0 / 60 + 1e-6);
  EXPECT_EQ(tl.at("active", "tt", true).size(), 1u) << "the second copy at 2.5 s changes nothing";
  EXPECT_EQ(tl.at("active", "text", false).size(), 1u);
  r.enter(p, "Untagged");
  EXPECT_EQ(tl.at("active", "panel", true).size(), 1u);
}

}  // namespace
}  // namespace nh::game
