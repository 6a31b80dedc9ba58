#include "engine/render/static_batch.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace nh::render {
namespace {

struct BatchVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  glm::vec4 tint;
  glm::vec3 glow;
};

glm::vec3 linear3(const glm::vec4& c) { return glm::pow(glm::max(glm::vec3(c), glm::vec3(0)), glm::vec3(2.2f)); }

bool closedMesh(const std::string& m) { return m == "box" || m == "sphere" || m == "cylinder" || m == "capsule"; }
bool boxMapped(const std::string& m) { return m == "box" || m == "plane" || m == "cylinder"; }

bool mergeable(const MeshRenderer& r) {
  return isPrimitive(r.mesh) && r.material.colors.count("_TintColor") == 0 &&
         r.material.color.a >= 0.999f;
}

}  // namespace

void StaticBatches::release() {
  for (Batch& b : batches_) {
    glDeleteBuffers(1, &b.vbo);
    glDeleteBuffers(1, &b.ibo);
    glDeleteVertexArrays(1, &b.vao);
  }
  batches_.clear();
}

std::vector<const DrawItem*> StaticBatches::update(const std::vector<DrawItem>& draws, Assets& assets) {
  std::map<const MeshRenderer*, Track> next;
  std::vector<const DrawItem*> alone, members;
  for (const DrawItem& d : draws) {
    const MeshRenderer& r = *d.renderer;
    Track t{d.model, r.material.color, r.material.emission, r.material.texture, r.mesh, 0};
    if (auto it = tracks_.find(&r); it != tracks_.end()) {
      const Track& old = it->second;
      bool same = old.model == t.model && old.color == t.color && old.emission == t.emission &&
                  old.texture == t.texture && old.mesh == t.mesh;
      t.still = same ? old.still + 1 : 0;
    }
    bool join = mergeable(r) && t.still >= stillFrames_;
    (join ? members : alone).push_back(&d);
    next.emplace(&r, std::move(t));
  }
  tracks_ = std::move(next);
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
  struct Group {
    std::vector<BatchVertex> vertices;
    std::vector<std::uint32_t> indices;
    glm::vec3 lo{1e9f}, hi{-1e9f};
  };
  std::map<std::pair<GLuint, bool>, Group> groups;
  for (const DrawItem* d : members) {
    const MeshRenderer& r = *d->renderer;
    GLuint texture = assets.texture(r.material.texture, &r.gameObject());
    Group& g = groups[{texture, closedMesh(r.mesh)}];
    MeshData mesh = primitiveMesh(r.mesh);
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d->model)));
    glm::vec4 tint(linear3(r.material.color), 1);
    glm::vec3 glow = linear3(r.material.emission);
    auto base = std::uint32_t(g.vertices.size());
    for (const Vertex& v : mesh.vertices) {
      BatchVertex b;
      b.position = glm::vec3(d->model * glm::vec4(v.position, 1));
      b.normal = glm::normalize(normalMatrix * v.normal);
      b.uv = v.uv;
      if (boxMapped(r.mesh)) {
        // The same dominant-axis layout the shader gives a lone box: metres of the object.
        glm::vec3 p = v.position * d->scale, n = glm::abs(v.normal);
        if (n.y >= n.x && n.y >= n.z) b.uv = {p.x, p.z};
        else if (n.x >= n.z) b.uv = {p.z, p.y};
        else b.uv = {p.x, p.y};
      }
      b.tint = tint;
      b.glow = glow;
      g.vertices.push_back(b);
      g.lo = glm::min(g.lo, b.position);
      g.hi = glm::max(g.hi, b.position);
    }
    for (std::uint32_t i : mesh.indices) g.indices.push_back(base + i);
  }
  for (auto& [key, g] : groups) {
    Batch b;
    b.texture = key.first;
    b.closed = key.second;
    b.count = GLsizei(g.indices.size());
    b.centre = (g.lo + g.hi) * 0.5f;
    b.radius = glm::length(g.hi - g.lo) * 0.5f;
    glGenVertexArrays(1, &b.vao);
    glBindVertexArray(b.vao);
    glGenBuffers(1, &b.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.vertices.size() * sizeof(BatchVertex)), g.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &b.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(g.indices.size() * sizeof(std::uint32_t)),
                 g.indices.data(), GL_STATIC_DRAW);
    auto attrib = [](GLuint at, GLint n, size_t offset) {
      glEnableVertexAttribArray(at);
      glVertexAttribPointer(at, n, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(offset));
    };
    attrib(0, 3, offsetof(BatchVertex, position));
    attrib(1, 3, offsetof(BatchVertex, normal));
    attrib(2, 2, offsetof(BatchVertex, uv));
    attrib(3, 4, offsetof(BatchVertex, tint));
    attrib(4, 3, offsetof(BatchVertex, glow));
    glBindVertexArray(0);
    batches_.push_back(b);
  }
}

}  // namespace nh::render
