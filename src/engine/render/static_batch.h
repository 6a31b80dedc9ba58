#pragma once
// Merges what stands still into a few big meshes, so the room costs a handful of draws
// instead of one per wall, board and chair leg. A renderer joins once its object has not
// moved (nor its material changed) for a while; one that moves again is drawn alone and the
// merged meshes are rebuilt without it.
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/gl.h"
#include "engine/render/assets.h"
#include "engine/render/culling.h"
#include "engine/render/scene_view.h"

namespace nh::render {

class StaticBatches {
 public:
  struct Range {
    GLsizei first = 0, count = 0;  // in indices
  };
  // One merged renderer's triangles within its batch, and the sphere that holds them.
  struct Part {
    glm::vec3 centre{0};
    float radius = 0;
    glm::vec3 lo{0}, hi{0};  // the box in the world that holds it
    int occluder = -1;       // its own entry in occluders(), when it is one
    float roundRadius = 0;   // of a round primitive's outline; 0 for flat-sided things
    Range levels[std::size(kRoundLevels)];  // by kRoundLevels; flat-sided things have only [0]
  };
  struct Batch {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint texture = 0;  // GL_TEXTURE_2D_ARRAY, owned; the layers its vertices name
    bool closed = true;  // back faces may be culled
    glm::vec3 centre{0};
    float radius = 0;
    std::vector<Part> parts;
  };

  explicit StaticBatches(int stillFrames = 30) : stillFrames_(stillFrames) {}
  ~StaticBatches() { release(); }
  StaticBatches(const StaticBatches&) = delete;
  StaticBatches& operator=(const StaticBatches&) = delete;

  // Takes this frame's draws; returns those to draw one by one (moving, see-through, glowing,
  // models), while batches() holds the rest.
  std::vector<const DrawItem*> update(const std::vector<DrawItem>& draws, Assets& assets);
  const std::vector<Batch>& batches() const { return batches_; }
  // The same merged things as positions only, closed and open apart: for shadow maps.
  const std::vector<Batch>& casters() const { return casters_; }
  // A merged box big enough to hide what lies behind it: the world into its unit box.
  struct Occluder {
    glm::mat4 worldToBox, boxToWorld;
    glm::vec3 centre;
    float radius;
  };
  const std::vector<Occluder>& occluders() const { return occluders_; }
  // How draw() splits a batch: parts go in runs that share a key (in their order, so what is
  // drawn first stays first), `begin(key)` called before each run. A part whose key holds
  // only bits of the run's key joins it, and so does one whose key holds all of the run's
  // (the run's key becomes its). `calls` counts the draw calls made.
  struct Runs {
    std::function<std::uint32_t(const Part&)> key;
    std::function<void(std::uint32_t)> begin;
    int calls = 0;
  };
  // Draws the parts of `batch` that `view` sees, in one call (binding its VAO), or in one call
  // a run with `runs`; returns the indices drawn, 0 when it sees none. A part wholly behind one
  // of the occluders, seen from detail.eye, is left out.
  GLsizei draw(const Batch& batch, const Frustum& view, const ViewDetail& detail,
               Runs* runs = nullptr);
  // Whether the box lo..hi lies wholly behind an occluder (other than `self`) seen from `eye`.
  bool hidden(glm::vec3 lo, glm::vec3 hi, int self, glm::vec3 eye) const;
  int merged() const { return int(members_.size()); }
  // Changes whenever the merged meshes are built anew.
  std::uint64_t generation() const { return generation_; }

 private:
  struct Track {
    glm::mat4 model;
    glm::vec4 color, emission;
    std::string texture, mesh, textureFit;
    glm::vec4 textureRect;
    int still = 0;          // frames unchanged
    std::int64_t seen = 0;  // the last frame it was drawn in
  };
  void rebuild(const std::vector<const DrawItem*>& members, Assets& assets);
  void release();

  int stillFrames_;
  std::unordered_map<const MeshRenderer*, Track> tracks_;
  std::int64_t frame_ = 0;
  std::uint64_t generation_ = 0;
  std::vector<const MeshRenderer*> members_;
  std::vector<Batch> batches_, casters_;
  std::vector<Occluder> occluders_;
  struct Visible {
    Range range;
    std::uint32_t key;
  };
  std::vector<Visible> visible_;  // scratch for draw()
  std::vector<GLsizei> counts_;
  std::vector<const void*> starts_;
};

}  // namespace nh::render
