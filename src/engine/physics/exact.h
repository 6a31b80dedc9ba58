#pragma once
// Closed-form ray and sphere tests for the shapes the house is made of (boxes, spheres,
// capsules, triangle meshes). Bullet's general convex casts and contact algorithms give the
// same answers, several times slower; the queries use these first and Bullet for the rest.
#include <btBulletCollisionCommon.h>

namespace nh::physics {

struct RayResult {
  float fraction = 1;  // along from → to
  btVector3 normal{0, 0, 0};
};

// Ray against a shape placed at `t`. Returns false when the shape is not one it knows
// (`known` is then false). A ray that starts inside a solid shape does not hit it.
bool rayExact(const btCollisionShape& shape, const btTransform& t, const btVector3& from,
              const btVector3& to, RayResult& hit, bool& known);

// Whether a sphere touches or overlaps a shape placed at `t`; `known` false when the shape
// is not one it knows.
bool sphereExact(const btCollisionShape& shape, const btTransform& t, const btVector3& center,
                 float radius, bool& known);

}  // namespace nh::physics
