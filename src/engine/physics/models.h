#pragma once
// The model files mesh colliders name ("models/chair.glb"): read once per scene, as the
// renderer reads them (glTF 2.0, .gltf or .glb, in this game's axes), so what the player walks
// against is what they see.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace nh::physics {

struct ModelTriangles {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;
  std::string error;  // why the file could not be read; the triangles are empty then
};

// Whether a mesh name is a model file rather than a primitive.
bool isModelFile(std::string_view name);

class ModelMeshes {
 public:
  // Names are looked up under `folder` (the asset folder; "" for the working folder) unless
  // they are absolute.
  explicit ModelMeshes(std::string folder = "") : folder_(std::move(folder)) {}
  // The file's triangles, read on first use; a file that cannot be read gives its error, once
  // read never again.
  const ModelTriangles& get(const std::string& name);

 private:
  std::string folder_;
  std::map<std::string, ModelTriangles, std::less<>> read_;
};

}  // namespace nh::physics
