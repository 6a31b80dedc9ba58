/*
 * Keeps an agent's destination here and passes questions about path, mesh and velocity to the
 * backend, with fixed answers while none is set.
 */
#include "platform/navigation.h"

#include <glm/geometric.hpp>

#include "platform/transform.h"

namespace nh {

float NavPath::length() const {
  float sum = 0;
  // Starts at the second corner, so an empty or one-corner path has length 0.
  for (std::size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
  return sum;
}

bool NavMeshAgent::setDestination(const glm::vec3& target) {
  // Stored before the backend is told, since the call hands over only the agent.
  destination_ = target;
  hasDestination_ = true;
  return backend ? backend->destinationChanged(*this) : false;
}

void NavMeshAgent::resetPath() {
  hasDestination_ = false;
  if (backend) backend->destinationChanged(*this);
}

float NavMeshAgent::remainingDistance() const {
  if (!hasDestination_) return 0;
  if (backend) return backend->remainingDistance(*this);
  return kNoPath;  // nothing walks it without a navigation backend
}

NavPathStatus NavMeshAgent::pathStatus() const {
  if (!hasDestination_ || !backend) return NavPathStatus::Invalid;
  return backend->pathStatus(*this);
}

bool NavMeshAgent::isOnNavMesh() const {
  return backend && backend->isOnNavMesh(*this);
}

glm::vec3 NavMeshAgent::velocity() const {
  return backend ? backend->velocity(*this) : glm::vec3(0.0f);
}

}  // namespace nh
