// The catch of the doll hunt: the enemy takes the carried doll back instead of killing, and
// arms the deadly catch once no doll is carried.
#include <gtest/gtest.h>

#include <random>

#include <glm/gtc/epsilon.hpp>

#include "catch_scene.h"
#include "interaction/dolls.h"

namespace nh::game {
namespace {

// The deadly catch and the doll catch on one enemy, three spawn points and the carried doll.
struct DollRig : test::CatchRig<chase> {
  GameObject *doll, *doll1, *dolls;
  std::vector<GameObject*> points;
  dollSpwan* spawner;
  chase1* taker;

  explicit DollRig(bool carried, bool withSpawner = true, int spawnPoints = 3) {
    Scene& s = *game.scene;
    doll = &s.createObject("CarriedDoll", camera);
    doll->setActive(carried);
    doll1 = &hidden("TakenDoll");
    dolls = &s.createObject("Dolls");
    spawner = withSpawner ? &dolls->addComponent<dollSpwan>() : nullptr;
    for (int i = 0; i < spawnPoints && spawner; ++i) {
      points.push_back(&hidden(("Spawn" + std::to_string(i)).c_str()));
      spawner->point.emplace_back(points.back());
    }
    catcher->setEnabled(false);
    taker = &enemy->addComponent<chase1>();
    taker->player = player;
    taker->enemy1 = enemy;
    taker->aradius = 1.5f;
    taker->mask = 1 << 8;
    taker->doll = doll;
    taker->doll1 = doll1;
    taker->dolls = dolls;
  }
  int placed() const {
    int n = 0;
    for (GameObject* p : points) n += p->activeSelf();
    return n;
  }
  void clearSpawns() {
    for (GameObject* p : points) p->setActive(false);
  }
};

TEST(DollCatch, ContactWhileCarryingTakesTheDollBack) {
  DollRig r(/*carried=*/true);
  r.step(false);
  EXPECT_EQ(r.placed(), 1) << "the first doll is placed at the start";
  r.clearSpawns();
  r.catcher->setEnabled(true);  // whoever enables it, the doll catch keeps it off
  r.step(false);
  EXPECT_FALSE(r.catcher->enabled());

  const glm::vec3 forward = r.enemy->transform().forward();
  r.step(true);
  EXPECT_FALSE(r.doll->activeSelf());
  EXPECT_TRUE(r.doll1->activeSelf());
  EXPECT_EQ(r.placed(), 1) << "a new doll waits at a spawn point";
  EXPECT_FALSE(r.patrol->enabled()) << "the patrol stops for that frame";
  EXPECT_FALSE(r.scream->activeSelf()) << "not deadly";
  EXPECT_TRUE(glm::all(glm::epsilonEqual(r.enemy->transform().position(),
                                         r.player->transform().position() + forward, 1e-5f)));
  const double taken = r.game.now();

  r.step(true);  // still touching, but the doll is gone: nothing more is taken
  EXPECT_TRUE(r.patrol->enabled());
  EXPECT_EQ(r.placed(), 1);
  const double firstFree = r.game.now();

  r.runUntil(firstFree + 5.97, false);
  EXPECT_FALSE(r.catcher->enabled());
  EXPECT_TRUE(r.doll1->activeSelf());
  r.runUntil(firstFree + 6.01, false);
  EXPECT_TRUE(r.catcher->enabled()) << "armed 6 s after the frame that follows the contact";
  r.runUntil(taken + 9.97, false);
  EXPECT_TRUE(r.doll1->activeSelf());
  r.runUntil(taken + 10.01, false);
  EXPECT_FALSE(r.doll1->activeSelf());
  EXPECT_FALSE(r.panel->activeSelf());
}

TEST(DollCatch, WithoutADollTheDeadlyCatchIsArmedSixSecondsOnAndStaysArmed) {
  DollRig r(/*carried=*/false);
  r.runUntil(5.97, false);
  EXPECT_FALSE(r.catcher->enabled());
  r.runUntil(6.01, false);
  EXPECT_TRUE(r.catcher->enabled());

  // A doll is picked up at 10 s: the copies started before keep arming the catch at the end
  // of each frame until 6 s after that, although the doll catch disables it in every frame.
  r.runUntil(10, false);
  r.doll->setActive(true);
  const double picked = r.game.now();
  r.runUntil(picked + 5.95, false);
  EXPECT_TRUE(r.catcher->enabled());
  r.runUntil(picked + 6.05, false);
  EXPECT_FALSE(r.catcher->enabled());
  r.runUntil(picked + 8, false);
  EXPECT_FALSE(r.catcher->enabled());
  EXPECT_EQ(r.taker->pendingCopies(), 0u);
}

TEST(DollCatch, ContactWithoutADollIsLeftToTheDeadlyCatch) {
  DollRig r(/*carried=*/false);
  r.runUntil(6.01, false);
  ASSERT_TRUE(r.catcher->enabled());
  r.step(true);
  EXPECT_TRUE(r.scream->activeSelf());
  EXPECT_FALSE(r.doll1->activeSelf());
}

TEST(DollCatch, AMissingSpawnerOrAnEmptySpawnListOnlyEndsThePlacing) {
  struct Case {
    const char* what;
    bool spawner;
    int points;
  };
  for (const Case c : {Case{"no dollSpwan on dolls", false, 0}, Case{"no spawn points", true, 0}}) {
    SCOPED_TRACE(c.what);
    DollRig r(/*carried=*/true, c.spawner, c.points);
    r.step(false);
    r.step(true);
    EXPECT_FALSE(r.doll->activeSelf());
    EXPECT_TRUE(r.doll1->activeSelf());
    r.runUntil(12, false);
    EXPECT_FALSE(r.doll1->activeSelf()) << "the taken doll still leaves after 10 s";
    EXPECT_TRUE(r.catcher->enabled());
  }
}

// The arming copies, merged, land in the same frames as one timed sequence per frame would.
TEST(DollCatch, MergedArmingIsTheLiteralTimeline) {
  auto play = [](bool merge) {
    DollRig r(/*carried=*/false);
    test::TraceLines trace(r.game.services.clock);
    r.game.services.trace = &trace;
    r.taker->setMergeCopies(merge);
    std::mt19937 rng(11);
    const float dts[] = {1.0f / 60, 1.0f / 30, 1.0f / 144, 0.1f};
    for (int i = 0; i < 4000; ++i) {
      if (rng() % 90 == 0) r.doll->setActive(!r.doll->activeSelf());
      r.game.dt = dts[rng() % 4];
      r.step(false);
    }
    return trace.lines;
  };
  const auto literal = play(false);
  EXPECT_GT(literal.size(), 50u);
  EXPECT_EQ(play(true), literal);
}

TEST(DollCatch, AfterAReactivationTheArmingCountsFromTheReactivation) {
  // No doll from the start; the enemy off at 3 s and on again at 4 s: the copies of the first
  // 3 s ended with the deactivation, so `chase` is armed 6 s after 4 s, in both forms.
  for (bool merge : {true, false}) {
    SCOPED_TRACE(merge ? "merged" : "literal");
    DollRig r(/*carried=*/false);
    r.taker->setMergeCopies(merge);
    r.runUntil(3, false);
    r.enemy->setActive(false);
    r.runUntil(4, false);
    r.enemy->setActive(true);
    r.runUntil(9.95, false);
    EXPECT_FALSE(r.catcher->enabled());
    r.runUntil(10.05, false);
    EXPECT_TRUE(r.catcher->enabled());
  }
}

}  // namespace
}  // namespace nh::game
