#pragma once
// Small owners of GL objects. Needs a current GL context.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/gl.h"
#include "engine/render/mesh_data.h"
#include "engine/render/textures.h"

namespace nh::render {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  GLuint texture = 0;        // the model's own base colour image, 0 for none
  GLuint textureLayers = 0;  // the same as a one-layer array texture, for the lit shader
  glm::vec4 baseColor{1};
  float radius = 0;  // of a sphere about the mesh's origin that holds it
  void release();
};

GpuMesh upload(const MeshData& data);
// A texture with mipmaps that repeats; `srgb` decodes its colours to linear when sampled
// (scene materials), otherwise they are read as stored (the interface).
GLuint uploadTexture(const Image& image, bool srgb = true);
// A picture and its smaller mip levels down to 1x1, averaged in linear light when `srgb`.
std::vector<Image> mipLevels(const Image& image, bool srgb);
// Several sRGB pictures of one size (each given with its mipLevels) as the layers of one array
// texture, so that things wearing different ones can be drawn together. A 1x1 picture (a
// plain colour) fills a whole layer.
GLuint uploadTextureLayers(const std::vector<const std::vector<Image>*>& layers, int width,
                           int height);

// Compiles and links; on failure returns 0 with `error` naming the stage's file and the log.
GLuint buildProgram(const std::string& vertName, const std::string& vert,
                    const std::string& fragName, const std::string& frag, std::string& error);

}  // namespace nh::render
