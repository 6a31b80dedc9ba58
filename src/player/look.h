#pragma once
// Touch look: the camera and the torches turn with the drag on the touch-look field and keep
// a fixed offset from the player. Each works in its late frame event, after the player walked.
#include <glm/vec3.hpp>

#include "platform/behaviour.h"
#include "platform/ui.h"

namespace nh::game {

// One design for all three; the members differ only in the offset along their own axes.
class ViewFollower : public Behaviour {
 public:
  Ref<GameObject> player;  // the player object whose position is followed
  Ref<TouchLook> touch;    // the drag area that is read
  float RotateSen = 0.2f;  // degrees of turn per pixel of drag

  void fields(FieldVisitor& v) override {
    v.state("Xaxis", Xaxis).state("Yaxis", Yaxis)("player", player);
    v.state("RotationMin", RotationMin).state("RotationMax", RotationMax);
    v.state("smoothTime", smoothTime).state("targetRotation", targetRotation);
    v.state("currentV", currentV)("touch", touch)("RotateSen", RotateSen);
  }
  void onLateFrame() override;

  // The angles last applied (pitch, yaw, roll) and the targets, for tests and dumps.
  const glm::vec3& rotation() const { return targetRotation; }
  float targetPitch() const { return Xaxis; }
  float targetYaw() const { return Yaxis; }

 protected:
  // (forward, up, right) from the player's position, in the object's own axes.
  explicit ViewFollower(const glm::vec3& offset) : offset_(offset) {}

 private:
  float Xaxis = 0;  // target pitch
  float Yaxis = 0;  // target yaw, never wrapped
  float RotationMin = -40;
  float RotationMax = 80;
  float smoothTime = 0.12f;
  glm::vec3 targetRotation{0.0f};
  glm::vec3 currentV{0.0f};
  glm::vec3 offset_;
};

// The camera: 0.3 behind and 1.5 above the player's position.
class CameraScript final : public ViewFollower {
  NH_BEHAVIOUR(CameraScript)
 public:
  CameraScript() : ViewFollower({-0.3f, 1.5f, 0.0f}) {}
};

// A torch held low to the right.
class torchMove final : public ViewFollower {
  NH_BEHAVIOUR(torchMove)
 public:
  torchMove() : ViewFollower({0.4f, -0.2f, 0.5f}) {}
};

// A torch held high to the left, further out.
class torchMove1 final : public ViewFollower {
  NH_BEHAVIOUR(torchMove1)
 public:
  torchMove1() : ViewFollower({1.0f, 0.9f, -1.0f}) {}
};

}  // namespace nh::game
