/*
 * Advances a scalar or a vector by one frame along a critically damped spring. Both forms share
 * their coefficients and write the new speed to `velocity`, which the next call needs unchanged.
 */
#include "player/smooth_damp.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace nh::game {

namespace {

struct Spring {
  float omega;
  float k;
};

// ω and the decay factor k, a cubic fit of exp(-ω·dt).
Spring spring(float smoothTime, float dt) {
  // The floor keeps ω finite for a zero smoothTime: 2 / 0.0001 = 20000.
  const float t = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / t;
  const float x = omega * dt;
  return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}

}  // namespace

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  const Spring s = spring(smoothTime, dt);
  const float change = current - target;
  const float temp = (velocity + s.omega * change) * dt;
  velocity = (velocity - s.omega * temp) * s.k;
  float result = target + (change + temp) * s.k;
  // Reached or passed the target: stop on it.
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    velocity = 0.0f;
  }
  return result;
}

glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float dt) {
  const Spring s = spring(smoothTime, dt);
  const glm::vec3 change = current - target;
  const glm::vec3 temp = (velocity + s.omega * change) * dt;
  velocity = (velocity - s.omega * temp) * s.k;
  glm::vec3 result = target + (change + temp) * s.k;
  // Positive when the result lies beyond the target: going from 0 to 10 and landing on 11 gives 10
  // * 1.
  if (glm::dot(target - current, result - target) > 0.0f) {
    result = target;
    // Leftover speed would carry the next call past the target.
    velocity = glm::vec3(0.0f);
  }
  return result;
}

}  // namespace nh::game
