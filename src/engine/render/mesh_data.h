#pragma once
// Triangle meshes on the CPU: the primitives scene files name, and models read from glTF.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace nh::render {

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
  // A model's own base colour image (RGBA8), when it carries one.
  std::vector<std::uint8_t> image;
  int imageWidth = 0, imageHeight = 0;
  glm::vec4 baseColor{1, 1, 1, 1};
};

// Sizes: box 1 on each side; plane 1 x 1 in x and z, facing +y; sphere 1 across;
// cylinder and capsule 1 across and 2 high. All centred on the origin.
bool isPrimitive(std::string_view name);
MeshData primitiveMesh(std::string_view name);

// Reads a glTF 2.0 file (.gltf or .glb), all meshes of its default scene merged, in this
// game's axes (+x right, +z forward). Throws std::runtime_error naming the file.
MeshData loadGltf(const std::string& path);

}  // namespace nh::render
