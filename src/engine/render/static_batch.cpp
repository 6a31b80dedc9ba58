#include "engine/render/static_batch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>

namespace nh::render {
namespace {

bool mergeable(const MeshRenderer& r) {
  return isPrimitive(r.mesh) && r.material.colors.count("_TintColor") == 0 &&
         r.material.color.a >= 0.999f;
}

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
                t.texture == r.material.texture && t.mesh == r.mesh &&
                t.textureFit == r.textureFit && t.textureRect == r.textureRect;
    if (same) {
      ++t.still;
    } else {
      t = Track{d.model,         r.material.color, r.material.emission,
                r.material.texture, r.mesh,           r.textureFit,
                r.textureRect};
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
