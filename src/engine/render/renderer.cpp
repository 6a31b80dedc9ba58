#include "engine/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/culling.h"
#include "engine/render/quality.h"
#include "engine/render/scene_view.h"
#include "engine/render/shaders.h"
#include "engine/render/static_batch.h"
#include "engine/render/targets.h"

namespace nh::render {
namespace {

constexpr int kMaxLights = 8;
constexpr float kHousingReach = 0.5f;  // metres around a shadowed light that cast no shadow

glm::vec3 linear(const glm::vec4& srgb) {
  return glm::pow(glm::max(glm::vec3(srgb), glm::vec3(0)), glm::vec3(2.2f));
}

}  // namespace

// The lit shader's program and where its uniforms are.
struct LitProgram {
  GLuint id = 0;
  GLint model, viewProjection, normalMatrix, shadowMatrix, objectScale, color, emission, texture,
      boxMapping, ambient, cameraPosition, fogColor, fogDensity, exposure, lightPosition,
      lightDirection, lightColor, lightInner, shadowMap, shadowTexel;
  void locate() {
    auto at = [&](const char* n) { return glGetUniformLocation(id, n); };
    model = at("uModel"); viewProjection = at("uViewProjection"); normalMatrix = at("uNormalMatrix");
    shadowMatrix = at("uShadowMatrix"); objectScale = at("uObjectScale"); color = at("uColor");
    emission = at("uEmission"); texture = at("uTexture"); boxMapping = at("uBoxMapping");
    ambient = at("uAmbient"); cameraPosition = at("uCameraPosition");
    fogColor = at("uFogColor"); fogDensity = at("uFogDensity"); exposure = at("uExposure");
    lightPosition = at("uLightPosition");
    lightDirection = at("uLightDirection"); lightColor = at("uLightColor");
    lightInner = at("uLightInner"); shadowMap = at("uShadowMap"); shadowTexel = at("uShadowTexel");
  }
};

// The glow shader's program and where its uniforms are.
struct GlowProgram {
  GLuint id = 0;
  GLint model, viewProjection, normalMatrix, color, texture, cameraPosition, fogDensity;
  void locate() {
    auto at = [&](const char* n) { return glGetUniformLocation(id, n); };
    model = at("uModel"); viewProjection = at("uViewProjection"); normalMatrix = at("uNormalMatrix");
    color = at("uColor"); texture = at("uTexture"); cameraPosition = at("uCameraPosition");
    fogDensity = at("uFogDensity");
  }
};

struct Renderer::Impl {
  RendererOptions options;
  std::map<int, LitProgram> lit;  // by light count, shadowed light and shadow taps
  GLuint fallback = 0;             // the placeholder pattern, when lit.frag does not build
  bool litBroken = false;
  GLuint depthProgram = 0, postProgram = 0;
  GlowProgram glow;
  GLint depthModel = -1, depthViewProjection = -1, postScene = -1, postGrain = -1;
  GLuint emptyVao = 0;
  SceneTarget target;
  ShadowMap shadow;
  StaticBatches batches;
  std::int64_t frame = 0;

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
  LitProgram& litFor(int lights, int shadowLight, int taps, bool& ok) {
    int key = lights * 100 + (shadowLight + 1) * 10 + taps;
    if (auto it = lit.find(key); it != lit.end()) return it->second;
    LitProgram p;
    std::string error;
    if (!litBroken)
      p.id = build(kLitVert, kLitFrag, error,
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

Renderer::Renderer(RendererOptions options) : impl_(std::make_unique<Impl>()) {
  auto& m = *impl_;
  if (!options.warn) options.warn = [](const std::string& s) { std::fprintf(stderr, "%s\n", s.c_str()); };
  m.options = options;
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
  if (!m.postProgram)
    throw std::runtime_error(fmt::format("{}; nothing can be shown", error));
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

// Dust and the like: small glowing motes, each fading in and out over its life.
void Renderer::drawParticles(const SceneView& view, double time) {
  const GlowProgram& p = impl_->glow;
  if (view.particles.empty() || !p.id) return;
  // Specks a few pixels across, fading at their outline: the coarsest sphere does.
  const GpuMesh& mote = assets_->mesh("sphere", nullptr, kRoundLevels[0]);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glBlendFunc(GL_ONE, GL_ONE);
  glDisable(GL_CULL_FACE);
  glUseProgram(p.id);
  const glm::mat3 identity3(1);
  glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(identity3));
  glBindTexture(GL_TEXTURE_2D, assets_->texture("", nullptr));
  glBindVertexArray(mote.vao);
  for (const ParticleItem& item : view.particles) {
    const ParticleSystem& ps = *item.system;
    if (ps.rate <= 0 || ps.lifetime <= 0) continue;
    int alive = std::min(256, int(std::ceil(ps.rate * ps.lifetime)));
    double newest = std::floor(time * ps.rate);
    for (int k = 0; k < alive; ++k) {
      double index = newest - k;
      float age = float(time - index / ps.rate);
      if (age < 0 || age >= ps.lifetime) continue;
      float life = age / ps.lifetime;
      float fade = std::sin(3.14159f * life);
      glm::vec3 at = item.position + particleOffset(ps, unsigned(std::fmod(index, 1e6)), age);
      glm::mat4 model = glm::scale(glm::translate(glm::mat4(1), at), glm::vec3(std::max(ps.size, 0.001f)));
      glm::vec4 color(linear(ps.color) * 2.0f, std::clamp(ps.color.a * fade, 0.0f, 1.0f));
      glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
      glUniform4fv(p.color, 1, glm::value_ptr(color));
      glDrawElements(GL_TRIANGLES, mote.count, GL_UNSIGNED_INT, nullptr);
      countDraw(mote.count);
    }
  }
}

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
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
  std::vector<const DrawItem*> alone = m.batches.update(view.draws, *assets_);
  // Lone meshes carry no per-vertex tint or glow.
  glVertexAttrib4f(3, 1, 1, 1, 1);
  glVertexAttrib3f(4, 0, 0, 0);
  glm::vec3 eye = glm::vec3(view.cameraWorld[3]);
  std::vector<LightItem> lights = pickLights(view.lights, eye, std::min(q.maxLights, kMaxLights));
  stats_.lights = int(lights.size());

  // The torch's shadow: the first spot light picked, when the preset allows.
  int shadowLight = -1;
  glm::mat4 shadowMatrix{1};
  if (q.shadowSize > 0 && m.depthProgram && view.camera) {
    for (size_t i = 0; i < lights.size(); ++i)
      if (lights[i].light->type == "spot") { shadowLight = int(i); break; }
  }
  // A renderer's mesh, round ones as finely as the pass needs them.
  auto meshOf = [&](const DrawItem& d, const ViewDetail& detail) -> const GpuMesh& {
    const std::string& name = d.renderer->mesh;
    float round = roundRadius(name, d.scale);
    int segments = round > 0 ? roundSegments(round, glm::length(glm::vec3(d.model[3]) - detail.eye),
                                             detail.pixelsPerRadian)
                             : kRoundSegments;
    return assets_->mesh(name, &d.renderer->gameObject(), segments);
  };
  if (shadowLight >= 0) {
    const LightItem& l = lights[shadowLight];
    glm::vec3 up = std::abs(l.direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(l.position, l.position + l.direction, up);
    glm::mat4 lightProj = glm::perspective(
        glm::radians(std::clamp(l.light->spotAngle + 10.0f, 5.0f, 170.0f)), 1.0f, 0.05f,
        std::max(l.light->range, 0.1f));
    glm::mat4 lightViewProj = lightProj * lightView;
    m.shadow.ensure(q.shadowSize);
    glBindFramebuffer(GL_FRAMEBUFFER, m.shadow.framebuffer());
    glViewport(0, 0, q.shadowSize, q.shadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Closed things cast their shadow with the faces turned away from the light: half the
    // triangles to set up, and the lit faces never shadow themselves. The light's view is
    // not mirrored, so its front faces wind counter-clockwise.
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(m.depthProgram);
    glUniformMatrix4fv(m.depthViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    Frustum beam(lightViewProj);
    const ViewDetail beamDetail{l.position, q.shadowSize * 0.5f * lightProj[1][1]};
    glUniformMatrix4fv(m.depthModel, 1, GL_FALSE, glm::value_ptr(glm::mat4(1)));
    for (const StaticBatches::Batch& b : m.batches.casters()) {
      if (b.closed) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
      countDraw(m.batches.draw(b, beam, beamDetail));
    }
    for (const DrawItem* item : alone) {
      const DrawItem& d = *item;
      if (d.renderer->material.colors.count("_TintColor") || d.renderer->material.color.a < 1) continue;
      // The torch's own housing sits at the light: it must not shadow the whole beam.
      if (glm::length(glm::vec3(d.model[3]) - l.position) < kHousingReach) continue;
      const GpuMesh& mesh = meshOf(d, beamDetail);
      if (!beam.sees(glm::vec3(d.model[3]), worldRadius(d.model, mesh.radius))) continue;
      if (isClosed(d.renderer->mesh)) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
      glUniformMatrix4fv(m.depthModel, 1, GL_FALSE, glm::value_ptr(d.model));
      glBindVertexArray(mesh.vao);
      glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
      countDraw(mesh.count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    const glm::mat4 bias = glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
    shadowMatrix = bias * lightViewProj;
    stats_.shadows = true;
  }

  // The scene picture.
  glBindFramebuffer(GL_FRAMEBUFFER, m.target.drawFramebuffer());
  glViewport(0, 0, size.x, size.y);
  glEnable(GL_FRAMEBUFFER_SRGB);
  glClearColor(atmosphere_.fogColor.r, atmosphere_.fogColor.g, atmosphere_.fogColor.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (view.camera) {
    glm::mat4 projection = projectionMatrix(*view.camera, float(size.x) / float(size.y));
    glm::mat4 viewProj = projection * viewMatrix(view.cameraWorld);
    const ViewDetail sightDetail{eye, size.y * 0.5f * projection[1][1]};
    const LitProgram& p = m.litFor(int(lights.size()), shadowLight, q.softShadows ? 9 : 1, shadersOk_);
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform3fv(p.ambient, 1, glm::value_ptr(atmosphere_.ambient));
    glUniform3fv(p.cameraPosition, 1, glm::value_ptr(eye));
    glUniform3fv(p.fogColor, 1, glm::value_ptr(atmosphere_.fogColor));
    glUniform1f(p.fogDensity, atmosphere_.fogDensity);
    glUniform1f(p.exposure, atmosphere_.exposure);
    glm::vec4 pos[kMaxLights], dir[kMaxLights], col[kMaxLights];
    float inner[kMaxLights];
    for (size_t i = 0; i < lights.size(); ++i) {
      const Light& l = *lights[i].light;
      float type = l.type == "directional" ? 0.0f : l.type == "spot" ? 2.0f : 1.0f;
      float half = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f);
      pos[i] = glm::vec4(lights[i].position, type);
      dir[i] = glm::vec4(lights[i].direction, std::cos(half));
      inner[i] = std::cos(half * 0.55f);
      col[i] = glm::vec4(linear(l.color) * l.intensity(), std::max(l.range, 0.01f));
    }
    GLsizei n = GLsizei(lights.size());
    if (n) {
      glUniform4fv(p.lightPosition, n, glm::value_ptr(pos[0]));
      glUniform4fv(p.lightDirection, n, glm::value_ptr(dir[0]));
      glUniform4fv(p.lightColor, n, glm::value_ptr(col[0]));
      glUniform1fv(p.lightInner, n, inner);
    }
    glUniform1f(p.shadowTexel, q.shadowSize > 0 ? 1.0f / q.shadowSize : 0.0f);
    glUniform1i(p.texture, 0);
    glUniform1i(p.shadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowLight >= 0 ? m.shadow.texture() : 0);
    glActiveTexture(GL_TEXTURE0);

    // Opaque things near to far, so hidden surfaces cost little; then glows and
    // see-through things far to near.
    struct Job { const DrawItem* item; float distance; bool glow; bool blended; };
    std::vector<Job> jobs;
    jobs.reserve(view.draws.size());
    Frustum sight(viewProj);
    for (const DrawItem* item : alone) {
      const DrawItem& d = *item;
      if (!sight.sees(glm::vec3(d.model[3]), worldRadius(d.model, meshOf(d, sightDetail).radius))) continue;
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
    // What stands still, merged: placed in the world already, tinted per vertex.
    {
      const glm::mat4 identity(1);
      const glm::mat3 identity3(1);
      const glm::vec4 white(1);
      const glm::vec3 none(0), unit(1);
      glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(identity));
      glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(identity3));
      glUniform3fv(p.objectScale, 1, glm::value_ptr(unit));
      glUniform4fv(p.color, 1, glm::value_ptr(white));
      glUniform3fv(p.emission, 1, glm::value_ptr(none));
      glUniform1i(p.boxMapping, 0);
      for (const StaticBatches::Batch& b : m.batches.batches()) {
        if (!sight.sees(b.centre, b.radius)) continue;
        if (b.closed) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        glBindTexture(GL_TEXTURE_2D, b.texture);
        countDraw(m.batches.draw(b, sight, sightDetail));
      }
    }
    // Glows have a program of their own, given this frame's view the first time it is used.
    const GlowProgram& g = m.glow;
    if (g.id) {
      glUseProgram(g.id);
      glUniformMatrix4fv(g.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProj));
      glUniform3fv(g.cameraPosition, 1, glm::value_ptr(eye));
      glUniform1f(g.fogDensity, atmosphere_.fogDensity);
      glUniform1i(g.texture, 0);
      glUseProgram(p.id);
    }
    bool blending = false;
    GLuint program = p.id;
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
        if (job.glow) glBlendFunc(GL_ONE, GL_ONE);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      }
      if (GLuint want = job.glow ? g.id : p.id; want != program) glUseProgram(program = want);
      bool closed = isClosed(meshName);
      if (closed && !job.glow) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
      GLuint texture = !r.material.texture.empty() || !mesh.texture
                           ? assets_->texture(r.material.texture, &r.gameObject())
                           : mesh.texture;
      glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
      if (job.glow) {
        glm::vec4 tint = r.getColor("_TintColor");
        glm::vec4 color(linear(tint), std::clamp(tint.a, 0.0f, 1.0f));
        glUniformMatrix4fv(g.model, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniformMatrix3fv(g.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4fv(g.color, 1, glm::value_ptr(color));
      } else {
        glm::vec4 color = r.material.color * (r.material.texture.empty() ? mesh.baseColor : glm::vec4(1));
        color = glm::vec4(linear(color), color.a);
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform3fv(p.objectScale, 1, glm::value_ptr(d.scale));
        glUniform4fv(p.color, 1, glm::value_ptr(color));
        glUniform3fv(p.emission, 1, glm::value_ptr(linear(r.material.emission)));
        glUniform1i(p.boxMapping, closed || meshName == "plane" ? (meshName == "sphere" || meshName == "capsule" ? 0 : 1) : 0);
      }
      glBindTexture(GL_TEXTURE_2D, texture);
      glBindVertexArray(mesh.vao);
      glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
      countDraw(mesh.count);
    }
    drawParticles(view, scene.clock().time);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_FRAMEBUFFER_SRGB);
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
