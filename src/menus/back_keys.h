#pragma once
// The device's back key, watched in the frame event on Android only; on any other platform
// these do nothing (a desktop has no back key: Escape presses the pause button instead).
#include <string>
#include <vector>

#include "platform/behaviour.h"

namespace nh::game {

// While the back key is held: back to the chapter choice. The load is asked for again in
// every frame the key stays down, until the new scene replaces this one.
class androidBack final : public Behaviour {
  NH_BEHAVIOUR(androidBack)
 public:
  void onFrame() override;
};

// When the back key is let go: hides the banner, then back to the title screen.
class androidBack1 final : public Behaviour {
  NH_BEHAVIOUR(androidBack1)
 public:
  void checkSetup(std::vector<std::string>& problems) const override;
  void onFrame() override;
};

// On the title screen: play runs at normal speed, and the back key leaves the game.
class androidBack2 final : public Behaviour {
  NH_BEHAVIOUR(androidBack2)
 public:
  void onStart() override;
  void onFrame() override;
};

}  // namespace nh::game
