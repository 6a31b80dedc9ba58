#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/culling.h"
#include "engine/render/quality.h"
#include "engine/render/renderer_impl.h"

namespace nh::render {

const GpuMesh& Renderer::meshOf(const DrawItem& d, const ViewDetail& detail) {
  const std::string& name = d.renderer->mesh;
  float round = roundRadius(name, d.scale);
  int segments = round > 0 ? roundSegments(round, glm::length(glm::vec3(d.model[3]) - detail.eye),
                                           detail.pixelsPerRadian)
                           : kRoundSegments;
  return assets_->mesh(name, &d.renderer->gameObject(), segments);
}

// The torch's shadow map: the depth of what its cone holds, seen from the light. Returns the
// matrix from the world into the map's texture coordinates. While the light and everything
// its cone holds stand still, last frame's map is still true and is kept.
glm::mat4 Renderer::drawShadowMap(const LightItem& l, const QualityPreset& q,
                                  const std::vector<const DrawItem*>& alone) {
  auto& m = *impl_;
  glm::vec3 up = std::abs(l.direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 lightView = glm::lookAt(l.position, l.position + l.direction, up);
  glm::mat4 lightProj =
      glm::perspective(glm::radians(std::clamp(l.light->spotAngle + 10.0f, 5.0f, 170.0f)), 1.0f,
                       0.05f, std::max(l.light->range, 0.1f));
  glm::mat4 lightViewProj = lightProj * lightView;
  const glm::mat4 bias =
      glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
  Frustum beam(lightViewProj);
  const ViewDetail beamDetail{l.position, q.shadowSize * 0.5f * lightProj[1][1]};

  // What the map is drawn from this frame: the beam, the merged meshes as they are, and the
  // lone casters in the beam with where they stand.
  // (Filled into a scratch that keeps its room, so a frame allocates nothing here.)
  ShadowSource& source = m.nextShadowSource;
  source.casters.clear();
  source.lightViewProj = lightViewProj;
  source.size = q.shadowSize;
  source.batches = m.batches.generation();
  for (const DrawItem* item : alone) {
    const DrawItem& d = *item;
    if (d.renderer->material.colors.count("_TintColor") || d.renderer->material.color.a < 1)
      continue;
    // The torch's own housing sits at the light: it must not shadow the whole beam.
    if (glm::length(glm::vec3(d.model[3]) - l.position) < kHousingReach) continue;
    const GpuMesh& mesh = meshOf(d, beamDetail);
    if (!beam.sees(glm::vec3(d.model[3]), worldRadius(d.model, mesh.radius))) continue;
    source.casters.push_back({&mesh, d.model, isClosed(d.renderer->mesh)});
  }
  GLuint before = m.shadow.texture();
  m.shadow.ensure(q.shadowSize);
  if (m.shadow.texture() == before && m.shadowSource && *m.shadowSource == source) {
    stats_.shadowKept = true;
    return bias * lightViewProj;
  }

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
  glUniformMatrix4fv(m.depthModel, 1, GL_FALSE, glm::value_ptr(glm::mat4(1)));
  for (const StaticBatches::Batch& b : m.batches.casters()) {
    if (b.closed)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    countDraw(m.batches.draw(b, beam, beamDetail));
  }
  for (const ShadowSource::Caster& c : source.casters) {
    if (c.closed)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    glUniformMatrix4fv(m.depthModel, 1, GL_FALSE, glm::value_ptr(c.model));
    glBindVertexArray(c.mesh->vao);
    glDrawElements(GL_TRIANGLES, c.mesh->count, GL_UNSIGNED_INT, nullptr);
    countDraw(c.mesh->count);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
  if (!m.shadowSource) m.shadowSource.emplace();
  std::swap(*m.shadowSource, source);
  return bias * lightViewProj;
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
      glm::mat4 model =
          glm::scale(glm::translate(glm::mat4(1), at), glm::vec3(std::max(ps.size, 0.001f)));
      glm::vec4 color(linear(ps.color) * 2.0f, std::clamp(ps.color.a * fade, 0.0f, 1.0f));
      glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
      glUniform4fv(p.color, 1, glm::value_ptr(color));
      glDrawElements(GL_TRIANGLES, mote.count, GL_UNSIGNED_INT, nullptr);
      countDraw(mote.count);
    }
  }
}

}  // namespace nh::render
