#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/builtin_textures.h"
#include "engine/render/culling.h"
#include "engine/render/quality.h"
#include "engine/render/renderer_impl.h"
#include "engine/render/scene_view.h"

namespace nh::render {

Renderer::Renderer(RendererOptions options) : impl_(std::make_unique<Impl>()) {
  auto& m = *impl_;
  if (!options.warn)
    options.warn = [](const std::string& s) { std::fprintf(stderr, "%s\n", s.c_str()); };
  m.options = options;
  paintBuiltinsAhead();  // on worker threads while the rest is set up and the scene loads
  assets_ = std::make_unique<Assets>(options.assetDir, options.warn);
  std::string error;
  m.litFor(0, -1, 1, shadersOk_);  // a shader that does not build is reported at once
  m.depthProgram = m.build(kDepthVert, kDepthFrag, error);
  if (!m.depthProgram) options.warn(fmt::format("{}; the torch casts no shadows", error));
  m.depthModel = glGetUniformLocation(m.depthProgram, "uModel");
  m.depthViewProjection = glGetUniformLocation(m.depthProgram, "uViewProjection");
  m.glow.id = m.build(kGlowVert, kGlowFrag, error);
  if (!m.glow.id) options.warn(fmt::format("{}; glows and particles are not drawn", error));
  m.glow.locate();
  m.postProgram = m.build(kPostVert, kPostFrag, error);
  if (!m.postProgram) throw std::runtime_error(fmt::format("{}; nothing can be shown", error));
  m.postScene = glGetUniformLocation(m.postProgram, "uScene");
  m.postGrain = glGetUniformLocation(m.postProgram, "uGrainSeed");
  glGenVertexArrays(1, &m.emptyVao);
}

Renderer::~Renderer() {
  assets_.reset();
  for (auto& [key, p] : impl_->lit)
    if (p.id != impl_->fallback) glDeleteProgram(p.id);
  glDeleteProgram(impl_->fallback);
  glDeleteProgram(impl_->depthProgram);
  glDeleteProgram(impl_->glow.id);
  glDeleteProgram(impl_->postProgram);
  glDeleteVertexArrays(1, &impl_->emptyVao);
}

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

bool Renderer::reachesWhatIsSeen(glm::vec3 at, float reach, const Frustum& sight, glm::vec3 eye,
                                 const std::vector<const DrawItem*>& alone) {
  if (!sight.sees(at, reach)) return false;
  auto meets = [&](glm::vec3 lo, glm::vec3 hi) {
    const glm::vec3 nearest = glm::clamp(at, lo, hi);
    return glm::dot(nearest - at, nearest - at) <= reach * reach;
  };
  const glm::vec3 reachLo = at - glm::vec3(reach), reachHi = at + glm::vec3(reach);
  for (const DrawItem* d : alone) {
    const glm::vec3 centre(d->model[3]);
    const float radius = worldRadius(d->model, meshOf(*d, ViewDetail{eye, 1}).radius);
    if (glm::length(centre - at) <= reach + radius && sight.sees(centre, radius)) return true;
  }
  for (const StaticBatches::Batch& b : impl_->batches.batches()) {
    if (glm::length(b.centre - at) > reach + b.radius || !sight.sees(b.centre, b.radius)) continue;
    for (const StaticBatches::Part& p : b.parts) {
      if (!meets(p.lo, p.hi)) continue;
      // Only the piece of it within reach can be lit (a floor running on into the next room).
      const glm::vec3 lo = glm::max(p.lo, reachLo), hi = glm::min(p.hi, reachHi);
      if (sight.sees((lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f) &&
          !impl_->batches.hidden(lo, hi, p.occluder, eye))
        return true;
    }
  }
  return false;
}

void Renderer::render(const Scene& scene, glm::ivec2 windowSize) {
  double started = threadCpuMs();
  auto& m = *impl_;
  const QualityPreset& q = qualityPreset(scene.qualityLevel());
  stats_ = FrameStats{};
  windowSize = glm::max(windowSize, glm::ivec2(1));
  glm::ivec2 size = glm::max(glm::ivec2(glm::vec2(windowSize) * q.renderScale), glm::ivec2(1));
  m.target.ensure(size, q.msaaSamples);
  stats_.renderSize = size;
  ++m.frame;

  SceneView view = collectView(scene);
  const Atmosphere atmosphere = atmosphereOf(view, scene.services().settings);
  std::vector<const DrawItem*> alone = m.batches.update(view.draws, *assets_);
  // Lone meshes carry no per-vertex tint or glow, and wear the first layer of their texture.
  glVertexAttrib4f(3, 1, 1, 1, 1);
  glVertexAttrib3f(4, 0, 0, 0);
  glVertexAttrib1f(5, 0);
  glm::vec3 eye = glm::vec3(view.cameraWorld[3]);
  if (view.camera && !lightsByDistanceOnly_) {
    // A lamp lights nothing beyond its range. One whose reach meets nothing that is drawn
    // (in view and not behind a wall) changes no pixel: leave it out, so the lights that do
    // count have the places.
    const Frustum sight(projectionMatrix(*view.camera, float(size.x) / float(size.y)) *
                        viewMatrix(view.cameraWorld));
    std::erase_if(view.lights, [&](const LightItem& l) {
      if (l.light->type == "directional") return false;
      return !reachesWhatIsSeen(l.position, std::max(l.light->range, 0.0f), sight, eye, alone);
    });
  }
  std::vector<LightItem> lights = pickLights(view.lights, eye, std::min(q.maxLights, kMaxLights));
  stats_.lights = int(lights.size());

  // The torch's shadow: the first spot light picked, when the preset allows.
  int shadowLight = -1;
  glm::mat4 shadowMatrix{1};
  if (q.shadowSize > 0 && m.depthProgram && view.camera) {
    for (size_t i = 0; i < lights.size(); ++i)
      if (lights[i].light->type == "spot") {
        shadowLight = int(i);
        break;
      }
  }
  if (shadowLight >= 0) {
    shadowMatrix = drawShadowMap(lights[shadowLight], q, alone);
    stats_.shadows = true;
  }

  // The scene picture.
  glBindFramebuffer(GL_FRAMEBUFFER, m.target.drawFramebuffer());
  glViewport(0, 0, size.x, size.y);
#ifndef NH_GLES
  glEnable(GL_FRAMEBUFFER_SRGB);  // ES writes sRGB targets encoded always
#endif
  glClearColor(atmosphere.fogColor.r, atmosphere.fogColor.g, atmosphere.fogColor.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (view.camera) {
    glm::mat4 projection = projectionMatrix(*view.camera, float(size.x) / float(size.y));
    glm::mat4 viewProj = projection * viewMatrix(view.cameraWorld);
    const ViewDetail sightDetail{eye, size.y * 0.5f * projection[1][1]};
    // This frame's lights and view, which every lit program is given when first used.
    LitFrame& f = m.litFrame;
    f.count = int(lights.size());
    f.shadowLight = shadowLight;
    f.taps = q.softShadows ? 9 : 1;
    for (size_t i = 0; i < lights.size(); ++i) {
      const Light& l = *lights[i].light;
      float type = l.type == "directional" ? 0.0f : l.type == "spot" ? 2.0f : 1.0f;
      float half = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f);
      f.position[i] = glm::vec4(lights[i].position, type);
      f.direction[i] = glm::vec4(lights[i].direction, std::cos(half));
      f.inner[i] = std::cos(half * 0.55f);
      f.color[i] = glm::vec4(linear(l.color) * l.intensity(), std::max(l.range, 0.01f));
    }
    f.viewProj = viewProj;
    f.shadowMatrix = shadowMatrix;
    f.ambient = atmosphere.ambient;
    f.eye = eye;
    f.fogColor = atmosphere.fogColor;
    f.fogDensity = atmosphere.fogDensity;
    f.exposure = atmosphere.exposure;
    f.shadowTexel = q.shadowSize > 0 ? 1.0f / q.shadowSize : 0.0f;
    // Each draw is given only the lights that can reach it: the others add exactly nothing.
    auto reaching = [&](glm::vec3 lo, glm::vec3 hi) {
      return allLightsEverywhere_ ? f.all() : lightsReaching(f, lo, hi);
    };
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowLight >= 0 ? m.shadow.texture() : 0);
    glActiveTexture(GL_TEXTURE0);

    // Opaque things near to far, so hidden surfaces cost little; then glows and
    // see-through things far to near.
    struct Job {
      const DrawItem* item;
      float distance;
      bool glow;
      bool blended;
    };
    std::vector<Job> jobs;
    jobs.reserve(view.draws.size());
    Frustum sight(viewProj);
    for (const DrawItem* item : alone) {
      const DrawItem& d = *item;
      if (!sight.sees(glm::vec3(d.model[3]), worldRadius(d.model, meshOf(d, sightDetail).radius)))
        continue;
      bool glow = d.renderer->material.colors.count("_TintColor") > 0;
      bool blended = !glow && d.renderer->material.color.a < 0.999f;
      jobs.push_back({&d, glm::length(glm::vec3(d.model[3]) - eye), glow, blended});
    }
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
      bool ta = a.glow || a.blended, tb = b.glow || b.blended;
      if (ta != tb) return !ta;
      return ta ? a.distance > b.distance : a.distance < b.distance;
    });
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Meshes wind counter-clockwise in this game's left-handed axes; the flip into GL's
    // axes mirrors them.
    glFrontFace(GL_CW);
    // What stands still, merged: placed in the world already, tinted per vertex, its
    // pictures the layers of one texture per batch; drawn in runs of parts that the same
    // lights reach.
    StaticBatches::Runs runs;
    runs.key = [&](const StaticBatches::Part& part) { return reaching(part.lo, part.hi); };
    runs.begin = [&](std::uint32_t mask) { m.useLit(mask, true, shadersOk_); };
    for (const StaticBatches::Batch& b : m.batches.batches()) {
      if (!sight.sees(b.centre, b.radius)) continue;
      if (b.closed)
        glEnable(GL_CULL_FACE);
      else
        glDisable(GL_CULL_FACE);
      glBindTexture(GL_TEXTURE_2D_ARRAY, b.texture);
      runs.calls = 0;
      countDraw(m.batches.draw(b, sight, sightDetail, &runs));
      if (runs.calls > 1) stats_.drawCalls += runs.calls - 1;
    }
    // Glows have a program of their own, given this frame's view the first time it is used.
    const GlowProgram& g = m.glow;
    if (g.id) {
      glUseProgram(g.id);
      glUniformMatrix4fv(g.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProj));
      glUniform3fv(g.cameraPosition, 1, glm::value_ptr(eye));
      glUniform1f(g.fogDensity, atmosphere.fogDensity);
      glUniform1i(g.texture, 0);
    }
    bool blending = false;
    for (const Job& job : jobs) {
      if (job.glow && !g.id) continue;
      const DrawItem& d = *job.item;
      const MeshRenderer& r = *d.renderer;
      const std::string& meshName = r.mesh;
      const GpuMesh& mesh = meshOf(d, sightDetail);
      if ((job.glow || job.blended) && !blending) {
        blending = true;
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
      }
      if (blending) {
        if (job.glow)
          glBlendFunc(GL_ONE, GL_ONE);
        else
          glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      }
      const float radius = worldRadius(d.model, mesh.radius);
      const glm::vec3 centre(d.model[3]);
      const LitProgram* lit = nullptr;
      if (job.glow)
        glUseProgram(g.id);
      else
        lit = &m.useLit(reaching(centre - radius, centre + radius), false, shadersOk_);
      bool closed = isClosed(meshName);
      if (closed && !job.glow)
        glEnable(GL_CULL_FACE);
      else
        glDisable(GL_CULL_FACE);
      // A model wears its own picture unless its material names one.
      const bool own = r.material.texture.empty() && mesh.texture;
      glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
      if (job.glow) {
        glm::vec4 tint = r.getColor("_TintColor");
        glm::vec4 color(linear(tint), std::clamp(tint.a, 0.0f, 1.0f));
        glUniformMatrix4fv(g.model, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniformMatrix3fv(g.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4fv(g.color, 1, glm::value_ptr(color));
      } else {
        const LitProgram& p = *lit;
        glm::vec4 color =
            r.material.color * (r.material.texture.empty() ? mesh.baseColor : glm::vec4(1));
        color = glm::vec4(linear(color), color.a);
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform3fv(p.objectScale, 1, glm::value_ptr(d.scale));
        glUniform4fv(p.color, 1, glm::value_ptr(color));
        glUniform3fv(p.emission, 1, glm::value_ptr(linear(r.material.emission)));
        glUniform1i(p.boxMapping, int(textureLayout(meshName, r.stretchesTexture())));
        glUniform4fv(p.textureRect, 1, glm::value_ptr(r.textureRect));
      }
      if (job.glow)
        glBindTexture(GL_TEXTURE_2D,
                      own ? mesh.texture : assets_->texture(r.material.texture, &r.gameObject()));
      else
        glBindTexture(
            GL_TEXTURE_2D_ARRAY,
            own ? mesh.textureLayers : assets_->textureLayers(r.material.texture, &r.gameObject()));
      glBindVertexArray(mesh.vao);
      glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
      countDraw(mesh.count);
    }
    drawParticles(view, scene.clock().time);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
#ifndef NH_GLES
  glDisable(GL_FRAMEBUFFER_SRGB);
#endif
  m.target.resolve();

  // Up to the window.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowSize.x, windowSize.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glUseProgram(m.postProgram);
  glUniform1i(m.postScene, 0);
  glUniform1f(m.postGrain, float(m.frame % 64));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m.target.texture());
  glBindVertexArray(m.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  stats_.submitMs = threadCpuMs() - started;
}

}  // namespace nh::render
