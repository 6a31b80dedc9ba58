// The catch merges the copies of its sequences that each frame of contact starts. These tests
// hold the merged form to the literal one (a timed sequence per copy) frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "catch_scene.h"
#include "platform/scheduler.h"

namespace nh::game {
namespace {

using test::CatchRig;
using test::TraceLines;

// One frame of a scripted run.
struct Frame {
  float dt;
  float timeScale;
  bool contact;
  bool hidePanel;  // someone else hides the panel (and the image) before this frame
};

std::vector<Frame> script(unsigned seed, int frames) {
  std::mt19937 rng(seed);
  const float dts[] = {1.0f / 60, 1.0f / 60, 1.0f / 30, 1.0f / 144, 0.1f, 0.25f};
  std::vector<Frame> out;
  bool contact = false;
  float scale = 1;
  for (int i = 0; i < frames; ++i) {
    if (rng() % 40 == 0) contact = !contact;  // runs of contact and escape
    if (rng() % 300 == 0) scale = scale == 1 ? 0.0f : 1.0f;
    out.push_back({dts[rng() % 6], scale, contact || rng() % 25 == 0, rng() % 50 == 0});
  }
  return out;
}

template <class Catch>
std::vector<std::string> play(const std::vector<Frame>& frames, bool merge,
                              std::size_t* mostLive = nullptr) {
  CatchRig<Catch> r;
  TraceLines trace(r.game.services.clock);
  r.game.services.trace = &trace;
  r.catcher->setMergeCopies(merge);
  std::size_t most = 0;
  for (const Frame& f : frames) {
    r.game.scene->setTimeScale(f.timeScale);
    if (f.hidePanel) {
      r.panel->setActive(false);
      if (r.catcher->image) r.catcher->image->setActive(false);
    }
    r.game.dt = f.dt;
    r.step(f.contact);
    most = std::max(most, r.game.scene->scheduler().live());
  }
  if (mostLive) *mostLive = most;
  return trace.lines;
}

template <class T>
class CatchMerge : public ::testing::Test {};
using Catches = ::testing::Types<chase, chase2>;
TYPED_TEST_SUITE(CatchMerge, Catches);

TYPED_TEST(CatchMerge, TheTimelineIsTheLiteralOneFrameByFrame) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    const std::vector<Frame> frames = script(seed, 3000);
    std::size_t literalLive = 0, mergedLive = 0;
    const auto literal = play<TypeParam>(frames, false, &literalLive);
    const auto merged = play<TypeParam>(frames, true, &mergedLive);
    ASSERT_GT(literal.size(), 10u);
    EXPECT_EQ(merged, literal);
    EXPECT_LE(mergedLive, 2u);
    EXPECT_GT(literalLive, 100u);
  }
}

TYPED_TEST(CatchMerge, AContactAfterAReactivationStartsAFreshTimeline) {
  // Contact at 1 s, the enemy off at 2 s and on again at 3 s (the first contact's copies end
  // there), contact again at 4 s: the image shows at 9 s and the panel at 12 s, in both forms.
  for (bool merge : {true, false}) {
    SCOPED_TRACE(merge ? "merged" : "literal");
    CatchRig<TypeParam> r;
    r.catcher->setMergeCopies(merge);
    r.runUntil(1, false);
    r.step(true);
    r.runUntil(2, false);
    r.enemy->setActive(false);
    r.runUntil(3, false);
    r.enemy->setActive(true);
    r.runUntil(4, false);
    r.step(true);
    r.runUntil(8.95, false);
    EXPECT_FALSE(r.image->activeSelf()) << "nothing left of the first contact";
    r.runUntil(9.05, false);
    EXPECT_TRUE(r.image->activeSelf());
    EXPECT_FALSE(r.panel->activeSelf());
    r.runUntil(12.05, false);
    EXPECT_TRUE(r.panel->activeSelf());
  }
}

TYPED_TEST(CatchMerge, DestroyingTheEnemyEndsItsCopiesAndLeavesNothingBehind) {
  // The copies wait on; the enemy is destroyed; their due times pass (under the sanitisers,
  // any write into the freed catch would show here).
  CatchRig<TypeParam> r;
  r.steps(120, true);
  ASSERT_GT(r.catcher->pendingCopies(), 0u);
  r.game.scene->destroy(r.enemy);
  r.step(false);
  r.runUntil(20, false);
  EXPECT_FALSE(r.image->activeSelf());
  EXPECT_FALSE(r.panel->activeSelf());
  EXPECT_EQ(r.game.scene->scheduler().live(), 0u);
}

}  // namespace
}  // namespace nh::game
