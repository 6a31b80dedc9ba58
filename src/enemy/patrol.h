#pragma once
// The enemy's rounds: a closed circuit of waypoints walked by its navigation agent. `Patrol`
// also watches the player: within `awareAI` it faces the player, and closer than 2 units it
// steps straight at the player, off the mesh's paths.
#include <vector>

#include "platform/behaviour.h"
#include "platform/navigation.h"
#include "platform/object.h"

namespace nh::game {

// Gives the agent the next waypoint whenever it has (almost) none left to walk.
class EnemyAiTutorial final : public Behaviour {
  NH_BEHAVIOUR(EnemyAiTutorial)
 public:
  std::vector<Ref<GameObject>> navPoint;  // the waypoints, in visiting order
  Ref<NavMeshAgent> agent;                // watched, and given the waypoints
  int destPoint = 0;                      // index of the next waypoint to give

  void fields(FieldVisitor& v) override {
    v.optional("navPoint", navPoint)("agent", agent)("destPoint", destPoint);
  }
  void onStart() override;
  void onFrame() override;

 private:
  void GotoNextPoint();
};

class Patrol final : public Behaviour {
  NH_BEHAVIOUR(Patrol)
 public:
  Ref<GameObject> player;
  float playerDistance = 0;  // refreshed at every frame event
  float awareAI = 10;        // awareness radius
  float AIMoveSpeed = 0;     // speed of the straight approach
  float damping = 6;         // read by nothing
  std::vector<Ref<GameObject>> navPoint;
  Ref<NavMeshAgent> agent;
  int destPoint = 0;
  Ref<GameObject> goal;  // the destination given at the start event

  static float enemyHealth;  // set to 100 by every start event, read by nothing

  void fields(FieldVisitor& v) override {
    v("player", player)("playerDistance", playerDistance)("awareAI", awareAI)(
        "AIMoveSpeed", AIMoveSpeed)("damping", damping)
        .optional("navPoint", navPoint)("agent", agent)("destPoint", destPoint)("goal", goal);
  }
  void onStart() override;
  void onFrame() override;

 private:
  void GotoNextPoint();
  void LookAtPlayer();
  void Chase();
};

// Gives `agent` the waypoint at `destPoint` and moves the index on around the circuit. A
// stored index outside the list is brought back into it first, never read outside it.
void gotoNextPoint(const std::vector<Ref<GameObject>>& points, NavMeshAgent& agent, int& destPoint);

}  // namespace nh::game
