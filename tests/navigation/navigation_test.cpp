// The walkable mesh and agents: paths through doorways, what is left to walk, partial
// paths, switching agents off, placing them by hand, braking, and bad scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "house.h"
#include "platform/components.h"

namespace nh::test {
namespace {

NavMeshAgent& agentOf(GameObject& o) {
  return *o.getComponent<NavMeshAgent>();
}

TEST(NavMesh, PathsGoThroughTheDoorway) {
  NavHouse h;
  h.house();
  h.ready();
  ASSERT_TRUE(h.scene->navigation().hasMesh());
  EXPECT_GT(h.nav->polygonCount(), 0);
  NavPath path;
  ASSERT_EQ(h.scene->navigation().calculatePath({0, 0, -3}, {6, 0, -3}, path),
            NavPathStatus::Complete);
  ASSERT_GE(path.corners.size(), 3u);
  bool viaDoor = false;
  for (auto& c : path.corners)
    if (std::abs(c.x - 3) < 0.6f && std::abs(c.z) < 0.7f) viaDoor = true;
  EXPECT_TRUE(viaDoor);
  EXPECT_GT(path.length(), 6.5f);  // longer than the straight line through the wall
  glm::vec3 on;
  EXPECT_TRUE(h.scene->navigation().samplePosition({0, 1, 0}, 2, on));
  EXPECT_NEAR(on.y, 0, 0.2f);
  EXPECT_FALSE(h.scene->navigation().samplePosition({3, 1.5f, -5}, 0.3f, on));  // inside a wall
}

TEST(NavMesh, ADoorwayNarrowerThanTheAgentIsClosed) {
  NavHouse h;
  h.house(0.6f);
  h.ready();
  NavPath path;
  EXPECT_EQ(h.scene->navigation().calculatePath({0, 0, -3}, {6, 0, -3}, path),
            NavPathStatus::Partial);
  ASSERT_FALSE(path.corners.empty());
  EXPECT_LT(path.corners.back().x, 3);  // it ends on this side of the wall
}

TEST(Agent, WalksThroughTheDoorwayToItsDestination) {
  NavHouse h;
  h.house();
  GameObject& e = h.agentAt({0, 0, -3});
  h.ready();
  NavMeshAgent& a = agentOf(e);
  EXPECT_EQ(a.remainingDistance(), 0);  // no destination yet
  ASSERT_TRUE(a.setDestination({6, 0, -3}));
  const float first = a.remainingDistance();  // known at once, before the crowd plans
  EXPECT_GT(first, 6.5f);
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
  float last = first;
  bool crossedAtDoor = false;
  for (int i = 0; i < 60 * 8 && a.remainingDistance() > 0.05f; ++i) {
    const float before = e.transform().position().x;
    h.step();
    const glm::vec3 p = e.transform().position();
    if (before < 3 && p.x >= 3) crossedAtDoor = std::abs(p.z) < 0.7f;
    EXPECT_LE(a.remainingDistance(), last + 0.05f) << "frame " << i;
    last = a.remainingDistance();
    NavPath fresh;  // what is left, planned anew from where it stands
    h.scene->navigation().calculatePath(p, {6, 0, -3}, fresh);
    EXPECT_NEAR(last, fresh.length(), 0.05f) << "frame " << i;
  }
  EXPECT_TRUE(crossedAtDoor);
  EXPECT_NEAR(glm::distance(e.transform().position(), glm::vec3(6, 0, -3)), 0, 0.15f);
  EXPECT_NEAR(e.transform().position().y, 0, 0.01f);  // its feet on the floor
  EXPECT_LT(a.remainingDistance(), 0.5f);
  // It turned toward where it walked: last leg heads away from the door, toward -z and +x.
  EXPECT_GT(e.transform().forward().x, 0.3f);
}

TEST(Agent, AnUnreachableDestinationIsPartialAndNeverReached) {
  NavHouse h;
  h.house();
  GameObject& e = h.agentAt({-7, 0, 2});
  h.ready();
  NavMeshAgent& a = agentOf(e);
  ASSERT_TRUE(a.setDestination({-7, 0, 7}));  // inside the closed room
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Partial);
  h.runUntil(h.now() + 5);
  // It stands at the nearest point it can reach, outside the room's south wall...
  EXPECT_LT(e.transform().position().z, 5);
  // ...and does not report arrival.
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Partial);
  EXPECT_GT(a.remainingDistance(), 1.5f);
  EXPECT_TRUE(h.warned("'Enemy' cannot reach"));
}

TEST(Agent, ADisabledAgentStandsStillAndKeepsItsDestination) {
  NavHouse h;
  h.house();
  GameObject& e = h.agentAt({0, 0, -3});
  h.ready();
  NavMeshAgent& a = agentOf(e);
  a.setDestination({0, 0, 6});
  h.runUntil(h.now() + 1);
  a.setEnabled(false);
  h.step();
  const glm::vec3 held = e.transform().position();
  h.runUntil(h.now() + 1);
  EXPECT_EQ(e.transform().position(), held);
  EXPECT_TRUE(a.hasDestination());
  a.setEnabled(true);
  h.runUntil(h.now() + 4);
  EXPECT_NEAR(glm::distance(e.transform().position(), glm::vec3(0, 0, 6)), 0, 0.15f);
}

TEST(Agent, APositionSetOnItsObjectMovesTheAgentThere) {
  NavHouse h;
  h.house();
  GameObject& e = h.agentAt({0, 0, -3});
  h.ready();
  NavMeshAgent& a = agentOf(e);
  a.setDestination({0, 0, -8});
  h.step();
  e.transform().setPosition({-4, 0.5f, 0});  // placed by a behaviour, a little above the floor
  h.step();
  EXPECT_NEAR(e.transform().position().x, -4, 0.1f);
  EXPECT_NEAR(e.transform().position().y, 0, 0.2f);  // back on the mesh
  EXPECT_GT(a.remainingDistance(), 8);               // from the new place
  h.runUntil(h.now() + 5);
  EXPECT_NEAR(glm::distance(e.transform().position(), glm::vec3(0, 0, -8)), 0, 0.15f);
}

// Speed at 0.3 units before the end of a straight walk.
float speedNearTheEnd(bool autoBraking) {
  NavHouse h;
  h.house();
  GameObject& e = h.agentAt({-8, 0, -3});
  h.ready();
  NavMeshAgent& a = agentOf(e);
  a.autoBraking = autoBraking;
  a.setDestination({-2, 0, -3});
  for (int i = 0; i < 600 && e.transform().position().x < -2.3f; ++i) h.step();
  return glm::length(a.velocity());
}

TEST(Agent, WithoutAutoBrakingItDoesNotSlowDownNearTheEnd) {
  EXPECT_NEAR(speedNearTheEnd(false), 3, 0.1f);
  EXPECT_LT(speedNearTheEnd(true), 2.5f);
}

TEST(Agent, StopsAtItsStoppingDistance) {
  NavHouse h;
  h.house();
  GameObject& e = h.agentAt({-8, 0, -3});
  h.ready();
  NavMeshAgent& a = agentOf(e);
  a.stoppingDistance = 1.5f;
  a.setDestination({-2, 0, -3});
  h.runUntil(h.now() + 5);
  EXPECT_NEAR(e.transform().position().x, -3.5f, 0.4f);
  EXPECT_NEAR(a.remainingDistance(), 1.5f, 0.4f);
}

TEST(Agent, StandsOnAFloorAtAWholeCellAtItsVeryHeight) {
  struct Case {
    float top;         // the floor's top
    float cellHeight;  // of the bake
    float above;       // how far above the top the agent may stand
  };
  const Case cases[] = {
      {0, 0.1f, 1e-5f},    {2.7f, 0.1f, 1e-5f}, {-3, 0.1f, 1e-5f},
      {0.6f, 0.2f, 1e-5f}, {0.35f, 0.1f, 0.1f},  // not a whole cell: up to one cell above
  };
  for (const Case& c : cases) {
    NavHouse h;
    h.scene->createObject("Navigation").addComponent<NavMeshSurface>().cellHeight = c.cellHeight;
    h.box("Floor", {0, c.top - 0.1f, 0}, {12, 0.2f, 12});
    GameObject& e = h.agentAt({-3, c.top, -3});
    h.ready();
    agentOf(e).setDestination({3, c.top, 3});
    for (int i = 0; i < 90; ++i) {
      h.step();
      const float y = e.transform().position().y;
      ASSERT_GE(y, c.top - 1e-5f) << "floor at " << c.top << ", frame " << i;
      ASSERT_LE(y, c.top + c.above) << "floor at " << c.top << ", frame " << i;
    }
    EXPECT_GT(e.transform().position().x, -1.0f) << "floor at " << c.top;  // it walked
  }
}

TEST(BadInput, NoWalkableMeshOffTheMeshAndFarDestinationsAreNamed) {
  {
    NavHouse h;  // nothing but a wall: nothing to walk on
    h.box("Pillar", {0, 5, 0}, {0.2f, 10, 0.2f});
    GameObject& e = h.agentAt({0, 0, 0});
    h.ready();
    EXPECT_FALSE(h.scene->navigation().hasMesh());
    EXPECT_TRUE(h.warned("no walkable mesh"));
    EXPECT_TRUE(h.warned("'Enemy'"));
    EXPECT_FALSE(agentOf(e).setDestination({1, 0, 1}));
    EXPECT_GT(agentOf(e).remainingDistance(), 1e6f);  // never "arrived"
    h.steps(3);
  }
  {
    NavHouse h;
    h.house();
    GameObject& e = h.agentAt({0, 0, 40}, "Lost");
    GameObject& ok = h.agentAt({0, 0, -3}, "Walker");
    h.ready();
    h.steps(2);
    EXPECT_TRUE(h.warned("'Lost'"));
    EXPECT_FALSE(agentOf(e).isOnNavMesh());
    EXPECT_EQ(e.transform().position(), glm::vec3(0, 0, 40));
    EXPECT_FALSE(agentOf(ok).setDestination({50, 0, 50}));
    EXPECT_TRUE(h.warned("'Walker' is sent to"));
    EXPECT_GT(agentOf(ok).remainingDistance(), 1e6f);
    // Put on the mesh, the lost agent joins in.
    e.transform().setPosition({0, 0, 4});
    h.step();
    EXPECT_TRUE(agentOf(e).isOnNavMesh());
    e.transform().setPosition({NAN, 0, 0});
    h.step();
    EXPECT_TRUE(h.warned("not a number"));
  }
}

// What the agent's steps source was asked since the last look: "play", "stop" in order.
std::vector<std::string> asked(AudioSource& source) {
  std::vector<std::string> out;
  for (auto& r : source.requests()) out.push_back(r.clip.empty() ? "stop" : "play");
  source.requests().clear();
  return out;
}

TEST(Agent, ItsStepsAreHeardOnlyWhileItWalks) {
  using Asked = std::vector<std::string>;
  NavHouse h;
  h.house();
  GameObject& e = h.agentAt({0, 0, -3});
  GameObject& steps = h.scene->createObject("Steps", &e);
  auto& source = steps.addComponent<AudioSource>();
  source.clip = "footsteps";
  source.loop = true;
  source.playOnAwake = true;
  agentOf(e).steps = &steps;
  h.ready();
  source.play();  // as a source that plays on awake does
  asked(source);
  h.steps(10);
  EXPECT_TRUE(asked(source).empty()) << "a pause is not yet a halt";
  h.steps(10);
  EXPECT_EQ(asked(source), Asked{"stop"});  // it stands: no steps
  h.steps(30);
  EXPECT_TRUE(asked(source).empty());

  ASSERT_TRUE(agentOf(e).setDestination({6, 0, -3}));
  h.steps(20);
  EXPECT_EQ(asked(source), Asked{"play"});
  EXPECT_TRUE(source.isPlaying());
  h.steps(60);
  EXPECT_TRUE(asked(source).empty()) << "one loop for the whole walk";

  agentOf(e).setEnabled(false);  // held still (a catch, a cut-scene)
  h.steps(30);
  EXPECT_EQ(asked(source), Asked{"stop"});
  agentOf(e).setEnabled(true);
  h.steps(20);
  EXPECT_EQ(asked(source), Asked{"play"});

  source.setEnabled(false);  // silenced by the catch: it stays silent while the agent walks
  h.steps(30);
  EXPECT_TRUE(asked(source).empty());
  source.setEnabled(true);
  for (int i = 0; i < 60 * 8 && agentOf(e).remainingDistance() > 0.05f; ++i) h.step();
  h.steps(30);  // arrived, standing at the end of its path
  const Asked tail = asked(source);
  ASSERT_FALSE(tail.empty());
  EXPECT_EQ(tail.back(), "stop");
  EXPECT_FALSE(source.isPlaying());
}

}  // namespace
}  // namespace nh::test
