// The painters' --check: a stored picture passes while it is what the tool paints today, give
// or take another compiler's rounding, and fails once the painting changes, for PNG and JPEG.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "paint.h"
#include "support/temp_path.h"

namespace nh::pictures {
namespace {

// A small opaque picture like the painted ones: smoky paper, an ink line, a dark blot, grain.
Canvas paintFixture(int grainSeed = 7) {
  Canvas c(120, 96);
  c.each([&](int x, int y, Rgb& p) {
    p = mix(Rgb{0.86f, 0.79f, 0.62f}, Rgb{0.4f, 0.3f, 0.2f}, fbm(x / 30.0f, y / 24.0f, 3));
  });
  c.line(10, 80, 110, 20, 3, Rgb{0.18f, 0.12f, 0.08f}, 1, 4);
  c.ellipse(40, 30, 12, 9, Rgb{0.3f, 0.05f, 0.04f}, 0.8f);
  c.each([&](int x, int y, Rgb& p) { p = mix(p, Rgb{0.95f, 0.9f, 0.8f}, (hash(x, y, grainSeed) - 0.5f) * 0.12f); });
  return c;
}

// What another compiler's rounding does: a value here and there one step (rarely two) the
// other way, about three values in ten thousand (more than our compilers differ by).
void roundElsewhere(Canvas& c) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const float h = hash(x, y, 99);
      if (h < 0.0004f) c.at(x, y).r += 1.0f / 255;
      else if (h < 0.0008f) c.at(x, y).g -= 1.0f / 255;
      else if (h < 0.001f) c.at(x, y).b += 2.0f / 255;
    }
}

struct Change {
  const char* what;
  std::function<void(Canvas&)> change;
  bool passes;
};

const std::vector<Change>& changes() {
  static const std::vector<Change> all = {
      {"nothing", [](Canvas&) {}, true},
      {"another compiler's rounding", roundElsewhere, true},
      {"a small mark", [](Canvas& c) { c.ellipse(90, 70, 2, 2, Rgb{0.1f, 0.1f, 0.1f}); }, false},
      {"a faint tint", [](Canvas& c) { c.each([](int, int, Rgb& p) { p = mix(p, Rgb{1, 0, 0}, 0.03f); }); }, false},
      {"other grain", [](Canvas& c) { c = paintFixture(8); }, false},
      {"weaker grain",
       [](Canvas& c) { c.each([](int x, int y, Rgb& p) { p = mix(p, Rgb{0.95f, 0.9f, 0.8f}, -(hash(x, y, 7) - 0.5f) * 0.04f); }); },
       false},
      {"one pixel to the side",
       [](Canvas& c) {
         const Canvas was = c;
         c.each([&](int x, int y, Rgb& p) { p = was.px[std::size_t(y) * c.w + std::max(0, x - 1)]; });
       },
       false},
      {"another size", [](Canvas& c) { c = Canvas(120, 95); }, false},
  };
  return all;
}

class PictureCheck : public ::testing::TestWithParam<const char*> {};

TEST_P(PictureCheck, PassesWhileAsPaintedAndFailsOnceThePaintingChanges) {
  const std::string path = test::tempPath(std::string("fixture") + GetParam()).string();
  ASSERT_TRUE(saveOrCheck(paintFixture(), path, false));
  for (const Change& c : changes()) {
    SCOPED_TRACE(c.what);
    Canvas painted = paintFixture();
    c.change(painted);
    EXPECT_EQ(saveOrCheck(painted, path, true), c.passes);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureCheck, ::testing::Values(".png", ".jpg"),
                         [](const auto& info) { return std::string(info.param + 1); });

// A PNG keeps every value: one value three steps off is a change.
TEST(PictureCheck, APngMustHoldEveryPaintedValueWithinTwo) {
  const std::string path = test::tempPath("exact.png").string();
  ASSERT_TRUE(saveOrCheck(paintFixture(), path, false));
  Canvas painted = paintFixture();
  painted.at(60, 48).g += 2.0f / 255;
  EXPECT_TRUE(saveOrCheck(painted, path, true));
  painted.at(60, 48).g += 1.0f / 255;
  EXPECT_FALSE(saveOrCheck(painted, path, true));
}

// The JPEG is what keeps the download small: it is several times smaller than the PNG of the
// same grainy picture, and a see-through picture is refused rather than stored without its
// see-through parts.
TEST(PictureCheck, OpaqueGrainIsStoredSmallAndSeeThroughIsNotStoredAsJpeg) {
  std::string error;
  const Canvas opaque = paintFixture();
  const std::size_t png = encode(opaque, "a.png", error).size(), jpeg = encode(opaque, "a.jpg", error).size();
  ASSERT_GT(jpeg, 0u) << error;
  EXPECT_LT(jpeg * 3, png);

  Canvas face = paintFixture();
  face.coverage(0, 0) = 0;
  EXPECT_TRUE(encode(face, "face.jpg", error).empty());
  EXPECT_NE(error.find("see-through"), std::string::npos) << error;
  const std::string path = test::tempPath("face.jpg").string();
  EXPECT_FALSE(saveOrCheck(face, path, false));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(saveOrCheck(paintFixture(), path, true)) << "a missing file is not as painted";
}

}  // namespace
}  // namespace nh::pictures
