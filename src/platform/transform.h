#pragma once
// Position, rotation and scale of a scene object, local to its parent.
//
// Conventions: +y up, +x right, +z forward. Euler angles are degrees: x pitch (positive
// looks down), y yaw (positive turns right), z roll; R = Ry * Rx * Rz, read back in 0-360.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace nh {

class GameObject;

enum class Space { World, Self };

glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& q);  // each angle in [0, 360)

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const;

  // Local values, relative to the parent.
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  glm::vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalPosition(const glm::vec3& p);
  void setLocalRotation(const glm::quat& q);
  void setLocalScale(const glm::vec3& s);
  void setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

  // World values.
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  glm::vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& q);
  void setEulerAngles(const glm::vec3& degrees) { setRotation(quatFromEuler(degrees)); }

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  // Moves by `delta`, read in world axes or in this object's own axes.
  void translate(const glm::vec3& delta, Space space = Space::Self);
  // Turns by Euler degrees about world axes or own axes.
  void rotate(const glm::vec3& degrees, Space space = Space::Self);
  // Turns so that forward points at `target` and up leans toward `worldUp`.
  void lookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  glm::mat4 localToWorld() const;
  glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;

  // Bumped on every change of this transform alone (GameObject::movedAt tells moves in the
  // world); the physics' plain form of following colliders checks it.
  unsigned version() const { return version_; }

 private:
  GameObject* owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  unsigned version_ = 0;
};

}  // namespace nh
