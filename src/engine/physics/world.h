#pragma once
// The scene's physics world on Bullet: every collider and rigid body of the scene, the
// queries behaviours make, and trigger enter and exit sent from the physics step.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/models.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace nh::physics {

class PhysicsWorld final : public SceneSystem, public Physics {
 public:
  // `modelFolder`: where the model files mesh colliders name are found (the asset folder).
  explicit PhysicsWorld(Scene& scene, std::string modelFolder = "");
  ~PhysicsWorld() override;

  // SceneSystem
  void componentAdded(Component& c) override;
  void componentRemoved(Component& c) override;
  void activeChanged(GameObject& object) override;
  void physicsStep(float dt) override;
  // Bodies moved by this frame's behaviours follow at once, so no one sees them in a wall.
  void afterLateFrame(float dt) override;
  void collectWarnings(std::vector<std::string>& out) const override;

  // Physics
  bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               std::uint32_t layerMask, RaycastHit& hit, bool hitTriggers = false) override;
  bool checkSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                   bool hitTriggers = false) override;
  std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius,
                                       std::uint32_t layerMask, bool hitTriggers = false) override;

  // Problems with the scene's colliders and bodies, each naming its object.
  const std::vector<std::string>& warnings() const;
  // Whether the collider takes part in physics now (active, enabled, with a valid shape).
  bool inWorld(const Collider& c) const;
  // The model files this scene's mesh colliders name, read once each.
  ModelMeshes& models();
  // For tests: let every static collider check at every sync whether it or a parent moved,
  // and every change of activation refresh every collider: the plain form that walking down
  // from what moved, and refreshing only for objects that hold colliders, must match.
  void setSyncEverything(bool all);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Puts a physics world on the scene and makes it the scene's Physics.
PhysicsWorld& installPhysics(Scene& scene, std::string modelFolder = "");

}  // namespace nh::physics
