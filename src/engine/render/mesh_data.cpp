#include "engine/render/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace nh::render {
namespace {

void addQuad(MeshData& m, glm::vec3 center, glm::vec3 u, glm::vec3 v, glm::vec2 uvScale) {
  glm::vec3 n = glm::normalize(glm::cross(u, v));
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({center - u - v, n, {0, 0}});
  m.vertices.push_back({center + u - v, n, {uvScale.x, 0}});
  m.vertices.push_back({center + u + v, n, {uvScale.x, uvScale.y}});
  m.vertices.push_back({center - u + v, n, {0, uvScale.y}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData box() {
  MeshData m;
  const glm::vec3 X{0.5f, 0, 0}, Y{0, 0.5f, 0}, Z{0, 0, 0.5f};
  addQuad(m, X, -Z, Y, {1, 1});
  addQuad(m, -X, Z, Y, {1, 1});
  addQuad(m, Y, X, -Z, {1, 1});
  addQuad(m, -Y, X, Z, {1, 1});
  addQuad(m, Z, X, Y, {1, 1});
  addQuad(m, -Z, -X, Y, {1, 1});
  return m;
}

MeshData plane() {
  MeshData m;
  addQuad(m, {0, 0, 0}, {0, 0, 0.5f}, {0.5f, 0, 0}, {1, 1});
  // (z, x) order so the face points up: cross(+z, +x) = +y.
  for (auto& v : m.vertices) v.uv = {v.position.x + 0.5f, v.position.z + 0.5f};
  return m;
}

// A surface of revolution about y: profile(t) gives (radius, height, normal radial, normal y).
// With `poles`, the first and last rows are single points, and the quads that meet them are
// single triangles: the other half would have no area, yet cost as much to set up.
MeshData lathe(int segments, int rows, const std::function<glm::vec4(int row)>& profile,
               float vScale, bool poles = false) {
  MeshData m;
  for (int r = 0; r <= rows; ++r) {
    glm::vec4 p = profile(r);
    for (int s = 0; s <= segments; ++s) {
      float a = glm::two_pi<float>() * s / segments;
      glm::vec3 dir{std::sin(a), 0, std::cos(a)};
      glm::vec3 n = glm::normalize(dir * p.z + glm::vec3(0, p.w, 0));
      m.vertices.push_back(
          {dir * p.x + glm::vec3(0, p.y, 0), n, {float(s) / segments, float(r) / rows * vScale}});
    }
  }
  const std::uint32_t ring = segments + 1;
  for (int r = 0; r < rows; ++r)
    for (int s = 0; s < segments; ++s) {
      std::uint32_t a = r * ring + s, b = a + 1, c = a + ring, d = c + 1;
      if (!(poles && r == 0)) m.indices.insert(m.indices.end(), {a, b, d});
      if (!(poles && r == rows - 1)) m.indices.insert(m.indices.end(), {a, d, c});
    }
  return m;
}

void addCap(MeshData& m, int segments, float y, float sign) {
  auto center = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, {0, sign, 0}, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    float a = glm::two_pi<float>() * s / segments;
    glm::vec3 p{0.5f * std::sin(a), y, 0.5f * std::cos(a)};
    m.vertices.push_back({p, {0, sign, 0}, {p.x + 0.5f, p.z + 0.5f}});
  }
  for (int s = 0; s < segments; ++s) {
    std::uint32_t a = center + 1 + s, b = a + 1;
    if (sign > 0)
      m.indices.insert(m.indices.end(), {center, a, b});
    else
      m.indices.insert(m.indices.end(), {center, b, a});
  }
}

MeshData sphere(int segments) {
  const int rings = segments / 2;  // from pole to pole
  return lathe(
      segments, rings,
      [&](int r) {
        float phi = glm::pi<float>() * (1.0f - float(r) / rings);  // from the bottom pole up
        return glm::vec4(0.5f * std::sin(phi), 0.5f * std::cos(phi), std::sin(phi), std::cos(phi));
      },
      1, true);
}

MeshData cylinder(int segments) {
  MeshData m = lathe(
      segments, 1, [](int r) { return glm::vec4(0.5f, r == 0 ? -1.0f : 1.0f, 1, 0); }, 1);
  addCap(m, segments, 1, 1);
  addCap(m, segments, -1, -1);
  return m;
}

MeshData capsule(int segments) {
  const int rings = segments / 2, half = rings / 2;
  return lathe(
      segments, rings + 1,
      [&](int r) {
        // Rows 0..half: bottom hemisphere; half+1..: top hemisphere, shifted by the shaft.
        bool top = r > half;
        int k = top ? r - 1 : r;
        float phi = glm::pi<float>() * (1.0f - float(k) / rings);
        float y = 0.5f * std::cos(phi) + (top ? 0.5f : -0.5f);
        return glm::vec4(0.5f * std::sin(phi), y, std::sin(phi), std::cos(phi));
      },
      2, true);
}

}  // namespace

bool isPrimitive(std::string_view name) {
  return name == "box" || name == "plane" || name == "sphere" || name == "cylinder" ||
         name == "capsule";
}

bool isRound(std::string_view name) {
  return name == "sphere" || name == "cylinder" || name == "capsule";
}

bool isClosed(std::string_view name) {
  return isRound(name) || name == "box";
}

TextureLayout textureLayout(std::string_view mesh, bool stretch) {
  if (mesh == "box" || mesh == "plane") return stretch ? TextureLayout::kFace : TextureLayout::kMetres;
  if (mesh == "cylinder") return stretch ? TextureLayout::kOwn : TextureLayout::kMetres;
  return TextureLayout::kOwn;
}

namespace {

glm::vec2 laidOnFace(TextureLayout layout, glm::vec3 position, glm::vec3 normal, glm::vec3 scale,
                     glm::vec2 own) {
  if (layout == TextureLayout::kOwn) return own;
  const glm::vec3 n = glm::abs(normal);
  if (layout == TextureLayout::kFace) {
    // Seen from outside each face the picture reads left to right and stands upright (the
    // top and bottom with +z up): its first row, the top, at the face's upper edge.
    const glm::vec3 q = position;
    if (n.y >= n.x && n.y >= n.z) return glm::vec2(normal.y >= 0 ? q.x : -q.x, -q.z) + 0.5f;
    if (n.x >= n.z) return glm::vec2(normal.x >= 0 ? q.z : -q.z, -q.y) + 0.5f;
    return glm::vec2(normal.z >= 0 ? -q.x : q.x, -q.y) + 0.5f;
  }
  const glm::vec3 p = position * scale;
  if (n.y >= n.x && n.y >= n.z) return {p.x, p.z};
  if (n.x >= n.z) return {p.z, p.y};
  return {p.x, p.y};
}

}  // namespace

glm::vec2 laidUv(TextureLayout layout, glm::vec3 position, glm::vec3 normal, glm::vec3 scale,
                 glm::vec2 own, glm::vec4 rect) {
  const glm::vec2 uv = laidOnFace(layout, position, normal, scale, own);
  return glm::vec2(rect.x, rect.y) + uv * glm::vec2(rect.z - rect.x, rect.w - rect.y);
}

float roundRadius(std::string_view name, glm::vec3 worldScale) {
  if (!isRound(name)) return 0;
  glm::vec3 s = glm::abs(worldScale);
  // Slices go around y; a sphere's and a capsule's rings bend through its height as well.
  return 0.5f * (name == "cylinder" ? std::max(s.x, s.z) : std::max({s.x, s.y, s.z}));
}

int roundSegments(float radius, float distance, float pixelsPerRadian) {
  constexpr float kOutlinePixels = 0.5f;
  float allowed = kOutlinePixels * std::max(distance - radius, 0.01f) / pixelsPerRadian;  // metres
  for (int n : kRoundLevels)
    if (radius * (1 - std::cos(glm::pi<float>() / n)) <= allowed) return n;
  return kRoundSegments;
}

MeshData primitiveMesh(std::string_view name, int segments) {
  segments = std::clamp(segments / 4 * 4, 8, kRoundSegments);  // even rings, two per hemisphere
  if (name == "box") return box();
  if (name == "plane") return plane();
  if (name == "sphere") return sphere(segments);
  if (name == "cylinder") return cylinder(segments);
  if (name == "capsule") return capsule(segments);
  return {};
}

}  // namespace nh::render
