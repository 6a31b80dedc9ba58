#pragma once
// The renderer's insides, shared by renderer.cpp (the frame) and passes.cpp (the torch's
// shadow map and the particles): its programs, targets and merged meshes.
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/render/renderer.h"
#include "engine/render/shaders.h"
#include "engine/render/static_batch.h"
#include "engine/render/targets.h"

namespace nh::render {

constexpr int kMaxLights = 8;
// The software renderer keeps megabytes of compiled code for every lit program: runs of
// merged parts get programs for fewer lights only while there are fewer than this many.
constexpr std::size_t kLitPrograms = 8;
constexpr float kHousingReach = 0.5f;  // metres around a shadowed light that cast no shadow

inline glm::vec3 linear(const glm::vec4& srgb) {
  return glm::pow(glm::max(glm::vec3(srgb), glm::vec3(0)), glm::vec3(2.2f));
}

// The lit shader's program and where its uniforms are.
struct LitProgram {
  GLuint id = 0;
  GLint model, viewProjection, normalMatrix, shadowMatrix, objectScale, color, emission, texture,
      boxMapping, textureRect, ambient, cameraPosition, fogColor, fogDensity, exposure, lightPosition,
      lightDirection, lightColor, lightInner, shadowMap, shadowTexel;
  // What it was last given: in which frame the frame's uniforms, which of the frame's lights.
  std::int64_t frame = -1;
  std::uint32_t lights = 0;
  bool batchState = false;  // the uniforms a merged mesh is drawn with, since its frame's
  void locate() {
    auto at = [&](const char* n) { return glGetUniformLocation(id, n); };
    model = at("uModel");
    viewProjection = at("uViewProjection");
    normalMatrix = at("uNormalMatrix");
    shadowMatrix = at("uShadowMatrix");
    objectScale = at("uObjectScale");
    color = at("uColor");
    emission = at("uEmission");
    texture = at("uTexture");
    boxMapping = at("uBoxMapping");
    textureRect = at("uTextureRect");
    ambient = at("uAmbient");
    cameraPosition = at("uCameraPosition");
    fogColor = at("uFogColor");
    fogDensity = at("uFogDensity");
    exposure = at("uExposure");
    lightPosition = at("uLightPosition");
    lightDirection = at("uLightDirection");
    lightColor = at("uLightColor");
    lightInner = at("uLightInner");
    shadowMap = at("uShadowMap");
    shadowTexel = at("uShadowTexel");
  }
};

// The glow shader's program and where its uniforms are.
struct GlowProgram {
  GLuint id = 0;
  GLint model, viewProjection, normalMatrix, color, texture, cameraPosition, fogDensity;
  void locate() {
    auto at = [&](const char* n) { return glGetUniformLocation(id, n); };
    model = at("uModel");
    viewProjection = at("uViewProjection");
    normalMatrix = at("uNormalMatrix");
    color = at("uColor");
    texture = at("uTexture");
    cameraPosition = at("uCameraPosition");
    fogDensity = at("uFogDensity");
  }
};

// What a shadow map was drawn from; the same source gives the same map.
struct ShadowSource {
  struct Caster {
    const GpuMesh* mesh;
    glm::mat4 model;
    bool closed;
    bool operator==(const Caster&) const = default;
  };
  glm::mat4 lightViewProj{1};
  int size = 0;
  std::uint64_t batches = 0;    // StaticBatches::generation()
  std::vector<Caster> casters;  // lone ones, in the order drawn
  bool operator==(const ShadowSource&) const = default;
};

// This frame's lights as the lit shader takes them, and the uniforms every lit draw shares.
struct LitFrame {
  int count = 0;
  int shadowLight = -1;  // of the lights below
  int taps = 1;
  glm::vec4 position[kMaxLights], direction[kMaxLights], color[kMaxLights];
  float inner[kMaxLights];
  glm::mat4 viewProj{1}, shadowMatrix{1};
  glm::vec3 ambient{0}, eye{0}, fogColor{0};
  float fogDensity = 0, exposure = 1, shadowTexel = 0;
  std::uint32_t all() const { return (1u << count) - 1; }
};

// Which of the frame's lights can reach the box lo..hi: bit i for lights[i]. A directional
// light reaches everything; a point or spot light nothing beyond its range, where the lit
// shader's window is exactly 0, so drawing that box without it changes no pixel.
std::uint32_t lightsReaching(const LitFrame& frame, glm::vec3 lo, glm::vec3 hi);

struct Renderer::Impl {
  RendererOptions options;
  std::map<int, LitProgram> lit;  // by light count, shadowed light and shadow taps
  GLuint fallback = 0;            // the placeholder pattern, when lit.frag does not build
  bool litBroken = false;
  GLuint depthProgram = 0, postProgram = 0;
  GlowProgram glow;
  GLint depthModel = -1, depthViewProjection = -1, postScene = -1, postGrain = -1;
  GLuint emptyVao = 0;
  SceneTarget target;
  ShadowMap shadow;
  std::optional<ShadowSource> shadowSource;  // of what the shadow map holds now
  ShadowSource nextShadowSource;             // this frame's, compared with it
  StaticBatches batches;
  std::int64_t frame = 0;
  LitFrame litFrame;

  // The lit program for the lights of `mask` (bits of litFrame's), in use and given this
  // frame's uniforms and those lights, in their order; `batch` also the uniforms of a merged
  // mesh (placed in the world already, tinted per vertex).
  const LitProgram& useLit(std::uint32_t mask, bool batch, bool& ok);

  std::string source(const ShaderSource& s) {
    if (!options.shaderDir.empty()) {
      std::ifstream in(options.shaderDir + "/" + s.name);
      if (in) {
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
      }
    }
    return s.body;
  }
  GLuint build(const ShaderSource& v, const ShaderSource& f, std::string& error,
               const std::string& defines = "") {
    return buildProgram(v.name, withHeader(source(v), false, defines), f.name,
                        withHeader(source(f), true, defines), error);
  }
  // The lit program for this many lights; the placeholder when the shader does not build.
  static int litKey(int lights, int shadowLight, int taps) {
    return lights * 100 + (shadowLight + 1) * 10 + taps;
  }
  LitProgram& litFor(int lights, int shadowLight, int taps, bool& ok) {
    int key = litKey(lights, shadowLight, taps);
    if (auto it = lit.find(key); it != lit.end()) return it->second;
    LitProgram p;
    std::string error;
    if (!litBroken)
      p.id = build(
          kLitVert, kLitFrag, error,
          fmt::format("#define LIGHT_COUNT {}\n#define SHADOW_LIGHT {}\n#define SHADOW_TAPS {}\n",
                      lights, shadowLight, taps));
    if (!p.id) {
      if (!litBroken) {
        options.warn(fmt::format("{}; every object is drawn with the placeholder pattern", error));
        litBroken = true;
      }
      ok = false;
      if (!fallback) {
        std::string fallbackError;
        fallback = buildProgram(kLitVert.name, withHeader(kLitVert.body, false), kFallbackFrag.name,
                                withHeader(kFallbackFrag.body, true), fallbackError);
      }
      p.id = fallback;
    }
    p.locate();
    return lit.emplace(key, p).first->second;
  }
};

}  // namespace nh::render
