/*
 * Looks up component factories by the names scene files use, and lists the runtime's own component
 * classes. An unknown name yields null or false here and does not throw, so whoever calls create
 * must test the result.
 */
#include "engine/registry.h"

#include "platform/animation.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace nh {

std::unique_ptr<Component> Registry::create(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second.make();
}

// False both for a plain component and for a name nobody registered; has() tells the two apart.
bool Registry::isBehaviour(std::string_view name) const {
  auto it = entries_.find(name);
  return it != entries_.end() && it->second.kind == Kind::Behaviour;
}

// Sorted by name, since the map keeps its keys in order.
std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  for (auto& [name, entry] : entries_) out.push_back(name);
  return out;
}

void registerRuntimeComponents(Registry& r) {
  r.add<Camera>();
  r.add<Light>();
  r.add<MeshRenderer>();
  r.add<TextLabel>();
  r.add<Animator>();
  r.add<AnimationPlayer>();
  r.add<AudioSource>();
  r.add<BoxCollider>();
  r.add<SphereCollider>();
  r.add<CapsuleCollider>();
  r.add<MeshCollider>();
  r.add<RigidBody>();
  r.add<NavMeshSurface>();
  r.add<NavMeshAgent>();
  r.add<Canvas>();
  r.add<Rect>();
  r.add<Image>();
  r.add<Button>();
  r.add<Toggle>();
  r.add<Joystick>();
  r.add<TouchLook>();
  r.add<VirtualButton>();
  r.add<ParticleSystem>();
  r.add<Environment>();
}

}  // namespace nh
