/*
 * Sends enemies round a list of waypoints by giving their navigation agent one destination at a
 * time. Both behaviours keep their own index and pass it by reference to the shared gotoNextPoint,
 * so it names the waypoint to give next, not the one being walked to. Patrol also measures its
 * distance to the player each frame and, when near enough, turns or moves its own transform
 * directly.
 */
#include "enemy/patrol.h"

#include <glm/geometric.hpp>

#include "platform/scene.h"

namespace nh::game {

float Patrol::enemyHealth = 0;

void gotoNextPoint(const std::vector<Ref<GameObject>>& points, NavMeshAgent& agent,
                   int& destPoint) {
  if (points.empty()) return;
  const int n = int(points.size());
  // Wraps the index from either side: with four points, 9 becomes 1 and -1 becomes 3. The added n
  // matters because % keeps the sign of a negative index.
  if (destPoint < 0 || destPoint >= n) destPoint = (destPoint % n + n) % n;
  agent.setDestination(points[std::size_t(destPoint)]->transform().position());
  destPoint = (destPoint + 1) % n;
}

void EnemyAiTutorial::onStart() {
  gameObject().require<NavMeshAgent>().autoBraking = false;
}

void EnemyAiTutorial::onFrame() {
  if (agent->remainingDistance() < 0.5f) GotoNextPoint();
}

void EnemyAiTutorial::GotoNextPoint() {
  if (navPoint.empty()) return;
  gotoNextPoint(navPoint, *agent, destPoint);
}

void Patrol::onStart() {
  enemyHealth = 100;
  NavMeshAgent& own = gameObject().require<NavMeshAgent>();
  own.setDestination(goal->transform().position());
  own.autoBraking = false;
}

void Patrol::onFrame() {
  const float d = glm::distance(player->transform().position(), transform().position());
  playerDistance = d;
  if (d < awareAI) {
    LookAtPlayer();
    scene().log("Seen");
    if (d < 2)
      Chase();
    else
      GotoNextPoint();
  }
  if (agent->remainingDistance() < 0.5f) GotoNextPoint();
}

void Patrol::GotoNextPoint() {
  if (navPoint.empty()) return;
  gotoNextPoint(navPoint, *agent, destPoint);
}

void Patrol::LookAtPlayer() {
  transform().lookAt(player->transform().position(), glm::vec3(0, 1, 0));
}

void Patrol::Chase() {
  const float step = AIMoveSpeed * deltaTime();
  const glm::vec3 from = transform().position();
  const glm::vec3 to = player->transform().position();
  const glm::vec3 gap = to - from;
  const float distance = glm::length(gap);
  // Lands on the player instead of overshooting, as with a step of 0.5 over a gap of 0.3. The zero
  // test also keeps the division below from dividing by 0.
  if (distance == 0 || (step >= 0 && distance <= step))
    transform().setPosition(to);
  else
    transform().setPosition(from + gap / distance * step);
}

}  // namespace nh::game
