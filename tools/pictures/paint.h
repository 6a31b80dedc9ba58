#pragma once
// What our picture tools share: noise, a float canvas written as PNG or JPEG, DejaVu text, and
// the check that the pictures in the repository are what the tool paints today.
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace nh::pictures {

struct Rgb {
  float r, g, b;
};
inline Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

inline float hash(int x, int y, int seed) {
  unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + unsigned(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffffff) / float(0xffffff);
}
inline float smooth(float x, float y, int seed) {
  const int xi = int(std::floor(x)), yi = int(std::floor(y));
  const float fx = x - xi, fy = y - yi;
  const float u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy);
  const float a = hash(xi, yi, seed), b = hash(xi + 1, yi, seed);
  const float c = hash(xi, yi + 1, seed), d = hash(xi + 1, yi + 1, seed);
  return a + (b - a) * u + (c - a) * v + (a - b - c + d) * u * v;
}
inline float fbm(float x, float y, int seed) {
  float sum = 0, amp = 0.5f;
  for (int o = 0; o < 5; ++o, x *= 2, y *= 2, amp *= 0.5f) sum += amp * smooth(x, y, seed + o);
  return sum;
}

class Canvas {
 public:
  Canvas(int w, int h) : w(w), h(h), px(std::size_t(w) * h, Rgb{0, 0, 0}) {}
  int w, h;
  std::vector<Rgb> px;
  Rgb& at(int x, int y) { return px[std::size_t(y) * w + x]; }
  void blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    at(x, y) = mix(at(x, y), c, std::min(a, 1.0f));
  }
  template <class F>
  void each(F f) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) f(x, y, at(x, y));
  }
  void rect(float x0, float y0, float x1, float y1, Rgb c, float a = 1) {
    for (int y = std::max(0, int(y0)); y < std::min(h, int(y1)); ++y)
      for (int x = std::max(0, int(x0)); x < std::min(w, int(x1)); ++x) blend(x, y, c, a);
  }
  void ellipse(float cx, float cy, float rx, float ry, Rgb c, float a = 1) {
    for (int y = std::max(0, int(cy - ry - 1)); y < std::min(h, int(cy + ry + 2)); ++y)
      for (int x = std::max(0, int(cx - rx - 1)); x < std::min(w, int(cx + rx + 2)); ++x) {
        const float d = std::hypot((x - cx) / rx, (y - cy) / ry);
        blend(x, y, c, a * std::clamp((1 - d) * std::min(rx, ry), 0.0f, 1.0f));
      }
  }
  // A filled triangle (the roofs).
  void triangle(float ax, float ay, float bx, float by, float cx, float cy, Rgb c, float a = 1) {
    auto edge = [](float x0, float y0, float x1, float y1, float x, float y) {
      return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
    };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float e0 = edge(ax, ay, bx, by, x, y), e1 = edge(bx, by, cx, cy, x, y),
                    e2 = edge(cx, cy, ax, ay, x, y);
        if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) blend(x, y, c, a);
      }
  }
  // An ink line of some width, a little uneven as if drawn by hand.
  void line(float x0, float y0, float x1, float y1, float width, Rgb c, float a = 1, int seed = 0) {
    const float len = std::hypot(x1 - x0, y1 - y0);
    for (float t = 0; t <= len; t += 0.5f) {
      const float x = x0 + (x1 - x0) * t / len, y = y0 + (y1 - y0) * t / len;
      const float wob = width * (0.85f + 0.3f * smooth(t * 0.05f, 0, seed));
      for (int dy = int(-wob); dy <= int(wob); ++dy)
        for (int dx = int(-wob); dx <= int(wob); ++dx)
          if (dx * dx + dy * dy <= wob * wob * 0.25f) blend(int(x) + dx, int(y) + dy, c, a * 0.6f);
    }
  }
  // The picture as 8-bit rows: RGB, or RGBA once anything was drawn see-through.
  int channels() const { return alpha.empty() ? 3 : 4; }
  std::vector<unsigned char> bytes() const {
    const int n = channels();
    std::vector<unsigned char> out(std::size_t(w) * h * n);
    auto byte = [](float v) { return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    for (std::size_t i = 0; i < px.size(); ++i) {
      out[i * n + 0] = byte(px[i].r);
      out[i * n + 1] = byte(px[i].g);
      out[i * n + 2] = byte(px[i].b);
      if (n == 4) out[i * n + 3] = byte(alpha[i]);
    }
    return out;
  }
  // Coverage per pixel (1 = opaque); empty while the whole picture is opaque.
  std::vector<float> alpha;
  float& coverage(int x, int y) {
    if (alpha.empty()) alpha.assign(px.size(), 1.0f);
    return alpha[std::size_t(y) * w + x];
  }
};

class Font {
 public:
  explicit Font(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    data_.assign(std::istreambuf_iterator<char>(in), {});
    ok_ = !data_.empty() &&
          stbtt_InitFont(&info_, reinterpret_cast<const unsigned char*>(data_.data()), 0);
  }
  bool ok() const { return ok_; }
  // Writes `text` with its baseline starting at (x, y), `size` pixels high.
  void draw(Canvas& c, const std::string& text, float x, float y, float size, Rgb ink, float a = 1) {
    const float scale = stbtt_ScaleForPixelHeight(&info_, size);
    for (char ch : text) {
      int w, h, xo, yo, advance, lsb;
      unsigned char* bitmap = stbtt_GetCodepointBitmap(&info_, 0, scale, ch, &w, &h, &xo, &yo);
      for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) c.blend(int(x) + xo + i, int(y) + yo + j, ink, a * bitmap[j * w + i] / 255.0f);
      stbtt_FreeBitmap(bitmap, nullptr);
      stbtt_GetCodepointHMetrics(&info_, ch, &advance, &lsb);
      x += advance * scale;
    }
  }
  float width(const std::string& text, float size) {
    const float scale = stbtt_ScaleForPixelHeight(&info_, size);
    float x = 0;
    for (char ch : text) {
      int advance, lsb;
      stbtt_GetCodepointHMetrics(&info_, ch, &advance, &lsb);
      x += advance * scale;
    }
    return x;
  }

 private:
  std::vector<char> data_;
  stbtt_fontinfo info_{};
  bool ok_ = false;
};

// How a picture is stored, by its file's extension: ".png" keeps every value (the see-through
// faces and icons need it); ".jpg" is for opaque pictures full of grain, which PNG cannot
// shrink. The quality keeps colour at full resolution (stb subsamples below 91), so grain and
// thin lines look as painted.
constexpr int kJpegQuality = 95;
inline bool isJpeg(const std::string& path) {
  const std::string ext = std::filesystem::path(path).extension().string();
  return ext == ".jpg" || ext == ".jpeg";
}

// The file the tool writes for `c` at `path`, in memory; empty (with `error` said) when the
// picture cannot be stored that way.
inline std::vector<unsigned char> encode(const Canvas& c, const std::string& path, std::string& error) {
  std::vector<unsigned char> file;
  auto append = [](void* to, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(to);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
  };
  const std::vector<unsigned char> data = c.bytes();
  const int n = c.channels();
  bool ok = false;
  if (!isJpeg(path)) {
    ok = stbi_write_png_to_func(append, &file, c.w, c.h, n, data.data(), c.w * n) != 0;
  } else if (n == 4) {
    error = "a JPEG has no see-through parts; store this picture as .png";
    return {};
  } else {
    ok = stbi_write_jpg_to_func(append, &file, c.w, c.h, n, data.data(), kJpegQuality) != 0;
  }
  if (!ok || file.empty()) {
    error = "the picture could not be encoded";
    return {};
  }
  return file;
}

// How far a picture read back may be from what the tool paints today. Another compiler rounds
// a few values one or two steps the other way; in a JPEG such a step can tip a frequency of its
// 8x8 block into the next quantisation step, which moves the block's values by a few more (the
// map painted with fused multiply-adds: 49 of its 2 million values by 3 to 6; the browser
// build: none beyond 1). So a value may differ by `close`; beyond that only `farShare` of the
// values may, by at most `far`. A changed painting (a mark, a shift, a tint, other grain) moves
// many values by more, or some by more than `far`.
struct Tolerance {
  int close = 2;
  double farShare = 0;
  int far = 2;
};
inline Tolerance toleranceFor(const std::string& path) {
  if (isJpeg(path)) return {2, 0.001, 8};
  return {};
}

// Compares two pictures of the same size and channels value by value; "" when they agree
// within `t`, else what differs.
inline std::string compare(const unsigned char* want, const unsigned char* got, std::size_t count, Tolerance t) {
  std::size_t off = 0, beyond = 0;
  int worst = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int d = std::abs(int(want[i]) - int(got[i]));
    worst = std::max(worst, d);
    if (d > t.close) ++off;
    if (d > t.far) ++beyond;
  }
  if (beyond == 0 && double(off) <= t.farShare * double(count)) return {};
  return std::to_string(off) + " values differ from what the tool paints (by up to " + std::to_string(worst) + ")";
}

// Saves the picture, or with `check` set compares the file already there with the file the tool
// would write today, both decoded: for a PNG that is the painted values themselves, for a JPEG
// today's painting through the same encoder. Says what it did on stdout/stderr.
inline bool saveOrCheck(const Canvas& c, const std::string& path, bool check) {
  std::string error;
  const std::vector<unsigned char> today = encode(c, path, error);
  if (today.empty()) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  if (!check) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(today.data()), std::streamsize(today.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
  }
  int w = 0, h = 0, n = 0;
  unsigned char* file = stbi_load(path.c_str(), &w, &h, &n, c.channels());
  if (!file) {
    std::fprintf(stderr, "%s: cannot be read (%s); paint it again\n", path.c_str(), stbi_failure_reason());
    return false;
  }
  int tw = 0, th = 0, tn = 0;
  unsigned char* painted = stbi_load_from_memory(today.data(), int(today.size()), &tw, &th, &tn, c.channels());
  std::string differs;
  if (!painted)
    differs = "today's painting cannot be read back";
  else if (w != c.w || h != c.h || n != c.channels())
    differs = std::to_string(w) + "x" + std::to_string(h) + " with " + std::to_string(n) +
              " channels, the tool paints " + std::to_string(c.w) + "x" + std::to_string(c.h) +
              " with " + std::to_string(c.channels());
  else
    differs = compare(painted, file, std::size_t(w) * h * c.channels(), toleranceFor(path));
  stbi_image_free(file);
  stbi_image_free(painted);
  if (!differs.empty()) {
    std::fprintf(stderr, "%s: %s; paint it again\n", path.c_str(), differs.c_str());
    return false;
  }
  std::printf("%s: as painted\n", path.c_str());
  return true;
}

// The command line every painter takes, `NAME [--check] ASSET_DIR [EXTRA]`, and where its
// pictures go (ASSET_DIR/images/FOLDER, made unless checking). `save` paints or checks one
// picture and remembers a failure for `result`.
class Painter {
 public:
  // False (after the usage line) when the arguments are not those; `extra` names the optional
  // last argument, or is null.
  bool open(int argc, char** argv, const char* name, const char* folder,
            const char* extra = nullptr) {
    check_ = argc > 1 && std::string(argv[1]) == "--check";
    if (check_) --argc, ++argv;
    if (argc < 2 || argc > (extra ? 3 : 2)) {
      std::fprintf(stderr, "usage: %s [--check] ASSET_DIR%s%s%s\n", name, extra ? " [" : "",
                   extra ? extra : "", extra ? "]" : "");
      return false;
    }
    if (argc == 3) extra_ = argv[2];
    out_ = std::filesystem::path(argv[1]) / "images" / folder;
    if (!check_) std::filesystem::create_directories(out_);
    return true;
  }
  const std::string& extra() const { return extra_; }  // "" when not given
  void save(const Canvas& c, const std::string& file) {
    ok_ = saveOrCheck(c, (out_ / file).string(), check_) && ok_;
  }
  int result() const { return ok_ ? 0 : 1; }

 private:
  bool check_ = false, ok_ = true;
  std::filesystem::path out_;
  std::string extra_;
};

}  // namespace nh::pictures
