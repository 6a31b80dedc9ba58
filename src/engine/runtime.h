#pragma once
// The game loop around one scene at a time: applies scene loads at the end of a frame,
// keeps the clock, the time scale and the random generator across loads.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/scene.h"

namespace nh {

// A scene that could not be built (unknown name, bad file). The message names the problem.
class SceneLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Runtime {
 public:
  // Builds a scene by name; throws SceneLoadError when it cannot.
  using SceneFactory = std::function<std::unique_ptr<Scene>(const std::string& name, Services&)>;
  // Called at the start of every frame, before the scene's own steps (input, scripts).
  using FrameHook = std::function<void(Scene&)>;

  explicit Runtime(SceneFactory factory);
  ~Runtime();

  Services& services() { return services_; }
  Scene& scene() { return deref(scene_.get()); }
  bool hasScene() const { return scene_ != nullptr; }

  // Replaces the current scene at once.
  void load(const std::string& name);
  // One frame: the hook, the scene's frame, then a requested scene load.
  void frame(float realDelta);
  void setFrameHook(FrameHook hook) { hook_ = std::move(hook); }
  bool quitRequested() const { return services_.quitRequested; }
  // Messages about loads that failed, so the caller can show them.
  std::function<void(const std::string&)> onLoadError;

 private:
  SceneFactory factory_;
  Services services_;
  std::unique_ptr<Scene> scene_;
  FrameHook hook_;
};

}  // namespace nh
