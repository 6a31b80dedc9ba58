// A drawer from its prefab, wired in a scene file: tapping its button slides it out and shows
// the bangle; taking the bangle slides it back for good.
#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "engine/backends.h"
#include "engine/loader/loader.h"
#include "platform/components.h"
#include "platform/ui.h"

namespace nh {
namespace {

const std::string kScenes = std::string(NH_TEST_DIR) + "/drawer_scenes/";

struct Loaded {
  Services services;
  std::unique_ptr<Scene> scene;
  explicit Loaded(const std::string& file) {
    scene = SceneLoader(gameRegistry(), NH_ASSET_DIR).load(kScenes + file, services);
    installBackends(*scene);
  }
  GameObject& at(const char* path) { return deref(scene->findPath(path)); }
  bool click(const char* path) { return at(path).require<Button>().click(); }
  void runFor(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) scene->frame(1.0f / 60);
  }
};

TEST(DrawerScene, TheBangleDrawerOpensAndClosesForGood) {
  Loaded r("bangle_drawer.json");
  GameObject& drawer = r.at("Desk/Drawer");
  GameObject& bangle = r.at("Desk/Drawer/Bangle");
  r.runFor(0.1);
  const float shut = drawer.transform().position().z;

  ASSERT_TRUE(r.click("UI/Drawer Button"));
  EXPECT_FALSE(r.at("UI/Drawer Button").activeSelf());
  r.runFor(0.1);
  EXPECT_FALSE(bangle.activeSelf());
  r.runFor(0.2);
  EXPECT_TRUE(bangle.activeSelf());
  r.runFor(1);
  EXPECT_NEAR(drawer.transform().position().z, shut + 0.35f, 1e-3f);
  EXPECT_NEAR(bangle.transform().position().z, shut + 0.35f, 1e-3f);  // it rides in the drawer

  r.at("UI/Bangle Button").setActive(true);  // the look ray offers it
  ASSERT_TRUE(r.click("UI/Bangle Button"));
  EXPECT_TRUE(r.at("UI/Bangle Picture").activeSelf());
  r.runFor(1.5);
  EXPECT_EQ(r.scene->findPath("Desk/Drawer/Bangle"), nullptr);
  EXPECT_EQ(drawer.require<Animator>().state(), "Closed");
  EXPECT_NEAR(drawer.transform().position().z, shut, 1e-3f);
  // Offered again, the drawer's button is hidden by the next frame: nothing is left inside.
  r.at("UI/Drawer Button").setActive(true);
  r.runFor(0.05);
  EXPECT_FALSE(r.at("UI/Drawer Button").activeSelf());
}

// The drawer of PICKUP32 opens while the player stands in the volume tagged "drawer2"; other
// volumes leave it alone.
TEST(DrawerScene, TheVolumeDrawerOpensWhileThePlayerStandsNearIt) {
  Loaded r("volume_drawer.json");
  GameObject& player = r.at("Player");
  Animator& drawer = r.at("Desk/Drawer").require<Animator>();
  auto walkTo = [&](float z) {
    const glm::vec3 p = player.transform().position();
    player.transform().setPosition({p.x, p.y, z});
    r.runFor(0.1);
  };
  r.runFor(0.1);
  walkTo(-5);  // the doormat's volume has another tag
  EXPECT_FALSE(drawer.getBool("open"));
  walkTo(0);
  walkTo(5);
  EXPECT_TRUE(drawer.getBool("open"));
  EXPECT_FALSE(drawer.getBool("close"));
  r.runFor(1);
  EXPECT_EQ(drawer.state(), "Open");
  walkTo(0);
  EXPECT_FALSE(drawer.getBool("open"));
  EXPECT_TRUE(drawer.getBool("close"));
  r.runFor(1);
  EXPECT_EQ(drawer.state(), "Closed");
}

// `validate` names every reference a behaviour needs and the scene left out, and none that a
// behaviour can do without (the torch's camera fields, the wood found by its tag).
TEST(DrawerScene, ValidateWarnsAboutNeededReferencesOnly) {
  Services services;
  Problems problems;
  auto scene = SceneLoader(gameRegistry(), NH_ASSET_DIR)
                   .loadFile(kScenes + "unwired.json", services, problems, true);
  ASSERT_NE(scene, nullptr) << problems.errorText();
  std::string all;
  for (const auto& p : problems.all()) all += p.message + "\n";
  for (const char* needed : {"PICKUP16 'key'", "PICKUP16 'drawer'", "PICKUP7 'cameraa'",
                             "PICKUP7 'handle'"})
    EXPECT_NE(all.find(needed), std::string::npos) << needed << "\n" << all;
  for (const char* optional : {"'cameraaim'", "'wood'", "'open'"})
    EXPECT_EQ(all.find(optional), std::string::npos) << optional << "\n" << all;
}

}  // namespace
}  // namespace nh
