// The merged copies of the entrance and the ways out against one timed sequence per copy, over
// seeded random runs: pauses, frame times from 1/144 s to 0.25 s, the watched objects hidden
// again and again, cameras switched by someone else, the behaviours' objects deactivated and
// reactivated or destroyed, the enemy and the cameras destroyed, the doll count back in its
// range, and scene loads. Every trace line must agree, frame by frame.
#include <gtest/gtest.h>

#include <random>

#include "chapter/endings.h"
#include "chapter/timers.h"
#include "enemy/appearances.h"
#include "enemy/catch.h"
#include "interaction/dolls.h"
#include "platform/animation.h"
#include "platform/navigation.h"
#include "platform/ui.h"
#include "support/differential.h"
#include "support/frames.h"

namespace nh::game {
namespace {

// Objects someone else may hide, show or destroy, by path.
const char* const kProps[] = {"neklace", "seal", "cam", "cam1", "cam2", "cube", "ui", "enemy",
                              "door",    "door1", "ecam", "edoor1"};

void buildWorld(Scene& s, bool merged) {
  auto obj = [&](const char* name, bool active = true, GameObject* parent = nullptr) -> GameObject& {
    GameObject& o = s.createObject(name, parent);
    o.setActive(active);
    return o;
  };
  GameObject& stage = obj("Stage");
  GameObject& enemy = obj("enemy");
  enemy.addComponent<Animator>();
  enemy.addComponent<NavMeshAgent>();
  enemy.addComponent<chase>().setEnabled(false);
  enemy.addComponent<chase2>().setEnabled(false);
  GameObject& door = obj("door");
  door.addComponent<Animator>();
  GameObject& door1 = obj("door1");
  door1.addComponent<Animator>();
  GameObject& am = obj("am");
  am.addComponent<AudioSource>();
  GameObject& handle = obj("handle");
  handle.addComponent<Joystick>();

  // The early and late ways out, on one object.
  GameObject& director = obj("Director", true, &stage);
  auto& early = director.addComponent<end>();
  auto& late = director.addComponent<end2>();
  late.setEnabled(false);
  GameObject& neklace = obj("neklace");
  for (WayOut* w : {static_cast<WayOut*>(&early), static_cast<WayOut*>(&late)}) {
    w->setMergeCopies(merged);
    w->neklace = &neklace;
    w->enemy = &enemy;
    w->door = &door;
    w->door1 = &door1;
  }
  early.am = &am;
  GameObject& cam = obj("cam");
  GameObject& cam1 = obj("cam1", false);
  GameObject& cube = obj("cube", false);
  for (WayOut* w : {static_cast<WayOut*>(&early), static_cast<WayOut*>(&late)}) {
    w->cam = &cam;
    w->cam1 = &cam1;
    w->cube = &cube;
  }

  // The doll ending, its count standing at five.
  GameObject& dolls = obj("Dolls", true, &stage);
  auto& count = dolls.addComponent<DollCount>();
  count.count = 5;
  count.text1 = &obj("count").addComponent<TextLabel>();
  auto& doll = dolls.addComponent<end1>();
  doll.setMergeCopies(merged);
  doll.neklace = &obj("seal");
  doll.am = &am;
  doll.enemy = &enemy;
  doll.door = &door;
  doll.door1 = &door1;
  doll.cam = &cam;
  doll.cam1 = &obj("dcam1", false);
  doll.cam2 = &obj("cam2", false);
  doll.cube = &cube;
  doll.handle = &handle;
  doll.ui = &obj("ui");

  // The entrance, its clock a little before 12:00.
  GameObject& timer = obj("timer");
  timer.addComponent<TextLabel>();
  auto& clock = timer.addComponent<Timers>();
  clock.theTime = 719.5f;
  GameObject& entrance = obj("Entrance", true, &stage);
  auto& e = entrance.addComponent<enemystart>();
  entrance.addComponent<enem>().setEnabled(false);
  e.setMergeCopies(merged);
  e.timer = &timer;
  e.enemy = &obj("eenemy", false);
  e.cam = &obj("ecam", false);
  GameObject& edoor = obj("edoor");
  edoor.addComponent<Animator>().setEnabled(false);
  e.door = &edoor;
  e.door1 = &obj("edoor1");
  e.sound = &obj("sound");
  e.aud = &obj("aud", false);
}

struct Moment {
  float dt, timeScale;
  int hide = -1, show = -1, destroy = -1;  // a prop, by index
  int behaviourObject = -1;                // 0 Director, 1 Dolls, 2 Entrance, 3 Stage
  int objectChange = 0;                    // -1 deactivate, +1 reactivate, 2 destroy
  bool lateEnding = false, dollsBack = false, slowClock = false, load = false;
};

std::vector<Moment> randomRun(unsigned seed, int frames) {
  std::mt19937 rng(seed);
  auto chance = [&](unsigned in) { return rng() % in == 0; };
  const float dts[] = {1.0f / 60, 1.0f / 60, 1.0f / 30, 1.0f / 144, 0.1f, 0.25f};
  std::vector<Moment> run;
  float scale = 1, dt = dts[0];
  for (int i = 0; i < frames; ++i) {
    Moment m{};
    if (chance(40)) dt = dts[rng() % 6];
    m.dt = chance(10) ? dts[rng() % 6] : dt;
    if (chance(scale == 1 ? 150 : 100)) scale = scale == 1 ? (chance(5) ? 0.5f : 0.0f) : 1.0f;
    m.timeScale = scale;
    // The watched objects go again and again; other props now and then.
    if (chance(25)) m.hide = static_cast<int>(rng() % 2);
    else if (chance(60)) m.hide = static_cast<int>(rng() % 12);
    if (chance(60)) m.show = static_cast<int>(rng() % 12);
    if (chance(900)) m.destroy = static_cast<int>(rng() % 12);
    if (chance(300)) {
      m.behaviourObject = static_cast<int>(rng() % 4);
      const unsigned what = rng() % 10;
      m.objectChange = what < 5 ? -1 : what < 9 ? 1 : 2;
    }
    m.lateEnding = chance(500);
    m.dollsBack = chance(250);
    m.slowClock = chance(400);
    m.load = chance(1000);
    run.push_back(m);
  }
  return run;
}

void apply(Scene& s, const Moment& m) {
  s.setTimeScale(m.timeScale);
  if (m.hide >= 0)
    if (GameObject* o = s.findPath(kProps[m.hide])) o->setActive(false);
  if (m.show >= 0)
    if (GameObject* o = s.findPath(kProps[m.show])) o->setActive(true);
  if (m.destroy >= 0) s.destroy(s.findPath(kProps[m.destroy]));
  const char* const owners[] = {"Stage/Director", "Stage/Dolls", "Stage/Entrance", "Stage"};
  if (m.behaviourObject >= 0)
    if (GameObject* o = s.findPath(owners[m.behaviourObject])) {
      if (m.objectChange == 2) s.destroy(o);
      else o->setActive(m.objectChange > 0);
    }
  if (m.lateEnding)
    if (GameObject* d = s.findPath("Stage/Director")) {
      d->require<end>().setEnabled(false);
      d->require<end2>().setEnabled(true);
    }
  if (m.dollsBack)
    if (GameObject* d = s.findPath("Stage/Dolls")) d->require<DollCount>().end = 2;
  if (m.slowClock)
    if (GameObject* t = s.findPath("timer")) {
      auto& clock = t->require<Timers>();
      clock.theTime = 719.8f;
      clock.speed = clock.speed == 1 ? 0.05f : 1;  // lingers in the window for a long while
    }
  if (m.load) s.loadScene("World");
}

test::PlayedRun play(const std::vector<Moment>& run, bool merged) {
  return test::playRun(
      static_cast<int>(run.size()), [&](Scene& s) { buildWorld(s, merged); },
      [&](int i) { return run[i].dt; }, [&](Scene& s, int i) { apply(s, run[i]); });
}

TEST(EndingsMerge, MergedCopiesKeepTheLiteralTimelineOverRandomRuns) {
  const test::Compared c = test::compareMergedWithLiteral(100, [](unsigned seed, bool merged) {
    return play(randomRun(seed, 1500), merged);
  });
  RecordProperty("lines", static_cast<int>(c.lines));
  RecordProperty("literalMost", static_cast<int>(c.literalMost));
  RecordProperty("mergedMost", static_cast<int>(c.mergedMost));
  EXPECT_GT(c.lines, 1000u);
  EXPECT_GT(c.literalMost, 100u) << "the runs pile copies up";
  EXPECT_LE(c.mergedMost, 12u);
}

TEST(EndingsMerge, APauseInTheDollEndingKeepsTheCopiesFromGrowing) {
  test::TestGame game;
  buildWorld(*game.scene, true);
  auto& doll = game.scene->findPath("Stage/Dolls")->require<end1>();
  game.scene->findPath("Stage/Dolls")->require<DollCount>().end = 2;
  game.runUntil(2);
  const std::size_t before = doll.pendingCopies();
  game.scene->setTimeScale(0);
  game.steps(60 * 600);
  EXPECT_LE(doll.pendingCopies(), before + 3);
  EXPECT_LE(game.scene->scheduler().live(), 12u);
  game.scene->setTimeScale(1);
  game.runUntil(600 + 2 + 3.2);  // 5.1 s of scaled time after the cut-scene began
  EXPECT_TRUE(doll.enemy.gone());
  EXPECT_TRUE(game.scene->findPath("dcam1")->activeSelf());
}

}  // namespace
}  // namespace nh::game
