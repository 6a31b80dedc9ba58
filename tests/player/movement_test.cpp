// Walking toward the stick as seen from the camera, the jump and its cue, the footsteps.
#include <gtest/gtest.h>

#include <cmath>

#include "rig.h"

namespace nh::game {
namespace {

using test::PlayerRig;

TEST(Movement, YawStepTakesTheShortWayAndTurnsRightAtExactlyHalf) {
  struct Case { float target, current, step; };
  const Case cases[] = {
      {440, 10, 70},    // camera 350, stick right, body 10
      {200, 0, -160},   // the short way is left
      {180, 0, 180},    // exactly half a turn goes right
      {-180, 0, 180},
      {10, 350, 20},
      {350, 10, -20},
      {720, 0, 0},
      {0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(Movement::yawStep(c.target, c.current), c.step)
        << c.target << " from " << c.current;
}

// The view is held still so the camera's yaw is what each case sets.
struct Turning : PlayerRig {
  Turning(float cameraYaw, float bodyYaw) {
    look->setEnabled(false);
    camera->transform().setEulerAngles({0, cameraYaw, 0});
    player->transform().setEulerAngles({0, bodyYaw, 0});
  }
};

TEST(Movement, TurnsTheBodyTowardTheStickAsSeenFromTheCamera) {
  struct Case { float cameraYaw, bodyYaw; glm::vec2 stick; float settles; float firstSign; };
  const Case cases[] = {
      {350, 10, {1, 0}, 80, +1},   // target 440: step 70, right
      {200, 0, {0, 1}, 200, -1},   // step -160: left, the short way
      {180, 0, {0, 1}, 180, +1},   // step +180: right
      {90, 90, {-1, 0}, 0, -1},    // stick left of a camera facing +x
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "camera " << c.cameraYaw << " body " << c.bodyYaw);
    Turning t(c.cameraYaw, c.bodyYaw);
    t.step();  // the scene's first frame has no time
    t.input.stick = c.stick;
    const float whole = Movement::yawStep(c.settles, c.bodyYaw);
    t.runFor(0.25);
    // Turned the chosen way, more than half of it after the smooth time and not all.
    const float done = Movement::yawStep(t.bodyYaw(), c.bodyYaw) / whole;
    EXPECT_GT(done, 0.5f);
    EXPECT_LT(done, 0.8f);
    EXPECT_GT(Movement::yawStep(t.bodyYaw(), c.bodyYaw) * c.firstSign, 0.0f);
    t.runFor(2.0);
    EXPECT_NEAR(Movement::yawStep(c.settles, t.bodyYaw()), 0.0f, 0.01f);
  }
}

TEST(Movement, TurningTheViewWhileWalkingTurnsTheBodyAfterIt) {
  PlayerRig r;  // the camera follows the drag in its late frame event
  r.step();
  r.input.stick = {0, 1};
  r.input.drag = {450, 0};  // 90 degrees right at 0.2 a pixel
  r.step();
  r.input.drag = {0, 0};
  // This frame's walking used the camera yaw of the previous late frame event: still 0.
  EXPECT_NEAR(Movement::yawStep(r.bodyYaw(), 0), 0, 1e-3);
  r.runFor(0.25);
  const float after = Movement::yawStep(r.bodyYaw(), 0);
  EXPECT_GT(after, 20);
  EXPECT_LT(after, 80);
  r.runFor(2);
  EXPECT_NEAR(Movement::yawStep(r.bodyYaw(), 90), 0, 0.05f);
}

TEST(Movement, WalkingResetsPitchAndRoll) {
  Turning t(0, 0);
  t.player->transform().setEulerAngles({15, 0, 10});
  t.input.stick = {0, 1};
  t.step();
  const glm::vec3 e = t.player->transform().eulerAngles();
  EXPECT_NEAR(e.x, 0, 1e-3);
  EXPECT_NEAR(e.z, 0, 1e-3);
}

float distanceWalked(glm::vec2 stick, double seconds) {
  Turning t(0, 0);
  t.input.stick = stick;
  t.runFor(seconds);
  return glm::length(t.player->transform().position());
}

TEST(Movement, OnlyTheStickDirectionCountsNotHowFarItIsPushed) {
  const float full = distanceWalked({0, 1}, 1.0);
  EXPECT_FLOAT_EQ(distanceWalked({0, 0.5f}, 1.0), full);
  EXPECT_FLOAT_EQ(distanceWalked({0, 0.05f}, 1.0), full);
  // About a second at 2 units/s, less the run-up (and the first frame, which has no time).
  EXPECT_GT(full, 1.75f);
  EXPECT_LT(full, 2.0f);
}

TEST(Movement, LettingGoStopsAtOnceAndTheNextDeflectionNeedsNoRunUp) {
  Turning t(0, 0);
  t.input.stick = {0, 1};
  t.runFor(0.5);
  EXPECT_TRUE(t.footsteps());
  t.input.stick = {0, 0};
  const glm::vec3 at = t.player->transform().position();
  t.step();
  EXPECT_FALSE(t.footsteps());
  EXPECT_EQ(t.player->transform().position(), at);
  const float kept = t.movement->currentSpeed;  // kept while the stick rests
  EXPECT_NEAR(kept, 2.0f, 2e-3);
  t.runFor(1);
  EXPECT_EQ(t.movement->currentSpeed, kept);
  t.input.stick = {0, 1};
  t.step();
  EXPECT_TRUE(t.footsteps());
  EXPECT_NEAR(t.player->transform().position().z - at.z, 2.0f * t.game.dt, 2e-3 * t.game.dt);
}

TEST(Movement, JumpPushesUpAndShowsTheCueForEightTenths) {
  PlayerRig r;
  r.body->setVelocity({1, -5, 2});  // falling: the jump replaces all of it
  r.step();
  r.input.press("Jump");
  r.step();
  const double first = r.game.now();
  EXPECT_TRUE(r.cue->activeSelf());
  EXPECT_EQ(r.body->velocity(), glm::vec3(0, 3, 0));
  r.body->setVelocity({0, 1, 0});  // in mid-air
  r.runFor(0.5);
  r.input.press("Jump");
  r.step();
  EXPECT_EQ(r.body->velocity(), glm::vec3(0, 3, 0));
  double hidden = -1;
  while (r.game.now() < first + 2) {
    r.step();
    if (hidden < 0 && !r.cue->activeSelf()) hidden = r.game.now();
  }
  // Hidden 0.8 s after the first press; the second sequence finds it hidden already.
  EXPECT_NEAR(hidden, first + 0.8, 1.5 * r.game.dt);
  EXPECT_FALSE(r.cue->activeSelf());
}

TEST(Movement, DisabledIgnoresStickAndJumpAndFreezesTheFootsteps) {
  Turning t(0, 0);
  t.input.stick = {0, 1};
  t.runFor(0.2);
  t.movement->setEnabled(false);
  const glm::vec3 at = t.player->transform().position();
  const int rays = t.world.rays;
  t.input.press("Jump");
  t.runFor(0.5);
  t.input.stick = {0, 0};
  t.runFor(0.5);
  EXPECT_EQ(t.player->transform().position(), at);
  EXPECT_FALSE(t.cue->activeSelf());
  EXPECT_TRUE(t.footsteps());  // still playing, as the last frame event left it
  EXPECT_EQ(t.world.rays, rays);  // no look ray either
}

TEST(Movement, TakesTheMainCameraAtItsStart) {
  PlayerRig r;
  GameObject& other = r.game.scene->createObject("Other");
  other.setTag("MainCamera");  // skipped: carries no camera
  r.camera->setActive(false);
  GameObject& second = r.game.scene->createObject("Second");
  second.setTag("MainCamera");
  second.addComponent<Camera>();
  r.step();
  EXPECT_EQ(r.movement->cameratrans.get(), &second);
  r.camera->setActive(true);
  r.step();
  EXPECT_EQ(r.movement->cameratrans.get(), &second);  // kept for life
}

TEST(Movement, UnassignedFieldsEndOnlyTheStepThatNeedsThem) {
  // No footstep source and no cue: walking works; the footstep step ends the frame event.
  Turning t(0, 0);
  t.movement->sound = nullptr;
  t.movement->button = nullptr;
  t.input.stick = {0, 1};
  t.runFor(0.5);
  EXPECT_GT(t.player->transform().position().z, 0.5f);
  // A jump without its cue ends the frame event before the push and the walking.
  const glm::vec3 at = t.player->transform().position();
  t.body->setVelocity({0, 0, 0});
  t.input.press("Jump");
  t.step();
  EXPECT_EQ(t.body->velocity(), glm::vec3(0));
  EXPECT_EQ(t.player->transform().position(), at);
  // No main camera at the start: nothing moves, nothing crashes.
  PlayerRig blind;
  blind.camera->setTag("Untagged");
  blind.input.stick = {0, 1};
  blind.runFor(0.5);
  EXPECT_EQ(blind.player->transform().position(), glm::vec3(0));
}

}  // namespace
}  // namespace nh::game
