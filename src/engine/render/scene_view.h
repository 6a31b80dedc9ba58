#pragma once
// What one frame shows: the camera, the lit renderers and the lights, gathered from the
// active part of a scene. Needs no GL, so the choice of camera and lights can be tested
// headless.
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/components.h"
#include "platform/scene.h"

namespace nh::render {

struct DrawItem {
  const MeshRenderer* renderer;
  glm::mat4 model;
  glm::vec3 scale;  // world scale, lays box-mapped textures in metres
};

struct LightItem {
  const Light* light;
  glm::vec3 position;
  glm::vec3 direction;  // where the light points (its +z)
};

struct ParticleItem {
  const ParticleSystem* system;
  glm::vec3 position;
};

struct SceneView {
  const Camera* camera = nullptr;  // null: nothing to show
  glm::mat4 cameraWorld{1};
  std::vector<DrawItem> draws;
  std::vector<LightItem> lights;
  std::vector<ParticleItem> particles;  // playing systems
  const Environment* environment = nullptr;  // the first active, enabled one; null: defaults
};

// The look of the dark house this frame: what is left where no light reaches, the fog, and
// the exposure the player's brightness setting scales.
struct Atmosphere {
  glm::vec3 ambient{0.010f, 0.011f, 0.016f};   // linear
  glm::vec3 fogColor{0.004f, 0.004f, 0.006f};  // linear, after tone mapping
  float fogDensity = 0.075f;                   // per metre, squared exponential
  float exposure = 1.0f;
};

// The scene's Environment in linear light (these defaults without one), exposed as the
// player's brightness asks.
Atmosphere atmosphereOf(const SceneView& view, const PlayerSettings& settings);

// Where particle `i` of a system is `age` seconds after its birth, relative to the system:
// born at a fixed random point inside the sphere, drifting in a fixed random direction.
glm::vec3 particleOffset(const ParticleSystem& p, unsigned i, float age);

// The view shown: that of the active, enabled camera with the highest depth (the first in
// scene order among equals). Only enabled renderers and lights with intensity above 0 on
// objects active in the hierarchy take part.
SceneView collectView(const Scene& scene);

// World to GL eye space: this game's +z forward becomes GL's -z.
glm::mat4 viewMatrix(const glm::mat4& cameraWorld);
glm::mat4 projectionMatrix(const Camera& camera, float aspect);

// Which lights reach the picture, at most `max`: directional lights first, then the
// spot and point lights nearest to the eye, measured to the edge of their range.
std::vector<LightItem> pickLights(const std::vector<LightItem>& lights, glm::vec3 eye, int max);

}  // namespace nh::render
