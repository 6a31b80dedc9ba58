/*
 * Keeps the scene tree consistent while objects are switched, put under other parents and given
 * components. In setParent, the parent link and the list holding the object (its parent's children
 * or the scene's roots) change together. Changes that others depend on go to the scene, which
 * traces them, tells its systems and rebuilds its behaviour list.
 */
#include "platform/object.h"

#include <algorithm>
#include <stdexcept>

#include "platform/scene.h"

namespace nh {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

// Components go in reverse order of attachment.
GameObject::~GameObject() {
  // Components go first, so their handles are gone before the object's own.
  while (!components_.empty()) components_.pop_back();
}

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) throw std::out_of_range("layer must be 0-31");
  layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void GameObject::setActive(bool active) {
  if (active_ == active) return;
  // Read before the flag changes, so the scene can tell whether the object has just left the
  // hierarchy.
  const bool was = activeInHierarchy();
  active_ = active;
  scene_->trace("active", this, {{"value", active}});
  scene_->activeChanged(*this, was);
}

GameObject* GameObject::child(std::string_view name) const {
  for (GameObject* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

GameObject* GameObject::findPath(std::string_view path) const {
  const GameObject* at = this;
  // An empty path gives this object and a missing name gives null; "Kitchen/Drawer" takes child
  // Kitchen, then its child Drawer.
  while (!path.empty() && at) {
    const std::size_t slash = path.find('/');
    at = at->child(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(at);
}

std::string GameObject::path() const {
  std::string p = name_;
  for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

void GameObject::setParent(GameObject* parent, bool keepWorldPosition) {
  if (parent == parent_) return;
  // Checked before any link changes: a loop would make walks up the parents endless.
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) throw std::invalid_argument("an object cannot be its own ancestor");
  // The world pose must be read under the old parent; scale is not carried over.
  const glm::vec3 pos = transform_.position();
  const glm::quat rot = transform_.rotation();
  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  from.erase(std::remove(from.begin(), from.end(), this), from.end());
  parent_ = parent;
  (parent_ ? parent_->children_ : scene_->roots_).push_back(this);
  if (keepWorldPosition) {
    transform_.setPosition(pos);
    transform_.setRotation(rot);
  }
  noteMoved();
  scene_->behavioursDirty_ = true;
}

void GameObject::noteMoved() {
  // Each move gets a higher number than the last, so ancestors take it without a comparison.
  movedAt_ = ++scene_->moves_;
  for (GameObject* o = this; o; o = o->parent_) o->movedBelowAt_ = movedAt_;
}

void GameObject::attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Set first, because systems and onAttached may reach the object through it.
  c.owner_ = this;
  components_.push_back(std::move(component));
  scene_->componentAttached(c);
}

void GameObject::collectSubtree(std::vector<GameObject*>& out) {
  out.push_back(this);
  for (GameObject* c : children_) c->collectSubtree(out);
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!owner_) return;  // not on an object yet (a loader setting it up): nothing to tell
  scene().trace("enabled", owner_, {{"component", std::string(typeName())}, {"value", enabled}});
  onEnabledChanged();
}

}  // namespace nh
