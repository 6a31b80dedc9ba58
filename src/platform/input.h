#pragma once
// Virtual input: on-screen joystick axes, virtual buttons and the touch-look field.
// In `sim` the script drives it; in the window, touch, mouse, keyboard and controller do.
#include <string_view>

#include <glm/vec2.hpp>

namespace nh {

class Input {
 public:
  virtual ~Input() = default;
  // "Horizontal" or "Vertical", -1 to 1; 0 while the scene's joystick control is disabled.
  virtual float axis(std::string_view name) const = 0;
  // Pressed in this frame ("Jump").
  virtual bool buttonDown(std::string_view name) const = 0;
  // Held ("on", "off", "low", ...).
  virtual bool button(std::string_view name) const = 0;
  // The touch-look finger's movement since the previous frame in pixels (x right, y up);
  // 0 while not pressed.
  virtual glm::vec2 lookDelta() const = 0;
  // The device's back key (Android's back button; no desktop key stands for it).
  virtual bool backHeld() const = 0;      // down in this frame
  virtual bool backReleased() const = 0;  // let go since the previous frame
};

}  // namespace nh
