#pragma once
// Meshes and textures on the GPU, loaded once by name. A file that cannot be had is
// reported once, naming the file and the object that wanted it, and a visible stand-in
// takes its place.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/render/gpu.h"
#include "platform/object.h"

namespace nh::render {

class Assets {
 public:
  using Warn = std::function<void(const std::string&)>;
  Assets(std::string assetDir, Warn warn)
      : assetDir_(std::move(assetDir)), warn_(std::move(warn)) {}
  ~Assets();
  Assets(const Assets&) = delete;
  Assets& operator=(const Assets&) = delete;

  // Who asks, named in a message only when something is wrong.
  using Asker = const GameObject*;
  // A primitive by name, or a model file under the asset folder. Round primitives come in
  // `segments` slices (see roundSegments); other meshes ignore it.
  const GpuMesh& mesh(const std::string& name, Asker object, int segments = kRoundSegments);
  // "" -> plain white; "builtin:NAME" -> painted here; else a file under the asset folder.
  GLuint texture(const std::string& name, Asker object);
  // The same picture as the single layer of an array texture, as the lit shader samples it.
  GLuint textureLayers(const std::string& name, Asker object);
  // The picture that texture(name) holds, as on the CPU: for building texture layers.
  const Image& image(const std::string& name, Asker object);
  // The same with its mip levels, made once: merged meshes rebuild their layers from them.
  const std::vector<Image>& mipLevels(const std::string& name, Asker object);
  // Full path of a file named by a scene.
  std::string path(const std::string& name) const;
  // The warnings given so far, for tests.
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  void warnOnce(const std::string& key, const std::string& message);
  std::string assetDir_;
  Warn warn_;
  std::map<std::string, std::map<int, GpuMesh>, std::less<>> meshes_;  // by name, then slices
  std::map<std::string, GLuint, std::less<>> textures_;
  std::map<std::string, GLuint, std::less<>> textureLayers_;
  std::map<std::string, Image, std::less<>> images_;
  std::map<std::string, std::vector<Image>, std::less<>> mipLevels_;
  std::set<std::string> warned_;
  std::vector<std::string> warnings_;
};

}  // namespace nh::render
