#pragma once
// The game's scene factory: the game's registry, the scene index under `assetDir`, and the
// backends put on every scene once it is built.
#include <string>

#include "engine/backends.h"
#include "app/game_registry.h"
#include "engine/loader/loader.h"

namespace nh {

inline Runtime::SceneFactory gameSceneFactory(std::string assetDir,
                                              BackendOptions options = {}) {
  if (options.assetDir.empty()) options.assetDir = assetDir;
  return sceneFactory(gameRegistry(), std::move(assetDir),
                      [options](Scene& scene) { installBackends(scene, options); });
}

}  // namespace nh
