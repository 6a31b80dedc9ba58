// The torch in the hand of a player of the Test Room: its spot lies where the view's centre
// rests, far off and up against a wall.
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "gl_window.h"

#include "app/game_scenes.h"
#include "engine/window/windowed_game.h"
#include "platform/physics.h"
#include "support/temp_path.h"

namespace nh {
namespace {

using test::meanBrightness;

struct Glow {
  glm::vec2 centre{0};  // brightness-weighted, in pixels
  float total = 0;
};

// Where the light that `lit` has over `dark` lies: the weighted centre of the brighter pixels.
Glow added(const std::vector<std::uint8_t>& dark, const std::vector<std::uint8_t>& lit,
           glm::ivec2 size) {
  std::vector<float> gain(std::size_t(size.x) * size.y);
  float most = 0;
  for (std::size_t i = 0; i < gain.size(); ++i) {
    float d = 0;
    for (int c = 0; c < 3; ++c) d += float(lit[i * 4 + c]) - float(dark[i * 4 + c]);
    gain[i] = std::max(d / 3, 0.0f);
    most = std::max(most, gain[i]);
  }
  Glow g;
  glm::vec2 sum{0};
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x) {
      float w = gain[std::size_t(y) * size.x + x];
      if (w < most * 0.5f) continue;  // the spot, not the spill around it
      sum += w * glm::vec2(x + 0.5f, y + 0.5f);
      g.total += w;
    }
  if (g.total > 0) g.centre = sum / g.total;
  return g;
}

class TorchBeam : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    try {
      window_ = openSdlWindow({"Torch", {640, 360}, false, false, false});
    } catch (const WindowError& e) {
      GTEST_SKIP() << e.what();
    }
    PlayOptions options;
    options.assetDir = NH_ASSET_DIR;
    options.sound = false;
    options.storeDir = nh::test::tempPath("nh_torch_beam_store").string();
    game_ = std::make_unique<WindowedGame>(
        *window_, options, [](const BackendOptions& b) { return gameSceneFactory(NH_ASSET_DIR, b); });
    std::string error;
    ASSERT_TRUE(game_->load("Test Room", error)) << error;
    Scene& scene = game_->scene();
    // Words on the screen come and go with time; the light alone is compared.
    scene.findPath("Canvas/Messages")->setActive(false);
    scene.findPath("Torch Mount/Held Torch")->setActive(true);
    scene.findPath("Canvas/Inventory/Battery")->setActive(true);
    // The player is set down where the test needs the eye, so nothing pushes them away.
    GameObject& player = *scene.findPath("Player");
    player.getComponent<CapsuleCollider>()->setEnabled(false);
    player.getComponent<RigidBody>()->setEnabled(false);
  }

  // The picture with the torch off and on, the eye (looking north) at `eye`.
  std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> offAndOn(glm::vec3 eye) {
    Scene& scene = game_->scene();
    // The camera sits 1.5 above and 0.3 behind the player's feet.
    scene.findPath("Player")->transform().setPosition(eye + glm::vec3(0, -1.5f, 0.3f));
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(game_->frame(1.0f / 60));
    EXPECT_NEAR(glm::length(scene.findPath("Main Camera")->transform().position() - eye), 0, 0.01f);
    std::vector<std::uint8_t> off = game_->pixels();
    EXPECT_TRUE(scene.invoke(*scene.findPath("Player"), "Lamp_KIT", "torchOn"));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(game_->frame(1.0f / 60));
    std::vector<std::uint8_t> on = game_->pixels();
    EXPECT_TRUE(scene.invoke(*scene.findPath("Player"), "Lamp_KIT", "torchOn"));
    return {off, on};
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<WindowedGame> game_;
};

TEST_F(TorchBeam, TheSpotSitsAtTheCentreOfTheView) {
  // A bare stretch of the north wall, 3 m and 1.2 m ahead.
  for (float away : {3.0f, 1.2f}) {
    auto [off, on] = offAndOn({2.25f, 1.5f, 3.9f - away});
    glm::ivec2 size = game_->size();
    Glow g = added(off, on, size);
    ASSERT_GT(g.total, 0) << away << " m";
    EXPECT_NEAR(g.centre.x, size.x / 2.0f, 4) << away << " m";
    EXPECT_NEAR(g.centre.y, size.y / 2.0f, 4) << away << " m";
  }
}

TEST_F(TorchBeam, AWallUpCloseIsLit) {
  auto [off, on] = offAndOn({2.25f, 1.5f, 3.9f - 0.3f});
  glm::ivec2 size = game_->size();
  float before = meanBrightness(off, size, {0.4f, 0.4f}, {0.6f, 0.6f});
  float after = meanBrightness(on, size, {0.4f, 0.4f}, {0.6f, 0.6f});
  EXPECT_GT(after, before * 2 + 20);
  EXPECT_NEAR(added(off, on, size).centre.x, size.x / 2.0f, 4);
}

}  // namespace
}  // namespace nh
