// The wood's put-out countdowns merged against one timed sequence per countdown, over seeded
// random runs long enough to pass 600 s several times: frame times from 1/144 s to 0.1 s, time
// scales 0, 0.5, 1 and 3, the wood and the fire lit and put out by someone else, the keeper's
// object (or the room around it) deactivated and reactivated, the wood, the fire or the keeper
// destroyed, and scene loads. Every trace line must agree, frame by frame.
#include <gtest/gtest.h>

#include <random>

#include "interaction/fire.h"
#include "support/differential.h"
#include "support/frames.h"

namespace nh::game {
namespace {

void buildRoom(Scene& s, bool merged) {
  GameObject& room = s.createObject("Room");
  GameObject& wood = s.createObject("Wood");
  GameObject& flames = s.createObject("Fire");
  wood.setActive(false);
  flames.setActive(false);
  wooddestroy& keeper = s.createObject("Keeper", &room).addComponent<wooddestroy>();
  keeper.setMergeCopies(merged);
  keeper.wood = &wood;
  keeper.fire = &flames;
}

struct Moment {
  float dt;
  float timeScale;
  int wood;           // +1 lit (with its fire), -1 put out by someone else, 0 left
  int keeperActive;   // -1 deactivate, +1 reactivate, -2 both in one frame, 0 leave
  int roomActive;     // -1, +1 or 0 for the room around the keeper
  bool disable;       // the keeper's behaviour switched off, or on again
  bool destroyWood, destroyFire, destroyKeeper, load;
};

std::vector<Moment> randomRun(unsigned seed, int frames) {
  std::mt19937 rng(seed);
  auto chance = [&](unsigned in) { return rng() % in == 0; };
  const float dts[] = {1.0f / 60, 1.0f / 60, 1.0f / 30, 1.0f / 144, 0.1f, 0.1f};
  const float scales[] = {1, 1, 0, 0.5f, 3};
  std::vector<Moment> run;
  float scale = 1, dt = 0.1f;
  bool away = false, roomAway = false;
  for (int i = 0; i < frames; ++i) {
    Moment m{};
    if (chance(60)) dt = dts[rng() % 6];
    m.dt = chance(8) ? dts[rng() % 6] : dt;
    if (chance(300)) scale = scales[rng() % 5];
    m.timeScale = scale;
    m.wood = chance(90) ? +1 : chance(400) ? -1 : 0;
    if (!away && chance(1500)) {
      m.keeperActive = -1;
      away = true;
    } else if (away && chance(30)) {
      m.keeperActive = +1;
      away = false;
    } else if (!away && chance(2000)) {
      m.keeperActive = -2;
    }
    if (!roomAway && chance(2500)) {
      m.roomActive = -1;
      roomAway = true;
    } else if (roomAway && chance(40)) {
      m.roomActive = +1;
      roomAway = false;
    }
    m.disable = chance(1000);
    m.destroyWood = chance(6000);
    m.destroyFire = chance(6000);
    m.destroyKeeper = chance(12000);
    m.load = chance(5000);
    run.push_back(m);
  }
  return run;
}

void apply(Scene& s, const Moment& m) {
  s.setTimeScale(m.timeScale);
  GameObject* wood = s.findPath("Wood");
  GameObject* flames = s.findPath("Fire");
  if (m.wood)
    for (GameObject* o : {wood, flames})
      if (o) o->setActive(m.wood > 0);
  if (GameObject* keeper = s.findPath("Room/Keeper")) {
    if (m.keeperActive < 0) keeper->setActive(false);
    if (m.keeperActive > 0 || m.keeperActive == -2) keeper->setActive(true);
    if (m.disable) {
      auto& b = keeper->require<wooddestroy>();
      b.setEnabled(!b.enabled());
    }
    if (m.destroyKeeper) s.destroy(keeper);
  }
  if (GameObject* room = s.findPath("Room"); room && m.roomActive) room->setActive(m.roomActive > 0);
  if (m.destroyWood) s.destroy(wood);
  if (m.destroyFire) s.destroy(flames);
  if (m.load) s.loadScene("World");
}

test::PlayedRun play(const std::vector<Moment>& run, bool merged) {
  return test::playRun(
      static_cast<int>(run.size()), [&](Scene& s) { buildRoom(s, merged); },
      [&](int i) { return run[i].dt; }, [&](Scene& s, int i) { apply(s, run[i]); });
}

TEST(WoodMerge, MergedCountdownsKeepTheLiteralTimelineOverRandomRuns) {
  std::size_t mergedMost = 0, literalMost = 0, lines = 0;
  for (unsigned seed : test::differentialSeeds(24)) {
    const std::vector<Moment> run = randomRun(seed, 16000);
    const test::PlayedRun literal = play(run, false);
    const test::PlayedRun merged = play(run, true);
    const std::string diff = test::firstDifference(merged.trace, literal.trace);
    ASSERT_EQ(diff, "") << "seed " << seed << " (NH_MERGE_SEED=" << seed << " replays it)";
    mergedMost = std::max(mergedMost, merged.mostLive);
    literalMost = std::max(literalMost, literal.mostLive);
    lines += literal.trace.size();
  }
  EXPECT_GT(lines, 1000u);
  EXPECT_GT(literalMost, 1000u) << "the runs reach the put-out and its chains";
  EXPECT_LE(mergedMost, 1u) << "one carrying sequence";
}

// 600 s of wood at 60 fps, then 600 s more: the merged form keeps one entry per frame of wood
// (no more, however long the chains go on), and a pause adds none.
TEST(WoodMerge, TheCountdownsStayBoundedAndAPauseAddsNone) {
  test::TestGame game;
  buildRoom(*game.scene, true);
  auto& keeper = game.scene->findPath("Room/Keeper")->require<wooddestroy>();
  game.scene->findPath("Wood")->setActive(true);
  game.steps(60 * 300);
  game.scene->setTimeScale(0);
  const std::size_t before = keeper.pendingCopies();
  game.steps(60 * 60);
  EXPECT_LE(keeper.pendingCopies(), before + 1) << "a paused stretch is one due time";
  game.scene->setTimeScale(1);
  game.steps(60 * 900);
  EXPECT_LE(keeper.pendingCopies(), 60u * 600 + 2);
  EXPECT_EQ(game.scene->scheduler().live(), 1u);
  EXPECT_FALSE(game.scene->findPath("Wood")->activeSelf());
}

}  // namespace
}  // namespace nh::game
