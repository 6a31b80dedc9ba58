// Rigid bodies: made from the solid colliders of their object, following objects moved by
// their behaviours, simulated, and written back to their objects.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/geometry.h"
#include "engine/physics/internal.h"

namespace nh::physics {
namespace {

// Within a millionth of a metre: the limit is on the squared distance, (1e-6)² = 1e-12. A NaN
// coordinate compares false, so it counts as not near.
bool near(const glm::vec3& a, const glm::vec3& b) {
  return glm::dot(a - b, a - b) < 1e-12f;
}

}  // namespace

// Takes the body out of the world but keeps the object, so rebuildBody can still read its
// velocity.
void PhysicsWorld::Impl::removeBody(BodyEntry& b) {
  if (b.body && b.inWorld) world.removeRigidBody(b.body.get());
  b.inWorld = false;
}

void PhysicsWorld::Impl::rebuildBody(BodyEntry& b) {
  removeBody(b);
  const RigidBody& r = *b.rigidBody;
  b.settings = bodySettingsOf(r);
  if (b.parts.empty() || !r.gameObject().activeInHierarchy()) return;
  // Parts go in by their order number, so the compound's children don't depend on when each
  // collider was attached.
  std::sort(b.parts.begin(), b.parts.end(), [](auto* x, auto* y) { return x->order < y->order; });
  b.compound = std::make_unique<btCompoundShape>(false, int(b.parts.size()));
  for (ColliderEntry* p : b.parts) b.compound->addChildShape(p->offset, p->shape.get());
  float mass = r.mass;
  // Bullet moves no body of mass 0 by forces, so a kinematic one gets 0 and its inertia stays
  // zero.
  if (r.isKinematic) {
    mass = 0;
  } else if (!(mass > 0) || !std::isfinite(mass)) {
    warn(r.gameObject(), "its rigid body has no positive mass; 1 is used");
    mass = 1;
  }
  btVector3 inertia(0, 0, 0);
  if (mass > 0) b.compound->calculateLocalInertia(mass, inertia);
  // Read before the old body is replaced below, so a rebuild in mid-fall keeps its speed. A first
  // body starts with what setVelocity stored.
  const glm::vec3 velocity = b.body ? toGlm(b.body->getLinearVelocity()) : r.pendingVelocity;
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), inertia);
  info.m_friction = kFriction;
  info.m_restitution = 0;
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  b.body->setUserIndex(kBodyObject);
  b.body->setActivationState(DISABLE_DEACTIVATION);
  const GameObject& o = r.gameObject();
  b.lastPosition = o.transform().position();
  b.lastRotation = o.transform().rotation();
  if (finite(b.lastPosition)) b.body->setWorldTransform(worldTransform(o));
  b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  if (r.isKinematic) {
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    const bool all = r.freezeRotation;
    b.body->setAngularFactor(btVector3(all || r.freezeRotationX ? 0 : 1,
                                       all || r.freezeRotationY ? 0 : 1,
                                       all || r.freezeRotationZ ? 0 : 1));
    b.body->setLinearVelocity(bt(velocity));
    // Continuous collision against fast falls through thin floors.
    btVector3 lo, hi;
    b.compound->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 ext = (hi - lo) * 0.5f;
    // Half the thinnest side. A box about 0.2 m thin gives 0.1, so a step of more than 0.05 m is
    // swept with a sphere of radius 0.05.
    const float smallest = std::min({ext.x(), ext.y(), ext.z()});
    b.body->setCcdMotionThreshold(smallest * 0.5f);
    b.body->setCcdSweptSphereRadius(smallest * 0.5f);
  }
  // The flag must be set before addRigidBody, which otherwise gives the body the world's gravity.
  if (!r.useGravity) b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  world.addRigidBody(b.body.get());
  if (!r.useGravity) b.body->setGravity(btVector3(0, 0, 0));
  b.inWorld = true;
}

glm::vec3 PhysicsWorld::Impl::velocity(const RigidBody& r) const {
  auto it = bodies.find(&r);
  if (it == bodies.end() || !it->second->body) return r.pendingVelocity;
  return toGlm(it->second->body->getLinearVelocity());
}

// The value is stored even without a body, so one made later starts with it.
void PhysicsWorld::Impl::setVelocity(RigidBody& r, const glm::vec3& v) {
  r.pendingVelocity = v;
  auto it = bodies.find(&r);
  if (it == bodies.end() || !it->second->body) return;
  it->second->body->setLinearVelocity(bt(v));
  it->second->body->activate(true);
}

void PhysicsWorld::Impl::followObjects() {
  constexpr float kTeleport = 2.0f;  // a longer move in one step is a placement, not a walk
  for (BodyEntry* b : orderedBodies) {
    RigidBody* r = b->rigidBody;
    if (!b->inWorld) continue;
    Transform& t = r->gameObject().transform();
    // A new scale gives its colliders new shapes; new settings give a new body.
    const glm::vec3 scale = glm::abs(t.lossyScale());
    const auto& key = b->parts.front()->shapeKey;
    const bool rescaled =
        key.size() >= 3 && finite(scale) && glm::vec3(key[0], key[1], key[2]) != scale;
    if (rescaled && std::min({scale.x, scale.y, scale.z}) > 0)
      for (ColliderEntry* part : b->parts) buildShape(*part, true);
    // rebuildBody sets lastPosition to the object's place, so a move made in the same frame is
    // taken as a placement and skips the slide below.
    if ((rescaled && std::min({scale.x, scale.y, scale.z}) > 0) ||
        bodySettingsOf(*r) != b->settings)
      rebuildBody(*b);
    // The rebuild leaves the body outside the world when its object is inactive.
    if (!b->inWorld) continue;
    const glm::vec3 pos = t.position();
    const glm::quat rot = t.rotation();
    if (!finite(pos) || !std::isfinite(rot.w)) {
      warn(r->gameObject(), "its transform is not a number; its body stays where it was");
      continue;
    }
    // writeBack left the simulated pose in these two fields, so a difference here means something
    // else moved the object.
    if (near(pos, b->lastPosition) && rot == b->lastRotation) continue;
    btTransform next(bt(rot), bt(pos));
    const glm::vec3 delta = pos - b->lastPosition;
    // A dynamic body moved 0.1 m slides there and may stop short; one moved 3 m is put there
    // directly, as is a kinematic one.
    if (!r->isKinematic && glm::length(delta) <= kTeleport && !near(pos, b->lastPosition)) {
      const glm::vec3 reached = slide(*b, b->lastPosition, delta, rot);
      next.setOrigin(bt(reached));
      if (!near(reached, pos)) t.setPosition(reached);
    }
    b->body->setWorldTransform(next);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms;
    // setting both gives it none from this move.
    b->body->setInterpolationWorldTransform(next);
    // Queries made before the next step find the body at its new place.
    world.updateSingleAabb(b->body.get());
    b->lastPosition = toGlm(next.getOrigin());
    b->lastRotation = rot;
  }
  retiredShapes.clear();
  retiredMeshes.clear();
}

void PhysicsWorld::Impl::simulate(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  constexpr float kStep = 1.0f / 60.0f;
  // Steps of about 1/60 s, but no more than this many in one frame: a frame of the fastest
  // time scale (100 s of game time a second at 60 frames) takes 100; beyond that the steps
  // grow longer rather than the frame.
  constexpr int kMaxSteps = 120;
  // Taking 1e-3 off keeps rounding from adding a step: 1/60 s gives 1, 0.02 s gives 2 of 0.01 s,
  // and 3 s gives 120 of 0.025 s. The inner min comes before the cast to int, which a huge dt
  // would overflow.
  const int steps = std::clamp(int(std::ceil(std::min(dt / kStep, float(kMaxSteps)) - 1e-3f)), 1,
                               kMaxSteps);
  // With 0 substeps Bullet advances by exactly the time passed and carries no remainder into the
  // next frame.
  for (int i = 0; i < steps; ++i) world.stepSimulation(dt / steps, 0);
}

void PhysicsWorld::Impl::writeBack() {
  for (BodyEntry* b : orderedBodies) {
    RigidBody* r = b->rigidBody;
    // Kinematic bodies follow their objects, so nothing is written back for them.
    if (!b->inWorld || r->isKinematic) continue;
    const btTransform& w = b->body->getWorldTransform();
    const glm::vec3 pos = toGlm(w.getOrigin());
    Transform& t = r->gameObject().transform();
    if (!near(pos, b->lastPosition)) t.setPosition(pos);
    // With all axes frozen the object keeps its own rotation, and followObjects hands it to the
    // body.
    const bool turns =
        !r->freezeRotation && !(r->freezeRotationX && r->freezeRotationY && r->freezeRotationZ);
    if (turns) {
      const glm::quat rot = toGlm(w.getRotation());
      if (rot != b->lastRotation) t.setRotation(rot);
      // Read back from the transform because followObjects compares rotations exactly; a value
      // rounded on the way in would look like a turn made by a behaviour.
      b->lastRotation = t.rotation();
    }
    b->lastPosition = pos;
  }
}

}  // namespace nh::physics
