#include "engine/physics/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "engine/physics/geometry.h"
#include "engine/physics/internal.h"

namespace nh::physics {

std::size_t chainKey(const GameObject& o) {
  std::size_t key = 0;
  for (const GameObject* p = &o; p; p = p->parent())
    key = key * 1000003u + p->transform().version() + reinterpret_cast<std::uintptr_t>(p);
  return key;
}

namespace {

// The settings a collider's shape depends on, with the object's scale.
std::vector<float> shapeKeyOf(const Collider& c, const glm::vec3& s) {
  std::vector<float> k{s.x, s.y, s.z, c.center.x, c.center.y, c.center.z, c.isTrigger ? 1.f : 0.f};
  if (auto* b = dynamic_cast<const BoxCollider*>(&c))
    k.insert(k.end(), {1, b->size.x, b->size.y, b->size.z});
  if (auto* sp = dynamic_cast<const SphereCollider*>(&c)) k.insert(k.end(), {2, sp->radius});
  if (auto* cp = dynamic_cast<const CapsuleCollider*>(&c))
    k.insert(k.end(), {3, cp->radius, cp->height, float(cp->direction)});
  if (auto* m = dynamic_cast<const MeshCollider*>(&c)) {
    k.insert(k.end(), {4, float(m->vertices.size()), float(m->indices.size())});
    for (char ch : m->mesh) k.push_back(float(ch));
  }
  return k;
}

// Static colliders (walls, furniture, volumes) never pair up with one another.
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;

}  // namespace

PhysicsWorld::Impl::Impl(Scene& s, std::string modelFolder)
    : scene(s), models(std::move(modelFolder)) {
  world.setGravity(btVector3(0, -9.81f, 0));
  // Friction along both directions of a contact's plane. With only the first, a body at rest
  // is held along that one direction only: the slight tilt that a contact's normal picks up
  // away from the origin (a millionth) then pushes it along the other without end, and a
  // player who does nothing creeps about a centimetre a minute.
  world.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
  world.setForceUpdateAllAabbs(false);  // static colliders are updated one by one when moved
  probe.setCollisionShape(&probeShape);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& [c, e] : colliders) {
    e->collider->backend = nullptr;
    removeObject(*e);
  }
  for (auto& [r, b] : bodies) {
    b->rigidBody->backend = nullptr;
    removeBody(*b);
  }
}

void PhysicsWorld::Impl::warn(const GameObject& o, const std::string& what) {
  std::string line = "physics: '" + o.path() + "': " + what;
  if (!warned.insert(line).second) return;
  std::fprintf(stderr, "%s\n", line.c_str());
  warnings.push_back(std::move(line));
}

void PhysicsWorld::Impl::add(Collider& c) {
  auto e = std::make_unique<ColliderEntry>();
  e->collider = &c;
  e->order = nextOrder++;
  ordered.push_back(e.get());
  onObject[&c.gameObject()].push_back(e.get());
  colliders[&c] = std::move(e);
  c.backend = this;
  dirty = true;
}

void PhysicsWorld::Impl::add(RigidBody& r) {
  auto b = std::make_unique<BodyEntry>();
  b->rigidBody = &r;
  orderedBodies.push_back(b.get());
  bodies[&r] = std::move(b);
  r.backend = this;
  dirty = true;
}

void PhysicsWorld::Impl::remove(Collider& c) {
  auto it = colliders.find(&c);
  if (it == colliders.end()) return;
  ColliderEntry* e = it->second.get();
  // A destroyed collider leaves its trigger pairs without an exit: there is no collider to
  // hand over any more.
  std::erase_if(touching, [&](auto& p) { return p.first == e || p.second == e; });
  if (e->body) {
    std::erase(e->body->parts, e);
    rebuildBody(*e->body);
  }
  removeObject(*e);
  std::erase(ordered, e);
  if (auto on = onObject.find(&c.gameObject()); on != onObject.end()) {
    std::erase(on->second, e);
    if (on->second.empty()) onObject.erase(on);
  }
  c.backend = nullptr;
  colliders.erase(it);
  dirty = true;
}

void PhysicsWorld::Impl::remove(RigidBody& r) {
  auto it = bodies.find(&r);
  if (it == bodies.end()) return;
  for (ColliderEntry* part : it->second->parts) part->body = nullptr;
  removeBody(*it->second);
  r.backend = nullptr;
  std::erase(orderedBodies, it->second.get());
  bodies.erase(it);
  dirty = true;
}

bool PhysicsWorld::Impl::buildShape(ColliderEntry& e, bool forBody) {
  const Collider& c = *e.collider;
  const glm::vec3 s = glm::abs(c.transform().lossyScale());
  std::vector<float> key = shapeKeyOf(c, s);
  key.push_back(forBody ? 1.f : 0.f);
  if (e.shape && key == e.shapeKey) return false;
  e.shapeKey = std::move(key);
  // Bullet may still point at the old shape until the end of this refresh.
  if (e.shape) retiredShapes.push_back(std::move(e.shape));
  if (e.mesh) retiredMeshes.push_back(std::move(e.mesh));
  e.offset = btTransform(btQuaternion::getIdentity(), bt(c.center * s));
  if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
    e.shape = std::make_unique<btBoxShape>(bt(b->size * s * 0.5f));
  } else if (auto* sp = dynamic_cast<const SphereCollider*>(&c)) {
    e.shape = std::make_unique<btSphereShape>(sp->radius * std::max({s.x, s.y, s.z}));
  } else if (auto* cp = dynamic_cast<const CapsuleCollider*>(&c)) {
    const int a = cp->direction;
    const float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    const float r = cp->radius * across;
    const float straight = std::max(0.0f, cp->height * s[a] - 2 * r);
    if (a == 0)
      e.shape = std::make_unique<btCapsuleShapeX>(r, straight);
    else if (a == 2)
      e.shape = std::make_unique<btCapsuleShapeZ>(r, straight);
    else
      e.shape = std::make_unique<btCapsuleShape>(r, straight);
  } else if (auto* m = dynamic_cast<const MeshCollider*>(&c)) {
    std::vector<glm::vec3> verts;
    std::vector<std::uint32_t> idx;
    if (!m->vertices.empty() || isModelFile(m->mesh)) {
      const MeshTriangles t = meshTriangles(*m, &models);
      verts = t.vertices;
      idx = t.indices;
    } else if (m->mesh == "box") {
      e.shape = std::make_unique<btBoxShape>(bt(s * 0.5f));
    } else if (m->mesh == "sphere") {
      e.shape = std::make_unique<btSphereShape>(0.5f * std::max({s.x, s.y, s.z}));
    } else if (m->mesh == "capsule") {
      const float r = 0.5f * std::max(s.x, s.z);
      e.shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, 2 * s.y - 2 * r));
    } else if (m->mesh == "cylinder") {
      e.shape = std::make_unique<btCylinderShape>(btVector3(0.5f * s.x, s.y, 0.5f * s.z));
    } else {
      primitiveTriangles(m->mesh, verts, idx);
    }
    if (!e.shape) {
      if (forBody) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const glm::vec3& v : verts) hull->addPoint(bt(v * s), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.001f);
        e.shape = std::move(hull);
      } else {
        e.meshVertices.clear();
        for (const glm::vec3& v : verts)
          e.meshVertices.insert(e.meshVertices.end(), {v.x * s.x, v.y * s.y, v.z * s.z});
        e.meshIndices.assign(idx.begin(), idx.end());
        e.mesh = std::make_unique<btTriangleIndexVertexArray>(
            int(e.meshIndices.size() / 3), e.meshIndices.data(), int(3 * sizeof(int)),
            int(verts.size()), e.meshVertices.data(), int(3 * sizeof(float)));
        auto shape = std::make_unique<btBvhTriangleMeshShape>(e.mesh.get(), true);
        shape->setMargin(0.0f);  // exact faces for rays, overlaps and triggers
        e.shape = std::move(shape);
      }
    }
  }
  return true;
}

void PhysicsWorld::Impl::removeObject(ColliderEntry& e) {
  if (e.object && e.inWorld) world.removeCollisionObject(e.object.get());
  if (!e.body) e.inWorld = false;
}

void PhysicsWorld::Impl::placeObject(ColliderEntry& e) {
  e.object->setWorldTransform(worldTransform(e.collider->gameObject()) * e.offset);
  e.chainKey = chainKey(e.collider->gameObject());
  e.placedMoves = scene.moves();
}

void PhysicsWorld::Impl::refresh() {
  dirty = false;
  // Which colliders take part, and as what.
  for (ColliderEntry* e : ordered) {
    Collider& c = *e->collider;
    e->wanted = false;
    e->seenActive = c.isActiveAndEnabled();
    BodyEntry* body = nullptr;
    if (!c.isTrigger)
      if (auto* r = c.gameObject().getComponent<RigidBody>()) {
        auto it = bodies.find(r);
        if (it != bodies.end()) body = it->second.get();
      }
    if (e->body != body) {
      removeObject(*e);
      e->inWorld = false;
      e->body = body;
      e->shapeKey.clear();  // built anew for its new role
    }
    if (c.isActiveAndEnabled()) {
      const std::string problem = colliderProblem(c, &models);
      if (problem.empty())
        e->wanted = true;
      else
        warn(c.gameObject(), problem + "; it is left out of physics");
    }
  }
  // Colliders of their own.
  for (ColliderEntry* e : ordered) {
    if (e->body) continue;
    const bool rebuilt = e->wanted && buildShape(*e, false);
    if (e->inWorld && (!e->wanted || rebuilt)) removeObject(*e);
    if (!e->wanted || e->inWorld) continue;
    if (!e->object) {
      e->object = std::make_unique<btCollisionObject>();
      e->object->setUserPointer(e);
      e->object->setUserIndex(kColliderObject);
      e->object->setFriction(kFriction);
    }
    e->object->setCollisionShape(e->shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (e->collider->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e->object->setCollisionFlags(flags);
    // Asleep, so the step does not refresh its bounds; it is refreshed when it is moved.
    e->object->forceActivationState(ISLAND_SLEEPING);
    // A collider below a body's object does not push that body.
    for (GameObject* p = e->collider->gameObject().parent(); p; p = p->parent())
      if (auto* r = p->getComponent<RigidBody>()) {
        auto it = bodies.find(r);
        if (it != bodies.end() && it->second->body)
          e->object->setIgnoreCollisionCheck(it->second->body.get(), true);
      }
    placeObject(*e);
    world.addCollisionObject(e->object.get(), btBroadphaseProxy::StaticFilter, kStaticMask);
    e->inWorld = true;
  }
  // Bodies and their solid parts.
  for (BodyEntry* b : orderedBodies) {
    RigidBody* r = b->rigidBody;
    std::vector<ColliderEntry*> parts;
    bool rebuilt = false;
    for (ColliderEntry* e : ordered)
      if (e->body == b && e->wanted) {
        rebuilt |= buildShape(*e, true);
        parts.push_back(e);
      }
    for (ColliderEntry* e : ordered)
      if (e->body == b) e->inWorld = e->wanted && r->gameObject().activeInHierarchy();
    const bool active = r->gameObject().activeInHierarchy();
    if (!rebuilt && parts == b->parts && b->inWorld == (active && !parts.empty()) &&
        b->settings == bodySettingsOf(*r))
      continue;
    b->parts = std::move(parts);
    rebuildBody(*b);
  }
  retiredShapes.clear();
  retiredMeshes.clear();
}

// The colliders at or below `o` that moved after they were last placed; only the parts of
// the tree where something moved since `since` (the last sync) are walked. `chainMoved`: the
// latest move of `o`'s parents.
void PhysicsWorld::Impl::collectMoved(const GameObject& o, std::uint64_t since,
                                      std::uint64_t chainMoved,
                                      std::vector<ColliderEntry*>& out) const {
  chainMoved = std::max(chainMoved, o.movedAt());
  if (chainMoved <= since && o.movedBelowAt() <= since) return;
  if (chainMoved > since)
    if (auto on = onObject.find(&o); on != onObject.end())
      for (ColliderEntry* e : on->second)
        if (chainMoved > e->placedMoves) out.push_back(e);
  for (const GameObject* child : o.children()) collectMoved(*child, since, chainMoved, out);
}

// Static colliders and volumes follow their objects; only what moved since the last time is
// looked at, in registration order.
void PhysicsWorld::Impl::syncColliders() {
  movedScratch.clear();
  if (syncAll) {
    // The plain form: each collider hashes the versions of its chain of parents.
    for (ColliderEntry* e : ordered)
      if (chainKey(e->collider->gameObject()) != e->chainKey) movedScratch.push_back(e);
  } else if (scene.moves() != syncedMoves)
    for (const GameObject* root : scene.roots()) collectMoved(*root, syncedMoves, 0, movedScratch);
  syncedMoves = scene.moves();
  // A collider taken under a parent that is off, or out from under one, comes or goes with it
  // though no object's own activation changed: such a collider has moved (the plain form asks
  // every collider).
  for (const ColliderEntry* e : syncAll ? ordered : movedScratch)
    if (e->collider->isActiveAndEnabled() != e->seenActive) {
      refresh();
      break;
    }
  std::sort(movedScratch.begin(), movedScratch.end(),
            [](const ColliderEntry* a, const ColliderEntry* b) { return a->order < b->order; });
  for (ColliderEntry* e : movedScratch) {
    if (!e->inWorld || !e->object || e->body) continue;
    const GameObject& o = e->collider->gameObject();
    e->chainKey = chainKey(o);
    const std::string problem = colliderProblem(*e->collider, &models);
    if (!problem.empty()) {
      e->placedMoves = scene.moves();  // not asked again until it moves again
      warn(o, problem + "; its collider stays where it was");
      continue;
    }
    if (buildShape(*e, false)) {  // its scale changed
      world.removeCollisionObject(e->object.get());
      e->object->setCollisionShape(e->shape.get());
      placeObject(*e);
      world.addCollisionObject(e->object.get(), btBroadphaseProxy::StaticFilter, kStaticMask);
    } else {
      placeObject(*e);
      world.updateSingleAabb(e->object.get());
    }
  }
  retiredShapes.clear();
  retiredMeshes.clear();
}

// --- PhysicsWorld

PhysicsWorld::PhysicsWorld(Scene& scene, std::string modelFolder)
    : impl_(std::make_unique<Impl>(scene, std::move(modelFolder))) {}

ModelMeshes& PhysicsWorld::models() { return impl_->models; }
void PhysicsWorld::setSyncEverything(bool all) { impl_->syncAll = all; }
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::componentAdded(Component& c) {
  if (auto* col = dynamic_cast<Collider*>(&c))
    impl_->add(*col);
  else if (auto* r = dynamic_cast<RigidBody*>(&c))
    impl_->add(*r);
}

void PhysicsWorld::componentRemoved(Component& c) {
  if (auto* col = dynamic_cast<Collider*>(&c))
    impl_->remove(*col);
  else if (auto* r = dynamic_cast<RigidBody*>(&c))
    impl_->remove(*r);
}

void PhysicsWorld::activeChanged(GameObject& o) {
  // An object with no collider at or under it changes nothing here: the interface's prompts
  // come and go as the look ray sweeps, and each refresh looks at every collider.
  if (impl_->syncAll || impl_->holdsColliders(o)) impl_->dirty = true;
}

bool PhysicsWorld::Impl::holdsColliders(const GameObject& o) const {
  if (onObject.count(&o)) return true;
  for (const GameObject* child : o.children())
    if (holdsColliders(*child)) return true;
  return false;
}

void PhysicsWorld::physicsStep(float dt) {
  impl_->refreshIfDirty();
  impl_->syncColliders();
  impl_->followObjects();
  impl_->simulate(dt);
  impl_->writeBack();
  impl_->syncColliders();  // colliders riding on the bodies just moved
  impl_->updateTriggers();
}

void PhysicsWorld::afterLateFrame(float) {
  impl_->refreshIfDirty();
  impl_->followObjects();
  impl_->syncColliders();
}

void PhysicsWorld::collectWarnings(std::vector<std::string>& out) const {
  impl_->refreshIfDirty();
  out.insert(out.end(), impl_->warnings.begin(), impl_->warnings.end());
}

const std::vector<std::string>& PhysicsWorld::warnings() const {
  impl_->refreshIfDirty();
  return impl_->warnings;
}

bool PhysicsWorld::inWorld(const Collider& c) const {
  impl_->refreshIfDirty();
  auto it = impl_->colliders.find(&c);
  return it != impl_->colliders.end() && it->second->inWorld;
}

PhysicsWorld& installPhysics(Scene& scene, std::string modelFolder) {
  auto world = std::make_unique<PhysicsWorld>(scene, std::move(modelFolder));
  PhysicsWorld& w = *world;
  scene.addSystem(std::move(world));
  scene.setPhysics(&w);
  return w;
}

}  // namespace nh::physics
