/*
 * Wires a store, a virtual input and an ad service into the services of one Runtime, then plays
 * touches, keys and window events into it. A test calls open first, because the other calls act on
 * the runtime's current scene. Each input goes through Controls as a WindowEvent and is followed
 * by at least one frame, so its effect can be checked as soon as the call returns.
 */
#pragma once
// The game as a player meets it, headless: the game's scenes (the chapters as empty stand-ins),
// the simulated ad service, and fingers and keys through the game's controls on a screen.
#include <functional>
#include <stdexcept>
#include <string>

#include "app/game_scenes.h"
#include "engine/ads/ad_simulation.h"
#include "engine/controls/controls.h"
#include "engine/input/virtual_input.h"
#include "engine/runtime.h"
#include "engine/store/persistent_store.h"
#include "engine/window/window.h"
#include "platform/components.h"
#include "platform/ui.h"

namespace nh::test {

// Sizes are in pixels and density is pixels per dp: 48 dp on the phone is 48 * 2.625 = 126 pixels.
struct Screen {
  const char* what;
  glm::vec2 size;
  float density;
  ScreenInsets insets;
};
inline const Screen kScreens[] = {{"1280x720 window", {1280, 720}, 1.0f, {}},
                           {"2400x1080 phone", {2400, 1080}, 2.625f, {110, 0, 60, 40}}};

// The services and the frame hook point back into this object, so it must stay where it was built.
// The runtime is declared before ads, which needs its services, and after store and input, which
// outlive it.
struct Game {
  PersistentStore store;
  VirtualInput input;
  Runtime runtime;
  ads::AdSimulation ads{{.gameId = "1234567"}, runtime.services()};
  Controls controls;
  Screen screen;

  explicit Game(const Screen& s)
      : runtime(factory()), controls(input, s.density), screen(s) {
    Services& sv = runtime.services();
    sv.store = &store;
    sv.input = &input;
    sv.ads = &ads;
    sv.safeArea = s.insets;
    runtime.setFrameHook([this](Scene& scene) { input.beginFrame(scene); });
    runtime.onLoadError = [](const std::string&) {};
  }
  static Runtime::SceneFactory factory() {
    auto game = gameSceneFactory(NH_ASSET_DIR);
    return [game](const std::string& name, Services& s) -> std::unique_ptr<Scene> {
      // Chapters come back empty, so reaching one proves only its name.
      if (name == "Chapter 1" || name == "Chapter 2") return std::make_unique<Scene>(name, s);
      return game(name, s);
    };
  }
  void open(const std::string& name) {
    runtime.load(name);
    controls.sceneChanged();
    frame();
  }
  void frame() {
    // Used only for comparing addresses, since the scene may be gone after the frame. Controls
    // must hear of a replacement made during it.
    const Scene* before = &runtime.scene();
    controls.beforeFrame(runtime.scene(), 1.0f / 60);
    runtime.frame(1.0f / 60);
    input.endFrame();
    if (&runtime.scene() != before) controls.sceneChanged();
  }
  std::string at() { return runtime.scene().name(); }
  GameObject& find(const std::string& path) {
    GameObject* o = runtime.scene().findPath(path);
    if (!o) throw std::runtime_error("no object " + path + " in " + at());
    return *o;
  }
  // A finger down on the element's centre, a frame, the finger up, and a frame for any load.
  void tap(const std::string& path) {
    GameObject& o = find(path);
    const ScreenRect r = screenRect(o, screen.size);
    const glm::vec2 p = (r.min + r.max) * 0.5f;
    // Stops the test here if nothing at the centre takes a touch, instead of letting the tap pass
    // unnoticed.
    if (!controls.targetAt(runtime.scene(), p, screen.size)) throw std::runtime_error("nothing to tap at " + path);
    WindowEvent e;
    e.finger = 1;
    e.position = p;
    e.type = WindowEvent::Type::FingerDown;
    controls.handle(e, runtime.scene(), screen.size);
    // Runs between press and release, so the game sees one frame with the finger held.
    frame();
    e.type = WindowEvent::Type::FingerUp;
    controls.handle(e, runtime.scene(), screen.size);
    const Scene* before = &runtime.scene();
    frame();
    if (&runtime.scene() != before) frame();  // the first frame of the scene it opened
  }

  // Unlike a tap, press and release both arrive before the same single frame.
  void key(Key k) {
    WindowEvent e;
    e.type = WindowEvent::Type::KeyDown;
    e.key = k;
    controls.handle(e, runtime.scene(), screen.size);
    e.type = WindowEvent::Type::KeyUp;
    controls.handle(e, runtime.scene(), screen.size);
    frame();
  }
  void event(WindowEvent::Type type) {
    WindowEvent e;
    e.type = type;
    controls.handle(e, runtime.scene(), screen.size);
    frame();
  }
};

}  // namespace nh::test
