// The flickering lights' merged countdowns against one timed sequence per copy, over seeded
// random runs: pauses, frame times from 1/144 s to 0.25 s, the lights switched on again and the
// flag reset by someone else, the behaviours disabled, the lamps (or the room around them)
// deactivated and reactivated or destroyed, a lamp without an animator, and scene loads.
#include <gtest/gtest.h>

#include <random>

#include "atmosphere/flicker.h"
#include "support/differential.h"
#include "support/frames.h"

namespace nh::game {
namespace {

const char* const kLamps[] = {"Room/Lamp", "Room/Plain", "Room/Bare"};

// Three lamps in a room: `light` with its animator, `LIGHTON`, and `light` with no animator.
void buildRoom(Scene& s, bool merged) {
  GameObject& room = s.createObject("Room");
  GameObject& lamp = s.createObject("Lamp", &room);
  lamp.addComponent<Light>();
  lamp.addComponent<Animator>();
  lamp.addComponent<light>().setMergeCopies(merged);
  GameObject& plain = s.createObject("Plain", &room);
  plain.addComponent<Light>();
  plain.addComponent<LIGHTON>().setMergeCopies(merged);
  GameObject& bare = s.createObject("Bare", &room);
  bare.addComponent<Light>();
  bare.addComponent<light>().setMergeCopies(merged);
}

struct Moment {
  float dt;
  float timeScale;
  int lamp;        // the lamp this moment's events touch
  bool switchOn;   // someone switches its light on again (and resets the flag)
  bool toggle;     // its behaviour is disabled, or enabled again
  int active;      // -1 deactivate, +1 reactivate, -2 both, 0 leave
  int roomActive;  // -1, +1 or 0
  bool destroy;
  bool load;
};

std::vector<Moment> randomRun(unsigned seed, int frames) {
  std::mt19937 rng(seed);
  auto chance = [&](unsigned in) { return rng() % in == 0; };
  const float dts[] = {1.0f / 60, 1.0f / 60, 1.0f / 30, 1.0f / 144, 0.1f, 0.25f};
  std::vector<Moment> run;
  float scale = 1, dt = dts[0];
  bool away[3] = {}, roomAway = false;
  for (int i = 0; i < frames; ++i) {
    Moment m{};
    if (chance(40)) dt = dts[rng() % 6];
    m.dt = chance(10) ? dts[rng() % 6] : dt;
    if (chance(150)) scale = scale == 1 ? (chance(5) ? 0.5f : 0.0f) : 1.0f;
    m.timeScale = scale;
    m.lamp = static_cast<int>(rng() % 3);
    m.switchOn = chance(20);
    m.toggle = chance(150);
    if (!away[m.lamp] && chance(150)) {
      m.active = -1;
      away[m.lamp] = true;
    } else if (away[m.lamp] && chance(8)) {
      m.active = +1;
      away[m.lamp] = false;
    } else if (!away[m.lamp] && chance(300)) {
      m.active = -2;
    }
    if (!roomAway && chance(500)) {
      m.roomActive = -1;
      roomAway = true;
    } else if (roomAway && chance(20)) {
      m.roomActive = +1;
      roomAway = false;
    }
    m.destroy = chance(1500);
    m.load = chance(700);
    if (m.load) std::fill(std::begin(away), std::end(away), false), roomAway = false;
    run.push_back(m);
  }
  return run;
}

void apply(Scene& s, const Moment& m) {
  s.setTimeScale(m.timeScale);
  if (GameObject* lamp = s.findPath(kLamps[m.lamp])) {
    if (m.switchOn) {
      lamp->require<Light>().setEnabled(true);
      if (auto* a = lamp->getComponent<Animator>()) a->setBool("light", false);
    }
    if (m.toggle)
      for (auto& c : lamp->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->setEnabled(!b->enabled());
    if (m.active < 0) lamp->setActive(false);
    if (m.active > 0 || m.active == -2) lamp->setActive(true);
    if (m.destroy) s.destroy(lamp);
  }
  if (GameObject* room = s.findPath("Room"); room && m.roomActive)
    room->setActive(m.roomActive > 0);
  if (m.load) s.loadScene("World");
}

test::PlayedRun play(const std::vector<Moment>& run, bool merged) {
  return test::playRun(
      static_cast<int>(run.size()), [&](Scene& s) { buildRoom(s, merged); },
      [&](int i) { return run[i].dt; }, [&](Scene& s, int i) { apply(s, run[i]); });
}

TEST(FlickerMerge, MergedCopiesKeepTheLiteralTimelineOverRandomRuns) {
  const test::Compared c = test::compareMergedWithLiteral(100, [](unsigned seed, bool merged) {
    return play(randomRun(seed, 1200), merged);
  });
  EXPECT_GT(c.lines, 100u);
  EXPECT_GT(c.literalMost, 300u);
  EXPECT_LE(c.mergedMost, 8u);
}

TEST(FlickerMerge, APauseKeepsTheCountdownsFromGrowing) {
  test::TestGame game;
  buildRoom(*game.scene, true);
  auto& lamp = game.scene->findPath("Room/Lamp")->require<light>();
  game.runUntil(1);
  const std::size_t before = lamp.pendingCopies();
  game.scene->setTimeScale(0);
  game.steps(60 * 600);
  EXPECT_LE(lamp.pendingCopies(), before + 2);
  EXPECT_LE(game.scene->scheduler().live(), 5u);  // two carriers on each `light`, one on `LIGHTON`
}

}  // namespace
}  // namespace nh::game
