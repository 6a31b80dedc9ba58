#pragma once
// Steps every animation controller and animation player of a scene after the late frame
// events: takes the transitions whose flag conditions hold, advances the clips and writes
// their tracks to the objects below the animated one.
#include <memory>
#include <vector>

#include "platform/scene.h"

namespace nh {

class Animator;
class AnimationPlayer;

class AnimationSystem final : public SceneSystem {
 public:
  AnimationSystem();
  ~AnimationSystem() override;

  void componentAdded(Component& c) override;
  void componentRemoved(Component& c) override;
  void afterLateFrame(float dt) override;

  // How many animators and players are still moving something (idle ones cost almost nothing).
  std::size_t moving() const;

  struct ControllerRun;
  struct PlayerRun;

 private:
  std::vector<std::unique_ptr<ControllerRun>> controllers_;
  std::vector<std::unique_ptr<PlayerRun>> players_;
};

// Puts the animation backend on a scene.
void installAnimation(Scene& scene);

}  // namespace nh
