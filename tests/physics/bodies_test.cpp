// The player's body: moved by its behaviour, held out of walls and on the floor; gravity,
// velocity and kinematic bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "room.h"

namespace nh::test {
namespace {

// Walks the player's object the way the walking behaviour does: straight at its transform.
void walk(Room& r, GameObject& p, glm::vec3 velocity, float seconds) {
  const int frames = int(std::round(seconds / r.dt));
  for (int i = 0; i < frames; ++i) {
    p.transform().translate(velocity * r.dt, Space::World);
    r.step();
  }
}

TEST(Bodies, RestOnTheFloorUnderGravity) {
  Room r;
  r.house();
  GameObject& p = r.player({0, 2, 0});
  r.seconds(3);
  EXPECT_NEAR(p.transform().position().y, 0.9f, 0.03f);
  EXPECT_NEAR(p.getComponent<RigidBody>()->velocity().y, 0, 0.05f);
  r.seconds(10);
  EXPECT_NEAR(p.transform().position().y, 0.9f, 0.03f);
}

TEST(Bodies, AFallFromHighDoesNotPassAThinFloor) {
  Room r;
  GameObject& floor = r.scene->createObject("Plane");
  floor.transform().setLocalScale({20, 1, 20});
  floor.addComponent<MeshCollider>().mesh = "plane";
  GameObject& p = r.player({0, 40, 0});
  r.seconds(5);
  EXPECT_NEAR(p.transform().position().y, 0.9f, 0.05f);
}

TEST(Bodies, WalkingIntoAWallStopsAtItWhateverTheSpeed) {
  for (float speed : {2.0f, 8.0f, 60.0f}) {  // 60 units a second: 1 unit a frame
    Room r;
    r.house();
    GameObject& p = r.player({0, 0, -3});
    r.seconds(0.5f);
    walk(r, p, {speed, 0, 0}, 2);
    // The wall's face is at x = 2.9, the capsule's radius 0.3.
    EXPECT_LT(p.transform().position().x, 2.6f + 1e-3f) << "speed " << speed;
    EXPECT_GT(p.transform().position().x, 2.5f) << "speed " << speed;
    EXPECT_NEAR(p.transform().position().y, 0.9f, 0.05f);
  }
}

TEST(Bodies, SlideAlongAWallAndPassTheDoorway) {
  Room r;
  r.house();
  GameObject& p = r.player({0, 0, -3});
  r.seconds(0.5f);
  // Diagonally into the wall: the body slides along it toward the doorway, then through.
  walk(r, p, {2, 0, 1}, 3);
  const glm::vec3 at = p.transform().position();
  EXPECT_GT(at.x, 3.2f);  // through the doorway at z = 0
  EXPECT_NEAR(at.y, 0.9f, 0.05f);
}

TEST(Bodies, LowStepsAreClimbedAndHighOnesStop) {
  struct Case {
    float rise;
    bool climbs;
  };
  for (const Case c : {Case{0.1f, true}, Case{0.25f, true}, Case{0.45f, false}}) {
    Room r;
    r.house();
    r.box("Step", {-3, c.rise / 2, 0}, {2, c.rise, 4});  // its face at x = -4
    GameObject& p = r.player({-6, 0, 0});
    r.seconds(0.5f);
    walk(r, p, {2, 0, 0}, 1.5f);
    r.seconds(0.5f);
    const glm::vec3 at = p.transform().position();
    if (c.climbs) {
      EXPECT_GT(at.x, -3.5f) << "rise " << c.rise;
      EXPECT_NEAR(at.y, 0.9f + c.rise, 0.05f) << "rise " << c.rise;
    } else {
      EXPECT_LT(at.x, -4.29f) << "rise " << c.rise;
      EXPECT_NEAR(at.y, 0.9f, 0.05f) << "rise " << c.rise;
    }
  }
}

TEST(Bodies, JumpVelocityIsReadBackAndGravityPullsItDown) {
  Room r;
  r.house();
  GameObject& p = r.player({0, 0, 0});
  auto* rb = p.getComponent<RigidBody>();
  r.seconds(0.5f);
  rb->setVelocity({0, 3, 0});
  EXPECT_NEAR(rb->velocity().y, 3, 1e-4);
  r.step();
  EXPECT_LT(rb->velocity().y, 3);
  EXPECT_GT(p.transform().position().y, 0.92f);
  r.seconds(1.5f);
  EXPECT_NEAR(p.transform().position().y, 0.9f, 0.03f);
}

TEST(Bodies, WithoutGravityABodyFloatsAndAKinematicOneFollowsItsObject) {
  Room r;
  r.house();
  GameObject& p = r.player({0, 3, 0});
  p.getComponent<RigidBody>()->useGravity = false;
  GameObject& lift = r.box("Lift", {-5, 0.5f, 0}, {2, 1, 2});
  lift.addComponent<RigidBody>().isKinematic = true;
  r.seconds(1);
  EXPECT_NEAR(p.transform().position().y, 3.9f, 1e-3);
  // A kinematic body is placed where its object is, through walls too.
  lift.transform().setPosition({6, 0.5f, -5});
  r.step();
  EXPECT_TRUE(r.scene->physics().checkSphere({6, 0.5f, -5}, 0.1f, kAllLayers));
  EXPECT_FALSE(r.scene->physics().checkSphere({-5, 0.5f, 0}, 0.1f, kAllLayers));
}

TEST(Bodies, ALongMoveIsAPlacementNotAWalk) {
  Room r;
  r.house();
  GameObject& p = r.player({0, 0, -3});
  r.seconds(0.5f);
  p.transform().setPosition({6, 0.9f, -3});  // across the wall in one go
  r.step();
  EXPECT_NEAR(p.transform().position().x, 6, 1e-3);
}

TEST(Bodies, ABodyScaledUpTakesItsNewSize) {
  Room r;
  r.house();
  GameObject& p = r.player({0, 0, 0});
  r.seconds(0.5f);
  p.transform().setLocalScale({2, 2, 2});  // capsule 3.6 high now: it rises to stand on the floor
  r.seconds(1);
  EXPECT_NEAR(p.transform().position().y, 1.8f, 0.05f);
  EXPECT_TRUE(r.scene->physics().checkSphere({0.55f, 1.8f, 0}, 0.1f, 1u << 8));
}

TEST(Bodies, RotationLocksKeepThePlayerUpright) {
  Room r;
  r.house();
  GameObject& p = r.player({0, 0, 0});
  p.transform().setEulerAngles({0, 90, 0});
  r.seconds(0.2f);
  walk(r, p, {3, 0, 0}, 2);  // pushes against the wall's edge
  const glm::vec3 e = p.transform().eulerAngles();
  EXPECT_NEAR(e.x, 0, 1e-3);
  EXPECT_NEAR(e.z, 0, 1e-3);
  EXPECT_NEAR(e.y, 90, 1e-3);
}

TEST(BadInput, ZeroSizesAndNonNumbersAreNamedAndLeftOut) {
  Room r;
  r.house();
  GameObject& flat = r.box("Flat", {0, 1, 0}, {1, 0, 1});
  GameObject& lost = r.box("Lost", {0, 1, 0}, {1, 1, 1});
  lost.transform().setPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
  GameObject& dot = r.scene->createObject("Dot");
  dot.addComponent<SphereCollider>().radius = 0;
  GameObject& p = r.player({0, 0, -3});
  r.seconds(0.2f);
  p.transform().setPosition({0, std::numeric_limits<float>::infinity(), 0});
  r.step();
  const std::vector<std::string> w = r.scene->warnings();
  auto mentions = [&](const std::string& name) {
    for (auto& line : w)
      if (line.find("'" + name + "'") != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(mentions("Flat"));
  EXPECT_TRUE(mentions("Lost"));
  EXPECT_TRUE(mentions("Dot"));
  EXPECT_TRUE(mentions("Player"));
  EXPECT_FALSE(r.world->inWorld(*flat.getComponent<Collider>()));
  EXPECT_FALSE(r.world->inWorld(*lost.getComponent<Collider>()));
  // The game goes on: the player is put back where it can be.
  p.transform().setPosition({0, 0.9f, -3});
  r.seconds(0.5f);
  EXPECT_NEAR(p.transform().position().y, 0.9f, 0.03f);
}

TEST(BadInput, AnyTimeScaleOrFrameLengthEndsTheFrameWithTheBodiesInPlace) {
  Room r;
  r.house();
  GameObject& p = r.player({0, 2, 0});
  r.step();
  // Past the fastest clock the scale is held at it, and NaN changes nothing.
  const std::pair<float, float> scales[] = {
      {1e6f, kMaxTimeScale}, {std::numeric_limits<float>::infinity(), kMaxTimeScale},
      {std::numeric_limits<float>::quiet_NaN(), kMaxTimeScale}, {-3, 0}, {2, 2}};
  for (auto [asked, held] : scales) {
    r.scene->setTimeScale(asked);
    EXPECT_EQ(r.scene->timeScale(), held) << asked;
  }
  r.scene->setTimeScale(kMaxTimeScale);
  for (int i = 0; i < 30; ++i) r.step();  // 50 s of game time in steps of 1/60 s
  EXPECT_NEAR(p.transform().position().y, 0.9f, 0.05f);
  // A frame of any length ends: its steps grow once there would be too many of them.
  for (float frame : {1e3f, 1e9f, std::numeric_limits<float>::max()}) {
    r.world->physicsStep(frame);
    const glm::vec3 at = p.transform().position();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << frame;
  }
}

}  // namespace
}  // namespace nh::test
