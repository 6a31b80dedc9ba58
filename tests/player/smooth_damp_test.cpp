// The damped smoothing that turning, walking speed and the view share.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "player/smooth_damp.h"

namespace nh::game {
namespace {

TEST(SmoothDamp, OneStepMatchesTheSpring) {
  // T 0.25, dt 0.1: omega 8, x 0.8, k = 1 / (1 + 0.8 + 0.48 * 0.64 + 0.235 * 0.512).
  float v = 0;
  const float r = smoothDamp(0.0f, 1.0f, v, 0.25f, 0.1f);
  const float k = 1.0f / (1.0f + 0.8f + 0.48f * 0.64f + 0.235f * 0.512f);
  EXPECT_NEAR(r, 1.0f - 1.8f * k, 1e-6);
  EXPECT_NEAR(v, 6.4f * k, 1e-5);
}

TEST(SmoothDamp, ClosesInAboutTheSmoothTimeWithoutOvershoot) {
  const float dt = 1.0f / 60.0f;
  for (float T : {0.1f, 0.12f, 0.25f, 1.0f}) {
    for (float target : {10.0f, -7.0f}) {
      SCOPED_TRACE(testing::Message() << "T " << T << " target " << target);
      float c = 0, v = 0, atT = 0;
      float t = 0;
      for (; t < 4 * T; t += dt) {
        const float next = smoothDamp(c, target, v, T, dt);
        // Moves toward the target, never past it.
        EXPECT_GE(std::abs(target - c) + 1e-5f, std::abs(target - next));
        EXPECT_GE(target * (target - next), -1e-5f);
        c = next;
        if (t < T) atT = c;
      }
      EXPECT_GT(atT / target, 0.5f);  // (1 + 2) e^-2 of the way is left at T
      EXPECT_LT(atT / target, 0.7f);
      EXPECT_GT(c / target, 0.99f);
    }
  }
}

TEST(SmoothDamp, AStepThatWouldPassTheTargetStopsOnIt) {
  float v = 100;
  EXPECT_EQ(smoothDamp(0.0f, 1.0f, v, 0.25f, 0.1f), 1.0f);
  EXPECT_EQ(v, 0.0f);
  // Already on the target and at rest: stays.
  v = 0;
  EXPECT_EQ(smoothDamp(3.0f, 3.0f, v, 0.25f, 0.1f), 3.0f);
}

TEST(SmoothDamp, ZeroDeltaHoldsValueAndVelocity) {
  float v = 2;
  EXPECT_EQ(smoothDamp(0.5f, 4.0f, v, 0.25f, 0.0f), 0.5f);
  EXPECT_EQ(v, 2.0f);
  glm::vec3 vv{1, 2, 3};
  EXPECT_EQ(smoothDamp(glm::vec3(1), glm::vec3(5), vv, 0.12f, 0.0f), glm::vec3(1));
  EXPECT_EQ(vv, glm::vec3(1, 2, 3));
}

TEST(SmoothDamp, VectorOvershootIsJudgedOnTheWholeVector) {
  const float dt = 1.0f / 60.0f;
  glm::vec3 c{0, 0, 0}, v{0};
  const glm::vec3 target{-20, 90, 0};
  for (int i = 0; i < 120; ++i) c = smoothDamp(c, target, v, 0.12f, dt);
  EXPECT_NEAR(glm::length(c - target), 0, 1e-4);  // settled
  EXPECT_NEAR(glm::length(v), 0, 1e-3);
  // One component racing past while the vector as a whole has not: no snap.
  glm::vec3 fast{0, 500, 0};
  const glm::vec3 r = smoothDamp(glm::vec3(0), glm::vec3(10, 1, 0), fast, 0.12f, dt);
  EXPECT_NE(r, glm::vec3(10, 1, 0));
}

}  // namespace
}  // namespace nh::game
