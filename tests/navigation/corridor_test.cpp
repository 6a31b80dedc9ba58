// Kept path corridors: a query asked again gets what a fresh search gives, and a new bake
// forgets every corridor of the old mesh.
#include <gtest/gtest.h>

#include "big_house.h"
#include "house.h"

namespace nh::test {
namespace {

// The benchmark house: rooms full of furniture, where two starts in one polygon often go
// round different sides of something.
struct BigHouse : TestGame {
  navigation::NavigationSystem* nav = nullptr;
  BigHouse() {
    buildHouse(*scene, false);
    scene->createObject("Navigation").addComponent<NavMeshSurface>();
    nav = &navigation::installNavigation(*scene);
    scene->sceneReady();
  }
};

TEST(PathCorridors, AQueryAskedAgainGetsWhatAFreshSearchGives) {
  BigHouse kept, fresh;
  fresh.nav->keepCorridors(0);
  std::vector<glm::vec3> points;  // on the floor, on furniture, and up in the air
  for (float x = 0.9f; x < 24; x += 2.3f)
    for (float z = 0.7f; z < 24; z += 2.3f) points.push_back({x, (int(x + z) % 3) * 0.6f, z});
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < points.size(); ++i)
      for (std::size_t j = i % 5; j < points.size(); j += 5) {
        NavPath a, b;
        kept.scene->navigation().calculatePath(points[i], points[j], a);
        fresh.scene->navigation().calculatePath(points[i], points[j], b);
        ASSERT_EQ(a.status, b.status) << i << " to " << j;
        ASSERT_EQ(a.corners, b.corners) << i << " to " << j << ", round " << round;
      }
}

TEST(PathCorridors, ABakeForgetsTheCorridorsOfTheOldMesh) {
  NavHouse h;
  h.house();
  GameObject& door = h.box("Door", {3, 1.5f, 0}, {0.2f, 3, 1.6f});  // the doorway walled up
  h.ready();
  NavPath path;
  ASSERT_EQ(h.scene->navigation().calculatePath({0, 0, -3}, {6, 0, -3}, path),
            NavPathStatus::Partial);
  EXPECT_EQ(h.nav->keptCorridors(), 1);
  door.setActive(false);
  h.nav->bake();
  // Polygon numbers start afresh with each mesh: an old corridor could name polygons that
  // now lie elsewhere.
  EXPECT_EQ(h.nav->keptCorridors(), 0);
  EXPECT_EQ(h.scene->navigation().calculatePath({0, 0, -3}, {6, 0, -3}, path),
            NavPathStatus::Complete);
  EXPECT_GT(path.length(), 6.5f);
}

}  // namespace
}  // namespace nh::test
