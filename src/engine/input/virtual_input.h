#pragma once
// The virtual input of the game: the stick, the named on-screen buttons, the look drag and
// the back key. The window (touch, mouse, keyboard, controller) and `sim` (its script) feed
// it between frames; behaviours read it through nh::Input.
//
// What the player does only reaches the game through the scene's on-screen controls: the
// axes read 0 while no Joystick is reachable (disabled, or its object inactive), a button
// name reads as not pressed while no VirtualButton of that name is reachable, and the look
// drag reads 0 while no TouchLook is reachable.
//
// Frames: beginFrame(scene) at the start of a frame latches what was fed since the previous
// one; endFrame() after it clears the per-frame state. A press fed between two frames is seen
// in the next frame even when it was let go again before it.
#include <map>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/input.h"

namespace nh {

class Scene;
class UiSystem;

class VirtualInput final : public Input {
 public:
  // --- Feeding (window, sim)
  // The stick's deflection, clamped to the unit disc: x right, y up.
  void setStick(glm::vec2 value);
  glm::vec2 stick() const { return stick_; }
  // Holds or lets go of a named button ("Jump", "low", ...).
  void setButton(std::string_view name, bool held);
  // A tap: down now, let go once a frame has seen it.
  void tapButton(std::string_view name);
  bool buttonFed(std::string_view name) const;  // held as fed, for drawing
  // The look finger: down or up, and its movement in pixels (x right, y up) while down.
  void setLookPressed(bool pressed);
  void addLookDrag(glm::vec2 pixels);
  bool lookPressed() const { return lookPressed_; }
  void setBack(bool held);

  // --- Frames
  void beginFrame(Scene& scene);
  void endFrame();

  // --- What behaviours read
  float axis(std::string_view name) const override;
  bool buttonDown(std::string_view name) const override;
  bool button(std::string_view name) const override;
  glm::vec2 lookDelta() const override;
  bool backHeld() const override { return backFrameHeld_; }
  bool backReleased() const override { return backFrameReleased_; }

 private:
  struct ButtonState {
    bool fed = false;     // as the finger or key has it now
    bool queued = false;  // pressed since the last frame began
    bool held = false;    // this frame
    bool down = false;    // pressed in this frame
  };

  UiSystem* ui_ = nullptr;  // the scene of the current frame
  glm::vec2 stick_{0.0f};
  std::map<std::string, ButtonState, std::less<>> buttons_;
  bool lookPressed_ = false;
  bool lookPressedSince_ = false;  // down at some point since the last frame began
  glm::vec2 pendingDrag_{0.0f};
  glm::vec2 frameDrag_{0.0f};
  bool frameLook_ = false;
  bool backFed_ = false;
  bool backQueued_ = false;
  bool backFrameHeld_ = false;
  bool backFrameReleased_ = false;
};

}  // namespace nh
