/*
 * Picks the camera whose position the sound listener takes. Cameras are gathered through added()
 * and removed(), and shown() scans them afresh on each call, so changes of depth or enabled state
 * need no notice. Scene order is worked out only to settle equal depths.
 */
#include "engine/audio/camera_index.h"

#include <algorithm>

namespace nh::audio {
namespace {

// Where `o` stands: its index among its siblings at every level, from the root down.
std::vector<std::size_t> place(const Scene& scene, const GameObject& o) {
  std::vector<std::size_t> out;
  for (const GameObject* at = &o; at; at = at->parent()) {
    const auto& siblings = at->parent() ? at->parent()->children() : scene.roots();
    // A root's second child that has no children yields {0, 1} if that root is the first one.
    out.push_back(std::size_t(std::find(siblings.begin(), siblings.end(), at) - siblings.begin()));
  }
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace

bool comesBefore(const Scene& scene, const GameObject& a, const GameObject& b) {
  // Vectors compare element by element and a prefix is smaller, so parent {0} precedes child {0,
  // 1}, which precedes root {1}.
  return place(scene, a) < place(scene, b);
}

void CameraIndex::added(Component& c) {
  if (auto* camera = dynamic_cast<const Camera*>(&c)) cameras_.push_back(camera);
}

void CameraIndex::removed(Component& c) {
  if (auto* camera = dynamic_cast<const Camera*>(&c)) std::erase(cameras_, camera);
}

const Camera* CameraIndex::shown(const Scene& scene) const {
  const Camera* best = nullptr;
  for (const Camera* c : cameras_) {
    if (!c->isActiveAndEnabled()) continue;
    if (!best || c->depth > best->depth ||
        (c->depth == best->depth && comesBefore(scene, c->gameObject(), best->gameObject())))
      best = c;
  }
  return best;
}

}  // namespace nh::audio
