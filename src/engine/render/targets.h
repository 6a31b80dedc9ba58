#pragma once
// Off-screen targets: the scene picture at the preset's scale and sample count, and the
// torch's shadow map.
#include <glm/vec2.hpp>

#include "engine/render/gl.h"

namespace nh::render {

class SceneTarget {
 public:
  ~SceneTarget() { release(); }
  // Makes the target match; cheap when it already does.
  void ensure(glm::ivec2 size, int samples);
  GLuint drawFramebuffer() const { return samples_ > 1 ? msaaFbo_ : fbo_; }
  // Resolves the samples into the texture that the post pass reads.
  void resolve();
  GLuint texture() const { return texture_; }
  glm::ivec2 size() const { return size_; }

 private:
  void release();
  glm::ivec2 size_{0};
  int samples_ = 0;
  GLuint fbo_ = 0, texture_ = 0, depth_ = 0;
  GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
};

class ShadowMap {
 public:
  ~ShadowMap() { release(); }
  void ensure(int size);
  GLuint framebuffer() const { return fbo_; }
  GLuint texture() const { return texture_; }
  int size() const { return size_; }

 private:
  void release();
  int size_ = 0;
  GLuint fbo_ = 0, texture_ = 0;
};

}  // namespace nh::render
