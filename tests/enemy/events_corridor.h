#pragma once
// A corridor built in code for the scare and event tests: the player's body and audio source,
// trigger volumes along the corridor on the real physics world, and a trace of what changed.
#include <algorithm>
#include <string>

#include "catch_scene.h"
#include "engine/physics/world.h"
#include "platform/components.h"
#include "platform/physics.h"

namespace nh::test {

struct Corridor {
  TestGame game;
  physics::PhysicsWorld& world = physics::installPhysics(*game.scene);
  TraceLines trace{game.services.clock};
  GameObject& player;

  Corridor() : player(makePlayer()) { game.services.trace = &trace; }

  // A trigger volume 2 × 2 × 1 across the corridor at `z`.
  GameObject& volume(const std::string& name, const std::string& tag, float z) {
    GameObject& o = game.scene->createObject(name);
    o.setTag(tag);
    o.transform().setPosition({0, 1, z});
    auto& c = o.addComponent<BoxCollider>();
    c.size = {2, 2, 1};
    c.isTrigger = true;
    return o;
  }
  GameObject& object(const std::string& name, bool active = true) {
    GameObject& o = game.scene->createObject(name);
    o.setActive(active);
    return o;
  }
  // Puts the player at `z` along the corridor and runs one frame.
  void walkTo(float z) {
    player.transform().setPosition({0, 1, z});
    game.step();
  }
  void runFor(double seconds) { game.runUntil(game.now() + seconds); }
  // How many one-shot sounds of `clip` the player's source has played so far.
  int played(const std::string& clip) const {
    const std::string want = "sound Player clip=" + clip + " oneShot=1";
    return static_cast<int>(
        std::count_if(trace.lines.begin(), trace.lines.end(),
                      [&](const std::string& l) { return l.find(want) != std::string::npos; }));
  }

 private:
  GameObject& makePlayer() {
    GameObject& o = game.scene->createObject("Player");
    o.transform().setPosition({0, 1, -10});
    o.setLayer(8);
    auto& c = o.addComponent<CapsuleCollider>();
    c.radius = 0.3f;
    c.height = 1.8f;
    o.addComponent<RigidBody>().useGravity = false;
    o.addComponent<AudioSource>();
    return o;
  }
};

}  // namespace nh::test
