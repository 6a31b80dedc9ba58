/*
 * Flattens a scene into the lists one frame is drawn from, and works out the look, matrices and
 * lights that go with them. A depth-first walk from the roots fills a SceneView with raw pointers
 * to live components and copies of their placement, so a view is good only while those components
 * exist. The walk gathers lights without limit; pickLights then cuts such a list down around an
 * eye point.
 */
#include "engine/render/scene_view.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/exponential.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace nh::render {
namespace {

// Walks the active hierarchy, carrying each object's world matrix and scale down to its
// children rather than asking every renderer to climb its parents again.
void visit(GameObject& object, const glm::mat4& parentWorld, glm::vec3 parentScale, SceneView& view,
           float& bestDepth) {
  // Returning here drops the whole subtree, since children are reached only through the end of
  // this function.
  if (!object.activeSelf()) return;
  const Transform& t = object.transform();
  const glm::mat4 world =
      parentWorld * (glm::translate(glm::mat4(1.0f), t.localPosition()) *
                     glm::toMat4(t.localRotation()) * glm::scale(glm::mat4(1.0f), t.localScale()));
  const glm::vec3 scale = parentScale * t.localScale();
  for (auto& c : object.components()) {
    if (!c->enabled()) continue;
    if (auto* r = dynamic_cast<const MeshRenderer*>(c.get())) {
      view.draws.push_back({r, world, scale});
    } else if (auto* l = dynamic_cast<const Light*>(c.get())) {
      if (l->intensity() > 0) view.lights.push_back({l, t.position(), t.forward()});
    } else if (auto* ps = dynamic_cast<const ParticleSystem*>(c.get())) {
      if (ps->isPlaying()) view.particles.push_back({ps, t.position()});
    } else if (auto* e = dynamic_cast<const Environment*>(c.get())) {
      if (!view.environment) view.environment = e;
    } else if (auto* cam = dynamic_cast<const Camera*>(c.get())) {
      // The null test admits the first camera whatever its depth; otherwise one at -5 would lose
      // to the starting bestDepth of 0.
      if (!view.camera || cam->depth > bestDepth) {
        view.camera = cam;
        view.cameraWorld = world;
        bestDepth = cam->depth;
      }
    }
  }
  for (GameObject* child : object.children()) visit(*child, world, scale, view, bestDepth);
}

}  // namespace

SceneView collectView(const Scene& scene) {
  SceneView view;
  float bestDepth = 0;
  for (GameObject* root : scene.roots())
    visit(*root, glm::mat4(1.0f), glm::vec3(1.0f), view, bestDepth);
  return view;
}

Atmosphere atmosphereOf(const SceneView& view, const PlayerSettings& settings) {
  Atmosphere a;
  if (const Environment* e = view.environment) {
    // The same curve as every other colour of the picture.
    auto linear = [](glm::vec3 c) { return glm::pow(glm::max(c, glm::vec3(0)), glm::vec3(2.2f)); };
    a.ambient = linear(e->ambient);
    a.fogColor = linear(e->fog);
    a.fogDensity = std::max(e->fogDensity, 0.0f);
  }
  a.exposure = settings.brightness;
  return a;
}

glm::vec3 particleOffset(const ParticleSystem& p, unsigned i, float age) {
  // Hashes the particle and channel `k` to -1..1: the low 16 bits give 0 for -1 and 65535 for 1.
  // With no stored state, a particle keeps its birth point and drift from frame to frame.
  auto rnd = [&](unsigned k) {
    unsigned h = (i * 2654435761u) ^ (k * 2246822519u);
    h = (h ^ (h >> 15)) * 2246822519u;
    return float((h ^ (h >> 13)) & 0xffff) / 65535.0f * 2 - 1;
  };
  glm::vec3 born{rnd(1), rnd(2), rnd(3)}, drift{rnd(4), rnd(5), rnd(6)};
  // Pulls the cube's corners onto the unit sphere: (1, 1, 1), of length 1.73, becomes (0.58, 0.58,
  // 0.58).
  if (glm::length(born) > 1) born = glm::normalize(born);
  // Normalizing a zero vector would give NaN.
  if (glm::length(drift) > 1e-4f) drift = glm::normalize(drift);
  return born * p.radius + drift * p.speed * age + glm::vec3(0, p.rise * age, 0);
}

glm::mat4 viewMatrix(const glm::mat4& cameraWorld) {
  // Drop the camera's scale: only where it is and where it looks count.
  glm::mat4 rigid{1};
  for (int i = 0; i < 3; ++i) rigid[i] = glm::vec4(glm::normalize(glm::vec3(cameraWorld[i])), 0);
  rigid[3] = cameraWorld[3];
  // The inverse puts a point 5 m ahead at z = 5; the mirror, applied after it, makes that -5.
  // Mirroring also reverses the winding of triangles.
  return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(rigid);
}

glm::mat4 projectionMatrix(const Camera& camera, float aspect) {
  // These limits keep the projection from dividing by zero: near 0.5 with far 0.2 gives far 1.0.
  float nearClip = std::max(camera.nearClip, 0.001f);
  float farClip = std::max(camera.farClip, nearClip * 2);
  float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
  return glm::perspective(glm::radians(fov), aspect, nearClip, farClip);
}

std::vector<LightItem> pickLights(const std::vector<LightItem>& lights, glm::vec3 eye, int max) {
  std::vector<std::pair<float, const LightItem*>> scored;
  for (const auto& l : lights) {
    // Negative inside the range. A light 10 m away reaching 8 scores 2 and beats one 5 m away
    // reaching 1, which scores 4.
    float score = l.light->type == "directional"
                      ? -1e9f
                      : glm::length(l.position - eye) - std::max(l.light->range, 0.0f);
    scored.emplace_back(score, &l);
  }
  // Stable, so equal scores keep the order of the input.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<LightItem> out;
  for (const auto& [score, l] : scored) {
    if (int(out.size()) >= max) break;
    out.push_back(*l);
  }
  return out;
}

}  // namespace nh::render
