// Trigger enter and exit. After each step every trigger is tested, shape against shape, with
// the solid colliders near it that can move into it (those of rigid bodies; a trigger on a
// body also meets static colliders). Changes since the last step become events for every
// behaviour on both objects.
#include <algorithm>

#include "engine/physics/internal.h"

namespace nh::physics {
namespace {

class Candidates final : public btBroadphaseAabbCallback {
 public:
  bool process(const btBroadphaseProxy* proxy) override {
    found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
  std::vector<const btCollisionObject*> found;
};

// Which solid colliders of the other object the trigger's shape really touches.
class Touches final : public btCollisionWorld::ContactResultCallback {
 public:
  Touches(const PhysicsWorld::Impl& w, const btCollisionObject* trigger)
      : w_(w), trigger_(trigger) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    if (cp.getDistance() > 0) return 0;
    const bool aIsTrigger = a->getCollisionObject() == trigger_;
    const btCollisionObjectWrapper* other = aIsTrigger ? b : a;
    ColliderEntry* e = w_.entryOf(other->getCollisionObject(), other->getCollisionShape(),
                                  aIsTrigger ? indexB : indexA);
    if (e && std::find(found.begin(), found.end(), e) == found.end()) found.push_back(e);
    return 0;
  }
  std::vector<ColliderEntry*> found;

 private:
  const PhysicsWorld::Impl& w_;
  const btCollisionObject* trigger_;
};

using Pair = std::pair<ColliderEntry*, ColliderEntry*>;

bool byOrder(const Pair& x, const Pair& y) {
  if (x.first->order != y.first->order) return x.first->order < y.first->order;
  return x.second->order < y.second->order;
}

// Sends the event to every behaviour on the object, enabled or not, while it stays active.
void send(GameObject& object, Collider& other, bool enter) {
  if (!object.activeInHierarchy()) return;
  std::vector<Behaviour*> receivers;
  for (auto& c : object.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) receivers.push_back(b);
  for (Behaviour* b : receivers) {
    if (!object.activeInHierarchy()) return;
    Scene::guarded([&] { enter ? b->onTriggerEnter(other) : b->onTriggerExit(other); });
  }
}

}  // namespace

void PhysicsWorld::Impl::updateTriggers() {
  std::vector<Pair> now;
  for (ColliderEntry* t : ordered) {
    if (!t->inWorld || !t->object || !t->collider->isTrigger) continue;
    const GameObject& owner = t->collider->gameObject();
    const bool triggerMoves = owner.getComponent<RigidBody>() != nullptr;
    btVector3 lo, hi;
    t->shape->getAabb(t->object->getWorldTransform(), lo, hi);
    Candidates near;
    broadphase.aabbTest(lo, hi, near);
    for (const btCollisionObject* o : near.found) {
      if (o == t->object.get()) continue;
      if (o->getUserIndex() == kColliderObject) {
        auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
        if (e->collider->isTrigger || !triggerMoves) continue;
        if (&e->collider->gameObject() == &owner) continue;
      } else if (o->getUserIndex() == kBodyObject) {
        if (&static_cast<const BodyEntry*>(o->getUserPointer())->rigidBody->gameObject() == &owner)
          continue;
      } else {
        continue;
      }
      Touches touches(*this, t->object.get());
      world.contactPairTest(t->object.get(), const_cast<btCollisionObject*>(o), touches);
      for (ColliderEntry* e : touches.found) now.emplace_back(t, e);
    }
  }
  std::sort(now.begin(), now.end(), byOrder);
  now.erase(std::unique(now.begin(), now.end()), now.end());

  std::vector<Pair> exits, enters;
  std::set_difference(touching.begin(), touching.end(), now.begin(), now.end(),
                      std::back_inserter(exits), byOrder);
  std::set_difference(now.begin(), now.end(), touching.begin(), touching.end(),
                      std::back_inserter(enters), byOrder);
  touching = std::move(now);

  // The colliders cannot go away while events run: destruction waits for the end of the frame.
  for (const Pair& p : exits) {
    send(p.second->collider->gameObject(), *p.first->collider, false);
    send(p.first->collider->gameObject(), *p.second->collider, false);
  }
  for (const Pair& p : enters) {
    // An earlier handler of this step may have switched one of them off.
    if (!p.first->collider->isActiveAndEnabled() || !p.second->collider->isActiveAndEnabled()) {
      std::erase(touching, p);
      continue;
    }
    send(p.second->collider->gameObject(), *p.first->collider, true);
    send(p.first->collider->gameObject(), *p.second->collider, true);
  }
}

}  // namespace nh::physics
