// Touch look: the camera and torches turn with the drag and hold their offsets from the player.
#include <gtest/gtest.h>

#include <memory>

#include "rig.h"

namespace nh::game {
namespace {

using test::PlayerRig;

glm::vec3 euler(const GameObject& o) {
  glm::vec3 e = o.transform().eulerAngles();
  for (int i = 0; i < 3; ++i)
    if (e[i] > 180) e[i] -= 360;
  return e;
}

TEST(Look, ADragUpRaisesTheViewAndSettlesInAboutTheSmoothTime) {
  PlayerRig r;
  r.step();
  r.input.drag = {0, 100};  // 100 px up at 0.2 degrees a pixel
  r.step();
  r.input.drag = {0, 0};
  EXPECT_FLOAT_EQ(r.look->targetPitch(), -20);
  r.runFor(0.12);
  EXPECT_LT(euler(*r.camera).x, -10);
  EXPECT_GT(euler(*r.camera).x, -20);
  r.runFor(1);
  EXPECT_NEAR(euler(*r.camera).x, -20, 1e-3);
  const glm::vec3 held = r.look->rotation();
  r.runFor(0.5);
  EXPECT_NEAR(glm::length(r.look->rotation() - held), 0, 1e-3);  // no finger: it holds
}

TEST(Look, PitchTargetIsClampedAndTheClampedValueIsKept) {
  struct Case { float dragY; float pitch; };
  // Drags in order on one view: far down, a little up, far up, a little down.
  const Case steps[] = {{-10000, 80}, {10, 78}, {10000, -40}, {-5, -39}};
  PlayerRig r;
  r.step();
  for (const Case& c : steps) {
    r.input.drag = {0, c.dragY};
    r.step();
    EXPECT_FLOAT_EQ(r.look->targetPitch(), c.pitch) << "after a drag of " << c.dragY;
  }
}

TEST(Look, YawAccumulatesUnwrapped) {
  PlayerRig r;
  r.step();
  r.input.drag = {1000, 0};
  r.steps(3);
  EXPECT_FLOAT_EQ(r.look->targetYaw(), 600);
  r.input.drag = {0, 0};
  r.runFor(1);
  EXPECT_NEAR(r.look->rotation().y, 600, 1e-3);
  EXPECT_NEAR(r.camera->transform().eulerAngles().y, 240, 1e-2);
}

TEST(Look, AtTimeScaleZeroTheViewHoldsWhileDragsMoveTheTarget) {
  PlayerRig r;
  r.step();
  r.game.scene->setTimeScale(0);
  r.input.drag = {100, 0};
  r.steps(10);
  r.input.drag = {0, 0};
  EXPECT_FLOAT_EQ(r.look->targetYaw(), 200);
  EXPECT_EQ(r.look->rotation(), glm::vec3(0));
  r.game.scene->setTimeScale(1);
  r.runFor(1);
  EXPECT_NEAR(r.look->rotation().y, 200, 1e-3);
}

TEST(Look, AViewPlacedTurnedInTheSceneStartsFacingWorldForward) {
  PlayerRig r;
  r.camera->transform().setEulerAngles({30, 120, 5});
  r.step();
  EXPECT_NEAR(glm::length(r.camera->transform().forward() - glm::vec3(0, 0, 1)), 0, 1e-5);
}

TEST(Look, TheTouchFieldOutOfReachGivesNoDrag) {
  PlayerRig r;
  r.step();
  r.look->touch->gameObject().setActive(false);
  r.input.drag = {0, 100};
  r.step();
  EXPECT_FLOAT_EQ(r.look->targetPitch(), 0);
}

// Each member holds its object at its own offset along the object's own axes.
template <class Follower>
glm::vec3 heldAt(float yawDegrees) {
  PlayerRig r;
  r.look->setEnabled(false);
  GameObject& held = r.game.scene->createObject("Held");
  auto& f = held.addComponent<Follower>();
  f.player = r.player;
  f.touch = r.look->touch;
  f.RotateSen = 1;
  r.player->transform().setPosition({1, 0, 2});
  r.step();
  r.input.drag = {yawDegrees, 0};
  r.step();
  r.input.drag = {0, 0};
  r.runFor(1);
  return held.transform().position() - glm::vec3(1, 0, 2);
}

TEST(Look, EachFollowerKeepsItsOffsetAsTheViewTurns) {
  struct Case { const char* name; glm::vec3 (*at)(float); glm::vec3 f_u_r; };
  const Case cases[] = {
      {"CameraScript", &heldAt<CameraScript>, {-0.3f, 1.5f, 0}},
      {"torchMove", &heldAt<torchMove>, {0.4f, -0.2f, 0.5f}},
      {"torchMove1", &heldAt<torchMove1>, {1, 0.9f, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Level, facing +z: forward z, up y, right x.
    const glm::vec3 level = c.at(0);
    EXPECT_NEAR(glm::length(level - glm::vec3(c.f_u_r.z, c.f_u_r.y, c.f_u_r.x)), 0, 1e-4);
    // Turned to face +x: forward x, right -z.
    const glm::vec3 turned = c.at(90);
    EXPECT_NEAR(glm::length(turned - glm::vec3(c.f_u_r.x, c.f_u_r.y, -c.f_u_r.z)), 0, 1e-4);
  }
}

TEST(Look, AnUnassignedTouchFieldStillPlacesTheObject) {
  PlayerRig r;
  r.look->touch = nullptr;
  r.player->transform().setPosition({0, 0, 5});
  r.steps(2);
  EXPECT_NEAR(glm::length(r.camera->transform().position() - glm::vec3(0, 1.5f, 4.7f)), 0, 1e-5);
}

}  // namespace
}  // namespace nh::game
