// Path corridors read off the route table and kept for a query asked again: the same
// reachability as Detour's own search and paths as short, a query asked again gets the same
// answer, and a new bake works everything out afresh for the new mesh.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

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

// Every path on the route table at most this much longer than Detour's own search's (over
// 90,000 pairs of points in the benchmark house the worst is 1.28, and Detour's is as far
// off the other way), and the lengths on the whole within 1 %.
constexpr float kWorstRatio = 1.35f;
constexpr double kMeanRatio = 1.01;

struct Comparison {
  int complete = 0, partial = 0;
  double ratioSum = 0;
};

// Asks the paths between `points` (every `stride`-th pair) of `table` (route table, corridors
// kept) twice and once of `detour` (Detour's search every time).
void compare(Navigation& table, Navigation& detour, const std::vector<glm::vec3>& points,
             std::size_t stride, Comparison& c) {
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i % stride; j < points.size(); j += stride) {
      NavPath a, again, b;
      table.calculatePath(points[i], points[j], a);
      detour.calculatePath(points[i], points[j], b);
      table.calculatePath(points[i], points[j], again);
      const auto pair = ::testing::Message() << "from " << i << " to " << j;
      EXPECT_EQ(again.status, a.status) << pair;
      EXPECT_EQ(again.corners, a.corners) << pair;
      // Reachability agrees exactly; a partial path is Detour's own.
      ASSERT_EQ(a.status, b.status) << pair;
      if (a.status == NavPathStatus::Partial) {
        ++c.partial;
        EXPECT_EQ(a.corners, b.corners) << pair;
      } else if (a.status == NavPathStatus::Complete) {
        ++c.complete;
        EXPECT_LE(a.length(), b.length() * kWorstRatio + 0.01f) << pair;
        c.ratioSum += b.length() > 0.01f ? a.length() / b.length() : 1.0;
      }
    }
}

TEST(PathCorridors, TheRouteTableAgreesWithDetoursSearchAndKeepsAsShort) {
  std::vector<glm::vec3> points;
  {
    BigHouse table, detour;
    detour.nav->useRouteTable(false);
    detour.nav->keepCorridors(0);
    detour.nav->bake();
    ASSERT_GT(table.nav->routePortals(), 100);
    ASSERT_EQ(detour.nav->routePortals(), 0);
    // On the floor, on furniture, and up in the air.
    for (float x = 0.9f; x < 24; x += 2.3f)
      for (float z = 0.7f; z < 24; z += 2.3f) points.push_back({x, (int(x + z) % 3) * 0.6f, z});
    Comparison c;
    compare(table.scene->navigation(), detour.scene->navigation(), points, 5, c);
    EXPECT_GT(c.complete, 2500);
    EXPECT_LE(c.ratioSum / c.complete, kMeanRatio);
  }
  {
    NavHouse table, detour;  // a wall with a doorway, and a closed room: partial paths
    table.house();
    detour.house();
    table.ready();
    detour.ready();
    detour.nav->useRouteTable(false);
    detour.nav->keepCorridors(0);
    detour.nav->bake();
    points.clear();
    for (float x = -9.5f; x < 10; x += 1.3f)
      for (float z = -9.5f; z < 10; z += 1.3f) points.push_back({x, 0, z});
    Comparison c;
    compare(table.scene->navigation(), detour.scene->navigation(), points, 7, c);
    EXPECT_GT(c.partial, 200);
    EXPECT_GT(c.complete, 2000);
    EXPECT_LE(c.ratioSum / c.complete, kMeanRatio);
  }
}

// Where the route table and the crowd's own planning go different ways round (10.2 m against
// 8.0 m here; elsewhere it is the other way), the agent walks the path it reports: what is
// left to walk goes down by what it walks, with no jump when the crowd would have planned
// its own, and the walk is as long as the path said.
TEST(PathCorridors, AnAgentWalksThePathItReports) {
  BigHouse h;
  GameObject& e = h.scene->createObject("Enemy");
  e.transform().setPosition({10.61f, 0, 7.04f});
  NavMeshAgent& a = e.addComponent<NavMeshAgent>();
  a.speed = 3;
  a.acceleration = 20;
  h.nav->bake();
  const glm::vec3 to(13.86f, 0, 2.40f);
  NavPath path;
  ASSERT_EQ(h.scene->navigation().calculatePath(e.transform().position(), to, path),
            NavPathStatus::Complete);
  ASSERT_TRUE(a.setDestination(to));
  EXPECT_NEAR(a.remainingDistance(), path.length(), 0.01f);
  float last = a.remainingDistance(), walked = 0;
  for (int i = 0; i < 60 * 8 && a.remainingDistance() > 0.05f; ++i) {
    const glm::vec3 before = e.transform().position();
    h.step();
    const float step = glm::distance(before, e.transform().position());
    walked += step;
    EXPECT_NEAR(a.remainingDistance(), last - step, 0.1f) << "frame " << i;
    last = a.remainingDistance();
  }
  EXPECT_LT(glm::distance(e.transform().position(), path.corners.back()), 0.2f);
  EXPECT_NEAR(walked, path.length(), 0.05f * path.length());
}

TEST(PathCorridors, EachBakeWorksTheRoutesOutAfreshAndForgetsKeptCorridors) {
  NavHouse h;
  h.house();
  GameObject& door = h.box("Door", {3, 1.5f, 0}, {0.2f, 3, 1.6f});  // walls the doorway up
  door.setActive(false);
  h.ready();
  NavPath path;
  ASSERT_EQ(h.scene->navigation().calculatePath({0, 0, -3}, {6, 0, -3}, path),
            NavPathStatus::Complete);
  EXPECT_EQ(h.nav->keptCorridors(), 1);
  // Polygon numbers start afresh with each mesh: an old corridor or route could name
  // polygons that now lie elsewhere, or a way that is no longer there.
  for (const bool open : {false, true, false}) {
    door.setActive(!open);
    h.nav->bake();
    EXPECT_EQ(h.nav->keptCorridors(), 0);
    EXPECT_GT(h.nav->routePortals(), 0);
    EXPECT_EQ(h.scene->navigation().calculatePath({0, 0, -3}, {6, 0, -3}, path),
              open ? NavPathStatus::Complete : NavPathStatus::Partial)
        << "doorway " << (open ? "open" : "walled up");
    if (open) {
      EXPECT_GT(path.length(), 6.5f);
    } else {
      ASSERT_FALSE(path.corners.empty());
      EXPECT_LT(path.corners.back().x, 3);
    }
  }
}

}  // namespace
}  // namespace nh::test
