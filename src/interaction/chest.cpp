/*
 * Runs the keypad as a small buffer: AddDigit only appends, and onFrame does the rest, showing the
 * text, testing it against `code` and clearing it at three digits. A match calls open(), which
 * swaps the closed chest for its contents. Settings and button bindings are checked separately,
 * with each problem added to the caller's list.
 */
#include "interaction/chest.h"

#include "platform/animation.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace nh::game {

void PICKUP4::play() {
  run(wait());
  locks->setActive(true);
}

Sequence PICKUP4::wait() {
  co_await nh::wait(3);
  locks->setActive(false);
}

void CodePanel::fields(FieldVisitor& v) {
  v("chest", chest)("chest1", chest1)("locke", locke)("button5", button5)("bangle", bangle);
  v("photo", photo)("image", image)("image1", image1)("codeText", codeText)("code", code);
  v.state("codeTextValue", codeTextValue);
}

bool CodePanel::validCode(const std::string& text) {
  if (text.size() != 3) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// AddDigit lets only digits through, so a code such as "4x2" could never match, while "47" would
// already open the chest at the second digit.
void CodePanel::checkSettings(std::vector<SettingFault>& faults) const {
  if (!validCode(code))
    faults.push_back({"code", "'code' must be exactly three decimal digits (\"472\"), found \"" +
                                  code + "\""});
}

void CodePanel::checkSetup(std::vector<std::string>& problems) const {
  if (chest && !chest->getComponent<AnimationPlayer>())
    problems.push_back("'chest' has no AnimationPlayer: the chest cannot play its opening");
  // The keypad's buttons each pass one digit.
  for (GameObject* o : scene().allObjects())
    for (Button* b : o->getComponents<Button>())
      for (const Binding& binding : b->onClick)
        if (binding.target.raw() == &gameObject() && binding.behaviour == kTypeName &&
            binding.operation == "AddDigit" &&
            !(binding.argument.size() == 1 && binding.argument[0] >= '0' &&
              binding.argument[0] <= '9'))
          problems.push_back("the button '" + o->path() + "' passes \"" + binding.argument +
                             "\" to AddDigit, which takes one digit \"0\" to \"9\"");
}

void CodePanel::AddDigit(std::string digit) {
  if (digit.size() != 1 || digit[0] < '0' || digit[0] > '9') return;
  codeTextValue += digit;
}

// The test must come before the clear, or a full code would be gone before it is compared. With
// "472", typing 4, 7, 1 shows "471", fails and starts afresh. Two digits in one frame can take the
// text from 2 to 4 characters, hence >=.
void CodePanel::onFrame() {
  codeText->setText(codeTextValue);
  if (codeTextValue == code) open();
  if (codeTextValue.size() >= 3) codeTextValue.clear();
}

// Each step acts on its own object, so an object gone by a second opening (the bangle or the
// photo taken, `button5` destroyed the first time) is passed over and the rest still happens.
void CodePanel::open() {
  auto step = [](auto&& f) { Scene::guarded(std::forward<decltype(f)>(f)); };
  step([&] { chest->require<AnimationPlayer>().setEnabled(true); });
  scene().destroy(button5);
  step([&] { chest1->setActive(false); });
  step([&] { image->setActive(true); });
  step([&] { image1->setActive(true); });
  step([&] { locke->setActive(false); });
  step([&] { bangle->setActive(true); });
  step([&] { photo->setActive(true); });
  // PICKUP4 may be absent from this object; when present, it is switched off along with the
  // opening.
  step([&] {
    if (auto* b = gameObject().getComponent<PICKUP4>()) b->setEnabled(false);
  });
}

}  // namespace nh::game
