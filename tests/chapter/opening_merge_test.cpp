// The opening's merged copies against one timed sequence per copy, over seeded random runs:
// pauses of every length, frame times from 1/144 s to 0.25 s, props hidden (or destroyed) by
// someone else and the picture switched back on, the opening's object (or the stage around
// it) deactivated and reactivated or destroyed, and scene loads. Every trace line must agree,
// frame by frame; and a pause keeps the merged copies from growing.
#include <gtest/gtest.h>

#include <random>

#include "chapter/opening.h"
#include "platform/components.h"
#include "support/differential.h"
#include "support/frames.h"

namespace nh::game {
namespace {

const char* const kProps[] = {"cat",    "amb",     "glass", "video",  "tv",
                              "canvas", "canvas1", "image", "image1", "touch"};

// The stage of one scene: the opening's object in a stage, and the props it shows.
void buildOpening(Scene& s, bool merged) {
  GameObject& stage = s.createObject("Stage");
  start& director = s.createObject("Director", &stage).addComponent<start>();
  director.setMergeCopies(merged);
  Ref<GameObject>* fields[] = {
      &director.cat,    &director.amb,     &director.glass, &director.video,  &director.tv,
      &director.canvas, &director.canvas1, &director.image, &director.image1, &director.touch};
  for (int i = 0; i < 10; ++i) {
    GameObject& prop = s.createObject(kProps[i]);
    prop.setActive(false);
    *fields[i] = &prop;
  }
  s.findPath("video")->addComponent<MeshRenderer>();
}

struct Moment {
  float dt;
  float timeScale;
  int hide;            // a prop someone hides (its index), or -1
  bool pictureOn;      // someone switches the picture back on
  int directorActive;  // -1 deactivate, +1 reactivate, -2 both, 0 leave
  int stageActive;     // -1, +1 or 0 for the stage around it
  int destroyProp;     // a prop destroyed, or -1
  bool destroyDirector;
  bool load;
};

std::vector<Moment> randomRun(unsigned seed, int frames) {
  std::mt19937 rng(seed);
  auto chance = [&](unsigned in) { return rng() % in == 0; };
  const float dts[] = {1.0f / 60, 1.0f / 60, 1.0f / 30, 1.0f / 144, 0.1f, 0.25f};
  std::vector<Moment> run;
  float scale = 1, dt = dts[0];
  bool away = false, stageAway = false;
  for (int i = 0; i < frames; ++i) {
    Moment m{};
    if (chance(40)) dt = dts[rng() % 6];
    m.dt = chance(10) ? dts[rng() % 6] : dt;
    if (chance(scale == 1 ? 200 : 150)) scale = scale == 1 ? (chance(5) ? 0.5f : 0.0f) : 1.0f;
    m.timeScale = scale;
    m.hide = chance(40) ? static_cast<int>(rng() % 10) : -1;
    m.pictureOn = chance(120);
    if (!away && chance(400)) {
      m.directorActive = -1;
      away = true;
    } else if (away && chance(15)) {
      m.directorActive = +1;
      away = false;
    } else if (!away && chance(600)) {
      m.directorActive = -2;
    }
    if (!stageAway && chance(600)) {
      m.stageActive = -1;
      stageAway = true;
    } else if (stageAway && chance(20)) {
      m.stageActive = +1;
      stageAway = false;
    }
    m.destroyProp = chance(1200) ? static_cast<int>(rng() % 10) : -1;
    m.destroyDirector = chance(2500);
    m.load = chance(900);
    run.push_back(m);
  }
  return run;
}

void apply(Scene& s, const Moment& m) {
  s.setTimeScale(m.timeScale);
  if (m.hide >= 0)
    if (GameObject* prop = s.findPath(kProps[m.hide])) prop->setActive(false);
  if (m.pictureOn)
    if (GameObject* video = s.findPath("video")) video->require<MeshRenderer>().setEnabled(true);
  if (GameObject* director = s.findPath("Stage/Director")) {
    if (m.directorActive < 0) director->setActive(false);
    if (m.directorActive > 0 || m.directorActive == -2) director->setActive(true);
    if (m.destroyDirector) s.destroy(director);
  }
  if (GameObject* stage = s.findPath("Stage"); stage && m.stageActive)
    stage->setActive(m.stageActive > 0);
  if (m.destroyProp >= 0) s.destroy(s.findPath(kProps[m.destroyProp]));
  if (m.load) s.loadScene("World");
}

test::PlayedRun play(const std::vector<Moment>& run, bool merged) {
  return test::playRun(
      static_cast<int>(run.size()), [&](Scene& s) { buildOpening(s, merged); },
      [&](int i) { return run[i].dt; }, [&](Scene& s, int i) { apply(s, run[i]); });
}

TEST(OpeningMerge, MergedCopiesKeepTheLiteralTimelineOverRandomRuns) {
  const test::Compared c = test::compareMergedWithLiteral(100, [](unsigned seed, bool merged) {
    return play(randomRun(seed, 1500), merged);
  });
  EXPECT_GT(c.lines, 100u);
  EXPECT_GT(c.literalMost, 1000u);
  EXPECT_LE(c.mergedMost, 12u);
}

TEST(OpeningMerge, APauseKeepsTheCopiesFromGrowing) {
  // Paused at 3 s for ten minutes of frames, then resumed: the opening's copies stay as many
  // as they were when the pause began, plus one entry per sequence for the whole pause.
  test::TestGame game;
  buildOpening(*game.scene, true);
  auto& director = game.scene->findPath("Stage/Director")->require<start>();
  game.runUntil(3);
  const std::size_t before = director.pendingCopies();
  game.scene->setTimeScale(0);
  game.steps(60 * 600);
  EXPECT_LE(director.pendingCopies(), before + 5);
  EXPECT_LE(game.scene->scheduler().live(), 6u);  // the five carriers and `waitt`
  game.scene->setTimeScale(1);
  game.runUntil(600 + 3 + 1.05);  // 4 s of scaled time: the glass shows
  EXPECT_TRUE(game.scene->findPath("glass")->activeSelf());
  EXPECT_FALSE(game.scene->findPath("cat")->activeSelf());
}

}  // namespace
}  // namespace nh::game
