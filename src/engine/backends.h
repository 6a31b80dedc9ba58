#pragma once
// Puts the engine's backends (physics, navigation, animation, audio, ...) on a scene.
// Every way of running a scene (window, sim, tests) calls this once the scene is built.
#include <string>

#include "platform/scene.h"

namespace nh {

namespace audio { struct Sound; }

struct BackendOptions {
  bool headless = true;  // no window: no renderer, silent audio
  audio::Sound* sound = nullptr;  // the game's sound; null: each scene is silent on its own
  std::string assetDir;  // where model files named by mesh colliders are found
};

void installBackends(Scene& scene, const BackendOptions& options = {});

}  // namespace nh
