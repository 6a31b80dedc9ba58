/*
 * Recognises model files by their ending and loads their triangles through the renderer's glTF
 * loader. ModelMeshes keeps each result by name, so later calls return the same entry.
 */
#include "engine/physics/models.h"

#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "engine/render/mesh_data.h"

namespace nh::physics {

bool isModelFile(std::string_view name) {
  auto endsWith = [&](std::string_view tail) {
    return name.size() > tail.size() && name.substr(name.size() - tail.size()) == tail;
  };
  return endsWith(".gltf") || endsWith(".glb");
}

const ModelTriangles& ModelMeshes::get(const std::string& name) {
  if (auto it = read_.find(name); it != read_.end()) return it->second;
  // The entry exists before reading starts, so a failure is remembered too and the file is not
  // tried again.
  ModelTriangles& out = read_[name];
  const std::filesystem::path p(name);
  const std::string path = p.is_absolute() || folder_.empty() ? name : (std::filesystem::path(folder_) / p).string();
  // With an error code the check reports failure instead of throwing outside the try block.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    out.error = "model '" + path + "' is missing";
    return out;
  }
  try {
    render::MeshData mesh = render::loadGltf(path);
    out.vertices.reserve(mesh.vertices.size());
    for (const render::Vertex& v : mesh.vertices) out.vertices.push_back(v.position);
    out.indices = std::move(mesh.indices);
    if (out.indices.size() < 3) out.error = "model '" + path + "' has no triangles";
  } catch (const std::exception& e) {
    out.error = e.what();
    while (!out.error.empty() && std::isspace(static_cast<unsigned char>(out.error.back())))
      out.error.pop_back();
  }
  // Callers can rely on an entry with an error having no triangles.
  if (!out.error.empty()) {
    out.vertices.clear();
    out.indices.clear();
  }
  return out;
}

}  // namespace nh::physics
