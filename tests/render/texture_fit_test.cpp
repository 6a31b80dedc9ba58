// A picture lying in the world (a photo, a note) is shown whole and the right way up once its
// renderer says "textureFit": "stretch"; by default a box's texture tiles per metre, so the
// same small box shows only a part of it, and a "textureRect" lays only that part of the picture
// over the face (a half of a folded map). Lone and merged draws lay it alike.
#include <cmath>

#include <gtest/gtest.h>

#include "gl_window.h"

#include "engine/render/renderer.h"
#include "engine/render/textures.h"
#include "platform/components.h"

namespace nh::render {
namespace {

constexpr int kCells = 4;
const char* kPicture = "images/items/photo_house.jpg";  // tree left, chimney right, dark ground

// Mean brightness of a kCells x kCells grid over the part [lo, hi) (fractions) of a picture.
std::vector<double> grid(const std::vector<std::uint8_t>& rgba, glm::ivec2 size, glm::vec2 lo,
                         glm::vec2 hi) {
  std::vector<double> cells;
  for (int cy = 0; cy < kCells; ++cy)
    for (int cx = 0; cx < kCells; ++cx) {
      glm::vec2 a = lo + (hi - lo) * glm::vec2(cx, cy) / float(kCells);
      glm::vec2 b = lo + (hi - lo) * glm::vec2(cx + 1, cy + 1) / float(kCells);
      cells.push_back(test::meanBrightness(rgba, size, a, b));
    }
  return cells;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) ma += a[i] / a.size(), mb += b[i] / b.size();
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return ab / std::sqrt(aa * bb + 1e-9);
}

TEST(TextureFit, AStretchedPictureShowsWholeAndUprightATiledOneOnlyInPart) {
  Window* window = test::glWindow();
  if (!window) GTEST_SKIP() << "no GL context";
  window->makeCurrent();
  std::string error;
  const Image picture = readImageFile(std::string(NH_ASSET_DIR) + "/" + kPicture, error);
  ASSERT_TRUE(error.empty()) << error;
  const glm::ivec2 pictureSize{picture.width, picture.height};
  const std::vector<double> expected = grid(picture.rgba, pictureSize, {0.1f, 0.1f}, {0.9f, 0.9f});
  // Its right half (the chimney), with the same margins.
  const std::vector<double> rightHalf = grid(picture.rgba, pictureSize, {0.55f, 0.1f}, {0.95f, 0.9f});

  // A photo 0.48 x 0.6 m 1.3 m in front of the camera, standing or lying on its back (seen
  // from above, its top away from the player), lit evenly by the ambient.
  for (bool lying : {false, true}) {
    Services services;
    Scene scene("Photo", services);
    GameObject& camera = scene.createObject("Camera");
    camera.addComponent<Camera>();
    Environment& air = scene.createObject("Air").addComponent<Environment>();
    air.ambient = {1, 1, 1};
    air.fogDensity = 0;
    GameObject& photo = scene.createObject("Photo");
    if (lying) {
      camera.transform().setLocalPosition({0, 1.3f, 0});
      camera.transform().setLocalEulerAngles({90, 0, 0});
      photo.transform().setLocalScale({0.48f, 0.01f, 0.6f});
    } else {
      photo.transform().setLocalPosition({0, 0, 1.3f});
      photo.transform().setLocalScale({0.48f, 0.6f, 0.01f});
    }
    MeshRenderer& look = photo.addComponent<MeshRenderer>();
    look.material.texture = kPicture;
    // The inner four fifths of the photo's face on screen (a 60 degree view up and down, a
    // 16:9 window; half the screen is 1 in these units).
    const float halfHeight = 0.3f / (1.3f * std::tan(glm::radians(30.0f)));
    const float halfWidth = 0.24f / (1.3f * std::tan(glm::radians(30.0f)) * 16 / 9);
    const glm::vec2 lo{0.5f - 0.4f * halfWidth, 0.5f - 0.4f * halfHeight};
    const glm::vec2 hi{1 - lo.x, 1 - lo.y};

    Renderer renderer({NH_ASSET_DIR, "", [](const std::string& w) { ADD_FAILURE() << w; }});
    const glm::ivec2 size = window->size();
    auto shown = [&](int frames, const std::vector<double>& of = {}) {
      for (int i = 0; i < frames; ++i) renderer.render(scene, size);
      return correlation(grid(readPixels(size), size, lo, hi), of.empty() ? expected : of);
    };
    look.textureFit = "stretch";
    EXPECT_GT(shown(1), 0.9) << "lying " << lying << ": the whole picture, the right way up";
    EXPECT_GT(shown(40), 0.9) << "lying " << lying << ": merged, laid as it was alone";
    look.textureRect = {0.5f, 0, 1, 1};
    for (int frames : {1, 40}) {
      const double right = shown(frames, rightHalf);
      EXPECT_GT(right, 0.9) << "lying " << lying << ", " << frames << " frames: the right half";
      EXPECT_LT(shown(0), right - 0.2) << "lying " << lying << ": not the whole";
    }
    look.textureRect = {0, 0, 1, 1};
    look.textureFit = "tile";
    EXPECT_LT(shown(40), 0.6) << "lying " << lying << ": one repeat a metre, only a part of it";
  }
}

}  // namespace
}  // namespace nh::render
