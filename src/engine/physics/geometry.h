#pragma once
// The shapes of colliders as plain geometry, without Bullet: sizes in world units, problems
// with a collider's settings, and triangles for baking the walkable mesh.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/models.h"
#include "platform/physics.h"

namespace nh::physics {

// Triangles of a named primitive in its own axes: "box" (1×1×1 cube), "plane" (1×1 square
// in x and z, facing +y), "sphere" (diameter 1), "capsule" and "cylinder" (diameter 1,
// height 2, along y). Round primitives give their bounding box. False for other names.
bool primitiveTriangles(std::string_view name, std::vector<glm::vec3>& vertices,
                        std::vector<std::uint32_t>& indices);
bool isPrimitive(std::string_view name);

// What is wrong with a collider as it stands ("its box has zero size", "its position is not
// a number"), or "" when it can take part in physics. A mesh collider naming a model file is
// read through `models`; without them such a collider has a problem.
std::string colliderProblem(const Collider& c, ModelMeshes* models = nullptr);

// The collider's triangles in world space (round shapes as their bounding boxes), appended
// to `vertices` and `indices`. False, with nothing appended, when the collider has a problem.
bool colliderWorldTriangles(const Collider& c, std::vector<glm::vec3>& vertices,
                            std::vector<std::uint32_t>& indices, ModelMeshes* models = nullptr);

bool finite(const glm::vec3& v);

// A mesh collider's own triangles in its own axes: its vertices when given, else the model
// file's (none without `models`).
struct MeshTriangles {
  const std::vector<glm::vec3>& vertices;
  const std::vector<std::uint32_t>& indices;
};
MeshTriangles meshTriangles(const MeshCollider& m, ModelMeshes* models);

}  // namespace nh::physics
