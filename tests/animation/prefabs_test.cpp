// The drawer, door and book prefabs load through the scene loader and move on their flags.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "app/game_registry.h"
#include "engine/backends.h"
#include "engine/animation/animation_json.h"
#include "engine/loader/loader.h"
#include "engine/loader/writer.h"
#include "platform/components.h"
#include "platform/physics.h"
#include "support/frames.h"

namespace nh {
namespace {

// The services are declared before the scene that is loaded with them, so they are destroyed after
// it. The backends go in once the scene has been loaded, as they are installed on it.
struct PrefabRoom {
  Services services;
  std::unique_ptr<Scene> scene;
  PrefabRoom() {
    SceneLoader loader(gameRegistry(), NH_ASSET_DIR);
    scene = loader.load(std::string(NH_TEST_DIR) + "/scenes/prefab_room.json", services);
    installBackends(*scene);
  }
  GameObject& at(const char* path) { return deref(scene->findPath(path)); }
  // Turns seconds into whole frames of 1/60 s. Adding 0.5 rounds to the nearest count, so a
  // product that lands just under 6 for 0.1 s still gives 6 frames.
  void runFor(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) scene->frame(1.0f / 60);
  }
};

TEST(Prefabs, ADrawerSlidesOutTowardTheRoomAndBack) {
  PrefabRoom r;
  GameObject& drawer = r.at("Desk/Top Drawer");
  EXPECT_EQ(drawer.tag(), "drawer1");
  // Taken in world space before any frame, so the slide can be checked as a difference wherever
  // the desk stands.
  const glm::vec3 rest = drawer.transform().position();
  r.runFor(0.1);
  drawer.require<Animator>().setBool("open", true);
  r.runFor(1);
  // The desk faces -z, so the drawer comes out along -z, carrying its item.
  const glm::vec3 out = drawer.transform().position() - rest;
  EXPECT_TRUE(glm::all(glm::epsilonEqual(out, glm::vec3(0, 0, -0.35f), 1e-3f))) << out.z;
  // The match is given no motion of its own here; it moves because it is a child of the drawer.
  EXPECT_NEAR(r.at("Desk/Top Drawer/Match").transform().position().z, rest.z - 0.35f, 1e-3f);
  // Open is left set, so this also checks that close wins in the prefab's own controller.
  drawer.require<Animator>().setBool("close", true);
  r.runFor(1);
  EXPECT_NEAR(drawer.transform().position().z, rest.z, 1e-3f);
}

TEST(Prefabs, DoorsSwingOnOpenAndTheBookTiltsOnItsFlag) {
  PrefabRoom r;
  r.runFor(0.1);
  r.at("Front Door").require<Animator>().setBool("open", true);
  r.at("Shelf Book/Book").require<Animator>().setBool("book", true);
  r.runFor(1.5);
  EXPECT_NEAR(r.at("Front Door").transform().eulerAngles().y, 265, 0.1);
  EXPECT_EQ(r.at("Shelf Book/Book").require<Animator>().state(), "Tilted");
  // An angle of 332 is a tilt of -28 degrees, read back as its positive equivalent. It is local,
  // so the shelf's own turn does not enter into it.
  EXPECT_NEAR(r.at("Shelf Book/Book").transform().localEulerAngles().x, 332, 0.1);
  // The hidden door waits inactive; shown and opened, it swings the other way.
  GameObject& hidden = r.at("Hidden Door");
  EXPECT_FALSE(hidden.activeSelf());
  // Components can be found on the object while it is inactive.
  EXPECT_EQ(hidden.getComponents<Collider>().size(), 2u);
  hidden.setActive(true);
  hidden.require<Animator>().setBool("open", true);
  r.runFor(2);
  EXPECT_NEAR(hidden.transform().eulerAngles().y, 95, 0.1);
  // Tilting the book must not switch on the camera beside it.
  EXPECT_FALSE(r.at("Shelf Book/Cutaway Camera").activeSelf());
}

// Written back (dumps, tools), a loaded animator keeps its controller.
TEST(Prefabs, AWrittenSceneKeepsTheControllers) {
  PrefabRoom r;
  const Animator& a = r.at("Desk/Top Drawer").require<Animator>();
  const Json entry = writeComponent(a);
  // Stops the test if the key is missing, because indexing a const JSON object with an absent key
  // is undefined behaviour.
  ASSERT_TRUE(entry.contains("controller")) << entry.dump();
  EXPECT_EQ(entry["controller"], controllerJson(*a.controllerData));
  EXPECT_EQ(parseController(entry["controller"])->states.size(), 2u);
}

TEST(Prefabs, BadControllerDataFailsTheLoadWithItsPlace) {
  const std::string file = std::string(NH_TEST_DIR) + "/scenes/bad_controller.json";
  Services services;
  Problems problems;
  SceneLoader loader(gameRegistry(), NH_ASSET_DIR);
  // Bad data gives a null scene and fills the problem list; it does not throw. The checks below
  // expect the file and line of the fault, and two separate faults from the one load, so loading
  // must not stop at the first.
  EXPECT_EQ(loader.loadFile(file, services, problems), nullptr);
  const std::string m = problems.errorText();
  EXPECT_NE(m.find("bad_controller.json:6:"), std::string::npos) << m;
  EXPECT_NE(m.find("no state named \"Ajar\""), std::string::npos) << m;
  EXPECT_NE(m.find("no object \"Lid\" below \"Chest\""), std::string::npos) << m;
}

}  // namespace
}  // namespace nh
