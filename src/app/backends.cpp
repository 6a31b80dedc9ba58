#include "app/backends.h"

#include "engine/animation/animation_system.h"

namespace nh {

void installBackends(Scene& scene, const BackendOptions& options) {
  // Each backend adds itself here as it comes.
  installAnimation(scene);
  scene.sceneReady();
}

}  // namespace nh
