/*
 * Checks colliders and turns them into triangle lists. colliderProblem is the gate:
 * colliderWorldTriangles calls it first and relies on what it rules out, such as bad indices, zero
 * scale or an unread model. Triangles are then appended in the collider's own axes, with indices
 * offset past what the lists already hold, and a last pass takes only the new vertices to world
 * space. Model files are read through ModelMeshes, so checking and then using one reads it once.
 */
#include "engine/physics/geometry.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "platform/object.h"

namespace nh::physics {
namespace {

void appendBox(const glm::vec3& center, const glm::vec3& half, std::vector<glm::vec3>& v,
               std::vector<std::uint32_t>& idx) {
  const auto base = static_cast<std::uint32_t>(v.size());
  // The bits of i choose the corner: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 (binary 101) is
  // +x, -y, +z, and the face table depends on this numbering.
  for (int i = 0; i < 8; ++i)
    v.push_back(center + half * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
  // Outward faces, counter-clockwise seen from outside.
  static const std::uint32_t faces[36] = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5,   // -x, +x
                                          0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3,   // -y, +y
                                          0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};  // -z, +z
  for (std::uint32_t f : faces) idx.push_back(base + f);
}

bool finiteF(float f) {
  return std::isfinite(f);
}

}  // namespace

// The result holds references into the collider or the cache in `models`, so it must not outlive
// them. The collider's own vertices win over a model file.
MeshTriangles meshTriangles(const MeshCollider& m, ModelMeshes* models) {
  if (!m.vertices.empty() || !models || !isModelFile(m.mesh)) return {m.vertices, m.indices};
  const ModelTriangles& t = models->get(m.mesh);
  return {t.vertices, t.indices};
}

bool finite(const glm::vec3& v) {
  return finiteF(v.x) && finiteF(v.y) && finiteF(v.z);
}

bool isPrimitive(std::string_view name) {
  return name == "box" || name == "plane" || name == "sphere" || name == "capsule" ||
         name == "cylinder";
}

bool primitiveTriangles(std::string_view name, std::vector<glm::vec3>& v,
                        std::vector<std::uint32_t>& idx) {
  if (name == "box" || name == "sphere") {
    appendBox(glm::vec3(0), glm::vec3(0.5f), v, idx);
  } else if (name == "capsule" || name == "cylinder") {
    appendBox(glm::vec3(0), glm::vec3(0.5f, 1.0f, 0.5f), v, idx);
  } else if (name == "plane") {
    const auto base = static_cast<std::uint32_t>(v.size());
    v.insert(v.end(), {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}});
    // This order makes the cross product of the edges point to +y; there are no triangles facing
    // down.
    idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  } else {
    return false;
  }
  return true;
}

std::string colliderProblem(const Collider& c, ModelMeshes* models) {
  const Transform& t = c.transform();
  const glm::vec3 p = t.position();
  const glm::vec3 s = t.lossyScale();
  const glm::quat q = t.rotation();
  if (!finite(p) || !finite(s) || !std::isfinite(q.w) || !finite(glm::vec3(q.x, q.y, q.z)) ||
      !finite(c.center))
    return "its transform is not a number";
  // Absolute values let mirrored scales through, while a zero on one axis fails: (2, -1, 0) gives
  // 0.
  const float minScale = std::min({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
    if (!finite(b->size)) return "its box size is not a number";
    if (std::min({b->size.x, b->size.y, b->size.z}) <= 0 || minScale <= 0)
      return "its box has zero size";
  } else if (auto* sp = dynamic_cast<const SphereCollider*>(&c)) {
    // Written as !(radius > 0) so that a NaN radius fails as well as zero and negative ones.
    if (!(sp->radius > 0) || !std::isfinite(sp->radius) || minScale <= 0)
      return "its sphere has zero size";
  } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
    // The height only has to be finite, since the box built from a capsule is never shorter than
    // its radius allows.
    if (!(cap->radius > 0) || !std::isfinite(cap->radius) || !std::isfinite(cap->height) ||
        minScale <= 0)
      return "its capsule has zero size";
    // The direction is used as an index into a vector's components, so other values would reach
    // outside it.
    if (cap->direction < 0 || cap->direction > 2) return "its capsule direction is not 0, 1 or 2";
  } else if (auto* m = dynamic_cast<const MeshCollider*>(&c)) {
    // Indices without vertices are checked here too, and fail because no index is below zero
    // vertices.
    if (!m->vertices.empty() || !m->indices.empty()) {
      if (m->indices.size() < 3 || m->indices.size() % 3 != 0)
        return "its mesh has no whole triangles";
      for (std::uint32_t i : m->indices)
        if (i >= m->vertices.size()) return "its mesh names a vertex it does not have";
      for (const glm::vec3& v : m->vertices)
        if (!finite(v)) return "its mesh has a vertex that is not a number";
    } else if (isModelFile(m->mesh)) {
      if (!models) return "its mesh '" + m->mesh + "' is a model file, which is not read here";
      if (const std::string& error = models->get(m->mesh).error; !error.empty()) return error;
    } else if (!isPrimitive(m->mesh)) {
      return "its mesh '" + m->mesh + "' is neither a primitive, a model file (.gltf, .glb) " +
             "nor given by vertices";
    }
    if (minScale <= 0) return "its mesh has zero size";
  }
  return "";
}

bool colliderWorldTriangles(const Collider& c, std::vector<glm::vec3>& v,
                            std::vector<std::uint32_t>& idx, ModelMeshes* models) {
  if (!colliderProblem(c, models).empty()) return false;
  // Marks where this collider's vertices begin; those before it belong to earlier colliders and
  // are already in world space.
  const std::size_t first = v.size();
  if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
    appendBox(c.center, b->size * 0.5f, v, idx);
  } else if (auto* sp = dynamic_cast<const SphereCollider*>(&c)) {
    appendBox(c.center, glm::vec3(sp->radius), v, idx);
  } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
    glm::vec3 half(cap->radius);
    // Half the full height, caps included. Radius 0.3 and height 1.8 along y give (0.3, 0.9, 0.3);
    // height 0.4 gives a cube of half size 0.3.
    half[cap->direction] = std::max(cap->radius, cap->height * 0.5f);
    appendBox(c.center, half, v, idx);
  } else if (auto* m = dynamic_cast<const MeshCollider*>(&c)) {
    const auto base = static_cast<std::uint32_t>(v.size());
    if (!m->vertices.empty() || isModelFile(m->mesh)) {
      const auto& [verts, indices] = meshTriangles(*m, models);
      for (const glm::vec3& p : verts) v.push_back(p + c.center);
      for (std::uint32_t i : indices) idx.push_back(base + i);
    } else {
      primitiveTriangles(m->mesh, v, idx);
      // primitiveTriangles has already offset its indices, so only the vertices still need the
      // centre.
      for (std::size_t i = base; i < v.size(); ++i) v[i] += c.center;
    }
  } else {
    return false;
  }
  // The centre was added before this matrix, so it is scaled and rotated along with the shape.
  const glm::mat4 m = c.transform().localToWorld();
  for (std::size_t i = first; i < v.size(); ++i) v[i] = glm::vec3(m * glm::vec4(v[i], 1.0f));
  return true;
}

}  // namespace nh::physics
