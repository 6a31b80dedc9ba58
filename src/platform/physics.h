#pragma once
// What behaviours see of physics: colliders, bodies and queries.
#include <glm/vec3.hpp>

#include "platform/object.h"

namespace nh {

// A collider on a scene object. The physics backend gives it a shape in the world.
class Collider : public Component {
 public:
  const char* traceKind() const override { return "collider"; }
  bool isTrigger = false;
};

// Queries on the scene's physics world.
class Physics {
 public:
  virtual ~Physics() = default;
};

}  // namespace nh
