// The catch's merged copies against one timed sequence per copy, over seeded random runs:
// contacts of random lengths, pauses, frame times from 1/144 s to 0.25 s, the panel and image
// hidden by someone else, the catch disabled and enabled, the enemy (or the house around it)
// deactivated and reactivated, the enemy or the panel destroyed, doll pick-ups for the doll
// catch, and scene loads. Every trace line must agree, frame by frame.
#include <gtest/gtest.h>

#include <random>

#include "catch_scene.h"
#include "interaction/dolls.h"
#include "support/differential.h"

namespace nh::game {
namespace {

// What happens at the start of one frame of a run.
struct Moment {
  float dt;
  float timeScale;
  bool contact;
  bool hide;         // someone hides the panel and the image
  bool toggleCatch;  // the catch behaviour is disabled, or enabled again
  int enemyActive;   // -1 deactivate, +1 reactivate, -2 both, 0 leave (the enemy itself)
  int houseActive;   // -1, +1 or 0 for the object the enemy stands in
  bool destroyEnemy;
  bool destroyPanel;
  bool carryDoll;  // the player picks up a doll (the doll catch's `doll` becomes active)
  bool load;       // the scene is loaded anew at the end of this frame
};

std::vector<Moment> randomRun(unsigned seed, int frames) {
  std::mt19937 rng(seed);
  auto chance = [&](unsigned in) { return rng() % in == 0; };
  const float dts[] = {1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 30, 1.0f / 144, 0.1f, 0.25f};
  std::vector<Moment> run;
  bool contact = false, away = false, houseAway = false;
  float scale = 1;
  float dt = dts[0];
  for (int i = 0; i < frames; ++i) {
    Moment m{};
    if (chance(30)) dt = dts[rng() % 7];      // stretches of one frame rate...
    m.dt = chance(10) ? dts[rng() % 7] : dt;  // ...and single odd frames
    if (chance(35)) contact = !contact;       // runs of contact and escape
    m.contact = contact || chance(25);        // and single frames of contact
    if (chance(250)) scale = scale == 1 ? (chance(4) ? 0.5f : 0.0f) : 1.0f;
    m.timeScale = scale;
    m.hide = chance(60);
    m.toggleCatch = chance(200);
    if (!away && chance(150)) {
      m.enemyActive = -1;
      away = true;
    } else if (away && chance(12)) {
      m.enemyActive = +1;
      away = false;
    } else if (!away && chance(400)) {
      m.enemyActive = -2;  // off, and on again within the same moment
    }
    if (!houseAway && chance(300)) {
      m.houseActive = -1;
      houseAway = true;
    } else if (houseAway && chance(20)) {
      m.houseActive = +1;
      houseAway = false;
    }
    m.destroyEnemy = chance(900);
    m.destroyPanel = chance(1500);
    m.carryDoll = chance(90);
    m.load = chance(700);
    run.push_back(m);
  }
  return run;
}

// The catch world of one scene: the enemy in a house, with the catch under test (and, for the
// doll catch, the deadly catch beside it, the carried doll and the spawner).
template <class Kind>
void buildWorld(Scene& s, test::ScriptedContact& world, bool merged) {
  constexpr bool dolls = std::is_same_v<Kind, chase1>;
  using Deadly = std::conditional_t<dolls, chase, Kind>;
  test::CatchObjects<Deadly> o;
  o.build(s, world);
  GameObject& house = s.createObject("House");
  o.enemy->setParent(&house);
  o.catcher->setMergeCopies(merged);
  if constexpr (dolls) {
    o.catcher->setEnabled(false);
    GameObject& doll = s.createObject("CarriedDoll", o.camera);
    GameObject& taken = o.hidden(s, "TakenDoll");
    GameObject& spawns = s.createObject("Dolls");
    auto& spawner = spawns.addComponent<dollSpwan>();
    for (const char* name : {"Spawn0", "Spawn1", "Spawn2"})
      spawner.point.emplace_back(&o.hidden(s, name));
    auto& taker = o.enemy->template addComponent<chase1>();
    taker.player = o.player;
    taker.enemy1 = o.enemy;
    taker.aradius = 1.5f;
    taker.mask = 1 << 8;
    taker.doll = &doll;
    taker.doll1 = &taken;
    taker.dolls = &spawns;
    taker.setMergeCopies(merged);
  }
}

template <class Kind>
void apply(Scene& s, test::ScriptedContact& world, const Moment& m) {
  world.contact = m.contact;
  s.setTimeScale(m.timeScale);
  GameObject* house = s.findPath("House");
  GameObject* enemy = s.findPath("House/Enemy");
  if (m.hide) {
    if (GameObject* panel = s.findPath("Panel")) panel->setActive(false);
    if (GameObject* image = s.findPath("Image")) image->setActive(false);
  }
  if (enemy) {
    if (m.toggleCatch) {
      Behaviour& c = enemy->template require<Kind>();
      c.setEnabled(!c.enabled());
    }
    if (m.enemyActive < 0) enemy->setActive(false);
    if (m.enemyActive > 0 || m.enemyActive == -2) enemy->setActive(true);
    if (m.destroyEnemy) s.destroy(enemy);
  }
  if (house && m.houseActive) house->setActive(m.houseActive > 0);
  if (m.destroyPanel) s.destroy(s.findPath("Panel"));
  if (m.carryDoll)
    if (GameObject* doll = s.findPath("Player/Camera/CarriedDoll")) doll->setActive(true);
  if (m.load) s.loadScene("World");
}

template <class Kind>
test::PlayedRun play(const std::vector<Moment>& run, bool merged) {
  test::ScriptedContact world;
  return test::playRun(
      static_cast<int>(run.size()), [&](Scene& s) { buildWorld<Kind>(s, world, merged); },
      [&](int i) { return run[i].dt; }, [&](Scene& s, int i) { apply<Kind>(s, world, run[i]); });
}

template <class T>
class CatchDifferential : public ::testing::Test {};
using Kinds = ::testing::Types<chase, chase2, chase1>;
TYPED_TEST_SUITE(CatchDifferential, Kinds);

TYPED_TEST(CatchDifferential, MergedCopiesKeepTheLiteralTimelineOverRandomRuns) {
  const test::Compared c = test::compareMergedWithLiteral(100, [](unsigned seed, bool merged) {
    return play<TypeParam>(randomRun(seed, 1200), merged);
  });
  // The runs did reach the catch's timelines, with hundreds of copies waiting at once, which
  // the merge carries in a few sequences.
  EXPECT_GT(c.lines, 50u);
  EXPECT_GT(c.literalMost, 100u);
  EXPECT_LE(c.mergedMost, 8u);
}

}  // namespace
}  // namespace nh::game
