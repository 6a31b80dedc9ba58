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
    const btVector3 n =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir_) >= -1e-4f) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }

 private:
  const btRigidBody* self_;
  btVector3 dir_;
};

}  // namespace

namespace {

constexpr float kSkin = 0.005f;      // kept between the body and what it slides along
constexpr float kStepHeight = 0.3f;  // ledges up to this high are stepped onto
constexpr float kWalkable = 0.7f;    // a surface whose normal is this upright is floor

struct Sweep {
  float fraction = 1;  // of the move, before the first obstacle
  glm::vec3 normal{0.0f};
};

Sweep sweep(btCollisionWorld& world, BodyEntry& b, const glm::vec3& from, const glm::vec3& delta,
            const btQuaternion& rot) {
  Sweep out;
  if (glm::dot(delta, delta) < 1e-12f) return out;
  for (ColliderEntry* part : b.parts) {
    auto* convex = dynamic_cast<btConvexShape*>(part->shape.get());
    if (!convex) continue;
    const btTransform start = btTransform(rot, bt(from)) * part->offset;
    const btTransform end = btTransform(rot, bt(from + delta)) * part->offset;
    SweepCallback cb(b.body.get(), start.getOrigin(), end.getOrigin());
    world.convexSweepTest(convex, start, end, cb, 0.0f);
    if (cb.hasHit() && cb.m_closestHitFraction < out.fraction) {
      out.fraction = cb.m_closestHitFraction;
      out.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    }
  }
  return out;
}

// How far along `delta` the body gets before an obstacle, less the skin.
glm::vec3 reach(const glm::vec3& from, const glm::vec3& delta, const Sweep& s) {
  const float length = glm::length(delta);
  if (s.fraction >= 1 || length < 1e-9f) return from + delta;
  return from + delta * (std::max(0.0f, s.fraction * length - kSkin) / length);
}

}  // namespace

// Whether a top surface lies just ahead of the body, no higher than a step: a ray down from
// step height a little in front of it. A wall in front has no top there, so it costs one ray.
bool PhysicsWorld::Impl::ledgeAhead(BodyEntry& b, const glm::vec3& at, const glm::vec3& dir,
                                    const btQuaternion& rot) {
  btVector3 lo, hi;
  b.compound->getAabb(btTransform(rot, bt(at)), lo, hi);
  const float halfWidth = 0.5f * std::max(hi.x() - lo.x(), hi.z() - lo.z());
  const glm::vec3 top =
      glm::vec3(at.x, lo.y() + kStepHeight + 0.01f, at.z) + dir * (halfWidth + 0.05f);
  return solidBelow(top, kStepHeight);
}

glm::vec3 PhysicsWorld::Impl::slide(BodyEntry& b, glm::vec3 from, glm::vec3 delta,
                                    const glm::quat& rotation) {
  const btQuaternion rot = bt(rotation);
  bool stepped = false;
  for (int pass = 0; pass < 4; ++pass) {
    if (glm::length(delta) < 1e-6f) break;
    const Sweep s = sweep(world, b, from, delta, rot);
    if (s.fraction >= 1.0f) {
      from += delta;
      break;
    }
    const glm::vec3 rest = delta * (1.0f - s.fraction);
    from = reach(from, delta, s);
    // A low ledge across the way (a step, a sill): up, over, and down onto it.
    const glm::vec3 across(rest.x, 0, rest.z);
    if (!stepped && std::abs(s.normal.y) < kWalkable && glm::length(across) > 1e-5f &&
        ledgeAhead(b, from, glm::normalize(across), rot)) {
      const glm::vec3 up(0, kStepHeight, 0);
      const glm::vec3 raised = reach(from, up, sweep(world, b, from, up, rot));
      // Room to go on at the raised height, a body's width ahead: the ledge is low enough.
      const glm::vec3 ahead = glm::normalize(across) * std::max(glm::length(across), kStepHeight);
      if (sweep(world, b, raised, ahead, rot).fraction >= 1) {  // walls end the attempt here
        const Sweep over = sweep(world, b, raised, across, rot);
        const glm::vec3 beyond = reach(raised, across, over);
        const Sweep down = sweep(world, b, beyond, -up - glm::vec3(0, kSkin, 0), rot);
        const float progress = glm::length(glm::vec2(beyond.x - from.x, beyond.z - from.z));
        // Landing on the ledge's edge is enough: the next steps settle the body on its top.
        if (down.fraction < 1 && down.normal.y > 0.1f && progress > 1e-3f) {
          from = reach(beyond, -up - glm::vec3(0, kSkin, 0), down);
          stepped = true;
          break;
        }
      }
    }
    // What is left of the move, along the surface that stopped it.
    delta = rest - s.normal * glm::dot(rest, s.normal);
  }
  return from;
}

}  // namespace nh::physics
