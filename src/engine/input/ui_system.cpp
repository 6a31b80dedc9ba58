/*
 * Tells which on-screen controls of a scene can be used and which one lies under a point. The
 * scene reports components as they come and go, which keeps the lists of sticks, look areas and
 * virtual buttons current for the "live" queries. pick() doesn't use those lists: it walks all the
 * scene's objects.
 */
#include "engine/input/ui_system.h"

#include <algorithm>
#include <memory>

namespace nh {

UiSystem& UiSystem::of(Scene& scene) {
  if (UiSystem* ui = scene.system<UiSystem>()) return *ui;
  auto ui = std::make_unique<UiSystem>();
  // Taken before the move, which empties the pointer but leaves the object where it is.
  UiSystem& ref = *ui;
  scene.addSystem(std::move(ui));  // hears about every component already there
  return ref;
}

namespace {
// Compares addresses and leaves a list without the component as it was, so componentRemoved() can
// try all three without knowing the type.
template <class T>
void forget(std::vector<T*>& list, Component& c) {
  list.erase(std::remove(list.begin(), list.end(), &c), list.end());
}
}  // namespace

void UiSystem::componentAdded(Component& c) {
  if (auto* j = dynamic_cast<Joystick*>(&c))
    joysticks_.push_back(j);
  else if (auto* l = dynamic_cast<TouchLook*>(&c))
    looks_.push_back(l);
  else if (auto* b = dynamic_cast<VirtualButton*>(&c))
    buttons_.push_back(b);
}

void UiSystem::componentRemoved(Component& c) {
  forget(joysticks_, c);
  forget(looks_, c);
  forget(buttons_, c);
}

// Of several reachable sticks, the one added first is returned.
const Joystick* UiSystem::liveJoystick() const {
  for (const Joystick* j : joysticks_)
    if (reachable(*j)) return j;
  return nullptr;
}

bool UiSystem::lookLive() const {
  return std::any_of(looks_.begin(), looks_.end(), [](TouchLook* l) { return reachable(*l); });
}

bool UiSystem::buttonLive(std::string_view name) const {
  return std::any_of(buttons_.begin(), buttons_.end(),
                     [&](VirtualButton* b) { return b->button == name && reachable(*b); });
}

namespace {
// An object offers one target: its first reachable interactive component.
Component* touchTarget(GameObject& o) {
  for (auto& c : o.components()) {
    Component* p = c.get();
    const bool interactive = dynamic_cast<Button*>(p) || dynamic_cast<Toggle*>(p) ||
                             dynamic_cast<Joystick*>(p) || dynamic_cast<TouchLook*>(p) ||
                             dynamic_cast<VirtualButton*>(p);
    if (interactive && reachable(*p)) return p;
  }
  return nullptr;
}
}  // namespace

Component* UiSystem::pick(Scene& scene, glm::vec2 point, glm::vec2 screen) {
  Component* best = nullptr;
  int bestOrder = 0;
  for (GameObject* o : scene.allObjects()) {
    if (!o->activeInHierarchy()) continue;
    Component* target = touchTarget(*o);
    if (!target || !screenRect(*o, screen).contains(point)) continue;
    const Canvas* canvas = canvasOf(*o);
    const int order = canvas ? canvas->sortOrder : 0;
    // Testing `best` first lets a canvas with a negative order win when it is alone. With orders
    // 0, 5 and 5 the third is picked.
    if (!best || order >= bestOrder) {  // later in scene order draws on top
      best = target;
      bestOrder = order;
    }
  }
  return best;
}

}  // namespace nh
