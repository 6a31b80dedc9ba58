// The pictures the game shows: every texture a scene or prefab names, every file under
// assets/images and every built-in one can be had, and each comes with its whole chain of mip
// levels, whose smallest keeps the picture's average colour (so far walls do not shimmer or
// change colour).
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/render/gpu.h"
#include "engine/render/textures.h"

namespace nh::render {
namespace {

namespace fs = std::filesystem;
const fs::path kAssets = NH_ASSET_DIR;

void collectTextures(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "texture" && it->is_string() && !it->get<std::string>().empty())
        out.insert(it->get<std::string>());
      collectTextures(*it, out);
    }
  } else if (j.is_array()) {
    for (const auto& value : j) collectTextures(value, out);
  }
}

std::set<std::string> everyPicture() {
  std::set<std::string> names;
  for (const char* folder : {"scenes", "prefabs"})
    for (const auto& e : fs::recursive_directory_iterator(kAssets / folder))
      if (e.path().extension() == ".json") {
        std::ifstream in(e.path());
        collectTextures(nlohmann::json::parse(in), names);
      }
  for (const auto& e : fs::recursive_directory_iterator(kAssets / "images"))
    if (e.path().extension() == ".png" || e.path().extension() == ".jpg")
      names.insert(fs::relative(e.path(), kAssets).generic_string());
  for (const std::string& name : builtinTextureNames()) names.insert(std::string(kBuiltinPrefix) + name);
  return names;
}

glm::vec3 meanLinear(const Image& image) {
  glm::dvec3 sum(0);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c) sum[c] += std::pow(image.rgba[i + c] / 255.0, 2.2);
  return glm::vec3(sum / double(image.rgba.size() / 4));
}

TEST(Pictures, EveryPictureLoadsWithAllItsMipLevels) {
  const std::set<std::string> names = everyPicture();
  for (const char* wanted : {"images/scares/face_gape.png", "images/scares/game_over.jpg", "builtin:stains"})
    EXPECT_TRUE(names.count(wanted)) << wanted << " is not among the pictures";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Image image;
    std::string error;
    if (name.rfind(kBuiltinPrefix, 0) == 0)
      image = paintBuiltin(std::string_view(name).substr(kBuiltinPrefix.size()));
    else
      image = readImageFile((kAssets / name).string(), error);
    ASSERT_FALSE(image.rgba.empty()) << error;
    ASSERT_EQ(image.rgba.size(), std::size_t(image.width) * image.height * 4);
    const std::vector<Image> levels = mipLevels(image, true);
    const int expected = int(std::floor(std::log2(std::max(image.width, image.height)))) + 1;
    ASSERT_EQ(int(levels.size()), expected);
    for (std::size_t i = 1; i < levels.size(); ++i) {
      EXPECT_EQ(levels[i].width, std::max(1, levels[i - 1].width / 2));
      EXPECT_EQ(levels[i].height, std::max(1, levels[i - 1].height / 2));
    }
    // Odd sides too: the last row or column of a picture counts in its smaller levels.
    const glm::vec3 whole = meanLinear(image), smallest = meanLinear(levels.back());
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(smallest[c], whole[c], 0.01f) << "channel " << c;
  }
}

}  // namespace
}  // namespace nh::render
