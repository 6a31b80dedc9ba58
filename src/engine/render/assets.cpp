#include "engine/render/assets.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "engine/render/builtin_textures.h"

namespace nh::render {

Assets::~Assets() {
  for (auto& [name, levels] : meshes_)
    for (auto& [level, m] : levels) m.release();
  for (auto& [name, t] : textures_) glDeleteTextures(1, &t);
  for (auto& [name, t] : textureLayers_) glDeleteTextures(1, &t);
}

std::string Assets::path(const std::string& name) const {
  std::filesystem::path p(name);
  return p.is_absolute() ? name : (std::filesystem::path(assetDir_) / p).string();
}

// The key, not the message, decides what counts as a repeat. Its "mesh:" or "texture:" prefix lets
// one name be reported once as each.
void Assets::warnOnce(const std::string& key, const std::string& message) {
  if (!warned_.insert(key).second) return;
  warnings_.push_back(message);
  if (warn_) warn_(message);
}

const GpuMesh& Assets::mesh(const std::string& name, Asker asker, int segments) {
  auto object = [&] { return asker ? asker->path() : std::string("?"); };
  // Each level of a round primitive apart; one for any other mesh.
  const int level = isRound(name) ? std::clamp(segments, 1, kRoundSegments) : kRoundSegments;
  // The references handed out stay valid as more meshes load, because std::map never moves its
  // elements.
  auto& levels = meshes_[name];
  // A hit returns before the asker is looked at, so a warning names only the first object that
  // wanted the file.
  if (auto it = levels.find(level); it != levels.end()) return it->second;
  MeshData data;
  if (isPrimitive(name)) {
    data = primitiveMesh(name, segments);
  } else {
    try {
      data = loadGltf(path(name));
    } catch (const std::exception& e) {
      warnOnce("mesh:" + name,
               fmt::format("{} (wanted by '{}'); a box stands in for it", e.what(), object()));
      data = primitiveMesh("box");
      // The stand-in wears the placeholder image so it cannot pass for the real thing.
      Image p = placeholderImage();
      data.image = p.rgba;
      data.imageWidth = p.width;
      data.imageHeight = p.height;
    }
  }
  return levels.emplace(level, upload(data)).first->second;
}

// A picture with no pixels marks failure inside this method; the placeholder replaces it before it
// is stored, so callers always get something to upload.
const Image& Assets::image(const std::string& name, Asker asker) {
  auto object = [&] { return asker ? asker->path() : std::string("?"); };
  if (auto it = images_.find(name); it != images_.end()) return it->second;
  Image image;
  if (name.empty()) {
    // One opaque white texel.
    image = {1, 1, {255, 255, 255, 255}};
  } else if (name.rfind(kBuiltinPrefix, 0) == 0) {
    // Painted once for the whole process: kept there, not copied here.
    if (const auto* levels = builtinLevels(std::string_view(name).substr(kBuiltinPrefix.size())))
      return levels->front();
    warnOnce("texture:" + name,
             fmt::format("texture '{}' of '{}' is not a built-in texture (known: {}); showing a "
                         "placeholder",
                         name, object(), fmt::join(builtinTextureNames(), ", ")));
  } else {
    std::string error;
    image = readImageFile(path(name), error);
    if (image.rgba.empty())
      warnOnce("texture:" + name, fmt::format("texture '{}' of '{}': {}; showing a placeholder",
                                              path(name), object(), error));
  }
  if (image.rgba.empty()) image = placeholderImage();
  return images_.emplace(name, std::move(image)).first->second;
}

GLuint Assets::texture(const std::string& name, Asker asker) {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  // image() runs before the emplace and may add to images_, but textures_ is untouched until the
  // upload is done.
  return textures_.emplace(name, uploadTexture(image(name, asker))).first->second;
}

GLuint Assets::textureLayers(const std::string& name, Asker asker) {
  if (auto it = textureLayers_.find(name); it != textureLayers_.end()) return it->second;
  // Level 0 is the full-size picture, so its sides give the size of the single layer.
  const std::vector<Image>& levels = mipLevels(name, asker);
  return textureLayers_
      .emplace(name, uploadTextureLayers({&levels}, levels[0].width, levels[0].height))
      .first->second;
}

// Known built-ins come straight from the process-wide store. An unknown built-in name falls
// through to image(), which warns and supplies the placeholder, whose levels are then cached here.
const std::vector<Image>& Assets::mipLevels(const std::string& name, Asker asker) {
  if (auto it = mipLevels_.find(name); it != mipLevels_.end()) return it->second;
  if (name.rfind(kBuiltinPrefix, 0) == 0)
    if (const auto* levels = builtinLevels(std::string_view(name).substr(kBuiltinPrefix.size())))
      return *levels;
  const Image& picture = image(name, asker);
  // A plain colour stays one texel: the layers it joins fill it out to their size.
  return mipLevels_.emplace(name, render::mipLevels(picture, true)).first->second;
}

}  // namespace nh::render
