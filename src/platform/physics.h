#pragma once
// What behaviours see of physics: colliders, bodies and queries. The Bullet backend
// (engine/physics) gives every collider a shape in the scene's world.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/fields.h"
#include "platform/object.h"

namespace nh {

// A collider on a scene object. Disabling it removes it from every query and trigger at once.
// Its layer is its object's layer. Shape settings are read when the collider enters the world
// and whenever its object's transform changes.
class Collider : public Component {
 public:
  const char* traceKind() const override { return "collider"; }
  bool isTrigger = false;
  glm::vec3 center{0.0f};  // offset from the object's origin, in its own axes

  // Set by the backend: told at once when the collider is switched.
  struct Backend {
    virtual ~Backend() = default;
    virtual void colliderSwitched(Collider& collider) = 0;
  };
  Backend* backend = nullptr;

 protected:
  void onEnabledChanged() override;
  // The settings every collider has; each shape adds its own after them.
  FieldVisitor& colliderFields(FieldVisitor& v) {
    return v("isTrigger", isTrigger)("center", center);
  }
};

class BoxCollider final : public Collider {
  NH_COMPONENT(BoxCollider, "collider")
 public:
  glm::vec3 size{1.0f};
  void fields(FieldVisitor& v) override {
    colliderFields(v)("size", size);
  }
};

class SphereCollider final : public Collider {
  NH_COMPONENT(SphereCollider, "collider")
 public:
  float radius = 0.5f;
  void fields(FieldVisitor& v) override {
    colliderFields(v)("radius", radius);
  }
};

class CapsuleCollider final : public Collider {
  NH_COMPONENT(CapsuleCollider, "collider")
 public:
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included
  int direction = 1;    // 0 x, 1 y, 2 z
  void fields(FieldVisitor& v) override {
    colliderFields(v)("radius", radius)("height", height)("direction", direction);
  }
};

// A collider made from triangles: a named primitive or model, or the static walls of a
// scene baked into one mesh.
class MeshCollider final : public Collider {
  NH_COMPONENT(MeshCollider, "collider")
 public:
  std::string mesh = "box";
  std::vector<glm::vec3> vertices;  // when set, used instead of `mesh`
  std::vector<std::uint32_t> indices;
  void fields(FieldVisitor& v) override { colliderFields(v)("mesh", mesh); }
};

class RigidBody final : public Component {
  NH_COMPONENT(RigidBody, "rigidbody")
 public:
  float mass = 1.0f;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = true;  // all three axes: the player's body never tips over
  // Single axes, for bodies that may turn about the others.
  bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& v);
  void fields(FieldVisitor& v) override {
    v("mass", mass)("useGravity", useGravity)("isKinematic", isKinematic)(
        "freezeRotation", freezeRotation)("freezeRotationX", freezeRotationX)(
        "freezeRotationY", freezeRotationY)("freezeRotationZ", freezeRotationZ);
  }

  // Set by the backend.
  struct Backend {
    virtual ~Backend() = default;
    virtual glm::vec3 velocity(const RigidBody& body) const = 0;
    virtual void setVelocity(RigidBody& body, const glm::vec3& v) = 0;
  };
  Backend* backend = nullptr;
  glm::vec3 pendingVelocity{0.0f};  // kept until a backend takes the body
};

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0;
};

inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

// Queries on the scene's physics world. Triggers do not count in queries unless asked for.
// Queries see colliders where the last physics step put them, and see a collider switched
// on or off, or its object activated or deactivated, at once. A ray that starts inside a
// convex collider does not hit that collider.
class Physics {
 public:
  virtual ~Physics() = default;
  // The nearest collider hit along the ray within `maxDistance`, on a layer in `layerMask`.
  virtual bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                       std::uint32_t layerMask, RaycastHit& hit, bool hitTriggers = false) = 0;
  // Whether any collider on a layer in `layerMask` overlaps the sphere.
  virtual bool checkSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                           bool hitTriggers = false) = 0;
  virtual std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius,
                                               std::uint32_t layerMask,
                                               bool hitTriggers = false) = 0;
};

}  // namespace nh
