#include "engine/render/static_batch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>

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

bool boxMapped(const std::string& m) {
  return m == "box" || m == "plane" || m == "cylinder";
}

bool mergeable(const MeshRenderer& r) {
  return isPrimitive(r.mesh) && r.material.colors.count("_TintColor") == 0 &&
         r.material.color.a >= 0.999f;
}

// Boxes whose two larger sides are at least this long (metres) hide what is behind them.
constexpr float kOccluderSide = 1.0f;

}  // namespace

void StaticBatches::release() {
  for (std::vector<Batch>* list : {&batches_, &casters_}) {
    for (Batch& b : *list) {
      if (b.texture) glDeleteTextures(1, &b.texture);
      glDeleteBuffers(1, &b.vbo);
      glDeleteBuffers(1, &b.ibo);
      glDeleteVertexArrays(1, &b.vao);
    }
    list->clear();
  }
}

std::vector<const DrawItem*> StaticBatches::update(const std::vector<DrawItem>& draws,
                                                   Assets& assets) {
  ++frame_;
  std::vector<const DrawItem*> alone, members;
  for (const DrawItem& d : draws) {
    const MeshRenderer& r = *d.renderer;
    auto [it, fresh] = tracks_.try_emplace(&r);
    Track& t = it->second;
    bool same = !fresh && t.seen == frame_ - 1 && t.model == d.model &&
                t.color == r.material.color && t.emission == r.material.emission &&
                t.texture == r.material.texture && t.mesh == r.mesh;
    if (same) {
      ++t.still;
    } else {
      t = Track{d.model, r.material.color, r.material.emission, r.material.texture, r.mesh};
    }
    t.seen = frame_;
    bool join = mergeable(r) && t.still >= stillFrames_;
    (join ? members : alone).push_back(&d);
  }
  // Renderers gone from the view start again from nothing when they come back.
  if (tracks_.size() > draws.size())
    std::erase_if(tracks_, [&](const auto& entry) { return entry.second.seen != frame_; });
  std::vector<const MeshRenderer*> set;
  for (const DrawItem* d : members) set.push_back(d->renderer);
  std::sort(set.begin(), set.end());
  if (set != members_) {
    rebuild(members, assets);
    members_ = std::move(set);
  }
  return alone;
}

void StaticBatches::rebuild(const std::vector<const DrawItem*>& members, Assets& assets) {
  release();
  occluders_.clear();
  ++generation_;
  struct Group {
    std::vector<BatchVertex> vertices;
    std::vector<std::uint32_t> indices;
    glm::vec3 lo{1e9f}, hi{-1e9f};
    std::vector<Part> parts;
    std::vector<std::string> layers;  // texture names, by layer
  };
  // Flat-sided things first, so those in view follow one another and draw as one range.
  std::vector<const DrawItem*> ordered(members);
  std::stable_partition(ordered.begin(), ordered.end(),
                        [](const DrawItem* d) { return !isRound(d->renderer->mesh); });
  // One batch for each picture size, its pictures the layers of one texture. Plain colours
  // (1x1) go with the size most things wear.
  using Size = std::pair<int, int>;
  auto sizeOf = [&](const DrawItem* d) {
    const Image& image = assets.image(d->renderer->material.texture, &d->renderer->gameObject());
    return Size{image.width, image.height};
  };
  std::map<std::pair<Size, bool>, int> wearers;
  for (const DrawItem* d : ordered)
    if (Size size = sizeOf(d); size != Size{1, 1}) ++wearers[{size, isClosed(d->renderer->mesh)}];
  auto plainSize = [&](bool closed) {
    Size best{1, 1};
    int most = 0;
    for (const auto& [key, n] : wearers)
      if (key.second == closed && n > most) best = key.first, most = n;
    return best;
  };
  std::map<std::pair<Size, bool>, Group> groups;
  for (const DrawItem* d : ordered) {
    const MeshRenderer& r = *d->renderer;
    const bool closed = isClosed(r.mesh);
    Size size = sizeOf(d);
    if (size == Size{1, 1}) size = plainSize(closed);
    Group& g = groups[{size, closed}];
    auto layer = std::find(g.layers.begin(), g.layers.end(), r.material.texture);
    if (layer == g.layers.end()) layer = g.layers.insert(g.layers.end(), r.material.texture);
    const float layerIndex = float(layer - g.layers.begin());
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d->model)));
    glm::vec4 tint(linear3(r.material.color), 1);
    glm::vec3 glow = linear3(r.material.emission);
    Part part;
    part.roundRadius = roundRadius(r.mesh, d->scale);
    // A round thing is kept at every level of detail; each pass draws the one it needs.
    const int levels = part.roundRadius > 0 ? int(std::size(kRoundLevels)) : 1;
    glm::vec3 lo{1e9f}, hi{-1e9f};
    for (int level = 0; level < levels; ++level) {
      MeshData mesh =
          primitiveMesh(r.mesh, part.roundRadius > 0 ? kRoundLevels[level] : kRoundSegments);
      auto base = std::uint32_t(g.vertices.size());
      for (const Vertex& v : mesh.vertices) {
        BatchVertex b;
        b.position = glm::vec3(d->model * glm::vec4(v.position, 1));
        b.normal = glm::normalize(normalMatrix * v.normal);
        b.uv = v.uv;
        if (boxMapped(r.mesh)) {
          // The same dominant-axis layout the shader gives a lone box: metres of the object.
          glm::vec3 p = v.position * d->scale, n = glm::abs(v.normal);
          if (n.y >= n.x && n.y >= n.z)
            b.uv = {p.x, p.z};
          else if (n.x >= n.z)
            b.uv = {p.z, p.y};
          else
            b.uv = {p.x, p.y};
        }
        b.tint = tint;
        b.glow = glow;
        b.layer = layerIndex;
        g.vertices.push_back(b);
        lo = glm::min(lo, b.position);
        hi = glm::max(hi, b.position);
      }
      part.levels[level] = {GLsizei(g.indices.size()), GLsizei(mesh.indices.size())};
      for (std::uint32_t i : mesh.indices) g.indices.push_back(base + i);
    }
    g.lo = glm::min(g.lo, lo);
    g.hi = glm::max(g.hi, hi);
    part.centre = (lo + hi) * 0.5f;
    part.radius = glm::length(hi - lo) * 0.5f;
    part.lo = lo;
    part.hi = hi;
    glm::vec3 sides = glm::abs(d->scale);
    std::sort(&sides[0], &sides[0] + 3);
    if (r.mesh == "box" && sides[1] >= kOccluderSide) {
      part.occluder = int(occluders_.size());
      occluders_.push_back({glm::inverse(d->model), d->model, part.centre, part.radius});
    }
    g.parts.push_back(part);
  }
  // For the torch's shadow map only positions count and no texture: everything closed in one
  // mesh and everything open in another, so the shadow pass is two draws.
  struct Casters {
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
    glm::vec3 lo{1e9f}, hi{-1e9f};
    std::vector<Part> parts;
  };
  std::map<bool, Casters> casters;
  for (const auto& [key, g] : groups) {
    Casters& c = casters[key.second];
    auto base = std::uint32_t(c.positions.size());
    auto first = GLsizei(c.indices.size());
    for (const BatchVertex& v : g.vertices) c.positions.push_back(v.position);
    for (std::uint32_t i : g.indices) c.indices.push_back(base + i);
    for (Part p : g.parts) {
      for (Range& r : p.levels) r.first += first;
      c.parts.push_back(p);
    }
    c.lo = glm::min(c.lo, g.lo);
    c.hi = glm::max(c.hi, g.hi);
  }
  // A batch on the GPU; `attributes` lays out its vertex buffer while its VAO is bound.
  auto upload = [](Batch& b, const void* vertices, std::size_t bytes,
                   const std::vector<std::uint32_t>& indices, const auto& attributes) {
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
  };
  auto attrib = [](GLuint at, GLint n, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(at);
    glVertexAttribPointer(at, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
  };
  for (auto& [key, g] : groups) {
    Batch b;
    std::vector<const std::vector<Image>*> layers;
    for (const std::string& name : g.layers) layers.push_back(&assets.mipLevels(name, nullptr));
    b.texture = uploadTextureLayers(layers, key.first.first, key.first.second);
    b.closed = key.second;
    b.centre = (g.lo + g.hi) * 0.5f;
    b.radius = glm::length(g.hi - g.lo) * 0.5f;
    b.parts = std::move(g.parts);
    upload(b, g.vertices.data(), g.vertices.size() * sizeof(BatchVertex), g.indices, [&] {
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
  for (auto& [closed, c] : casters) {
    Batch b;
    b.closed = closed;
    b.centre = (c.lo + c.hi) * 0.5f;
    b.radius = glm::length(c.hi - c.lo) * 0.5f;
    b.parts = std::move(c.parts);
    upload(b, c.positions.data(), c.positions.size() * sizeof(glm::vec3), c.indices,
           [&] { attrib(0, 3, sizeof(glm::vec3), 0); });
    casters_.push_back(std::move(b));
  }
}

GLsizei StaticBatches::draw(const Batch& batch, const Frustum& view, const ViewDetail& detail,
                            Runs* runs) {
  if (!view.sees(batch.centre, batch.radius)) return 0;
  // Only the parts in view, round ones as finely as their size on screen asks: the software
  // renderer shades every vertex it is given, seen or not.
  visible_.clear();
  GLsizei total = 0;
  for (const Part& p : batch.parts) {
    if (!view.sees(p.centre, p.radius)) continue;
    if (hidden(p.lo, p.hi, p.occluder, detail.eye)) continue;
    int level = 0;
    if (p.roundRadius > 0) {
      int segments =
          roundSegments(p.roundRadius, glm::length(p.centre - detail.eye), detail.pixelsPerRadian);
      while (kRoundLevels[level] < segments) ++level;
    }
    visible_.push_back({p.levels[level], runs ? runs->key(p) : 0u});
    total += p.levels[level].count;
  }
  if (visible_.empty()) return 0;
  glBindVertexArray(batch.vao);
  auto flush = [&](std::uint32_t key) {
    if (runs) {
      runs->begin(key);
      ++runs->calls;
    }
#ifdef NH_GLES
    for (size_t i = 0; i < counts_.size(); ++i)  // ES 3.0 has no multi-draw
      glDrawElements(GL_TRIANGLES, counts_[i], GL_UNSIGNED_INT, starts_[i]);
#else
    glMultiDrawElements(GL_TRIANGLES, counts_.data(), GL_UNSIGNED_INT, starts_.data(),
                        GLsizei(counts_.size()));
#endif
  };
  counts_.clear();
  starts_.clear();
  GLsizei end = -1;
  std::uint32_t key = visible_.front().key;
  for (const Visible& v : visible_) {
    if ((v.key & ~key) != 0) {
      if ((key & ~v.key) == 0) {
        key = v.key;  // holds the whole run's: the run takes its key
      } else {
        flush(key);
        counts_.clear();
        starts_.clear();
        end = -1;
        key = v.key;
      }
    }
    const Range& r = v.range;
    if (r.first == end) {
      counts_.back() += r.count;  // follows the previous range: one range
    } else {
      counts_.push_back(r.count);
      starts_.push_back(
          reinterpret_cast<const void*>(std::uintptr_t(r.first) * sizeof(std::uint32_t)));
    }
    end = r.first + r.count;
  }
  flush(key);
  return total;
}

bool StaticBatches::hidden(glm::vec3 lo, glm::vec3 hi, int self, glm::vec3 eye) const {
  // The part is hidden when the sight line to each of its corners passes through the same
  // box: what lies behind a convex box, seen from a point, is convex. A corner must lie a
  // millimetre beyond where its line enters the box, so nothing flush with a face is lost,
  // and a box the eye comes within 20 cm of hides nothing (the near plane may cut into it).
  constexpr float kBeyond = 0.001f, kClear = 0.2f;
  // No sight line to the part reaches farther than this.
  const float reach = glm::length((lo + hi) * 0.5f - eye) + glm::length(hi - lo) * 0.5f;
  for (int i = 0; i < int(occluders_.size()); ++i) {
    if (i == self) continue;
    const Occluder& o = occluders_[size_t(i)];
    if (glm::length(o.centre - eye) - o.radius > reach) continue;  // wholly beyond the part
    const glm::vec3 from = glm::vec3(o.worldToBox * glm::vec4(eye, 1));
    if (glm::length(eye - o.centre) < o.radius + kClear) {
      const glm::vec3 nearest =
          glm::vec3(o.boxToWorld * glm::vec4(glm::clamp(from, -0.5f, 0.5f), 1));
      if (glm::length(nearest - eye) < kClear) continue;
    }
    bool all = true;
    for (int c = 0; c < 8 && all; ++c) {
      const glm::vec3 corner{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
      const float length = glm::length(corner - eye);
      // The segment from the eye to the corner against the unit box, slab by slab.
      const glm::vec3 d = glm::vec3(o.worldToBox * glm::vec4(corner, 1)) - from;
      float enter = 0, leave = 1;
      for (int k = 0; k < 3; ++k) {
        if (std::abs(d[k]) < 1e-9f) {
          if (from[k] < -0.5f || from[k] > 0.5f) enter = 2;
          continue;
        }
        const float t1 = (-0.5f - from[k]) / d[k], t2 = (0.5f - from[k]) / d[k];
        enter = std::max(enter, std::min(t1, t2));
        leave = std::min(leave, std::max(t1, t2));
      }
      all = enter <= leave && length > kBeyond && enter <= 1 - kBeyond / length;
    }
    if (all) return true;
  }
  return false;
}

}  // namespace nh::render
