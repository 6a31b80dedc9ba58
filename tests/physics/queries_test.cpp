// The look ray and the sphere overlap: what they hit, through layer masks, triggers and
// switched-off colliders.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "room.h"

namespace nh::test {
namespace {

// Casts rays and sphere overlaps into small rooms built in code and checks which object answers.
// Each test steps the room once after building it, before the first query; later switches of a
// collider or object are asked about without another step, while moves and destruction get one.
// The helper turns a raycast into the name of the object hit, or "-" for a miss, so that
// expectations can be written as plain names.
std::string hitName(Room& r, glm::vec3 from, glm::vec3 dir, float reach, std::uint32_t mask,
                    bool triggers = false) {
  RaycastHit hit;
  if (!r.scene->physics().raycast(from, dir, reach, mask, hit, triggers)) return "-";
  return hit.collider->gameObject().name();
}

TEST(Raycast, HitsTheNearestColliderWithinReachOnTheMaskedLayers) {
  Room r;
  // The ray runs along +z from z = 0 and the boxes are 0.2 thick, so the front faces lie at z =
  // 0.9 (Volume), 1.9 (Near) and 3.9 (Far).
  r.box("Near", {0, 1, 2}, {1, 1, 0.2f}, 1);
  r.box("Far", {0, 1, 4}, {1, 1, 0.2f}, 2);
  r.box("Volume", {0, 1, 1}, {1, 1, 0.2f}, 1, true);
  r.step();
  struct Case {
    float reach;
    std::uint32_t mask;
    bool triggers;
    const char* want;
  };
  // A mask has one bit per layer, so 1u << 2 admits layer 2 alone. The last case shows that asking
  // for triggers does not get round the mask: nothing is on layer 3.
  const Case cases[] = {
      {10, kAllLayers, false, "Near"},
      {10, 1u << 2, false, "Far"},       // Near is on a layer outside the mask
      {1.5f, kAllLayers, false, "-"},    // Near's face is 1.9 away
      {3.0f, 1u << 2, false, "-"},       // Far is beyond the reach
      {10, kAllLayers, true, "Volume"},  // triggers only when asked
      {10, 1u << 3, true, "-"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hitName(r, {0, 1, 0}, {0, 0, 1}, c.reach, c.mask, c.triggers), c.want)
        << "reach " << c.reach << " mask " << c.mask;

  RaycastHit hit;
  // The direction has length 2, yet the distance is expected in world units: 1.9, not the 0.95
  // that counting in lengths of the direction would give.
  ASSERT_TRUE(r.scene->physics().raycast({0, 1, 0}, {0, 0, 2}, 10, kAllLayers, hit));
  EXPECT_NEAR(hit.distance, 1.9f, 1e-3);
  EXPECT_NEAR(hit.point.z, 1.9f, 1e-3);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3);
}

TEST(Raycast, SwitchingAColliderOrItsObjectCountsAtOnce) {
  Room r;
  GameObject& door = r.box("Door", {0, 1, 2}, {1, 2, 0.1f});
  r.box("Wall", {0, 1, 5}, {4, 2, 0.1f});
  r.step();
  auto look = [&] { return hitName(r, {0, 1, 0}, {0, 0, 1}, 10, kAllLayers); };
  EXPECT_EQ(look(), "Door");
  door.getComponent<Collider>()->setEnabled(false);
  EXPECT_EQ(look(), "Wall");  // same frame, no step in between
  door.getComponent<Collider>()->setEnabled(true);
  EXPECT_EQ(look(), "Door");
  door.setActive(false);
  EXPECT_EQ(look(), "Wall");
  door.setActive(true);
  EXPECT_EQ(look(), "Door");
  r.scene->destroy(&door);
  // Destruction is checked only after a step, unlike the switches above, which must count at once.
  r.step();
  EXPECT_EQ(look(), "Wall");
}

TEST(Raycast, StartingInsideTheViewersOwnBodyDoesNotHitIt) {
  Room r;
  r.house();
  // The capsule spans y = 0 to 1.8 with radius 0.3, so a ray at height 1.2 along z = 0 meets it.
  // The doorway is open from z = -0.6 to 0.6, which lets the same ray through once layer 8 is
  // masked out.
  GameObject& p = r.player({0, 0, 0});
  r.step();
  // From the eyes, inside the capsule, toward the wall at x = 3.
  EXPECT_EQ(hitName(r, {0, 1.6f, -3}, {1, 0, 0}, 10, kAllLayers), "WallSouth");
  // From outside, the player is hit.
  EXPECT_EQ(hitName(r, {-2, 1.2f, 0}, {1, 0, 0}, 10, kAllLayers), "Player");
  // Leaving the player's layer out, the ray passes the doorway and meets nothing.
  EXPECT_EQ(hitName(r, {-2, 1.2f, 0}, {1, 0, 0}, 10, ~(1u << p.layer())), "-");
}

TEST(Raycast, FromInsideABoxOrSphereItSeesWhatIsBeyond) {
  Room r;
  r.box("Crate", {0, 1, 0}, {1, 1, 1});
  GameObject& ball = r.scene->createObject("Ball");
  ball.transform().setPosition({0, 1, 3});
  ball.addComponent<SphereCollider>().radius = 0.5f;
  r.box("Wall", {0, 1, 6}, {4, 2, 0.2f});
  r.step();
  // The crate around the origin is skipped and the ball's near side at z = 2.5 is met; from the
  // ball's centre the wall's face at z = 5.9 is next. The third ray starts outside, so the crate
  // does count there.
  EXPECT_EQ(hitName(r, {0, 1, 0}, {0, 0, 1}, 10, kAllLayers), "Ball");
  EXPECT_EQ(hitName(r, {0, 1, 3}, {0, 0, 1}, 10, kAllLayers), "Wall");
  EXPECT_EQ(hitName(r, {0, 1, -3}, {0, 0, 1}, 10, kAllLayers), "Crate");
  RaycastHit hit;  // a rotated box: its face is met where it really is
  r.scene->findPath("Crate")->transform().setEulerAngles({0, 45, 0});
  r.step();
  ASSERT_TRUE(r.scene->physics().raycast({-0.2f, 1, -3}, {0, 0, 1}, 10, kAllLayers, hit));
  // The corner is at z = -0.707, and 0.2 to its side the face has receded to z = -0.507, so the
  // distance is 2.493. An unturned box would give 2.5, which the tolerance tells apart.
  EXPECT_NEAR(hit.distance, 3 - (std::sqrt(0.5f) - 0.2f), 1e-3);  // its corner points at -z
  EXPECT_NEAR(hit.normal.x, -std::sqrt(0.5f), 1e-3);
  EXPECT_NEAR(hit.normal.z, -std::sqrt(0.5f), 1e-3);
}

TEST(Raycast, BadRaysHitNothing) {
  Room r;
  r.box("Wall", {0, 0, 2}, {4, 4, 0.2f});
  r.step();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The wall stands straight ahead with its face at z = 1.9, so each miss comes from the bad value
  // and not from the aim. An infinite reach is valid and still finds the wall.
  EXPECT_EQ(hitName(r, {0, 0, 0}, {0, 0, 0}, 10, kAllLayers), "-");
  EXPECT_EQ(hitName(r, {0, 0, 0}, {0, 0, nan}, 10, kAllLayers), "-");
  EXPECT_EQ(hitName(r, {nan, 0, 0}, {0, 0, 1}, 10, kAllLayers), "-");
  EXPECT_EQ(hitName(r, {0, 0, 0}, {0, 0, 1}, 0, kAllLayers), "-");
  EXPECT_EQ(hitName(r, {0, 0, 0}, {0, 0, 1}, std::numeric_limits<float>::infinity(), kAllLayers),
            "Wall");
}

TEST(Raycast, MeshCollidersAreHitOnTheirTriangles) {
  Room r;
  GameObject& o = r.scene->createObject("Ramp");
  auto& m = o.addComponent<MeshCollider>();
  m.vertices = {{-1, 0, 1}, {1, 0, 1}, {1, 2, 3}, {-1, 2, 3}};  // rises 1 in 1 toward +z
  m.indices = {0, 2, 1, 0, 3, 2};
  r.step();
  RaycastHit hit;
  // On the ramp y = z - 1, so z = 2 gives a height of 1. The point (0, 2) in x and z lies on the
  // diagonal the two triangles share, so a gap between them would show here.
  ASSERT_TRUE(r.scene->physics().raycast({0, 5, 2}, {0, -1, 0}, 10, kAllLayers, hit));
  EXPECT_NEAR(hit.point.y, 1, 1e-3);
  EXPECT_EQ(hit.collider, &m);
}

TEST(Overlap, SphereMeetsShapesExactlyNotTheirBoundingBoxes) {
  Room r;
  r.box("Cube", {0, 0, 0}, {2, 2, 2}, 3);
  GameObject& ball = r.scene->createObject("Ball");
  ball.setLayer(4);
  ball.transform().setPosition({5, 0, 0});
  ball.addComponent<SphereCollider>().radius = 1;
  r.box("Volume", {0, 0, -5}, {2, 2, 2}, 3, true);
  r.step();
  Physics& ph = r.scene->physics();
  struct Case {
    glm::vec3 at;
    float radius;
    std::uint32_t mask;
    bool triggers;
    bool hit;
  };
  // The first sphere is 0.6 * sqrt(3) = 1.04 from the cube's corner, just over its radius of 1;
  // the second is 0.5 * sqrt(2) = 0.71 from an edge, within 0.75.
  const Case cases[] = {
      {{1.6f, 1.6f, 1.6f},
       1.0f,
       kAllLayers,
       false,
       false},  // inside the corner's box, outside the cube
      {{1.5f, 1.5f, 0}, 0.75f, kAllLayers, false, true},  // reaches over the edge
      {{0, 0, 0}, 0.1f, 1u << 3, false, true},
      {{0, 0, 0}, 0.1f, 1u << 4, false, false},      // wrong layer
      {{3.5f, 0, 0}, 0.45f, 1u << 4, false, false},  // ball's surface is at x = 4
      {{3.5f, 0, 0}, 0.55f, 1u << 4, false, true},
      {{0, 0, -5}, 0.5f, kAllLayers, false, false},  // only a trigger there
      {{0, 0, -5}, 0.5f, kAllLayers, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ph.checkSphere(c.at, c.radius, c.mask, c.triggers), c.hit)
        << c.at.x << "," << c.at.y << "," << c.at.z << " r " << c.radius;
    // Both queries must agree on every case, the list being empty exactly when the check says no.
    EXPECT_EQ(!ph.overlapSphere(c.at, c.radius, c.mask, c.triggers).empty(), c.hit);
  }
  // The sphere reaches from x = 0.9 to 4.1, just past the cube's face at 1 and the ball's surface
  // at 4. Switching the ball off leaves the cube alone, with no step between.
  const auto both = ph.overlapSphere({2.5f, 0, 0}, 1.6f, kAllLayers);
  ASSERT_EQ(both.size(), 2u);
  ball.getComponent<Collider>()->setEnabled(false);
  EXPECT_EQ(ph.overlapSphere({2.5f, 0, 0}, 1.6f, kAllLayers).size(), 1u);
}

TEST(Overlap, FindsThePlayersBodyOnItsLayer) {
  Room r;
  r.house();
  GameObject& p = r.player({0, 0, 0});
  r.step();
  // The player is on layer 8 by default. This sphere reaches back to z = 0.2, inside the capsule's
  // radius of 0.3; the one at z = 1.5 stops at 1.2 and misses.
  const auto found = r.scene->physics().overlapSphere({0, 1, 0.5f}, 0.3f, 1u << 8);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], p.getComponent<Collider>());
  EXPECT_FALSE(r.scene->physics().checkSphere({0, 1, 1.5f}, 0.3f, 1u << 8));
}

}  // namespace
}  // namespace nh::test
