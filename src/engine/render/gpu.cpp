/*
 * Copies meshes and pictures into OpenGL objects and links shader programs, handing back GL names
 * that the caller has to delete. A mesh's picture goes up twice, as a plain texture and as a
 * one-layer array texture. Both take their smaller levels from the same halving step, repeated
 * down to 1x1, so their sizes match what GL expects of a mip chain. Building a program stops at
 * the first stage that fails and returns 0.
 */
#include "engine/render/gpu.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

namespace nh::render {

// GpuMesh has no destructor, so its GL objects live until this is called, and copies of the struct
// share the same names. The final reset makes a second call on the same object do nothing.
void GpuMesh::release() {
  if (ibo) glDeleteBuffers(1, &ibo);
  if (vbo) glDeleteBuffers(1, &vbo);
  if (vao) glDeleteVertexArrays(1, &vao);
  if (texture) glDeleteTextures(1, &texture);
  if (textureLayers) glDeleteTextures(1, &textureLayers);
  *this = GpuMesh{};
}

GpuMesh upload(const MeshData& data) {
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.ibo);
  // The bound vertex array remembers this binding, so it must come after the array is bound and
  // stay in place until the array is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glBindVertexArray(0);
  m.count = GLsizei(data.indices.size());
  // Measured from the origin, not from the mesh's middle, so an off-centre mesh gets a larger
  // sphere.
  for (const Vertex& v : data.vertices) m.radius = std::max(m.radius, glm::length(v.position));
  m.baseColor = data.baseColor;
  if (!data.image.empty()) {
    Image image{data.imageWidth, data.imageHeight, data.image};
    m.texture = uploadTexture(image);
    std::vector<Image> levels = mipLevels(image, true);
    m.textureLayers = uploadTextureLayers({&levels}, image.width, image.height);
  }
  return m;
}

namespace {

// The next smaller mip level (each side halved, rounded down), each texel the average of the
// part of the bigger picture it covers: 2x2 texels, or on an odd side a span of 2.x texels
// with the shared ones weighted, so that no row or column of the picture is left out.
// Colour is averaged in linear light (sRGB pictures), alpha straight. Made here rather than
// with glGenerateMipmap, which costs the software renderer a shader compile on first use.
Image halve(const Image& in, bool srgb) {
  // Built once, on the first call, so the inner loop looks a byte up instead of calling pow. The
  // final step undoes the same 2.2 exponent.
  static const auto toLinear = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = std::pow(i / 255.0f, 2.2f);
    return t;
  }();
  Image out{std::max(1, in.width / 2), std::max(1, in.height / 2), {}};
  out.rgba.resize(size_t(out.width) * out.height * 4);
  // The source texels under output texel `o` along one side and how much of each it covers.
  struct Tap { int at; float weight; };
  auto taps = [](int o, int from, int to) {
    std::vector<Tap> t;
    // From 5 texels to 2, step is 2.5: output 0 spans 0 to 2.5 and takes texels 0, 1 and 2 at
    // weights 0.4, 0.4 and 0.2; output 1 takes 2, 3 and 4 at 0.2, 0.4 and 0.4. Each output's
    // weights add up to 1.
    const float step = float(from) / float(to), begin = o * step, end = begin + step;
    for (int i = int(begin); i < from && float(i) < end; ++i) {
      const float w = std::min(end, float(i + 1)) - std::max(begin, float(i));
      // Drops slivers that float rounding can leave at the edge of a span.
      if (w > 1e-6f) t.push_back({i, w / step});
    }
    return t;
  };
  // Coverage along one side does not depend on the other, so it is worked out once per column and
  // row and multiplied below.
  std::vector<std::vector<Tap>> across(size_t(out.width)), down(size_t(out.height));
  for (int x = 0; x < out.width; ++x) across[size_t(x)] = taps(x, in.width, out.width);
  for (int y = 0; y < out.height; ++y) down[size_t(y)] = taps(y, in.height, out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int c = 0; c < 4; ++c) {
        float avg = 0;
        for (const Tap& ty : down[size_t(y)])
          for (const Tap& tx : across[size_t(x)]) {
            std::uint8_t v = in.rgba[(size_t(ty.at) * in.width + tx.at) * 4 + c];
            avg += ty.weight * tx.weight * ((srgb && c < 3) ? toLinear[v] : v / 255.0f);
          }
        if (srgb && c < 3) avg = std::pow(avg, 1 / 2.2f);
        out.rgba[(size_t(y) * out.width + x) * 4 + c] =
            std::uint8_t(std::clamp(avg, 0.0f, 1.0f) * 255 + 0.5f);
      }
  return out;
}

// Mip-mapped pictures that repeat across a surface: levels 0 to `maxLevel`.
void sampleRepeatedWithMips(GLenum target, int maxLevel) {
  glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, maxLevel);
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

}  // namespace

GLuint uploadTexture(const Image& image, bool srgb) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLenum format = srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
  glTexImage2D(GL_TEXTURE_2D, 0, format, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  int level = 0;
  // Each level is made from the one before, not from the full picture: 5x2 gives 2x1, then 1x1,
  // and `level` ends at 2.
  for (Image mip = image; mip.width > 1 || mip.height > 1;) {
    mip = halve(mip, srgb);
    glTexImage2D(GL_TEXTURE_2D, ++level, format, mip.width, mip.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, mip.rgba.data());
  }
  sampleRepeatedWithMips(GL_TEXTURE_2D, level);
  return t;
}

std::vector<Image> mipLevels(const Image& image, bool srgb) {
  std::vector<Image> levels{image};
  // The first entry is the picture itself, so 256x64 gives 9 levels and a 1x1 picture just one.
  while (levels.back().width > 1 || levels.back().height > 1)
    levels.push_back(halve(levels.back(), srgb));
  return levels;
}

GLuint uploadTextureLayers(const std::vector<const std::vector<Image>*>& layers, int width,
                           int height) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D_ARRAY, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  int level = 0;
  Image plain;
  for (int w = width, h = height;; ++level, w = std::max(1, w / 2), h = std::max(1, h / 2)) {
    // Room for every layer of this level is made first, without contents; the loop then fills one
    // layer at a time. Sizes shrink by the same rule as in halve, so a chain's picture fits its
    // level.
    glTexImage3D(GL_TEXTURE_2D_ARRAY, level, GL_SRGB8_ALPHA8, w, h, GLsizei(layers.size()), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (size_t i = 0; i < layers.size(); ++i) {
      const std::vector<Image>& chain = *layers[i];
      const Image* picture = level < int(chain.size()) ? &chain[size_t(level)] : nullptr;
      // A 1x1 chain has no picture for the other levels, so one of the right size is made at each.
      // Every chain needs at least its first level here.
      if (chain[0].width == 1 && chain[0].height == 1) {
        // A plain colour: the same at every texel of every level.
        plain = {w, h, {}};
        for (int k = 0; k < w * h; ++k)
          plain.rgba.insert(plain.rgba.end(), chain[0].rgba.begin(), chain[0].rgba.begin() + 4);
        picture = &plain;
      }
      if (picture && picture->width == w && picture->height == h)
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, 0, GLint(i), w, h, 1, GL_RGBA,
                        GL_UNSIGNED_BYTE, picture->rgba.data());
    }
    // Leaves before the increment, so `level` is the index of the last level made.
    if (w <= 1 && h <= 1) break;
  }
  sampleRepeatedWithMips(GL_TEXTURE_2D_ARRAY, level);
  return t;
}

namespace {

// A driver's log without the blank lines and spaces it ends with.
std::string trimmedLog(const char* log) {
  std::string text(log);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

GLuint compile(GLenum stage, const std::string& name, const std::string& source,
               std::string& error) {
  GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // Zeroed, so an empty log still reads as an empty string; a longer one is cut to fit.
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = fmt::format("shader '{}' does not compile: {}", name, trimmedLog(log));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint buildProgram(const std::string& vertName, const std::string& vert,
                    const std::string& fragName, const std::string& frag, std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertName, vert, error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragName, frag, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked for deletion here and goes when the program does, so both
  // paths below need to deal with the program alone.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error =
        fmt::format("shaders '{}' and '{}' do not link: {}", vertName, fragName, trimmedLog(log));
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace nh::render
