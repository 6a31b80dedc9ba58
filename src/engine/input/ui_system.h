#pragma once
// Keeps track of a scene's touch controls, so input can ask cheaply which of them a player
// can reach, and finds the element under a finger.
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene.h"
#include "platform/ui.h"

namespace nh {

class UiSystem final : public SceneSystem {
 public:
  // The scene's UI system, put on the scene the first time it is asked for.
  static UiSystem& of(Scene& scene);

  void componentAdded(Component& c) override;
  void componentRemoved(Component& c) override;

  // The first reachable joystick in the order they were added, or null.
  const Joystick* liveJoystick() const;
  bool lookLive() const;
  bool buttonLive(std::string_view name) const;

  // The element a finger at `point` (pixels, top left origin) lands on: the reachable
  // button, toggle, joystick, look field or virtual button whose rectangle holds it, on the
  // canvas with the highest sort order, the last in scene order (drawn on top). Null if none.
  static Component* pick(Scene& scene, glm::vec2 point, glm::vec2 screen);

 private:
  std::vector<Joystick*> joysticks_;
  std::vector<TouchLook*> looks_;
  std::vector<VirtualButton*> buttons_;
};

}  // namespace nh
