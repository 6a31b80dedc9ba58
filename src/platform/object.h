#pragma once
// Scene objects and the components attached to them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/transform.h"

namespace nh {

class Scene;
class Component;
class FieldVisitor;

class GameObject final : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  Scene& scene() const { return *scene_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  // Activating or deactivating is traced; deactivating ends the timed sequences of every
  // behaviour below this object that is no longer active in the hierarchy.
  void setActive(bool active);
  // True from the frame of the destroy request until the object is removed.
  bool destroyRequested() const { return destroyRequested_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // The direct child with this name, active or not; null if none.
  GameObject* child(std::string_view name) const;
  // A descendant by a path of names separated by '/'.
  GameObject* findPath(std::string_view path) const;
  // "House/Kitchen/Drawer": names from the scene root.
  std::string path() const;
  void setParent(GameObject* parent, bool keepWorldPosition = true);

  // When this object last moved in the world, and when anything at or below it last did, as
  // numbers of the scene's count of moves (Scene::moves): a backend that remembers the count
  // it last looked at pays only for what moved since. Moving means its transform was set or
  // it was put under another parent; an object moves in the world with its parents, so a
  // backend takes a parent's move as a move of everything below it.
  std::uint64_t movedAt() const { return movedAt_; }
  std::uint64_t movedBelowAt() const { return movedBelowAt_; }
  void noteMoved();

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // The component of T on this object; a missing one is a gone reference.
  template <class T>
  T& require() const { return deref(getComponent<T>()); }
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  void attach(std::unique_ptr<Component> component);

 private:
  friend class Scene;
  void collectSubtree(std::vector<GameObject*>& out);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool destroyRequested_ = false;
  std::uint64_t movedAt_ = 0, movedBelowAt_ = 0;
  Transform transform_{*this};
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Something attached to a scene object: a behaviour, a light, a collider, ...
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  Scene& scene() const { return owner_->scene(); }
  template <class T>
  T* getComponent() const { return owner_->getComponent<T>(); }

  bool enabled() const { return enabled_; }
  // Switching is traced as "enabled" with the component's type name and the new value.
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

  // The name used by scene files, traces and dumps ("Light", "start", "PICKUP7").
  virtual const char* typeName() const = 0;
  // The trace kind of this component's switches ("behaviour", "light", "renderer", ...).
  virtual const char* traceKind() const { return "component"; }
  // The settings a scene file may give and a dump shows, declared once.
  virtual void fields(FieldVisitor& v) {}
  // What this component needs of its scene beyond its own fields (a component on its object,
  // a list that must not be empty), one sentence each; `validate` reports them as warnings.
  virtual void checkSetup(std::vector<std::string>& problems) const {}
  // Settings that read as their type but cannot be right (a chest's code that is not three
  // digits): the setting's name and one sentence each. A scene with any does not load, and
  // `validate` reports each as an error at the setting.
  struct SettingFault {
    const char* setting;
    std::string message;
  };
  virtual void checkSettings(std::vector<SettingFault>& faults) const {}
  virtual std::unique_ptr<Component> clone() const = 0;

 protected:
  virtual void onEnabledChanged() {}
  // Called once the component is on its object and the object is in its scene.
  virtual void onAttached() {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
};

// Declares the name and copy of a component class; use inside the class body.
#define NH_COMPONENT(Type, Kind)                                                   \
 public:                                                                           \
  static constexpr const char* kTypeName = #Type;                                  \
  const char* typeName() const override { return kTypeName; }                      \
  const char* traceKind() const override { return Kind; }                          \
  std::unique_ptr<::nh::Component> clone() const override {                        \
    return std::make_unique<Type>(*this);                                          \
  }                                                                                \
                                                                                   \
 private:

}  // namespace nh
