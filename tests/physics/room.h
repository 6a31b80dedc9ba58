#pragma once
// A small house built in code for physics tests: a floor, walls with a doorway, volumes and
// a player body, and a behaviour that writes down the trigger events it receives.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/world.h"
#include "platform/behaviour.h"
#include "platform/physics.h"
#include "support/frames.h"

namespace nh::test {

// Writes "enter <object>" and "exit <object>" for each trigger event it receives.
class TriggerLog final : public Behaviour {
  NH_BEHAVIOUR(TriggerLog)
 public:
  std::vector<std::string> events;
  std::vector<std::string>* copy = nullptr;  // outlives the object, when set
  // Run on each enter, after it is written down.
  std::function<void(Collider&)> onEnter;
  void onTriggerEnter(Collider& other) override {
    events.push_back("enter " + other.gameObject().name());
    if (copy) copy->push_back(events.back());
    if (onEnter) onEnter(other);
  }
  void onTriggerExit(Collider& other) override {
    events.push_back("exit " + other.gameObject().name());
    if (copy) copy->push_back(events.back());
  }
  std::vector<std::string> take() { return std::exchange(events, {}); }
};

struct Room : TestGame {
  physics::PhysicsWorld* world = &physics::installPhysics(*scene);

  GameObject& box(const std::string& name, glm::vec3 position, glm::vec3 size, int layer = 0,
                  bool trigger = false) {
    GameObject& o = scene->createObject(name);
    o.transform().setPosition(position);
    o.setLayer(layer);
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
  }
  // A floor 20 × 20 at y = 0 and a wall along x = 3 from z = -10 to 10 with a 1.2 m doorway
  // at z = 0.
  void house() {
    box("Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
    box("WallSouth", {3, 1.5f, -5.3f}, {0.2f, 3, 9.4f});
    box("WallNorth", {3, 1.5f, 5.3f}, {0.2f, 3, 9.4f});
  }
  // The player as the game builds it: a capsule body that never tips over, feet at `feet`.
  GameObject& player(glm::vec3 feet, int layer = 8) {
    GameObject& o = scene->createObject("Player");
    o.transform().setPosition(feet + glm::vec3(0, 0.9f, 0));
    o.setLayer(layer);
    auto& c = o.addComponent<CapsuleCollider>();
    c.radius = 0.3f;
    c.height = 1.8f;
    o.addComponent<RigidBody>();
    return o;
  }
  float seconds(float s) {
    const double end = now() + s;
    runUntil(end);
    return float(now());
  }
};

}  // namespace nh::test
