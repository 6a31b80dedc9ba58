/*
 * Converts between Euler angles and quaternions and derives world values from local ones. World
 * values are not cached: their getters recurse up the parent chain, so they cost more the deeper
 * the object sits. World setters convert through the parent and end in the local setters, which
 * store the value, bump the version and tell the owner it moved.
 */
#include "platform/transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/object.h"

namespace nh {
namespace {

float wrap360(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle such as -1e-6 rounds to exactly 360 when 360 is added, so it is brought
  // back to 0 here.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

}  // namespace

glm::quat quatFromEuler(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 eulerFromQuat(const glm::quat& q) {
  const glm::vec3 f = q * glm::vec3(0, 0, 1);
  const glm::vec3 r = q * glm::vec3(1, 0, 0);
  const glm::vec3 u = q * glm::vec3(0, 1, 0);
  // Rounding can push the component just past 1, where asin would give NaN.
  const float pitch = std::asin(glm::clamp(-f.y, -1.0f, 1.0f));
  float yaw, roll;
  if (std::abs(std::cos(pitch)) > 1e-5f) {
    yaw = std::atan2(f.x, f.z);
    roll = std::atan2(r.y, u.y);
  } else {  // looking straight up or down: fold the roll into the yaw
    // Here yaw and roll turn about the same axis. At pitch 90, yaw 30 with roll 10 reads back as
    // yaw 20, roll 0.
    yaw = std::atan2(-r.z, r.x);
    roll = 0.0f;
  }
  return {wrap360(glm::degrees(pitch)), wrap360(glm::degrees(yaw)), wrap360(glm::degrees(roll))};
}

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::setLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  ++version_;
  owner_->noteMoved();
}
void Transform::setLocalRotation(const glm::quat& q) {
  // Keeps the quaternion at unit length, as repeated turns would otherwise let rounding errors
  // build up.
  localRotation_ = glm::normalize(q);
  ++version_;
  owner_->noteMoved();
}
void Transform::setLocalScale(const glm::vec3& s) {
  localScale_ = s;
  ++version_;
  owner_->noteMoved();
}

glm::mat4 Transform::localToWorld() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::toMat4(localRotation_) *
                glm::scale(glm::mat4(1.0f), localScale_);
  if (Transform* p = parent()) m = p->localToWorld() * m;
  return m;
}

glm::vec3 Transform::position() const {
  if (Transform* p = parent()) return p->transformPoint(localPosition_);
  return localPosition_;
}

glm::quat Transform::rotation() const {
  if (Transform* p = parent()) return p->rotation() * localRotation_;
  return localRotation_;
}

glm::vec3 Transform::lossyScale() const {
  if (Transform* p = parent()) return p->lossyScale() * localScale_;
  return localScale_;
}

void Transform::setPosition(const glm::vec3& p) {
  if (Transform* par = parent()) setLocalPosition(par->inverseTransformPoint(p));
  else setLocalPosition(p);
}

void Transform::setRotation(const glm::quat& q) {
  if (Transform* par = parent()) setLocalRotation(glm::inverse(par->rotation()) * q);
  else setLocalRotation(q);
}

void Transform::translate(const glm::vec3& delta, Space space) {
  // A Self delta is rotated but not scaled, so its length is in world units.
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const glm::vec3& degrees, Space space) {
  const glm::quat turn = quatFromEuler(degrees);
  // Multiplying on the right turns about own axes, on the left about world axes.
  if (space == Space::Self) setLocalRotation(localRotation_ * turn);
  else setRotation(turn * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 f = target - position();
  // A target at this very position gives no direction, so the rotation stays as it is.
  if (glm::dot(f, f) < 1e-12f) return;
  f = glm::normalize(f);
  glm::vec3 r = glm::cross(worldUp, f);
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(0, 0, 1), f);  // up and forward aligned
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  setRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

}  // namespace nh
