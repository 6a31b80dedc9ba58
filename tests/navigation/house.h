#pragma once
// A small house built in code for navigation tests: a floor 20 × 20 split by a wall along
// x = 3 with a doorway at z = 0, and a closed room in the far corner.
#include <string>

#include "engine/navigation/navigation_system.h"
#include "engine/physics/world.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "support/frames.h"

namespace nh::test {

struct NavHouse : TestGame {
  navigation::NavigationSystem* nav = nullptr;

  GameObject& box(const std::string& name, glm::vec3 position, glm::vec3 size) {
    GameObject& o = scene->createObject(name);
    o.transform().setPosition(position);
    o.addComponent<BoxCollider>().size = size;
    return o;
  }
  // The doorway's width; walls 0.2 thick and 3 high.
  void house(float doorway = 1.4f) {
    scene->createObject("Navigation").addComponent<NavMeshSurface>();
    box("Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
    const float half = doorway / 2;
    box("WallSouth", {3, 1.5f, -5 - half / 2}, {0.2f, 3, 10 - half});
    box("WallNorth", {3, 1.5f, 5 + half / 2}, {0.2f, 3, 10 - half});
    // A closed room around (-7, 0, 7): four walls, no door.
    box("ClosetW", {-9, 1.5f, 7}, {0.2f, 3, 4});
    box("ClosetE", {-5, 1.5f, 7}, {0.2f, 3, 4});
    box("ClosetS", {-7, 1.5f, 5}, {4, 3, 0.2f});
    box("ClosetN", {-7, 1.5f, 9}, {4, 3, 0.2f});
  }
  GameObject& agentAt(glm::vec3 feet, const std::string& name = "Enemy") {
    GameObject& o = scene->createObject(name);
    o.transform().setPosition(feet);
    auto& a = o.addComponent<NavMeshAgent>();
    a.speed = 3;
    a.acceleration = 20;
    a.angularSpeed = 360;
    return o;
  }
  // Puts physics and navigation on the scene and bakes, as a scene load does.
  void ready() {
    physics::installPhysics(*scene);
    nav = &navigation::installNavigation(*scene);
    scene->sceneReady();
  }
  bool warned(const std::string& part) const {
    for (auto& w : nav->warnings())
      if (w.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace nh::test
