#include "engine/render/textures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <stb_image.h>

namespace nh::render {
namespace {

// Deterministic hash noise in [0, 1).
float hash(int x, int y, int seed) {
  unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + unsigned(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffffff) / float(0x1000000);
}

// Smooth value noise that tiles with period `period` cells.
float noise(float x, float y, int period, int seed) {
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  float fx = x - xi, fy = y - yi;
  auto at = [&](int a, int b) {
    return hash(((a % period) + period) % period, ((b % period) + period) % period, seed);
  };
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float top = at(xi, yi) + (at(xi + 1, yi) - at(xi, yi)) * sx;
  float bottom = at(xi, yi + 1) + (at(xi + 1, yi + 1) - at(xi, yi + 1)) * sx;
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

Image paint(int size, const std::function<Rgb(float u, float v)>& f) {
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

Rgb noiseGrey(float u, float v) {
  float n = fbm(u, v, 8, 101);
  return {n, n, n};
}

}  // namespace

const std::vector<std::string>& builtinTextureNames() {
  static const std::vector<std::string> names{"planks", "wallpaper", "plaster", "tiles",
                                              "fabric", "darkwood", "metal", "noise"};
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
