/*
 * Answers two questions for a walk from the scene as it stands, keeping nothing between calls: can
 * the player move now, and has its body reached a trigger volume. The volume test reduces the
 * player's body to an upright segment with a reach around it, then searches the target's active
 * subtree for an enabled trigger box which that segment, clipped in the box's own axes, passes
 * through.
 */
#include "engine/sim/bot_body.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <glm/common.hpp>

#include "engine/input/ui_system.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/transform.h"

namespace nh {

bool playerHeld(Scene& scene, const GameObject& player) {
  if (!UiSystem::of(scene).liveJoystick()) return true;
  for (const auto& c : player.components())
    if (!std::strcmp(c->typeName(), "Movement") && !c->enabled()) return true;
  return false;
}

bool inTriggerOf(const GameObject& target, const GameObject& player) {
  // The capsule's reach around its axis, and the span of its axis above and below the origin.
  float reach = 0, below = 0, above = 0;
  // With no enabled solid capsule all three stay 0, and the test shrinks to the player's position.
  for (const auto& c : player.components()) {
    auto* capsule = dynamic_cast<const CapsuleCollider*>(c.get());
    if (!capsule || !c->enabled() || capsule->isTrigger) continue;
    const glm::vec3 scale = glm::abs(player.transform().lossyScale());
    reach = capsule->radius * std::max(scale.x, scale.z);
    const float half = 0.5f * capsule->height * scale.y;
    // Height 2, centre 0.5 up and scale 1 give below 0.5 and above 1.5.
    below = half - capsule->center.y * scale.y;
    above = half + capsule->center.y * scale.y;
    break;
  }
  const glm::vec3 at = player.transform().position();
  std::vector<const GameObject*> todo{&target};
  while (!todo.empty()) {
    const GameObject* o = todo.back();
    todo.pop_back();
    // Skipping before the children are pushed drops the whole inactive branch.
    if (!o->activeInHierarchy()) continue;
    for (const GameObject* child : o->children()) todo.push_back(child);
    const Transform& t = o->transform();
    for (const auto& c : o->components()) {
      auto* box = dynamic_cast<const BoxCollider*>(c.get());
      if (!box || !c->enabled() || !box->isTrigger) continue;
      // In the box's own axes: the box grown by the body's reach, against the body's axis.
      const glm::vec3 scale = glm::max(glm::abs(t.lossyScale()), glm::vec3(1e-6f));
      // The reach is a world length: 0.5 at scale 2 is 0.25 in box units.
      const glm::vec3 grow = glm::vec3(reach) / scale;
      const glm::vec3 lo = box->center - 0.5f * box->size - grow;
      const glm::vec3 hi = box->center + 0.5f * box->size + grow;
      const glm::vec3 foot = t.inverseTransformPoint(at - glm::vec3(0, below, 0));
      const glm::vec3 head = t.inverseTransformPoint(at + glm::vec3(0, above, 0));
      // The axis is a segment: clip it against the slab of each axis.
      float u0 = 0, u1 = 1;
      bool inside = true;
      for (int i = 0; i < 3 && inside; ++i) {
        const float d = head[i] - foot[i];
        // A segment parallel to the slab would divide by nearly zero, so its foot alone decides.
        if (std::abs(d) < 1e-6f) {
          inside = foot[i] >= lo[i] && foot[i] <= hi[i];
          continue;
        }
        float a = (lo[i] - foot[i]) / d, b = (hi[i] - foot[i]) / d;
        if (a > b) std::swap(a, b);
        // Foot -1, head 3 and slab 0 to 1 leave 0.25 to 0.5; an empty overlap across axes is a
        // miss.
        u0 = std::max(u0, a);
        u1 = std::min(u1, b);
        inside = u0 <= u1;
      }
      if (inside) return true;
    }
  }
  return false;
}

}  // namespace nh
