/*
 * Pins down the rotation conventions and the parent and child arithmetic of transforms. The first
 * two tests work on bare quaternions and compare rotated axes, because different angle triples can
 * describe one rotation. The other two move objects in a test game's scene and read the pose back
 * through world and local getters. Vector comparisons share one helper with a tolerance of 1e-4
 * per component.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "support/frames.h"

namespace nh {
namespace {

void expectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, EulerAnglesFollowTheAxisConventions) {
  struct Case { glm::vec3 euler, forward; };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}},
      {{0, 90, 0}, {1, 0, 0}},    // positive yaw turns right
      {{0, -90, 0}, {-1, 0, 0}},
      {{30, 0, 0}, {0, -0.5f, 0.8660254f}},  // positive pitch looks down
  };
  for (const Case& c : cases) expectNear(quatFromEuler(c.euler) * glm::vec3(0, 0, 1), c.forward);
}

TEST(Transform, AnglesReadBackIn0To360) {
  const glm::vec3 cases[] = {{-10, 0, 0}, {0, -90, 0}, {20, 350, 0}, {10, 200, 5}, {0, 720, 0}};
  for (const glm::vec3& e : cases) {
    const glm::vec3 back = eulerFromQuat(quatFromEuler(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Two rotated axes fix the whole rotation, so the angles may come back as another triple, as
    // {0, 720, 0} must.
    expectNear(quatFromEuler(back) * glm::vec3(0, 0, 1), quatFromEuler(e) * glm::vec3(0, 0, 1));
    expectNear(quatFromEuler(back) * glm::vec3(0, 1, 0), quatFromEuler(e) * glm::vec3(0, 1, 0));
  }
  EXPECT_NEAR(eulerFromQuat(quatFromEuler({0, -90, 0})).y, 270.0f, 1e-3f);
}

TEST(Transform, ChildrenFollowTheirParentAndKeepLocalValues) {
  test::TestGame g;
  auto& p = g.scene->createObject("p");
  auto& c = g.scene->createObject("c", &p);
  p.transform().setPosition({10, 0, 0});
  p.transform().setEulerAngles({0, 90, 0});
  c.transform().setLocalPosition({0, 0, 2});
  // The parent's yaw turns the child's local +z into world +x: 10 + 2 = 12.
  expectNear(c.transform().position(), {12, 0, 0});
  expectNear(c.transform().forward(), {1, 0, 0});
  c.transform().setPosition({10, 5, 0});
  // The world offset from the parent is (0, 5, 0), and yaw leaves y alone.
  expectNear(c.transform().localPosition(), {0, 5, 0});
  EXPECT_EQ(p.child("c"), &c);
}

TEST(Transform, TranslateInOwnOrWorldAxesAndLookAt) {
  test::TestGame g;
  auto& o = g.scene->createObject("o");
  o.transform().setEulerAngles({0, 90, 0});
  o.transform().translate({0, 0, 1}, Space::Self);
  expectNear(o.transform().position(), {1, 0, 0});
  o.transform().translate({0, 0, 1}, Space::World);
  expectNear(o.transform().position(), {1, 0, 1});
  // From (1, 0, 1) this target lies straight along -z, hence a yaw of 180.
  o.transform().lookAt({1, 0, -5});
  expectNear(o.transform().forward(), {0, 0, -1});
  expectNear(o.transform().up(), {0, 1, 0});
  EXPECT_NEAR(o.transform().eulerAngles().y, 180.0f, 1e-3f);
}

}  // namespace
}  // namespace nh
