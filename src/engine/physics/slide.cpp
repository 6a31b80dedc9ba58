// A body moved by its behaviour (the player walking) follows its object by sweeping its
// shape along the move and sliding along whatever it meets, so it never passes a wall.
#include <glm/geometric.hpp>

#include "engine/physics/internal.h"

namespace nh::physics {
namespace {

// The nearest solid obstacle that the move runs into; touching surfaces that the move
// leaves or slides along (the floor under a walk) do not block it.
class SweepCallback final : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  SweepCallback(const btRigidBody* self, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), self_(self), dir_((to - from).normalized()) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self_ || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
      return false;
    if (!self_->checkCollideWith(o)) return false;
    return ClosestConvexResultCallback::needsCollision(proxy);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const btVector3 n = normalInWorld
                            ? r.m_hitNormalLocal
                            : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir_) >= -1e-4f) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }

 private:
  const btRigidBody* self_;
  btVector3 dir_;
};

}  // namespace

glm::vec3 PhysicsWorld::Impl::slide(BodyEntry& b, glm::vec3 from, glm::vec3 delta,
                                    const glm::quat& rotation) {
  constexpr float kSkin = 0.005f;  // kept between the body and what it slides along
  const btQuaternion rot = bt(rotation);
  for (int pass = 0; pass < 4; ++pass) {
    const float length = glm::length(delta);
    if (length < 1e-6f) break;
    float nearest = 1.0f;
    btVector3 normal(0, 0, 0);
    for (ColliderEntry* part : b.parts) {
      auto* convex = dynamic_cast<btConvexShape*>(part->shape.get());
      if (!convex) continue;
      const btTransform start = btTransform(rot, bt(from)) * part->offset;
      const btTransform end = btTransform(rot, bt(from + delta)) * part->offset;
      SweepCallback cb(b.body.get(), start.getOrigin(), end.getOrigin());
      world.convexSweepTest(convex, start, end, cb, 0.0f);
      if (cb.hasHit() && cb.m_closestHitFraction < nearest) {
        nearest = cb.m_closestHitFraction;
        normal = cb.m_hitNormalWorld;
      }
    }
    if (nearest >= 1.0f) {
      from += delta;
      break;
    }
    const float travel = std::max(0.0f, nearest * length - kSkin);
    from += delta * (travel / length);
    // What is left of the move, along the surface that stopped it.
    const glm::vec3 n = glm::normalize(toGlm(normal));
    const glm::vec3 rest = delta * (1.0f - nearest);
    delta = rest - n * glm::dot(rest, n);
  }
  return from;
}

}  // namespace nh::physics
