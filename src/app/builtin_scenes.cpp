/*
 * Builds the opening scene by hand and decides whether it is needed. defaultScene gives a name,
 * isBuiltinScene tells whether that name is built here, and builtinScene makes it.
 */
#include "app/builtin_scenes.h"

#include "app/backends.h"
#include "chapter/opening.h"
#include "chapter/timers.h"
#include "engine/loader/loader.h"
#include "platform/components.h"

namespace nh {

namespace {
constexpr const char* kOpening = "Opening";
}

bool isBuiltinScene(const std::string& name) { return name == kOpening; }

std::unique_ptr<Scene> builtinScene(const std::string& name, Services& services) {
  auto scene = std::make_unique<Scene>(name, services);
  // Quiet covers only the building; it must end before installBackends, which calls sceneReady.
  scene->setQuiet(true);
  auto& room = scene->createObject("Room");
  auto& director = scene->createObject("Director");
  auto& opening = director.addComponent<game::start>();
  // Each prop starts inactive under Room, and the opening holds a pointer to it while the scene
  // keeps the object.
  auto prop = [&](const char* n) {
    auto& o = scene->createObject(n, &room);
    o.setActive(false);
    return &o;
  };
  opening.cat = prop("cat");
  opening.glass = prop("glass");
  opening.tv = prop("tv");
  opening.video = prop("video");
  opening.video->addComponent<MeshRenderer>();
  opening.amb = prop("amb");
  opening.canvas = prop("canvas");
  opening.canvas1 = prop("canvas1");
  opening.image = prop("image");
  opening.image1 = prop("image1");
  opening.touch = prop("touch");
  auto& clock = scene->createObject("Clock");
  clock.addComponent<TextLabel>();
  clock.addComponent<game::Timers>().theTime = 715;
  scene->setQuiet(false);
  installBackends(*scene);
  return scene;
}

std::string defaultScene(const std::string& assetDir) {
  try {
    // Used only as a probe: a SceneLoadError means the name cannot be resolved, and other
    // exceptions pass through.
    SceneLoader(gameRegistry(), assetDir).resolve("Demo");
    return "Demo";
  } catch (const SceneLoadError&) {
    return kOpening;
  }
}

}  // namespace nh
