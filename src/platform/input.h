#pragma once
// Virtual input: on-screen joystick axes, virtual buttons and the touch-look field.
#include <string_view>

#include <glm/vec2.hpp>

namespace nh {

class Input {
 public:
  virtual ~Input() = default;
};

}  // namespace nh
