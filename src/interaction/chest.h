#pragma once
// The chest locked by a three-digit code. Looking at the chest offers two prompts: one shows the
// lock for a moment, the other opens the keypad. The keypad types into `CodePanel`, which opens
// the chest when the digits typed equal its code; every third digit ends an attempt.
#include <string>
#include <vector>

#include "interaction/prompt.h"
#include "platform/components.h"

namespace nh::game {

// The chest's first prompt ("chest"): shows `locks` for 3 s.
class PICKUP4 final : public PromptItem {
  NH_BEHAVIOUR(PICKUP4)
 public:
  Ref<GameObject> locks;   // shown for 3 s
  Ref<GameObject> image;   // kept for the scene's sake, never used
  Ref<GameObject> image1;  // kept for the scene's sake, never used

  void fields(FieldVisitor& v) override {
    v("button", button)("locks", locks).optional("image", image).optional("image1", image1);
  }
  void operations(Operations& o) override { o("play", &PICKUP4::play, this); }
  void play();

 private:
  Sequence wait();
};

// Switched on and off by the look ray beside `PICKUP4`; it does nothing itself.
class PICKUP21 final : public Behaviour {
  NH_BEHAVIOUR(PICKUP21)
 public:
  Ref<GameObject> button, locks, image, image1;  // kept for the scene's sake, never used

  void fields(FieldVisitor& v) override {
    v.optional("button", button).optional("locks", locks).optional("image", image);
    v.optional("image1", image1);
  }
};

// The chest's second prompt ("chest"): opens the keypad and hides the on-screen controls.
class PICKUP22 final : public PromptItem {
  NH_BEHAVIOUR(PICKUP22)
 public:
  Ref<GameObject> locks;   // the keypad panel
  Ref<GameObject> image;   // on-screen controls hidden while the keypad is open
  Ref<GameObject> image1;

  void fields(FieldVisitor& v) override {
    v("button", button)("locks", locks)("image", image)("image1", image1);
  }
  void operations(Operations& o) override { o("play", &PICKUP22::play, this); }
  void play() {
    locks->setActive(true);
    image->setActive(false);
    image1->setActive(false);
  }
};

// The keypad's back button: visible exactly while the keypad is; `back` closes the keypad and
// gives the controls back. The digits typed so far stay with `CodePanel`.
class lockback final : public Behaviour {
  NH_BEHAVIOUR(lockback)
 public:
  Ref<GameObject> locks;   // the keypad panel
  Ref<GameObject> button;  // its back button
  Ref<GameObject> image;   // the on-screen controls to restore
  Ref<GameObject> image1;

  void fields(FieldVisitor& v) override {
    v("locks", locks)("button", button)("image", image)("image1", image1);
  }
  void operations(Operations& o) override {
    o("play", &lockback::play, this)("back", &lockback::back, this);
  }
  void onFrame() override {
    if (!locks->activeSelf()) button->setActive(false);
    if (locks->activeSelf()) button->setActive(true);
  }
  void play() { locks->setActive(true); }
  void back() {
    image->setActive(true);
    image1->setActive(true);
    locks->setActive(false);
  }
};

// The digits typed on the keypad and the code test, in every frame.
class CodePanel final : public Behaviour {
  NH_BEHAVIOUR(CodePanel)
 public:
  // The code a scene's chest uses unless it sets its own; the scene's clue must show it.
  static constexpr const char* kDefaultCode = "472";

  Ref<GameObject> chest;   // carries the AnimationPlayer that plays the opening
  Ref<GameObject> chest1;  // the closed chest's part that is removed
  Ref<GameObject> locke;   // the lock, removed on success
  Ref<GameObject> button5; // destroyed on success
  Ref<GameObject> bangle;  // the items inside, shown on success
  Ref<GameObject> photo;
  Ref<GameObject> image;   // on-screen controls shown on success
  Ref<GameObject> image1;
  Ref<TextLabel> codeText; // shows the digits typed
  std::string code = kDefaultCode;  // three decimal digits

  void fields(FieldVisitor& v) override;
  void checkSettings(std::vector<SettingFault>& faults) const override;
  void checkSetup(std::vector<std::string>& problems) const override;
  void operations(Operations& o) override { o("AddDigit", &CodePanel::AddDigit, this); }
  void onFrame() override;
  // One keypad button: appends its digit. Anything but a single decimal digit is no key of
  // the keypad and is ignored (`validate` names such a binding).
  void AddDigit(std::string digit);

  const std::string& typed() const { return codeTextValue; }
  // Whether `text` can be a chest's code: exactly three decimal digits.
  static bool validCode(const std::string& text);

 private:
  void open();
  std::string codeTextValue;  // the digits typed so far
};

}  // namespace nh::game
