#pragma once
// Walking with the virtual joystick in the direction of the view.
#include "platform/behaviour.h"

namespace nh::game {

class Movement final : public Behaviour {
  NH_BEHAVIOUR(Movement)
 public:
  float moveSpeed = 2;
  void fields(FieldVisitor& v) override { v("moveSpeed", moveSpeed); }
};

}  // namespace nh::game
