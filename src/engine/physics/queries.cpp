// Ray casts and sphere overlaps, filtered by layer mask and by the trigger flag.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/exact.h"
#include "engine/physics/geometry.h"
#include "engine/physics/internal.h"

namespace nh::physics {

// Decides whether a query may see an object. The trigger flag is checked only for colliders with
// their own object, as a body's parts are solid. A body is filtered by the layer of the rigid
// body's object, not by those of its parts.
bool PhysicsWorld::Impl::accepts(const btCollisionObject* o, std::uint32_t mask,
                                 bool triggers) const {
  const GameObject* owner = nullptr;
  if (o->getUserIndex() == kColliderObject) {
    const auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
    if (e->collider->isTrigger && !triggers) return false;
    owner = &e->collider->gameObject();
  } else if (o->getUserIndex() == kBodyObject) {
    owner = &static_cast<const BodyEntry*>(o->getUserPointer())->rigidBody->gameObject();
  } else {
    return false;
  }
  // Layer 3 is bit 3, so mask 8 lets it through and mask 4 does not.
  return (mask >> owner->layer()) & 1u;
}

// Traces a Bullet hit back to a collider. An object of its own names its entry directly; for a
// body the shape pointer decides, then the child index, then the first part.
ColliderEntry* PhysicsWorld::Impl::entryOf(const btCollisionObject* o,
                                           const btCollisionShape* shape, int child) const {
  if (o->getUserIndex() == kColliderObject) return static_cast<ColliderEntry*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyObject) return nullptr;
  const auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
  if (b->parts.empty()) return nullptr;
  for (ColliderEntry* p : b->parts)
    if (p->shape.get() == shape) return p;
  // Right only while `parts` has the same order as the compound's children.
  if (child >= 0 && child < int(b->parts.size())) return b->parts[std::size_t(child)];
  return b->parts.front();
}

namespace {

constexpr float kFarthest = 1e4f;  // an "endless" ray stops here

// Keeps the nearest hit of a ray, whether found by rayExact or by Bullet. Both paths lower
// m_closestHitFraction, so each competes with what the other has found. `entry` stays null until
// something is hit.
class RayCallback final : public btCollisionWorld::RayResultCallback {
 public:
  RayCallback(const PhysicsWorld::Impl& w, const btVector3& from, const btVector3& to,
              std::uint32_t mask, bool triggers)
      : w_(w), from_(from), to_(to), mask_(mask), triggers_(triggers) {}

  // Boxes and spheres are tested here in closed form; Bullet tests only the other shapes.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!w_.accepts(o, mask_, triggers_)) return false;
    // A body's shape is a compound, which rayExact does not know, so Bullet tests it.
    if (o->getUserIndex() != kColliderObject) return true;
    RayResult r;
    bool known = false;
    const bool hit =
        rayExact(*o->getCollisionShape(), o->getWorldTransform(), from_, to_, r, known);
    if (!known) return true;
    // Bullet declares this method const, yet the hit has to be stored here because returning false
    // keeps Bullet from testing the object.
    auto* self = const_cast<RayCallback*>(this);
    if (hit && r.fraction < m_closestHitFraction) {
      self->m_closestHitFraction = r.fraction;
      self->m_collisionObject = o;
      self->normal = r.normal;
      self->entry = static_cast<ColliderEntry*>(o->getUserPointer());
    }
    return false;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    const btCollisionObject* o = r.m_collisionObject;
    const btCollisionShape* shape = o->getCollisionShape();
    int child = -1;
    // For a compound the triangle index is read as the child's index, which narrows `shape` to the
    // part that was hit before the convex test and entryOf use it.
    if (shape->isCompound() && r.m_localShapeInfo) {
      child = r.m_localShapeInfo->m_triangleIndex;
      auto* compound = static_cast<const btCompoundShape*>(shape);
      if (child >= 0 && child < compound->getNumChildShapes())
        shape = compound->getChildShape(child);
    }
    // A ray that starts inside a solid convex shape does not hit it.
    if (r.m_hitFraction <= 1e-6f && shape->isConvex()) return m_closestHitFraction;
    // On equal fractions the earlier hit stays.
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = o;
    normal =
        normalInWorld ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    entry = w_.entryOf(o, shape, child);
    return r.m_hitFraction;
  }

  ColliderEntry* entry = nullptr;
  btVector3 normal{0, 0, 0};

 private:
  const PhysicsWorld::Impl& w_;
  btVector3 from_, to_;
  std::uint32_t mask_;
  bool triggers_;
};

// Colliders whose shapes touch or cut into the probe.
class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCallback(const PhysicsWorld::Impl& w, const btCollisionObject* probe, std::uint32_t mask,
                  bool triggers, bool firstOnly)
      : w_(w), probe_(probe), mask_(mask), triggers_(triggers), firstOnly_(firstOnly) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (firstOnly_ && !found.empty()) return false;
    return w_.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask_,
                      triggers_);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    // Bullet also reports points where the shapes are close but still apart; their distance is
    // positive.
    if (cp.getDistance() > 0) return 0;
    // The probe can be either side of the pair, so the other side and its index are picked by
    // comparison.
    const bool aIsProbe = a->getCollisionObject() == probe_;
    const btCollisionObjectWrapper* other = aIsProbe ? b : a;
    ColliderEntry* e = w_.entryOf(other->getCollisionObject(), other->getCollisionShape(),
                                  aIsProbe ? indexB : indexA);
    // One collider can give several contact points but is listed once.
    if (e && std::find(found.begin(), found.end(), e->collider) == found.end())
      found.push_back(e->collider);
    return 0;
  }

  std::vector<Collider*> found;

 private:
  const PhysicsWorld::Impl& w_;
  const btCollisionObject* probe_;
  std::uint32_t mask_;
  bool triggers_;
  bool firstOnly_;
};

// Collects candidates only: the broadphase compares bounding boxes, so the shapes themselves may
// not touch.
class Nearby final : public btBroadphaseAabbCallback {
 public:
  bool process(const btBroadphaseProxy* proxy) override {
    found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
  std::vector<const btCollisionObject*> found;
};

// Gathers candidates by bounding box, then tests each exactly: with sphereExact where the shape is
// known, else with Bullet's contact test. Both paths add to one list without duplicates.
std::vector<Collider*> overlap(PhysicsWorld::Impl& w, const glm::vec3& center, float radius,
                               std::uint32_t mask, bool triggers, bool firstOnly) {
  // !(radius >= 0) refuses NaN as well as negative radii.
  if (!finite(center) || !(radius >= 0) || !std::isfinite(radius)) return {};
  // Has to come before the broadphase lookup, so that pending changes to colliders are in the
  // world when it is searched.
  w.refreshIfDirty();
  const btVector3 c = bt(center);
  // A radius of 0 is allowed and acts as a tiny sphere of 1e-4.
  const float r = std::max(radius, 1e-4f);
  Nearby nearby;
  w.broadphase.aabbTest(c - btVector3(r, r, r), c + btVector3(r, r, r), nearby);
  std::vector<Collider*> found;
  auto add = [&](ColliderEntry* e) {
    if (e && std::find(found.begin(), found.end(), e->collider) == found.end())
      found.push_back(e->collider);
  };
  // The probe belongs to the world and is shared between queries, so it is set up anew in each
  // call, but only if a shape needs it. Centre and radius do not change within a call, so once is
  // enough.
  bool probeReady = false;
  auto viaBullet = [&](const btCollisionObject* o) {
    if (!probeReady) {
      w.probeShape.setUnscaledRadius(r);
      w.probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
      probeReady = true;
    }
    OverlapCallback cb(w, &w.probe, mask, triggers, false);
    w.world.contactPairTest(&w.probe, const_cast<btCollisionObject*>(o), cb);
    for (Collider* col : cb.found)
      if (std::find(found.begin(), found.end(), col) == found.end()) found.push_back(col);
  };
  for (const btCollisionObject* o : nearby.found) {
    // Checked between objects, so one body may still add several parts; checkSphere only asks
    // whether the list is empty.
    if (firstOnly && !found.empty()) break;
    if (!w.accepts(o, mask, triggers)) continue;
    bool known = false;
    if (o->getUserIndex() == kColliderObject) {
      if (sphereExact(*o->getCollisionShape(), o->getWorldTransform(), c, r, known))
        add(static_cast<ColliderEntry*>(o->getUserPointer()));
      // Bullet is asked only when the type was unknown; a known miss is final.
      if (!known) viaBullet(o);
      continue;
    }
    // accepts has refused everything but colliders and bodies, so this pointer is a body's.
    const auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
    bool allKnown = true;
    for (ColliderEntry* part : b->parts) {
      // The part's offset is relative to the body, so the two transforms together place it in the
      // world.
      if (sphereExact(*part->shape, o->getWorldTransform() * part->offset, c, r, known)) add(part);
      allKnown &= known;
    }
    // One unknown part sends the whole body to Bullet, which may find the known parts again; the
    // duplicate check drops them.
    if (!allKnown) viaBullet(o);
  }
  return found;
}

}  // namespace

// Counts static colliders and bodies on all layers but no triggers. From y = 2 with depth 0.5 the
// ray ends at y = 1.5.
bool PhysicsWorld::Impl::solidBelow(const glm::vec3& top, float depth) {
  const btVector3 from = bt(top), to = bt(top - glm::vec3(0, depth, 0));
  RayCallback cb(*this, from, to, kAllLayers, false);
  world.rayTest(from, to, cb);
  return cb.entry != nullptr;
}

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           std::uint32_t layerMask, RaycastHit& hit, bool hitTriggers) {
  const float length = glm::length(direction);
  // A direction too short to normalise is refused. Infinity passes as maxDistance and is cut to
  // kFarthest below. `hit` is left untouched whenever the result is false.
  if (!finite(origin) || !std::isfinite(length) || length < 1e-9f || !(maxDistance > 0))
    return false;
  impl_->refreshIfDirty();
  const float reach = std::min(maxDistance, kFarthest);
  const glm::vec3 to = origin + direction / length * reach;
  RayCallback cb(*impl_, bt(origin), bt(to), layerMask, hitTriggers);
  impl_->world.rayTest(bt(origin), bt(to), cb);
  if (!cb.entry) return false;
  hit.collider = cb.entry->collider;
  // The fraction runs along the shortened ray, so it scales by reach, not by the length of
  // `direction`. Direction (0, 0, 2) with maxDistance 5 gives a ray of length 5, and a fraction of
  // 0.4 is a distance of 2.
  hit.distance = cb.m_closestHitFraction * reach;
  hit.point = origin + direction / length * hit.distance;
  hit.normal = glm::normalize(toGlm(cb.normal));
  return true;
}

bool PhysicsWorld::checkSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                               bool hitTriggers) {
  return !overlap(*impl_, center, radius, layerMask, hitTriggers, true).empty();
}

// The colliders come in the order the broadphase yields them, not sorted by distance or
// registration.
std::vector<Collider*> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius,
                                                   std::uint32_t layerMask, bool hitTriggers) {
  return overlap(*impl_, center, radius, layerMask, hitTriggers, false);
}

}  // namespace nh::physics
