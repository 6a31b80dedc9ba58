#pragma once
// Walking with the virtual joystick in the direction of the view, the jump and its cue,
// the footsteps; each frame begins with the look ray that offers the prompt buttons.
#include <cstdint>

#include "interaction/probe.h"
#include "platform/behaviour.h"
#include "platform/physics.h"

namespace nh::game {

class Movement final : public Behaviour {
  NH_BEHAVIOUR(Movement)
 public:
  Ref<RigidBody> rb;              // taken at the start event; a scene value is overwritten
  float currentVelocity = 0;      // yaw smoothing state, degrees per second
  Ref<GameObject> cameratrans;    // the main camera at the start event
  float currentSpeed = 0;         // smoothed walking speed
  float speedvelocity = 0;
  float moveSpeed = 2;
  int mask = -1;                  // layers the look ray can hit; all by default
  Ref<GameObject> sound;          // its audio source loops the footsteps while enabled
  Ref<GameObject> button;         // the jump cue, shown for 0.8 s after each jump

  void fields(FieldVisitor& v) override {
    v.optional("rb", rb)("currentVelocity", currentVelocity).state("smoothTime", smoothTime);
    v.optional("cameratrans", cameratrans)("currentSpeed", currentSpeed)(
        "speedvelocity", speedvelocity)("moveSpeed", moveSpeed)("mask", mask)("sound", sound)(
        "button", button);
  }
  void onStart() override;
  void onFrame() override;

  // The yaw step toward `target` from `current`, in (-180, 180]; exactly 180 turns right.
  static float yawStep(float target, float current);

 private:
  Sequence wait();
  float smoothTime = 0.25f;
  LookProbe probe_;
};

}  // namespace nh::game
