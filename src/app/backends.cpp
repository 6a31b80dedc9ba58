#include "app/backends.h"

namespace nh {

void installBackends(Scene& scene, const BackendOptions& options) {
  // Each backend adds itself here as it comes.
  scene.sceneReady();
}

}  // namespace nh
