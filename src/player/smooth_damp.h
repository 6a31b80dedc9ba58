#pragma once
// Critically damped smoothing toward a target: closes in roughly `smoothTime` seconds and
// never overshoots. The caller keeps `velocity` between frames.
#include <glm/vec3.hpp>

namespace nh::game {

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

// The same on three values as one vector; the overshoot test is on the whole vector.
glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float dt);

}  // namespace nh::game
