#pragma once
// Drives a scene by hand with a fixed delta, for tests.
#include <memory>
#include <string>

#include "engine/runtime.h"
#include "platform/scene.h"

namespace nh::test {

struct TestGame {
  Services services;
  std::unique_ptr<Scene> scene = std::make_unique<Scene>("Test", services);
  float dt = 1.0f / 60.0f;

  // Runs frames until the scene's real time has reached `seconds` (the first frame is 0).
  void runUntil(double seconds) {
    while (services.clock.sceneTime + 1e-9 < seconds || !started_) step();
  }
  void step() {
    scene->frame(dt);
    started_ = true;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  double now() const { return services.clock.sceneTime; }

 private:
  bool started_ = false;
};

}  // namespace nh::test
