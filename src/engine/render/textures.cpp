#include "engine/render/textures.h"

#include <algorithm>
#include <cmath>

#include <stb_image.h>

namespace nh::render {
namespace {

// Deterministic hash noise in [0, 1).
float hash(int x, int y, int seed) {
  unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + unsigned(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffffff) / float(0x1000000);
}

// The largest whole number not above x (x well within the range of int).
int floorInt(float x) {
  const int t = int(x);
  return float(t) > x ? t - 1 : t;
}

// Smooth value noise that tiles with period `period` cells. (Painting the built-in textures
// is mostly this: each corner's cell is wrapped once and hashed once.)
float noise(float x, float y, int period, int seed) {
  const int xi = floorInt(x), yi = floorInt(y);
  float fx = x - xi, fy = y - yi;
  auto wrap = [period](int a) {
    const int w = a % period;
    return w < 0 ? w + period : w;
  };
  const int x0 = wrap(xi), y0 = wrap(yi);
  const int x1 = x0 + 1 == period ? 0 : x0 + 1, y1 = y0 + 1 == period ? 0 : y0 + 1;
  const float h00 = hash(x0, y0, seed), h10 = hash(x1, y0, seed);
  const float h01 = hash(x0, y1, seed), h11 = hash(x1, y1, seed);
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float top = h00 + (h10 - h00) * sx;
  float bottom = h01 + (h11 - h01) * sx;
  return top + (bottom - top) * sy;
}

// Octaves of value noise over a unit square that tiles.
float fbm(float u, float v, int cells, int seed, int octaves = 4) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    int p = cells << o;
    sum += amp * noise(u * p, v * p, p, seed + o);
    norm += amp;
    amp *= 0.5f;
  }
  return sum / norm;
}

struct Rgb { float r, g, b; };
Rgb mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scale(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }

template <class Paint>
Image paint(int size, const Paint& f) {
  Image img{size, size, std::vector<std::uint8_t>(size_t(size) * size * 4)};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Rgb c = f((x + 0.5f) / size, (y + 0.5f) / size);
      auto* p = &img.rgba[(size_t(y) * size + x) * 4];
      p[0] = std::uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
      p[1] = std::uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
      p[2] = std::uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
      p[3] = 255;
    }
  return img;
}

// Floorboards: four boards across, staggered joints, grain along v.
Rgb planks(float u, float v) {
  int board = int(u * 4);
  float along = v + hash(board, 0, 7) * 0.7f;
  float joint = along - std::floor(along);
  float grain = fbm(u * 4 + board * 0.37f, along * 0.25f, 8, 11 + board);
  float rings = 0.5f + 0.5f * std::sin((u * 4 - board) * 40 + grain * 12);
  Rgb base = mix({0.36f, 0.23f, 0.14f}, {0.22f, 0.13f, 0.08f}, rings * 0.6f + grain * 0.4f);
  base = scale(base, 0.8f + 0.4f * hash(board, int(std::floor(along)), 3));
  float edge = std::min(u * 4 - board, 1 - (u * 4 - board));
  if (edge < 0.02f || joint < 0.01f) base = scale(base, 0.35f);
  return base;
}

// Faded striped wallpaper with a small repeating motif and stains.
Rgb wallpaper(float u, float v) {
  float stripe = 0.5f + 0.5f * std::cos(u * 6.2831853f * 8);
  float cu = u * 8 - std::floor(u * 8) - 0.5f, cv = v * 8 - std::floor(v * 8) - 0.5f;
  float motif = std::max(0.0f, 1 - (std::abs(cu) + std::abs(cv)) * 4.5f);
  Rgb base = mix({0.42f, 0.38f, 0.30f}, {0.33f, 0.29f, 0.23f}, stripe * 0.5f);
  base = mix(base, {0.24f, 0.16f, 0.14f}, motif * 0.6f);
  float stain = fbm(u, v, 3, 21);
  return scale(base, 0.65f + 0.5f * stain);
}

Rgb plaster(float u, float v) {
  float n = fbm(u, v, 6, 31, 5);
  float crack = std::abs(fbm(u, v, 2, 41) - 0.5f) < 0.006f ? 0.5f : 1.0f;
  return scale(mix({0.55f, 0.53f, 0.49f}, {0.40f, 0.38f, 0.35f}, n), crack);
}

Rgb tiles(float u, float v) {
  float tu = u * 4 - std::floor(u * 4), tv = v * 4 - std::floor(v * 4);
  bool dark = (int(u * 4) + int(v * 4)) % 2 == 1;
  Rgb base = dark ? Rgb{0.12f, 0.12f, 0.13f} : Rgb{0.55f, 0.54f, 0.50f};
  base = scale(base, 0.85f + 0.3f * fbm(u, v, 8, 51));
  if (tu < 0.03f || tv < 0.03f) base = {0.2f, 0.19f, 0.17f};
  return base;
}

Rgb fabric(float u, float v) {
  float weave = 0.5f + 0.25f * (std::sin(u * 6.2831853f * 64) + std::sin(v * 6.2831853f * 64));
  Rgb base = mix({0.30f, 0.06f, 0.07f}, {0.18f, 0.04f, 0.05f}, weave);
  return scale(base, 0.75f + 0.5f * fbm(u, v, 4, 61));
}

Rgb darkWood(float u, float v) {
  float grain = fbm(u * 0.5f, v * 6, 4, 71);
  float rings = 0.5f + 0.5f * std::sin(v * 90 + grain * 20);
  return mix({0.20f, 0.11f, 0.06f}, {0.11f, 0.06f, 0.03f}, rings * 0.5f + grain * 0.5f);
}

Rgb metal(float u, float v) {
  float n = fbm(u, v * 0.1f, 16, 81);
  float rust = std::max(0.0f, fbm(u, v, 3, 91) - 0.55f) * 3;
  return mix(scale({0.45f, 0.45f, 0.47f}, 0.8f + 0.3f * n), {0.35f, 0.17f, 0.07f}, std::min(rust, 1.0f));
}

// Old wallpaper gone bad: a faded pattern of diamonds and dots, brown water marks with darker
// tide lines at their edge, patches torn off down to the plaster, and mould.
Rgb agedWallpaper(float u, float v) {
  const float cu = u * 6 - std::floor(u * 6) - 0.5f, cv = v * 6 - std::floor(v * 6) - 0.5f;
  const float diamond = std::max(0.0f, 1 - (std::abs(cu) + std::abs(cv) * 0.7f) * 3.2f);
  const float dot = std::max(0.0f, 1 - std::hypot(std::abs(cu) - 0.5f, std::abs(cv) - 0.5f) * 9);
  const float stripe = 0.5f + 0.5f * std::cos(u * 6.2831853f * 12);
  Rgb base = mix({0.47f, 0.42f, 0.31f}, {0.40f, 0.35f, 0.26f}, stripe * 0.4f);
  base = mix(base, {0.27f, 0.22f, 0.16f}, std::min(1.0f, diamond * 1.5f) * 0.55f + dot * 0.4f);
  // Water marks: wet zones whose ragged edge leaves a dark rim.
  const float wet = fbm(u, v, 2, 111, 5) * 1.15f;
  const float edge = std::abs(wet - 0.62f);
  if (wet > 0.62f) base = mix(base, {0.30f, 0.22f, 0.13f}, std::min(1.0f, (wet - 0.62f) * 4));
  if (edge < 0.02f) base = scale(base, 0.6f + edge * 15);
  // Torn off: the grey plaster under it, with a paler curled edge.
  const float tear = fbm(u, v, 3, 121, 5);
  if (tear > 0.66f) base = mix({0.52f, 0.5f, 0.46f}, {0.42f, 0.4f, 0.37f}, fbm(u, v, 8, 131));
  else if (tear > 0.645f) base = mix(base, {0.62f, 0.57f, 0.45f}, 0.7f);
  // Mould, speckled, thicker in patches.
  const float mould = fbm(u, v, 16, 141, 3) * (0.7f + 0.5f * fbm(u, v, 2, 145));
  if (mould > 0.67f) base = mix(base, {0.12f, 0.13f, 0.09f}, std::min(0.8f, (mould - 0.67f) * 6));
  return scale(base, 0.8f + 0.3f * fbm(u, v, 6, 151));
}

// Rough boards nailed over a window or across a wall: three wide grey-brown planks, weathered
// grain, splits along the grain and two rusted nails at each end.
Rgb boards(float u, float v) {
  const int board = int(v * 3);
  const float across = v * 3 - board;
  const float grain = fbm(u, across * 0.5f + board * 0.3f, 6, 161 + board);
  const float streaks = 0.5f + 0.5f * std::sin(across * 50 + grain * 18 + board * 2);
  Rgb base = mix({0.34f, 0.28f, 0.21f}, {0.20f, 0.16f, 0.12f}, streaks * 0.45f + grain * 0.45f);
  base = scale(base, 0.75f + 0.4f * hash(board, 0, 171));
  // A split along the grain, somewhere on some boards.
  const float split = across - (0.3f + 0.4f * hash(board, 1, 171));
  if (hash(board, 2, 171) > 0.4f && std::abs(split) < 0.012f * (0.5f + fbm(u, 0.5f, 4, 181 + board)))
    base = scale(base, 0.3f);
  // Gaps between the boards, dark.
  if (across < 0.035f || across > 0.965f) base = {0.04f, 0.03f, 0.025f};
  // Nails near both ends of each board: rusty heads with a dark ring.
  for (float nu : {0.06f, 0.94f})
    for (float nv : {0.3f, 0.7f}) {
      const float d = std::hypot((u - nu) * 3, across - nv) * 3;
      if (d < 0.09f) base = mix({0.30f, 0.15f, 0.07f}, {0.16f, 0.09f, 0.05f}, d / 0.09f);
      else if (d < 0.14f) base = scale(base, 0.6f);
    }
  return base;
}

// Stained plaster: damp blotches with tide-line rings, a rusty run down it and grime.
Rgb stains(float u, float v) {
  Rgb base = plaster(u, v);
  const float damp = fbm(u, v, 3, 191, 5);
  if (damp > 0.55f) base = mix(base, {0.33f, 0.27f, 0.18f}, std::min(0.8f, (damp - 0.55f) * 5));
  if (std::abs(damp - 0.55f) < 0.005f) base = scale(base, 0.75f);
  // A rusty run down from the top, wavering.
  const float run = std::abs(u - 0.35f - 0.03f * (fbm(0.5f, v, 4, 201) - 0.5f) * 4);
  const float runWidth = 0.02f * (0.5f + fbm(0.3f, v, 4, 221));
  if (run < runWidth) base = mix(base, {0.32f, 0.14f, 0.06f}, 0.6f * (1 - run / runWidth));
  const float dirt = fbm(u, v, 8, 211);
  return mix(base, {0.14f, 0.12f, 0.09f}, std::clamp((dirt - 0.45f) * 1.5f, 0.0f, 0.6f));
}

Rgb noiseGrey(float u, float v) {
  float n = fbm(u, v, 8, 101);
  return {n, n, n};
}

}  // namespace

const std::vector<std::string>& builtinTextureNames() {
  static const std::vector<std::string> names{"planks", "wallpaper", "plaster", "tiles",
                                              "fabric", "darkwood", "metal", "noise",
                                              "agedwallpaper", "boards", "stains"};
  return names;
}

Image paintBuiltin(std::string_view name) {
  if (name == "planks") return paint(256, planks);
  if (name == "wallpaper") return paint(256, wallpaper);
  if (name == "plaster") return paint(256, plaster);
  if (name == "tiles") return paint(256, tiles);
  if (name == "fabric") return paint(128, fabric);
  if (name == "darkwood") return paint(256, darkWood);
  if (name == "metal") return paint(128, metal);
  if (name == "noise") return paint(128, noiseGrey);
  if (name == "agedwallpaper") return paint(512, agedWallpaper);
  if (name == "boards") return paint(256, boards);
  if (name == "stains") return paint(256, stains);
  return {};
}

Image readImageFile(const std::string& path, std::string& error) {
  Image img;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = why ? why : "cannot be read";
    if (error == "can't fopen") error = "no such file";
    return {};
  }
  img.rgba.assign(data, data + size_t(img.width) * img.height * 4);
  stbi_image_free(data);
  return img;
}

Image placeholderImage() {
  return paint(64, [](float u, float v) {
    bool on = (int(u * 8) + int(v * 8)) % 2 == 0;
    return on ? Rgb{1, 0, 1} : Rgb{0, 0, 0};
  });
}

}  // namespace nh::render
