#pragma once
// Keeps the on-screen controls off while a panel holds the view (the game-over panel, the
// enemy's face, the end panel): the joystick and the buttons are not drawn over it and take
// no finger, even when something shows them again while the panel is up. It gives back only
// what it took away, so a cut-scene that hides the controls itself is left to show them again.
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"

namespace nh::game {

class PanelCover final : public Behaviour {
  NH_BEHAVIOUR(PanelCover)
 public:
  Ref<GameObject> controls;            // the on-screen controls
  std::vector<Ref<GameObject>> panels;  // while any is shown, the controls are off

  void fields(FieldVisitor& v) override {
    v("controls", controls).optional("panels", panels).state("covering", covering_);
  }
  void onLateFrame() override;

 private:
  bool covering_ = false;  // the controls are off because of a panel
};

}  // namespace nh::game
