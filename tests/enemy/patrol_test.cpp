// The enemy's rounds on a real walkable mesh: the circuit of waypoints, the index kept in
// the list, the agent's settings at the start, and the watching, turning and closing in
// of `Patrol`.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "enemy/patrol.h"
#include "navigation/house.h"

namespace nh::game {
namespace {

struct PatrolRig : test::NavHouse {
  GameObject* enemy = nullptr;
  NavMeshAgent* agent = nullptr;
  std::vector<GameObject*> points;
  std::vector<std::string> log;

  PatrolRig() {
    services.log = [this](std::string_view line) { log.emplace_back(line); };
    house();
    enemy = &agentAt({-6, 0, -6});
    agent = enemy->getComponent<NavMeshAgent>();
  }
  std::vector<Ref<GameObject>> waypoints(std::initializer_list<glm::vec3> at) {
    std::vector<Ref<GameObject>> refs;
    for (const glm::vec3& p : at) {
      GameObject& o = scene->createObject("Point" + std::to_string(points.size()));
      o.transform().setPosition(p);
      points.push_back(&o);
      refs.emplace_back(&o);
    }
    return refs;
  }
  int pointAt(const glm::vec3& destination) const {
    for (std::size_t i = 0; i < points.size(); ++i)
      if (glm::distance(points[i]->transform().position(), destination) < 1e-4f) return int(i);
    return -1;
  }
};

TEST(EnemyAiTutorial, WalksItsCircuitInOrderForEver) {
  PatrolRig r;
  auto& ai = r.enemy->addComponent<EnemyAiTutorial>();
  ai.navPoint = r.waypoints({{-6, 0, -2}, {-2, 0, -2}, {-2, 0, -6}});
  ai.agent = r.agent;
  r.ready();
  r.step();
  EXPECT_FALSE(r.agent->autoBraking);
  // The first frame event gives waypoint 0, as the agent had no destination.
  EXPECT_EQ(r.pointAt(r.agent->destination()), 0);
  EXPECT_EQ(ai.destPoint, 1);
  std::vector<int> visited{0};
  for (int i = 0; i < 60 * 12; ++i) {
    r.step();
    const int now = r.pointAt(r.agent->destination());
    if (now != visited.back()) visited.push_back(now);
  }
  ASSERT_GE(visited.size(), 5u);
  for (std::size_t i = 0; i < visited.size(); ++i) EXPECT_EQ(visited[i], int(i % 3)) << i;
  EXPECT_LT(glm::distance(r.enemy->transform().position(), r.agent->destination()), 4.5f);
}

TEST(EnemyAiTutorial, EdgesOfTheWaypointList) {
  struct Case {
    const char* what;
    int points;
    int destPoint;
    int firstGiven;  // -1: none
    int indexAfter;
  };
  const Case cases[] = {
      {"empty list", 0, 0, -1, 0},
      {"one waypoint", 1, 0, 0, 0},
      {"stored index past the end", 3, 7, 1, 2},
      {"negative stored index", 3, -1, 2, 0},
  };
  for (const Case& c : cases) {
    PatrolRig r;
    auto& ai = r.enemy->addComponent<EnemyAiTutorial>();
    const glm::vec3 all[] = {{-6, 0, -2}, {-2, 0, -2}, {-2, 0, -6}};
    for (int i = 0; i < c.points; ++i) ai.navPoint.push_back(r.waypoints({all[i]})[0]);
    ai.agent = r.agent;
    ai.destPoint = c.destPoint;
    r.ready();
    r.step();
    if (c.firstGiven < 0)
      EXPECT_FALSE(r.agent->hasDestination()) << c.what;
    else
      EXPECT_EQ(r.pointAt(r.agent->destination()), c.firstGiven) << c.what;
    EXPECT_EQ(ai.destPoint, c.indexAfter) << c.what;
    r.runUntil(r.now() + 3);
    // Never moved (its feet stand on the mesh, a cell above the floor at most).
    if (c.points == 0) {
      EXPECT_LT(glm::distance(r.enemy->transform().position(), glm::vec3(-6, 0, -6)), 0.11f)
          << c.what;
    }
    if (c.points == 1) {
      EXPECT_EQ(ai.destPoint, 0) << c.what;
    }
  }
}

TEST(EnemyAiTutorial, SwitchedOffItGivesNoNewWaypointsAndResumesFromTheIndex) {
  PatrolRig r;
  auto& ai = r.enemy->addComponent<EnemyAiTutorial>();
  ai.navPoint = r.waypoints({{-6, 0, -4}, {-2, 0, -4}});
  ai.agent = r.agent;
  r.ready();
  r.step();  // waypoint 0 given
  ai.setEnabled(false);
  r.runUntil(r.now() + 4);
  EXPECT_EQ(r.pointAt(r.agent->destination()), 0);  // arrived and stays
  EXPECT_LT(glm::distance(r.enemy->transform().position(), glm::vec3(-6, 0, -4)), 0.3f);
  EXPECT_EQ(ai.destPoint, 1);
  ai.setEnabled(true);
  r.step();
  EXPECT_EQ(r.pointAt(r.agent->destination()), 1);
}

TEST(EnemyAiTutorial, AWaypointIsReadWhenItIsGiven) {
  PatrolRig r;
  auto& ai = r.enemy->addComponent<EnemyAiTutorial>();
  ai.navPoint = r.waypoints({{-6, 0, -4}, {-2, 0, -4}});
  ai.agent = r.agent;
  r.ready();
  r.points[1]->transform().setPosition({-2, 0, -7});            // moved before it is given
  r.step();                                                     // waypoint 0 given
  for (int i = 0; i < 120 && ai.destPoint != 0; ++i) r.step();  // until waypoint 1 is given
  EXPECT_EQ(r.agent->destination(), glm::vec3(-2, 0, -7));
}

struct WatchRig : PatrolRig {
  Patrol* patrol = nullptr;
  GameObject* player = nullptr;
  GameObject* goal = nullptr;
  explicit WatchRig(glm::vec3 playerAt, float aiMoveSpeed = 1.5f) {
    player = &scene->createObject("Player");
    player->transform().setPosition(playerAt);
    goal = &scene->createObject("Goal");
    goal->transform().setPosition({-6, 0, -8});
    patrol = &enemy->addComponent<Patrol>();
    patrol->player = player;
    patrol->goal = goal;
    patrol->agent = agent;
    patrol->AIMoveSpeed = aiMoveSpeed;
    patrol->navPoint = waypoints({{-8, 0, -6}, {-8, 0, -2}, {-4, 0, -2}, {-4, 0, -8}});
    agent->speed = 0;  // the agent stands; what moves the enemy here is `Chase`
  }
};

TEST(Patrol, AtStartItHeadsForTheGoalWithoutAutoBraking) {
  WatchRig r({8, 0, 8});  // far away
  Patrol::enemyHealth = 0;
  r.ready();
  r.step();
  EXPECT_EQ(Patrol::enemyHealth, 100);
  EXPECT_FALSE(r.agent->autoBraking);
  EXPECT_EQ(r.agent->destination(), glm::vec3(-6, 0, -8));
  EXPECT_EQ(r.patrol->destPoint, 0);  // 2 units to walk: no waypoint yet
  EXPECT_TRUE(r.log.empty());
}

TEST(Patrol, WatchingThePlayerByDistance) {
  struct Case {
    const char* what;
    glm::vec3 player;  // the enemy stands at (-6, 0, -6)
    bool seen;
    int waypointsPerFrame;
    bool closesIn;
  };
  const Case cases[] = {
      {"exactly at the awareness radius", {4, 0, -6}, false, 0, false},
      {"inside it", {-1, 0, -6}, true, 1, false},
      {"exactly 2 away", {-6, 0, -4}, true, 1, false},
      {"closer than 2", {-6, 0, -4.5f}, true, 0, true},
  };
  for (const Case& c : cases) {
    WatchRig r(c.player);
    r.ready();
    r.step();  // start: the goal is 2 away, so step 3 waits
    const int before = r.patrol->destPoint;
    const glm::vec3 was = r.enemy->transform().position();
    r.log.clear();
    r.step();
    r.step();
    EXPECT_EQ(!r.log.empty(), c.seen) << c.what;
    if (c.seen) {
      EXPECT_EQ(r.log, (std::vector<std::string>{"Seen", "Seen"})) << c.what;
    }
    EXPECT_EQ(r.patrol->destPoint, (before + 2 * c.waypointsPerFrame) % 4) << c.what;
    // The distance is measured before closing in.
    EXPECT_NEAR(
        r.patrol->playerDistance,
        glm::distance(c.player, r.enemy->transform().position()) + (c.closesIn ? 0.025f : 0), 1e-3)
        << c.what;
    const float moved = glm::distance(was, r.enemy->transform().position());
    if (c.closesIn)
      EXPECT_NEAR(moved, 2 * 1.5f / 60, 1e-3) << c.what;
    else
      EXPECT_NEAR(moved, 0, 1e-4) << c.what;
    if (c.seen) {  // it faces the player
      const glm::vec3 toPlayer = glm::normalize(c.player - r.enemy->transform().position());
      EXPECT_GT(glm::dot(r.enemy->transform().forward(), toPlayer), 0.999f) << c.what;
    }
  }
}

TEST(Patrol, ClosingInEndsExactlyOnThePlayerAndPitchesTowardIt) {
  WatchRig r({-6, 0.5f, -5}, 30);  // half a unit a frame
  r.ready();
  r.step();
  r.step();
  EXPECT_LT(r.enemy->transform().forward().y, 0.0f + 1);  // it looks up at the player
  EXPECT_GT(r.enemy->transform().forward().y, 0.05f);
  r.steps(3);
  // Standing on the player's position (then the agent puts its feet back on the floor).
  EXPECT_NEAR(r.enemy->transform().position().x, -6, 1e-4);
  EXPECT_NEAR(r.enemy->transform().position().z, -5, 1e-4);
}

TEST(Patrol, WithNoApproachSpeedItOnlyTurns) {
  WatchRig r({-5, 0, -5}, 0);
  r.ready();
  const glm::vec3 start = r.enemy->transform().position();
  r.steps(3);
  EXPECT_EQ(r.enemy->transform().position(), start);
  const glm::vec3 toPlayer = glm::normalize(glm::vec3(-5, 0, -5) - start);
  EXPECT_GT(glm::dot(r.enemy->transform().forward(), toPlayer), 0.9999f);
}

TEST(Patrol, BothCallsInOneFrameAdvanceTheIndexByTwo) {
  // A waypoint right next to the enemy: the first call gives it, and what is left to walk
  // is already under 0.5, so the second call gives the next one too.
  WatchRig r({-1, 0, -6});
  r.patrol->navPoint = r.waypoints({{-6, 0, -6.2f}, {-8, 0, -8}, {-4, 0, -8}});
  r.ready();
  r.step();  // the start event, then the first frame event
  EXPECT_EQ(r.patrol->destPoint, 2);
  EXPECT_EQ(r.agent->destination(), glm::vec3(-8, 0, -8));
}

TEST(Patrol, AnEmptyCircuitWalksToTheGoalAndStays) {
  WatchRig r({8, 0, 8});
  r.patrol->navPoint.clear();
  r.agent->speed = 3;
  r.ready();
  r.runUntil(r.now() + 3);
  EXPECT_LT(glm::distance(r.enemy->transform().position(), glm::vec3(-6, 0, -8)), 0.3f);
  EXPECT_EQ(r.agent->destination(), glm::vec3(-6, 0, -8));
}

}  // namespace
}  // namespace nh::game
