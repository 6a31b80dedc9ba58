#pragma once
// What the sim's player bot sees of the view and where it aims: the view's angles and how far
// a pixel of drag turns it, the point of an object it looks at, and the angles that point the
// look ray at a point when the eye moves with the view.
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace nh {

class GameObject;

// Degrees in a radian: the bot reads and sets the view's angles in degrees.
inline constexpr float kDegrees = 57.2957795f;

// The centre of what the look ray can hit on `object` and under it (its colliders), else of
// what is drawn there, else its position.
glm::vec3 boundsCentre(const GameObject& object);

// The view's axes at (pitch, yaw) in degrees, no roll, as the runtime's Euler angles give them.
glm::vec3 viewForward(float pitch, float yaw);
glm::vec3 viewUp(float pitch, float yaw);
glm::vec3 viewRight(float yaw);

// The view's eye kept at `offset` (forward, up, right along the view's own axes) from
// `anchor`, as the camera follows the player: tilting the view moves the eye.
struct ViewSwing {
  glm::vec3 anchor{0.0f};
  glm::vec3 offset{0.0f};
  glm::vec3 eye(float pitch, float yaw) const {
    return anchor + offset.x * viewForward(pitch, yaw) + offset.y * viewUp(pitch, yaw) +
           offset.z * viewRight(yaw);
  }
};

// The (yaw, pitch) at which the eye placed by `swing` looks straight at `target`, with the
// pitch between the limits and the nearest such to `pitchNow`; none when no pitch does (the
// target is too close under or over the eye, which swings past it).
std::optional<glm::vec2> aimThrough(const ViewSwing& swing, const glm::vec3& target,
                                    float pitchNow, float minPitch, float maxPitch);

// The fastest a finger turns the view, in degrees a second.
constexpr float kTurnRate = 240.0f;

// The view of the main camera as the bot reads it.
struct BotView {
  glm::vec3 eye{0.0f}, forward{0, 0, 1};  // the look ray as it stands
  float shownYaw = 0;                     // the view's yaw as the walking reads it
  float yaw = 0, pitch = 0;               // where the view is turning to
  float sensitivity = 0.2f;               // degrees a pixel of drag turns it
  float minPitch = -89, maxPitch = 89;
  bool exact = false;                     // yaw and pitch are the look control's own targets
  std::optional<ViewSwing> swing;         // how the eye moves with the view, when known
};

// Reads the view of `camera`, and from the look control on it (the behaviour with a
// `RotateSen`) its sensitivity, the angles it turns to, its pitch limits and what it follows.
// False when the camera has no direction.
bool readView(const GameObject& camera, BotView& view);
// The look drag, in pixels, that turns the view toward (yaw, pitch) in a frame of `dt`
// seconds, at most kTurnRate.
glm::vec2 dragToward(const BotView& view, float yaw, float pitch, float dt);

float wrap180(float degrees);
float yawOf(const glm::vec3& direction);
float pitchOf(const glm::vec3& unit);

}  // namespace nh
