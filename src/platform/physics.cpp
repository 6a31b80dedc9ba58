/*
 * Passes collider switches and body velocities to the backend, keeping velocity in the body while
 * none is set.
 */
#include "platform/physics.h"

namespace nh {

void Collider::onEnabledChanged() {
  if (backend) backend->colliderSwitched(*this);
}

glm::vec3 RigidBody::velocity() const {
  return backend ? backend->velocity(*this) : pendingVelocity;
}

void RigidBody::setVelocity(const glm::vec3& v) {
  if (backend)
    backend->setVelocity(*this, v);
  else
    pendingVelocity = v;
}

}  // namespace nh
