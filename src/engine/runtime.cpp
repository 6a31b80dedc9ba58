#include "engine/runtime.h"

#include <cstdio>

namespace nh {

Runtime::Runtime(SceneFactory factory) : factory_(std::move(factory)) {}

Runtime::~Runtime() { scene_.reset(); }

void Runtime::load(const std::string& name) {
  std::unique_ptr<Scene> next = factory_(name, services_);  // may throw: the old scene stays
  scene_.reset();  // the old scene, its objects and its sequences end here
  services_.clock.frame = 0;
  services_.clock.sceneTime = 0;
  scene_ = std::move(next);
  services_.loadedScene = name;
  if (!services_.trace) return;
  // The scene's own name; a scene run from a file also says which file.
  if (scene_->name() == name)
    services_.trace->event("scene", nullptr, {{"scene", name}});
  else
    services_.trace->event("scene", nullptr, {{"scene", scene_->name()}, {"file", name}});
  scene_->traceAwake();
}

void Runtime::frame(float realDelta) {
  Scene& s = scene();
  s.beginFrame(realDelta);
  if (hook_) hook_(s);
  s.runFrame();
  if (services_.sceneRequested) {
    services_.sceneRequested = false;
    const std::string name = services_.requestedScene;
    try {
      load(name);
    } catch (const SceneLoadError& e) {
      // A missing or broken scene must not end the game: stay where we are and say why.
      if (onLoadError) onLoadError(e.what());
      else std::fprintf(stderr, "nighthouse: cannot load scene \"%s\": %s\n", name.c_str(), e.what());
    }
  }
}

}  // namespace nh
