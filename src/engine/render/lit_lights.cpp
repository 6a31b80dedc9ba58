// The lights each lit draw is given: only those that can reach what it draws.
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/renderer_impl.h"

namespace nh::render {

// Bit i of the result stands for light i of the frame. A spot light is tested as a whole sphere,
// without regard to its cone, so it may be kept for a box it does not light.
std::uint32_t lightsReaching(const LitFrame& frame, glm::vec3 lo, glm::vec3 hi) {
  std::uint32_t mask = 0;
  for (int i = 0; i < frame.count; ++i) {
    const glm::vec4& at = frame.position[i];
    if (at.w != 0.0f) {
      // Beyond the range by more than the shader's rounding could make up.
      const float range = frame.color[i].w;
      // The box's point nearest the light, which is the light itself when it is inside. A light at
      // the origin with range 5 reaches 5.015; a box starting at x = 6 has squared distance 36
      // against about 25.15 and is left out.
      const glm::vec3 p(at), nearest = glm::clamp(p, lo, hi);
      const float reach = range * 1.001f + 0.01f;
      if (glm::dot(nearest - p, nearest - p) > reach * reach) continue;
    }
    mask |= 1u << i;
  }
  return mask;
}

const LitProgram& Renderer::Impl::useLit(std::uint32_t mask, bool batch, bool& ok) {
  const LitFrame& f = litFrame;
  // Once the cache is full, a set of lights with no program yet is widened to the whole frame's
  // set instead of building another.
  if (mask != f.all() && lit.size() >= kLitPrograms) {
    // A program not built yet for these lights: all the frame's lights add the same.
    int count = 0, shadow = -1;
    for (int i = 0; i < f.count; ++i)
      if (mask & (1u << i)) {
        if (i == f.shadowLight) shadow = count;
        ++count;
      }
    if (!lit.count(litKey(count, shadow, f.taps))) mask = f.all();
  }
  int count = 0, shadow = -1;
  glm::vec4 pos[kMaxLights], dir[kMaxLights], col[kMaxLights];
  float inner[kMaxLights];
  for (int i = 0; i < f.count; ++i) {
    if (!(mask & (1u << i))) continue;
    // Chosen lights are packed together, so the shadow's index is its place among them: mask 1010
    // in binary with shadow light 3 gives count 2 and shadow 1.
    if (i == f.shadowLight) shadow = count;
    pos[count] = f.position[i];
    dir[count] = f.direction[i];
    col[count] = f.color[i];
    inner[count] = f.inner[i];
    ++count;
  }
  LitProgram& p = litFor(count, shadow, f.taps, ok);
  glUseProgram(p.id);
  // Uniforms stay with their program, so the frame's values are sent once, on its first use in
  // each frame.
  if (p.frame != frame) {
    p.frame = frame;
    p.lights = ~0u;
    p.batchState = false;
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(f.viewProj));
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(f.shadowMatrix));
    glUniform3fv(p.ambient, 1, glm::value_ptr(f.ambient));
    glUniform3fv(p.cameraPosition, 1, glm::value_ptr(f.eye));
    glUniform3fv(p.fogColor, 1, glm::value_ptr(f.fogColor));
    glUniform1f(p.fogDensity, f.fogDensity);
    glUniform1f(p.exposure, f.exposure);
    glUniform1f(p.shadowTexel, f.shadowTexel);
    glUniform1i(p.texture, 0);
    glUniform1i(p.shadowMap, 1);
  }
  // Different masks with the same count and shadow place share a program, so the mask tells
  // whether its lights are the right ones.
  if (p.lights != mask && count > 0) {
    glUniform4fv(p.lightPosition, count, glm::value_ptr(pos[0]));
    glUniform4fv(p.lightDirection, count, glm::value_ptr(dir[0]));
    glUniform4fv(p.lightColor, count, glm::value_ptr(col[0]));
    glUniform1fv(p.lightInner, count, inner);
  }
  p.lights = mask;
  // Batched vertices already stand in the world and carry their tint, so the per-object values are
  // made neutral. A lone draw overwrites them, hence the flag.
  if (batch && !p.batchState) {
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
    glUniform4fv(p.textureRect, 1, glm::value_ptr(kWholePicture));
  }
  p.batchState = batch;
  return p;
}

}  // namespace nh::render
