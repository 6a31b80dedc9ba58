#pragma once
// The scene's cameras, kept as they are attached and removed, so that finding the shown one
// looks at each camera instead of walking every object and component of the scene.
#include <vector>

#include "platform/components.h"
#include "platform/scene.h"

namespace nh::audio {

class CameraIndex {
 public:
  void added(Component& c);
  void removed(Component& c);
  // The shown camera: the enabled camera on an active object with the highest depth; of
  // cameras of equal depth, the first in scene order. The same answer as walking the scene.
  const Camera* shown(const Scene& scene) const;

 private:
  std::vector<const Camera*> cameras_;
};

// Whether `a` comes before `b` in scene order (depth first, parents before children).
bool comesBefore(const Scene& scene, const GameObject& a, const GameObject& b);

}  // namespace nh::audio
