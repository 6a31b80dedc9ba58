#pragma once
// Inside the physics world: how colliders and bodies sit in Bullet. Only the physics
// backend includes this.
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/models.h"
#include "engine/physics/world.h"

namespace nh::physics {

struct BodyEntry;

// What a Bullet object's user index says its user pointer is.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

// The friction of every body and static collider. Bullet multiplies the two of a contact, so
// 1 and 1 hold a body at rest on a slope up to 45 degrees: as steep as the walk slides up and
// the walkable mesh bakes (a staircase's ramp). At Bullet's 0.5 each a body slid down
// anything steeper than 14 degrees, even while walking up it.
constexpr float kFriction = 1.0f;

struct ColliderEntry {
  Collider* collider = nullptr;
  std::size_t order = 0;      // registration order, for a stable order of events
  BodyEntry* body = nullptr;  // a solid part of this rigid body, or null
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btStridingMeshInterface> mesh;  // triangles of a mesh shape
  std::vector<float> meshVertices;
  std::vector<int> meshIndices;
  btTransform offset;  // from the object's origin: the collider's scaled centre
  std::unique_ptr<btCollisionObject> object;  // own object (static or trigger), null for parts
  std::vector<float> shapeKey;                // the settings and scale the shape was built from
  bool wanted = false;                        // active, enabled and valid
  bool seenActive = false;                    // active and enabled at the last refresh
  bool inWorld = false;
  std::uint64_t placedMoves = 0;  // the scene's count of moves when it was last placed
  std::size_t chainKey = 0;       // for the plain form of following (chainKey below)
};

struct BodyEntry {
  RigidBody* rigidBody = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderEntry*> parts;
  std::vector<float> settings;  // the body settings last applied
  bool inWorld = false;
  glm::vec3 lastPosition{0.0f};
  glm::quat lastRotation{1, 0, 0, 0};
};

struct PhysicsWorld::Impl final : RigidBody::Backend, Collider::Backend {
  Impl(Scene& s, std::string modelFolder);
  ~Impl() override;

  Scene& scene;
  ModelMeshes models;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::unordered_map<const Collider*, std::unique_ptr<ColliderEntry>> colliders;
  std::unordered_map<const RigidBody*, std::unique_ptr<BodyEntry>> bodies;
  std::vector<ColliderEntry*> ordered;  // registration order
  // The bodies in registration order: they are added to the world, followed and written back
  // in it, so a run is the same whatever addresses the allocator gives them.
  std::vector<BodyEntry*> orderedBodies;
  std::unordered_map<const GameObject*, std::vector<ColliderEntry*>> onObject;
  std::size_t nextOrder = 0;
  bool dirty = true;

  // Trigger pairs touching after the last step: (trigger, other), sorted by order.
  std::vector<std::pair<ColliderEntry*, ColliderEntry*>> touching;

  std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
  std::vector<std::unique_ptr<btStridingMeshInterface>> retiredMeshes;

  std::vector<std::string> warnings;
  std::set<std::string> warned;

  btSphereShape probeShape{1.0f};
  btCollisionObject probe;

  // Membership: which colliders and bodies are in the world (world.cpp).
  void add(Collider& c);
  void add(RigidBody& b);
  void remove(Collider& c);
  void remove(RigidBody& b);
  void refresh();
  void refreshIfDirty() {
    if (dirty) refresh();
  }
  bool buildShape(ColliderEntry& e, bool forBody);
  void placeObject(ColliderEntry& e);
  void rebuildBody(BodyEntry& b);
  void removeBody(BodyEntry& b);
  void removeObject(ColliderEntry& e);

  // The step (world.cpp, slide.cpp, triggers.cpp).
  void syncColliders();
  void collectMoved(const GameObject& o, std::uint64_t since, std::uint64_t chainMoved,
                    std::vector<ColliderEntry*>& out) const;
  std::uint64_t syncedMoves = 0;  // the scene's count of moves at the last sync
  std::vector<ColliderEntry*> movedScratch;
  // The plain form: every collider checks its own chain of parents, and every change of an
  // object's activation refreshes every collider.
  bool syncAll = false;
  void followObjects();
  void simulate(float dt);
  void writeBack();
  glm::vec3 slide(BodyEntry& b, glm::vec3 from, glm::vec3 delta, const glm::quat& rotation);
  bool ledgeAhead(BodyEntry& b, const glm::vec3& at, const glm::vec3& dir, const btQuaternion& rot);
  // Whether a solid surface lies within `depth` straight below `top` (queries.cpp).
  bool solidBelow(const glm::vec3& top, float depth);
  void updateTriggers();

  // Queries (queries.cpp).
  // Whether a collider lies on `o` or under it.
  bool holdsColliders(const GameObject& o) const;
  bool accepts(const btCollisionObject* o, std::uint32_t mask, bool triggers) const;
  ColliderEntry* entryOf(const btCollisionObject* o, const btCollisionShape* shape,
                         int childIndex) const;

  void warn(const GameObject& o, const std::string& what);

  // RigidBody::Backend
  glm::vec3 velocity(const RigidBody& body) const override;
  void setVelocity(RigidBody& body, const glm::vec3& v) override;
  // Collider::Backend
  void colliderSwitched(Collider& c) override { dirty = true; }
};

// Changes whenever the object's transform or one of its parents' changes, or a parent.
std::size_t chainKey(const GameObject& o);

inline btVector3 bt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
inline glm::vec3 toGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion bt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline glm::quat toGlm(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}


inline btTransform worldTransform(const GameObject& o) {
  return btTransform(bt(o.transform().rotation()), bt(o.transform().position()));
}

// The settings of a body that, changed, make it anew.
inline std::vector<float> bodySettingsOf(const RigidBody& b) {
  return {b.mass,
          b.useGravity ? 1.f : 0.f,
          b.isKinematic ? 1.f : 0.f,
          b.freezeRotation ? 1.f : 0.f,
          b.freezeRotationX ? 1.f : 0.f,
          b.freezeRotationY ? 1.f : 0.f,
          b.freezeRotationZ ? 1.f : 0.f};
}

}  // namespace nh::physics
