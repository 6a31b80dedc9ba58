// Building the merged meshes: one batch per picture size and sidedness, and position-only
// copies of the same for the torch's shadow map. Each batch is built, uploaded and let go of
// before the next, so what the CPU holds at once is one batch and the shadow copies, not
// every batch twice over.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include <glm/geometric.hpp>

#include "engine/render/static_batch.h"

namespace nh::render {
namespace {

struct BatchVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  glm::vec4 tint;
  glm::vec3 glow;
  float layer;  // of the batch's array texture
};

glm::vec3 linear3(const glm::vec4& c) {
  return glm::pow(glm::max(glm::vec3(c), glm::vec3(0)), glm::vec3(2.2f));
}

// Boxes whose two larger sides are at least this long (metres) hide what is behind them.
constexpr float kOccluderSide = 1.0f;

using Size = std::pair<int, int>;
using GroupKey = std::pair<Size, bool>;  // picture size, closed

// A batch on the GPU; `attributes` lays out its vertex buffer while its VAO is bound.
template <class Attributes>
void upload(StaticBatches::Batch& b, const void* vertices, std::size_t bytes,
            const std::vector<std::uint32_t>& indices, const Attributes& attributes) {
  glGenVertexArrays(1, &b.vao);
  glBindVertexArray(b.vao);
  glGenBuffers(1, &b.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), vertices, GL_STATIC_DRAW);
  glGenBuffers(1, &b.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  attributes();
  glBindVertexArray(0);
}

void attrib(GLuint at, GLint n, GLsizei stride, size_t offset) {
  glEnableVertexAttribArray(at);
  glVertexAttribPointer(at, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

}  // namespace

void StaticBatches::rebuild(const std::vector<const DrawItem*>& members, Assets& assets) {
  release();
  occluders_.clear();
  ++generation_;
  // Flat-sided things first, so those in view follow one another and draw as one range.
  std::vector<const DrawItem*> ordered(members);
  std::stable_partition(ordered.begin(), ordered.end(),
                        [](const DrawItem* d) { return !isRound(d->renderer->mesh); });
  // One batch for each picture size, its pictures the layers of one texture. Plain colours
  // (1x1) go with the size most things wear.
  auto sizeOf = [&](const DrawItem* d) {
    const Image& image = assets.image(d->renderer->material.texture, &d->renderer->gameObject());
    return Size{image.width, image.height};
  };
  std::map<GroupKey, int> wearers;
  for (const DrawItem* d : ordered)
    if (Size size = sizeOf(d); size != Size{1, 1}) ++wearers[{size, isClosed(d->renderer->mesh)}];
  auto plainSize = [&](bool closed) {
    Size best{1, 1};
    int most = 0;
    for (const auto& [key, n] : wearers)
      if (key.second == closed && n > most) best = key.first, most = n;
    return best;
  };
  // Each member's group, and the big boxes numbered as occluders in scene order.
  struct Member {
    const DrawItem* item;
    int occluder;
  };
  std::map<GroupKey, std::vector<Member>> groups;
  for (const DrawItem* d : ordered) {
    const MeshRenderer& r = *d->renderer;
    const bool closed = isClosed(r.mesh);
    Size size = sizeOf(d);
    if (size == Size{1, 1}) size = plainSize(closed);
    int occluder = -1;
    glm::vec3 sides = glm::abs(d->scale);
    std::sort(&sides[0], &sides[0] + 3);
    if (r.mesh == "box" && sides[1] >= kOccluderSide) {
      occluder = int(occluders_.size());
      occluders_.push_back({glm::inverse(d->model), d->model, glm::vec3(0), 0});
    }
    groups[{size, closed}].push_back({d, occluder});
  }
  // The primitives each level is made of, made once for the whole rebuild.
  std::map<std::pair<std::string, int>, MeshData> shapes;
  auto shape = [&](const std::string& mesh, int segments) -> const MeshData& {
    auto [it, fresh] = shapes.try_emplace({mesh, segments});
    if (fresh) it->second = primitiveMesh(mesh, segments);
    return it->second;
  };
  // For the torch's shadow map only positions count and no texture: everything closed in one
  // mesh and everything open in another, so the shadow pass is two draws.
  struct Casters {
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
    glm::vec3 lo{1e9f}, hi{-1e9f};
    std::vector<Part> parts;
  };
  // Every group's exact size first, so nothing is allocated twice over.
  std::map<GroupKey, std::pair<std::size_t, std::size_t>> sizes;  // vertices, indices
  std::map<bool, Casters> casters;
  for (const auto& [key, list] : groups) {
    auto& [vertexCount, indexCount] = sizes[key];
    for (const Member& m : list) {
      const MeshRenderer& r = *m.item->renderer;
      const bool round = roundRadius(r.mesh, m.item->scale) > 0;
      for (int level = 0; level < (round ? int(std::size(kRoundLevels)) : 1); ++level) {
        const MeshData& mesh = shape(r.mesh, round ? kRoundLevels[level] : kRoundSegments);
        vertexCount += mesh.vertices.size();
        indexCount += mesh.indices.size();
      }
    }
    Casters& c = casters[key.second];
    c.positions.reserve(c.positions.capacity() + vertexCount);
    c.indices.reserve(c.indices.capacity() + indexCount);
  }
  std::vector<BatchVertex> vertices;
  std::vector<std::uint32_t> indices;
  for (const auto& [key, list] : groups) {
    vertices.clear();
    indices.clear();
    vertices.reserve(sizes[key].first);
    indices.reserve(sizes[key].second);
    glm::vec3 groupLo{1e9f}, groupHi{-1e9f};
    std::vector<Part> parts;
    std::vector<std::string> layers;  // texture names, by layer
    for (const Member& m : list) {
      const DrawItem* d = m.item;
      const MeshRenderer& r = *d->renderer;
      auto layer = std::find(layers.begin(), layers.end(), r.material.texture);
      if (layer == layers.end()) layer = layers.insert(layers.end(), r.material.texture);
      const float layerIndex = float(layer - layers.begin());
      glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d->model)));
      glm::vec4 tint(linear3(r.material.color), 1);
      glm::vec3 glow = linear3(r.material.emission);
      const TextureLayout layout = textureLayout(r.mesh, r.stretchesTexture());
      Part part;
      part.roundRadius = roundRadius(r.mesh, d->scale);
      // A round thing is kept at every level of detail; each pass draws the one it needs.
      const int levels = part.roundRadius > 0 ? int(std::size(kRoundLevels)) : 1;
      glm::vec3 lo{1e9f}, hi{-1e9f};
      for (int level = 0; level < levels; ++level) {
        const MeshData& mesh =
            shape(r.mesh, part.roundRadius > 0 ? kRoundLevels[level] : kRoundSegments);
        auto base = std::uint32_t(vertices.size());
        for (const Vertex& v : mesh.vertices) {
          BatchVertex b;
          b.position = glm::vec3(d->model * glm::vec4(v.position, 1));
          b.normal = glm::normalize(normalMatrix * v.normal);
          // The same layout the shader gives a lone mesh.
          b.uv = laidUv(layout, v.position, v.normal, d->scale, v.uv, r.textureRect);
          b.tint = tint;
          b.glow = glow;
          b.layer = layerIndex;
          vertices.push_back(b);
          lo = glm::min(lo, b.position);
          hi = glm::max(hi, b.position);
        }
        part.levels[level] = {GLsizei(indices.size()), GLsizei(mesh.indices.size())};
        for (std::uint32_t i : mesh.indices) indices.push_back(base + i);
      }
      groupLo = glm::min(groupLo, lo);
      groupHi = glm::max(groupHi, hi);
      part.centre = (lo + hi) * 0.5f;
      part.radius = glm::length(hi - lo) * 0.5f;
      part.lo = lo;
      part.hi = hi;
      part.occluder = m.occluder;
      if (m.occluder >= 0) {
        occluders_[size_t(m.occluder)].centre = part.centre;
        occluders_[size_t(m.occluder)].radius = part.radius;
      }
      parts.push_back(part);
    }
    // Its positions join the shadow copy of its sidedness.
    Casters& c = casters[key.second];
    auto base = std::uint32_t(c.positions.size());
    auto first = GLsizei(c.indices.size());
    for (const BatchVertex& v : vertices) c.positions.push_back(v.position);
    for (std::uint32_t i : indices) c.indices.push_back(base + i);
    for (Part p : parts) {
      for (Range& r : p.levels) r.first += first;
      c.parts.push_back(p);
    }
    c.lo = glm::min(c.lo, groupLo);
    c.hi = glm::max(c.hi, groupHi);

    Batch b;
    std::vector<const std::vector<Image>*> pictures;
    for (const std::string& name : layers) pictures.push_back(&assets.mipLevels(name, nullptr));
    b.texture = uploadTextureLayers(pictures, key.first.first, key.first.second);
    b.closed = key.second;
    b.centre = (groupLo + groupHi) * 0.5f;
    b.radius = glm::length(groupHi - groupLo) * 0.5f;
    b.parts = std::move(parts);
    upload(b, vertices.data(), vertices.size() * sizeof(BatchVertex), indices, [&] {
      constexpr GLsizei stride = sizeof(BatchVertex);
      attrib(0, 3, stride, offsetof(BatchVertex, position));
      attrib(1, 3, stride, offsetof(BatchVertex, normal));
      attrib(2, 2, stride, offsetof(BatchVertex, uv));
      attrib(3, 4, stride, offsetof(BatchVertex, tint));
      attrib(4, 3, stride, offsetof(BatchVertex, glow));
      attrib(5, 1, stride, offsetof(BatchVertex, layer));
    });
    batches_.push_back(std::move(b));
  }
  vertices = {};
  indices = {};
  for (auto& [closed, c] : casters) {
    Batch b;
    b.closed = closed;
    b.centre = (c.lo + c.hi) * 0.5f;
    b.radius = glm::length(c.hi - c.lo) * 0.5f;
    b.parts = std::move(c.parts);
    upload(b, c.positions.data(), c.positions.size() * sizeof(glm::vec3), c.indices,
           [&] { attrib(0, 3, sizeof(glm::vec3), 0); });
    casters_.push_back(std::move(b));
    c.positions = {};
    c.indices = {};
  }
}

}  // namespace nh::render
