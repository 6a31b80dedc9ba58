/*
 * Setters store what is fed between frames, beginFrame turns it into a snapshot, and the readers
 * answer from that snapshot as long as UiSystem reports the matching control reachable. The stick
 * is the exception: it isn't latched, so axis sees the value fed last. Outside a frame ui_ is
 * null, and axes, buttons and look all read as idle.
 */
#include "engine/input/virtual_input.h"

#include <glm/geometric.hpp>

#include "engine/input/ui_system.h"

namespace nh {

void VirtualInput::setStick(glm::vec2 value) {
  const float length = glm::length(value);
  // Only directions longer than 1 are scaled, so (3, 4) becomes (0.6, 0.8), and a zero stick is
  // never divided by its length.
  stick_ = length > 1.0f ? value / length : value;
}

void VirtualInput::setButton(std::string_view name, bool held) {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) it = buttons_.emplace(std::string(name), ButtonState{}).first;
  ButtonState& b = it->second;
  // Only the change from up to down queues a press; feeding held again while it is down adds none.
  if (held && !b.fed) b.queued = true;
  b.fed = held;
}

void VirtualInput::tapButton(std::string_view name) {
  setButton(name, true);
  setButton(name, false);  // the queued press still shows in the next frame
}

bool VirtualInput::buttonFed(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.fed;
}

void VirtualInput::setLookPressed(bool pressed) {
  lookPressed_ = pressed;
  if (pressed) lookPressedSince_ = true;
}

void VirtualInput::addLookDrag(glm::vec2 pixels) {
  if (lookPressed_) pendingDrag_ += pixels;
}

void VirtualInput::setBack(bool held) {
  if (held && !backFed_) backQueued_ = true;
  backFed_ = held;
}

void VirtualInput::beginFrame(Scene& scene) {
  ui_ = &UiSystem::of(scene);
  for (auto& [name, b] : buttons_) {
    b.down = b.queued;
    // A tap has fed false but queued true, so it counts as held for exactly one frame.
    b.held = b.fed || b.queued;
    b.queued = false;
  }
  frameLook_ = lookPressed_ || lookPressedSince_;
  lookPressedSince_ = lookPressed_;  // a finger still down is down in the next interval too
  frameDrag_ = pendingDrag_;
  pendingDrag_ = glm::vec2(0.0f);
  // The release is the difference between two frames, which is why endFrame leaves backFrameHeld_
  // alone. A tap between frames reads as held in the next frame and as released in the one after.
  const bool wasHeld = backFrameHeld_;
  backFrameHeld_ = backFed_ || backQueued_;
  backQueued_ = false;
  backFrameReleased_ = wasHeld && !backFrameHeld_;
}

void VirtualInput::endFrame() {
  ui_ = nullptr;  // the scene may be replaced before the next frame
  for (auto& [name, b] : buttons_) b.down = false;
  frameDrag_ = glm::vec2(0.0f);
  frameLook_ = false;
  backFrameReleased_ = false;
}

float VirtualInput::axis(std::string_view name) const {
  const Joystick* joystick = ui_ ? ui_->liveJoystick() : nullptr;
  // The dead zone cuts off without rescaling: with 0.2, a deflection of 0.1 reads 0 and one of 0.3
  // reads 0.3.
  if (!joystick || glm::length(stick_) < joystick->deadZone) return 0.0f;
  if (name == "Horizontal") return stick_.x;
  if (name == "Vertical") return stick_.y;
  return 0.0f;
}

bool VirtualInput::buttonDown(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.down && ui_ && ui_->buttonLive(name);
}

bool VirtualInput::button(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.held && ui_ && ui_->buttonLive(name);
}

glm::vec2 VirtualInput::lookDelta() const {
  if (!frameLook_ || !ui_ || !ui_->lookLive()) return glm::vec2(0.0f);
  return frameDrag_;
}

}  // namespace nh
