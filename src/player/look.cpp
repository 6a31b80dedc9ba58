#include "player/look.h"

#include <algorithm>

#include "player/smooth_damp.h"

namespace nh::game {

void ViewFollower::onLateFrame() {
  // The offset swings with last frame's view, since it is read along the current axes.
  Transform& own = transform();
  const glm::vec3 p = player->transform().position();
  own.setPosition(p + offset_.x * own.forward() + offset_.y * own.up() + offset_.z * own.right());

  const glm::vec2 drag = touch->delta();
  Yaxis += drag.x * RotateSen;
  // Dragging up raises the view; a drag beyond a limit is lost.
  Xaxis = std::clamp(Xaxis - RotateSen * drag.y, RotationMin, RotationMax);

  targetRotation = smoothDamp(targetRotation, glm::vec3(Xaxis, Yaxis, 0.0f), currentV, smoothTime,
                              deltaTime());
  own.setEulerAngles(targetRotation);
}

}  // namespace nh::game
