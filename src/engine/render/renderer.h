#pragma once
// The forward renderer: draws the view of a scene into the current GL context's default
// framebuffer, at the scene's quality level.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/assets.h"
#include "engine/render/scene_view.h"
#include "platform/scene.h"

namespace nh::render {

struct RendererOptions {
  std::string assetDir;   // textures and models named by scenes are found here
  std::string shaderDir;  // a file here named like a built-in shader ("lit.frag") replaces it
  std::function<void(const std::string&)> warn;  // one line per problem; stderr when unset
};

struct FrameStats {
  int drawCalls = 0;
  int triangles = 0;  // submitted, in every pass
  int lights = 0;
  bool shadows = false;
  bool shadowKept = false;  // the torch's shadow map of the frame before was still true
  glm::ivec2 renderSize{0};
  double submitMs = 0;  // CPU time of the calling thread spent issuing the frame
};

struct QualityPreset;
struct ViewDetail;
struct Frustum;

class Renderer {
 public:
  explicit Renderer(RendererOptions options);  // needs a current GL 3.3 context
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void render(const Scene& scene, glm::ivec2 windowSize);
  const FrameStats& stats() const { return stats_; }
  Assets& assets() { return *assets_; }
  // False when a shader failed and the placeholder program draws the scene.
  bool shadersOk() const { return shadersOk_; }
  // For tests: choose lights by distance alone, as before lamps out of sight were left out.
  void setLightsByDistanceOnly(bool only) { lightsByDistanceOnly_ = only; }
  // For tests: give every lit draw all the frame's lights, as before each was given only those
  // that can reach what it draws.
  void setAllLightsEverywhere(bool all) { allLightsEverywhere_ = all; }

 private:
  // A renderer's mesh, round ones as finely as the pass needs them.
  const GpuMesh& meshOf(const DrawItem& d, const ViewDetail& detail);
  glm::mat4 drawShadowMap(const LightItem& light, const QualityPreset& q,
                          const std::vector<const DrawItem*>& alone);
  void drawParticles(const SceneView& view, double time);
  // Whether a light at `at` with this reach meets anything this frame draws.
  bool reachesWhatIsSeen(glm::vec3 at, float reach, const Frustum& sight, glm::vec3 eye,
                         const std::vector<const DrawItem*>& alone);
  void countDraw(int indices) {
    if (indices <= 0) return;
    ++stats_.drawCalls;
    stats_.triangles += indices / 3;
  }
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<Assets> assets_;
  FrameStats stats_;
  bool shadersOk_ = true;
  bool lightsByDistanceOnly_ = false;
  bool allLightsEverywhere_ = false;
};

// CPU time the calling thread has used, in milliseconds: what issuing a frame costs it.
double threadCpuMs();

// The default framebuffer's pixels, RGBA, top row first.
std::vector<std::uint8_t> readPixels(glm::ivec2 size);
// Writes a PNG; throws std::runtime_error naming the file when it cannot.
void writePng(const std::string& path, glm::ivec2 size, const std::vector<std::uint8_t>& rgba);

}  // namespace nh::render
