#pragma once
// Keeps the on-screen controls off while a panel holds the view (the game-over panel, the
// enemy's face, the end panel, a full-screen view): the joystick and the buttons are not drawn
// over it and take no finger, even when something shows them again while the panel is up. The
// look ray's prompts, when named, step aside the same way, so no "Open the door" is offered
// beside a keypad. It gives back only what it took away, so a cut-scene that hides the
// controls itself is left to show them again.
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"

namespace nh::game {

class PanelCover final : public Behaviour {
  NH_BEHAVIOUR(PanelCover)
 public:
  Ref<GameObject> controls;            // the on-screen controls
  Ref<GameObject> prompts;             // the look ray's prompt buttons (optional)
  std::vector<Ref<GameObject>> panels;  // while any is shown, the controls are off

  void fields(FieldVisitor& v) override {
    v("controls", controls).optional("prompts", prompts).optional("panels", panels);
    v.state("covering", covering_).state("coveringPrompts", coveringPrompts_);
  }
  void onLateFrame() override;

 private:
  static void cover(bool held, const Ref<GameObject>& what, bool& covering);

  bool covering_ = false;         // the controls are off because of a panel
  bool coveringPrompts_ = false;  // the prompts are
};

}  // namespace nh::game
