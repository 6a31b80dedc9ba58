// Paints the inventory's pictures of the items the player carries into assets/images/icons/:
// each item drawn on a dark, rounded tile that reads over any scene. Run after changing one
// and check the PNGs in:
//
//   build/release/tools/pictures/nh_paint_icons assets
//
// With --check first it paints in memory and says whether the files there are still the same
// (a test runs it so). Everything is drawn here from shapes and noise; nothing is fetched.
#include "paint.h"

#include <functional>
#include <utility>

namespace {

using namespace nh::pictures;

constexpr int kSize = 128;
const Rgb kTile{0.07f, 0.065f, 0.06f}, kRim{0.55f, 0.5f, 0.42f};
const Rgb kBrass{0.78f, 0.62f, 0.25f}, kSteel{0.62f, 0.64f, 0.66f}, kDark{0.16f, 0.15f, 0.15f};
const Rgb kWood{0.45f, 0.28f, 0.14f}, kPaper{0.86f, 0.8f, 0.64f}, kInk{0.2f, 0.14f, 0.1f};
const Rgb kGold{0.9f, 0.72f, 0.25f};

// The tile: rounded corners see-through, a faint rim, a little grain.
void tile(Canvas& c, int seed) {
  const float r = 18, half = kSize * 0.5f;
  c.each([&](int x, int y, Rgb& p) {
    const float dx = std::max(std::abs(x + 0.5f - half) - (half - r), 0.0f);
    const float dy = std::max(std::abs(y + 0.5f - half) - (half - r), 0.0f);
    const float d = std::hypot(dx, dy) - r;  // < 0 inside
    c.coverage(x, y) = std::clamp(0.5f - d, 0.0f, 1.0f);
    p = mix(kTile, Rgb{0.13f, 0.12f, 0.1f}, fbm(x / 40.0f, y / 40.0f, seed) * 0.6f);
    if (d > -3) p = mix(p, kRim, 0.5f);
  });
}

// A bar of `width` from (x0, y0) to (x1, y1), hard-edged (the line's hand wobble suits ink only).
void bar(Canvas& c, float x0, float y0, float x1, float y1, float width, Rgb col, float a = 1) {
  const float len = std::hypot(x1 - x0, y1 - y0), nx = -(y1 - y0) / len * width * 0.5f,
              ny = (x1 - x0) / len * width * 0.5f;
  c.triangle(x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, col, a);
  c.triangle(x0 + nx, y0 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny, col, a);
}

// A ring: the ellipse's band between two radii.
void ring(Canvas& c, float cx, float cy, float r, float thick, Rgb col) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const float d = std::abs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r);
      c.blend(x, y, col, std::clamp(thick * 0.5f - d + 0.5f, 0.0f, 1.0f));
    }
}

void torch(Canvas& c) {
  bar(c, 28, 96, 82, 42, 20, kDark);
  bar(c, 76, 48, 98, 26, 32, kSteel);
  c.ellipse(99, 26, 13, 13, Rgb{1, 0.95f, 0.7f});
  bar(c, 48, 76, 56, 68, 8, Rgb{0.7f, 0.12f, 0.08f});  // the switch
}

void battery(Canvas& c) {
  c.rect(44, 30, 84, 104, Rgb{0.15f, 0.35f, 0.2f});
  c.rect(44, 30, 84, 50, kBrass);
  c.rect(56, 22, 72, 30, kSteel);
  c.rect(58, 66, 70, 70, Rgb{0.9f, 0.9f, 0.85f});  // a plus
  c.rect(62, 62, 66, 74, Rgb{0.9f, 0.9f, 0.85f});
}

void key(Canvas& c) {
  ring(c, 40, 64, 16, 9, kBrass);
  bar(c, 55, 64, 108, 64, 9, kBrass);
  c.rect(88, 64, 95, 80, kBrass);
  c.rect(100, 64, 107, 76, kBrass);
}

void matchbox(Canvas& c) {
  c.rect(24, 44, 104, 92, Rgb{0.72f, 0.18f, 0.1f});
  c.rect(24, 44, 104, 52, Rgb{0.45f, 0.1f, 0.06f});
  c.rect(44, 60, 84, 80, Rgb{0.92f, 0.85f, 0.6f});
  for (float x : {50.0f, 62.0f, 74.0f}) {  // matches sticking out
    bar(c, x, 44, x + 6, 24, 4, Rgb{0.85f, 0.72f, 0.5f});
    c.ellipse(x + 6, 23, 4, 4, Rgb{0.6f, 0.08f, 0.05f});
  }
}

void wood(Canvas& c) {
  for (auto [y, shade] : {std::pair{84.0f, 0.8f}, {62.0f, 1.0f}, {40.0f, 0.9f}}) {
    const Rgb bark{kWood.r * shade, kWood.g * shade, kWood.b * shade};
    bar(c, 24, y + 6, 96, y - 6, 20, bark);
    c.ellipse(98, y - 6, 9, 10, Rgb{0.78f, 0.6f, 0.38f});
    ring(c, 98, y - 6, 5, 1.5f, Rgb{0.5f, 0.34f, 0.18f});
  }
}

void bangle(Canvas& c) {
  ring(c, 64, 66, 30, 12, kGold);
  ring(c, 64, 66, 34, 2, Rgb{0.55f, 0.4f, 0.1f});
  for (int i = 0; i < 8; ++i) {
    const float a = i * 0.785f;
    c.ellipse(64 + std::cos(a) * 30, 66 + std::sin(a) * 30, 3, 3, Rgb{0.7f, 0.1f, 0.15f});
  }
}

void necklace(Canvas& c) {
  for (int i = 0; i <= 24; ++i) {  // beads hanging in a curve
    const float t = i / 24.0f, x = 24 + t * 80, y = 28 + std::sin(t * 3.14159f) * 56;
    c.ellipse(x, y, 4, 4, kGold);
  }
  c.triangle(56, 86, 72, 86, 64, 108, Rgb{0.3f, 0.55f, 0.75f});  // the pendant
  c.ellipse(64, 88, 9, 6, Rgb{0.3f, 0.55f, 0.75f});
}

void shovel(Canvas& c) {
  bar(c, 30, 28, 76, 74, 8, kWood);
  bar(c, 22, 30, 38, 14, 8, kDark);  // the grip
  c.triangle(70, 68, 102, 100, 84, 60, kSteel);
  c.triangle(70, 68, 102, 100, 62, 84, kSteel);
  c.ellipse(100, 98, 6, 6, kSteel);
}

void map(Canvas& c) {
  c.rect(22, 30, 106, 98, kPaper);
  for (float x : {50.0f, 78.0f}) c.rect(x, 30, x + 1.5f, 98, Rgb{0.6f, 0.52f, 0.38f});
  c.line(32, 44, 70, 44, 3, kInk);
  c.line(70, 44, 70, 78, 3, kInk);
  c.line(32, 78, 96, 78, 3, kInk);
  c.line(32, 44, 32, 78, 3, kInk);
  bar(c, 84, 50, 96, 62, 4, Rgb{0.6f, 0.08f, 0.05f});  // the cross
  bar(c, 96, 50, 84, 62, 4, Rgb{0.6f, 0.08f, 0.05f});
}

void photo(Canvas& c) {
  c.rect(28, 24, 100, 104, Rgb{0.9f, 0.86f, 0.76f});
  c.rect(34, 30, 94, 88, Rgb{0.55f, 0.46f, 0.33f});
  c.rect(34, 70, 94, 88, Rgb{0.38f, 0.31f, 0.22f});
  c.triangle(44, 56, 62, 40, 80, 56, Rgb{0.25f, 0.2f, 0.15f});  // a house on it
  c.rect(48, 56, 76, 72, Rgb{0.68f, 0.6f, 0.46f});
}

void note(Canvas& c) {
  c.triangle(30, 22, 90, 22, 30, 106, kPaper);
  c.triangle(90, 22, 30, 106, 100, 104, kPaper);
  for (int i = 0; i < 6; ++i) c.line(38, 36 + i * 11.0f, 86 - (i % 3) * 8.0f, 36 + i * 11.0f, 2.5f, kInk, 0.9f, i);
}

void doll(Canvas& c) {
  c.rect(46, 56, 82, 96, Rgb{0.55f, 0.2f, 0.22f});  // the dress
  c.triangle(40, 104, 88, 104, 64, 60, Rgb{0.55f, 0.2f, 0.22f});
  c.ellipse(64, 40, 18, 19, Rgb{0.9f, 0.8f, 0.7f});
  c.ellipse(64, 26, 20, 10, Rgb{0.3f, 0.18f, 0.1f});  // hair
  c.ellipse(57, 42, 3, 3, kDark);
  c.ellipse(71, 42, 3, 3, kDark);
  bar(c, 46, 62, 32, 84, 7, Rgb{0.9f, 0.8f, 0.7f});
  bar(c, 82, 62, 96, 84, 7, Rgb{0.9f, 0.8f, 0.7f});
}

}  // namespace

int main(int argc, char** argv) {
  Painter painter;
  if (!painter.open(argc, argv, "nh_paint_icons", "icons")) return 2;
  const std::pair<const char*, std::function<void(Canvas&)>> icons[] = {
      {"torch", torch}, {"battery", battery}, {"key", key},           {"matchbox", matchbox},
      {"wood", wood},   {"bangle", bangle},   {"necklace", necklace}, {"shovel", shovel},
      {"map", map},     {"photo", photo},     {"note", note},         {"doll", doll}};
  int seed = 1;
  for (const auto& [name, paint] : icons) {
    Canvas c(kSize, kSize);
    tile(c, seed++);
    paint(c);
    painter.save(c, std::string(name) + ".png");
  }
  return painter.result();
}
