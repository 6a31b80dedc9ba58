#pragma once
// A scene for the menu behaviours: a store in memory, the virtual input, and helpers to make
// objects, toggles and bindings by hand.
#include <string>

#include "engine/input/virtual_input.h"
#include "engine/store/persistent_store.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "support/frames.h"

namespace nh::test {

struct MenuRig {
  PersistentStore store;
  VirtualInput input;
  TestGame game;
  Scene* scene = game.scene.get();

  MenuRig() {
    game.services.store = &store;
    game.services.input = &input;
  }
  // A fresh visit of the scene: same store and services, new objects.
  void revisit() {
    game.scene = std::make_unique<Scene>("Test", game.services);
    scene = game.scene.get();
  }
  GameObject& object(const char* name, bool active = true) {
    GameObject& o = scene->createObject(name);
    o.setActive(active);
    return o;
  }
  // One input frame around one scene frame, as the window and sim run them.
  void frame() {
    game.scene->beginFrame(game.dt);
    input.beginFrame(*game.scene);
    game.scene->runFrame();
    input.endFrame();
  }
  static Binding bind(GameObject& target, const char* behaviour, const char* operation,
                      std::string argument = {}) {
    Binding b;
    b.target.reset(&target);
    b.behaviour = behaviour;
    b.operation = operation;
    b.argument = std::move(argument);
    return b;
  }
};

}  // namespace nh::test
