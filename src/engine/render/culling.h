#pragma once
// What a view or a light's beam can see: the planes of its frustum against bounding spheres.
#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace nh::render {

// The six planes of a view-projection's frustum (normals inward), for culling.
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    glm::mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
  }
  bool sees(glm::vec3 centre, float radius) const {
    for (const auto& p : planes)
      if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
  }
};

// How finely a view needs round things drawn: where it looks from and how many pixels a
// radian spans on its target.
struct ViewDetail {
  glm::vec3 eye{0};
  float pixelsPerRadian = 1000;
};

// The radius in the world of a mesh's bounding sphere under `model`.
inline float worldRadius(const glm::mat4& model, float meshRadius) {
  float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                          glm::length(glm::vec3(model[2]))});
  return meshRadius * scale;
}

}  // namespace nh::render
