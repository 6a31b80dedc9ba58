/*
 * Walks the player where the stick points relative to the camera: each frame casts the look ray,
 * reads the axes, handles a jump, then smooths yaw and speed before moving the body. The start
 * event must run first, since the frame event uses the camera and rigid body it fetches.
 */
#include "player/movement.h"

#include <algorithm>
#include <cmath>

#include "platform/components.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "player/smooth_damp.h"

namespace nh::game {

void Movement::onStart() {
  cameratrans = scene().mainCamera();
  rb = getComponent<RigidBody>();
}

float Movement::yawStep(float target, float current) {
  float d = target - current;
  // Wraps the difference into [0, 360] before the upper half is folded to negative: from 350 to 10
  // it is -340, wrapped to 20, a short right turn.
  d = std::clamp(d - std::floor(d / 360.0f) * 360.0f, 0.0f, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

void Movement::onFrame() {
  probe_.look(gameObject(), *cameratrans, static_cast<std::uint32_t>(mask));

  const Input& input = scene().input();
  float h = input.axis("Horizontal");
  float v = input.axis("Vertical");
  // Only the stick's direction counts, not how far it is pushed.
  const float length = std::sqrt(h * h + v * v);
  if (length > 0.00001f) {
    h /= length;
    v /= length;
  } else {
    h = v = 0;
  }

  if (input.buttonDown("Jump")) {
    button->setActive(true);
    run(wait());
    rb->setVelocity({0, 3, 0});  // no ground test: a jump in mid-air pushes up again
  }

  const float inputSq = h * h + v * v;
  if (inputSq >= 1e-10f) {
    const float dt = deltaTime();
    Transform& body = transform();
    const float stickYaw = std::atan2(h, v) * 57.29578f;
    const float targetYaw = stickYaw + cameratrans->transform().eulerAngles().y;
    const float yaw = body.eulerAngles().y;
    // The target is rebuilt as the present yaw plus the short step, so smoothing never takes the
    // long way across 0/360.
    const float newYaw =
        smoothDamp(yaw, yaw + yawStep(targetYaw, yaw), currentVelocity, smoothTime, dt);
    body.setEulerAngles({0, newYaw, 0});
    // With the stick released this keeps its last value, so the next walk resumes from that speed.
    currentSpeed = smoothDamp(currentSpeed, std::sqrt(inputSq) * moveSpeed, speedvelocity, 0.1f, dt);
    body.translate(body.forward() * currentSpeed * dt, Space::World);
  }

  sound->require<AudioSource>().setEnabled(inputSq >= 1e-10f);
}

Sequence Movement::wait() {
  co_await nh::wait(0.8);
  button->setActive(false);
}

}  // namespace nh::game
