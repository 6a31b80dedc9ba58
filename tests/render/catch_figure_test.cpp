// The Test Catch in the window: a few seconds in, the figure walking its rounds stands out from
// the room behind it. The picture is drawn twice at the same moment, with and without the
// figure's renderers: the pixels that change are the figure, and they must lie where its parts
// project, cover a good share of that box and differ plainly from what they hide.
#include <cmath>
#include <cstdlib>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "app/game_scenes.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_view.h"
#include "engine/window/windowed_game.h"
#include "support/temp_path.h"

namespace nh {
namespace {

bool isBelow(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

struct Box {
  glm::vec2 lo{1e9f}, hi{-1e9f};
  bool contains(int x, int y, float margin) const {
    return x >= lo.x - margin && x <= hi.x + margin && y >= lo.y - margin && y <= hi.y + margin;
  }
  float area() const { return std::max(0.0f, hi.x - lo.x) * std::max(0.0f, hi.y - lo.y); }
};

// The screen box (pixels, top row 0) of every renderer below `root`, from its mesh's bounds.
Box projectedBox(const Scene& scene, const GameObject* root, glm::ivec2 size) {
  render::SceneView view = render::collectView(scene);
  glm::mat4 viewProj = render::projectionMatrix(*view.camera, float(size.x) / size.y) *
                       render::viewMatrix(view.cameraWorld);
  Box box;
  for (const auto& d : view.draws) {
    if (!isBelow(&d.renderer->gameObject(), root)) continue;
    float halfY = d.renderer->mesh == "capsule" || d.renderer->mesh == "cylinder" ? 1.0f : 0.5f;
    for (int c = 0; c < 8; ++c) {
      glm::vec4 corner{c & 1 ? 0.5f : -0.5f, c & 2 ? halfY : -halfY, c & 4 ? 0.5f : -0.5f, 1};
      glm::vec4 clip = viewProj * d.model * corner;
      EXPECT_GT(clip.w, 0) << "a part of the figure is behind the camera";
      glm::vec2 ndc = glm::vec2(clip) / clip.w;
      glm::vec2 px{(ndc.x + 1) / 2 * size.x, (1 - ndc.y) / 2 * size.y};
      box.lo = glm::min(box.lo, px);
      box.hi = glm::max(box.hi, px);
    }
  }
  return box;
}

float brightness(const std::vector<std::uint8_t>& rgba, std::size_t i) {
  return (rgba[i * 4] + rgba[i * 4 + 1] + rgba[i * 4 + 2]) / 3.0f;
}

class CatchFigure : public ::testing::TestWithParam<int> {};

TEST_P(CatchFigure, TheWalkingFigureStandsOutWhereItStands) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::unique_ptr<Window> window;
  try {
    window = openSdlWindow({"Test Catch", {640, 360}, false, false, false});
  } catch (const WindowError& e) {
    GTEST_SKIP() << e.what();
  }
  PlayOptions options;
  options.assetDir = NH_ASSET_DIR;
  options.sound = false;
  options.quality = GetParam();
  options.storeDir = nh::test::tempPath("nh_catch_figure_store").string();
  WindowedGame game(*window, options,
                    [](const BackendOptions& b) { return gameSceneFactory(NH_ASSET_DIR, b); });
  std::string error;
  ASSERT_TRUE(game.load("Test Catch", error)) << error;
  for (int i = 0; i < 330; ++i) ASSERT_TRUE(game.frame(1.0f / 60));

  const glm::ivec2 size = game.size();
  GameObject* enemy = game.scene().findPath("Enemy");
  ASSERT_NE(enemy, nullptr);
  const Box box = projectedBox(game.scene(), enemy, size);
  ASSERT_GT(box.area(), 0) << "no part of the figure is drawn";
  EXPECT_GT(box.hi.x, 0);
  EXPECT_LT(box.lo.x, size.x);
  EXPECT_GT(box.hi.y, 0);
  EXPECT_LT(box.lo.y, size.y);

  game.draw();
  const std::vector<std::uint8_t> with = game.pixels();
  std::vector<MeshRenderer*> parts;
  for (const auto& d : render::collectView(game.scene()).draws)
    if (isBelow(&d.renderer->gameObject(), enemy)) parts.push_back(const_cast<MeshRenderer*>(d.renderer));
  for (MeshRenderer* r : parts) r->setEnabled(false);
  game.draw();
  const std::vector<std::uint8_t> without = game.pixels();

  int changed = 0, inside = 0;
  double figure = 0, hidden = 0;
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x) {
      std::size_t i = std::size_t(y) * size.x + x;
      float d = std::abs(brightness(with, i) - brightness(without, i));
      if (d < 6) continue;
      ++changed;
      if (box.contains(x, y, 2)) {
        ++inside;
        figure += brightness(with, i);
        hidden += brightness(without, i);
      }
    }
  ASSERT_GT(changed, 0) << "the figure changes nothing in the picture";
  const float visibleBox = std::min(box.hi.x, float(size.x)) - std::max(box.lo.x, 0.0f);
  const float visibleBoxH = std::min(box.hi.y, float(size.y)) - std::max(box.lo.y, 0.0f);
  EXPECT_GT(inside, 0.2f * visibleBox * visibleBoxH) << "the figure covers little of its box";
  EXPECT_GT(inside, 0.9f * changed) << "the figure shows outside where its parts project";
  // Brighter or darker than the wall it hides, by two fifths at least (1.6 today at medium and ultra).
  const double ratio = std::max(figure, 1.0) / std::max(hidden, 1.0);
  EXPECT_GT(std::max(ratio, 1 / ratio), 1.4) << "the figure hardly differs from the wall: " << figure / inside
                                              << " against " << hidden / inside;
  if (const char* out = std::getenv("NH_SCREENSHOT_DIR"))
    render::writePng(std::string(out) + "/test_catch_" + std::to_string(GetParam()) + ".png",
                     size, with);
}

// Medium, the default, and ultra with its shadows.
INSTANTIATE_TEST_SUITE_P(Quality, CatchFigure, ::testing::Values(1, 3));

}  // namespace
}  // namespace nh
