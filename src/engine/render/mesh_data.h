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
// Spheres, cylinders and capsules are built of `segments` slices around y (and half as many
// rings from pole to pole), 8 to kRoundSegments in steps of 4.
constexpr int kRoundSegments = 24;
MeshData primitiveMesh(std::string_view name, int segments = kRoundSegments);
// Sphere, cylinder, capsule.
bool isRound(std::string_view name);
// Primitives without holes, whose back faces are never seen: all but the plane.
bool isClosed(std::string_view name);
constexpr int kRoundLevels[] = {8, 12, 16, kRoundSegments};
// Radius in the world of a round primitive's outline under `worldScale` (0 for the others).
float roundRadius(std::string_view name, glm::vec3 worldScale);
// Slices enough for a round outline of `radius` seen from `distance` (both metres) at
// `pixelsPerRadian`: its chords stray at most half a pixel from the true curve.
int roundSegments(float radius, float distance, float pixelsPerRadian);

// How a mesh's texture coordinates are laid. Boxes, planes and cylinders are laid per face on
// the face's dominant axis: in metres of the object's size (kMetres, the texture tiles), or
// once over each face of the unit shape (kFace, the picture stretches; a cylinder then keeps
// its own coordinates, once around and once up). Spheres, capsules and models keep theirs.
enum class TextureLayout { kOwn = 0, kMetres = 1, kFace = 2 };
TextureLayout textureLayout(std::string_view mesh, bool stretch);
// The whole picture, as a renderer's `textureRect` [left, top, right, bottom] gives it.
inline const glm::vec4 kWholePicture{0, 0, 1, 1};
// A vertex's coordinates under `layout`: `position` and `normal` of the unit mesh, `scale` the
// object's, `own` the mesh's own coordinates, then drawn from the part `rect` of the picture.
// The lit shader does the same for a lone mesh.
glm::vec2 laidUv(TextureLayout layout, glm::vec3 position, glm::vec3 normal, glm::vec3 scale,
                 glm::vec2 own, glm::vec4 rect = kWholePicture);

// Reads a glTF 2.0 file (.gltf or .glb), all meshes of its default scene merged, in this
// game's axes (+x right, +z forward). Throws std::runtime_error naming the file.
MeshData loadGltf(const std::string& path);

}  // namespace nh::render
