// The built-in textures are painted on worker threads ahead of the first frame: what a scene
// then wears is the very picture painting it on the spot gives, however the two meet. The
// browser build has no threads (a thread asked for there never starts, and waiting for it never
// ends): there the same questions are asked one after another, each painted when first asked.
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/builtin_textures.h"
#include "engine/render/gpu.h"

namespace nh::render {
namespace {

#ifdef __EMSCRIPTEN__
constexpr std::launch kAsking = std::launch::deferred;
#else
constexpr std::launch kAsking = std::launch::async;
#endif

TEST(BuiltinTextures, PaintedAheadTheyAreThePicturesPaintedOnTheSpot) {
  // Asked for from several threads while the painting ahead is under way.
  std::vector<std::future<const std::vector<Image>*>> asked;
  for (const std::string& name : builtinTextureNames())
    asked.push_back(std::async(kAsking, [name] { return builtinLevels(name); }));
  paintBuiltinsAhead();
  paintBuiltinsAhead();  // a second start changes nothing
  for (std::size_t i = 0; i < asked.size(); ++i) {
    const std::string& name = builtinTextureNames()[i];
    const std::vector<Image>* levels = asked[i].get();
    ASSERT_NE(levels, nullptr) << name;
    EXPECT_EQ(levels, builtinLevels(name)) << name << ": painted once for the process";
    const std::vector<Image> spot = mipLevels(paintBuiltin(name), true);
    ASSERT_EQ(levels->size(), spot.size()) << name;
    for (std::size_t k = 0; k < spot.size(); ++k) {
      EXPECT_EQ((*levels)[k].width, spot[k].width) << name << " level " << k;
      EXPECT_EQ((*levels)[k].rgba, spot[k].rgba) << name << " level " << k;
    }
  }
  EXPECT_EQ(builtinLevels("marble"), nullptr);
  EXPECT_EQ(builtinLevels(""), nullptr);
}

}  // namespace
}  // namespace nh::render
