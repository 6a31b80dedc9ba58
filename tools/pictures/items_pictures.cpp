// Paints the pictures of the house's paper items into assets/images/items/: the map of the house,
// three old photos and the note that gives the chest's code. Run after changing a picture (or
// the Test Items chest's code) and check the PNGs in:
//
//   build/release/tools/pictures/nh_paint_items assets [CODE]
//
// Everything is drawn here from shapes, noise and the DejaVu fonts; nothing is fetched.
#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Rgb {
  float r, g, b;
};
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

float hash(int x, int y, int seed) {
  unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + unsigned(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffffff) / float(0xffffff);
}
float smooth(float x, float y, int seed) {
  const int xi = int(std::floor(x)), yi = int(std::floor(y));
  const float fx = x - xi, fy = y - yi;
  const float u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy);
  const float a = hash(xi, yi, seed), b = hash(xi + 1, yi, seed);
  const float c = hash(xi, yi + 1, seed), d = hash(xi + 1, yi + 1, seed);
  return a + (b - a) * u + (c - a) * v + (a - b - c + d) * u * v;
}
float fbm(float x, float y, int seed) {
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
  bool write(const std::string& path) const {
    std::vector<unsigned char> rgb(std::size_t(w) * h * 3);
    for (std::size_t i = 0; i < px.size(); ++i) {
      rgb[i * 3 + 0] = static_cast<unsigned char>(std::clamp(px[i].r, 0.0f, 1.0f) * 255 + 0.5f);
      rgb[i * 3 + 1] = static_cast<unsigned char>(std::clamp(px[i].g, 0.0f, 1.0f) * 255 + 0.5f);
      rgb[i * 3 + 2] = static_cast<unsigned char>(std::clamp(px[i].b, 0.0f, 1.0f) * 255 + 0.5f);
    }
    return stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3) != 0;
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

const Rgb kPaper{0.86f, 0.79f, 0.62f}, kInk{0.18f, 0.12f, 0.08f}, kRed{0.55f, 0.08f, 0.05f};

// Old paper: stains, a darker rim, two folds.
void agePaper(Canvas& c, int seed, bool folds) {
  c.each([&](int x, int y, Rgb& p) {
    const float u = float(x) / c.w, v = float(y) / c.h;
    const float stain = fbm(u * 6, v * 4, seed);
    const float rim = std::pow(std::max(std::abs(u - 0.5f), std::abs(v - 0.5f)) * 2, 6.0f);
    p = mix(kPaper, Rgb{0.55f, 0.42f, 0.25f}, std::clamp(stain * 0.45f + rim * 0.5f - 0.1f, 0.0f, 1.0f));
    if (folds && (std::abs(u - 0.5f) < 0.002f || std::abs(v - 0.5f) < 0.003f)) p = mix(p, kInk, 0.25f);
  });
}

// The house from above: the rooms the chapters use, the hall between them, the chest marked.
void paintMap(Canvas& c, Font& serif, Font& hand) {
  agePaper(c, 7, true);
  const float s = c.h / 12.0f, ox = c.w * 0.5f - 8 * s, oy = c.h * 0.5f - 5 * s;
  auto room = [&](float x0, float y0, float x1, float y1, const char* name, int seed) {
    const float X0 = ox + x0 * s, Y0 = oy + y0 * s, X1 = ox + x1 * s, Y1 = oy + y1 * s;
    c.rect(X0, Y0, X1, Y1, Rgb{0.6f, 0.5f, 0.35f}, 0.12f);
    c.line(X0, Y0, X1, Y0, 5, kInk, 1, seed);
    c.line(X1, Y0, X1, Y1, 5, kInk, 1, seed + 1);
    c.line(X1, Y1, X0, Y1, 5, kInk, 1, seed + 2);
    c.line(X0, Y1, X0, Y0, 5, kInk, 1, seed + 3);
    const float size = s * 0.42f;
    hand.draw(c, name, (X0 + X1) * 0.5f - hand.width(name, size) * 0.5f, (Y0 + Y1) * 0.5f, size, kInk, 0.9f);
  };
  room(0, 0, 5, 4, "Kitchen", 1);
  room(5, 0, 11, 4, "Hall", 5);
  room(11, 0, 16, 4, "Study", 9);
  room(0, 4, 6, 10, "Living room", 13);
  room(6, 4, 10, 10, "Stairs", 17);
  room(10, 4, 16, 10, "Bedroom", 21);
  // Doorways: paper showing through the walls.
  for (auto [x, y, vertical] : {std::tuple{5.0f, 2.0f, true}, {11.0f, 2.0f, true}, {3.0f, 4.0f, false},
                                {8.0f, 4.0f, false}, {13.0f, 4.0f, false}, {6.0f, 7.0f, true}, {10.0f, 7.0f, true}})
    vertical ? c.rect(ox + x * s - 6, oy + (y - 0.45f) * s, ox + x * s + 6, oy + (y + 0.45f) * s, kPaper, 0.95f)
             : c.rect(ox + (x - 0.45f) * s, oy + y * s - 6, ox + (x + 0.45f) * s, oy + y * s + 6, kPaper, 0.95f);
  // The stairs' treads.
  for (int i = 0; i < 9; ++i) c.line(ox + 6.6f * s, oy + (4.6f + i * 0.6f) * s, ox + 9.4f * s, oy + (4.6f + i * 0.6f) * s, 2, kInk, 0.7f, 30 + i);
  // The chest, marked in red in the study.
  const float cx = ox + 14.6f * s, cy = oy + 1.2f * s;
  c.line(cx - 0.35f * s, cy - 0.35f * s, cx + 0.35f * s, cy + 0.35f * s, 6, kRed, 1, 40);
  c.line(cx + 0.35f * s, cy - 0.35f * s, cx - 0.35f * s, cy + 0.35f * s, 6, kRed, 1, 41);
  // A compass and the title.
  const float nx = ox + 17.3f * s, ny = oy + 8.5f * s;
  c.triangle(nx, ny - 0.9f * s, nx - 0.25f * s, ny, nx + 0.25f * s, ny, kInk, 0.85f);
  c.triangle(nx, ny + 0.9f * s, nx - 0.25f * s, ny, nx + 0.25f * s, ny, kInk, 0.35f);
  serif.draw(c, "N", nx - s * 0.17f, ny - 1.0f * s, s * 0.5f, kInk);
  serif.draw(c, "The House", ox, oy - 0.45f * s, s * 0.7f, kInk, 0.95f);
}

// A sepia print with a white border, grain, scratches and a darker rim.
template <class Scene>
void paintPhoto(Canvas& c, int seed, Scene scene) {
  c.each([&](int x, int y, Rgb& p) {
    const float v = float(y) / c.h;
    p = mix(Rgb{0.78f, 0.7f, 0.55f}, Rgb{0.5f, 0.42f, 0.3f}, v);  // sky to ground
  });
  scene(c);
  const int border = c.w / 18;
  c.each([&](int x, int y, Rgb& p) {
    const float u = float(x) / c.w, v = float(y) / c.h;
    const float grey = p.r * 0.3f + p.g * 0.59f + p.b * 0.11f;
    Rgb sepia{grey * 1.07f, grey * 0.92f, grey * 0.72f};
    const float rim = std::hypot(u - 0.5f, v - 0.5f) * 1.5f;
    sepia = mix(sepia, Rgb{0.12f, 0.08f, 0.05f}, std::clamp(rim * rim, 0.0f, 0.8f));
    sepia = mix(sepia, Rgb{0.95f, 0.9f, 0.8f}, (hash(x, y, seed) - 0.5f) * 0.12f + 0.06f);
    if (hash(x / 2, 0, seed + 5) > 0.996f && hash(0, y / 40, seed + x / 2) > 0.5f) sepia = mix(sepia, Rgb{0.9f, 0.85f, 0.75f}, 0.6f);
    const bool edge = x < border || y < border || x >= c.w - border || y >= c.h - border * 1.6f;
    p = edge ? mix(Rgb{0.9f, 0.86f, 0.76f}, Rgb{0.6f, 0.5f, 0.35f}, fbm(u * 5, v * 5, seed) * 0.6f) : sepia;
  });
}

void house(Canvas& c) {
  const float w = c.w, h = c.h;
  c.rect(0, h * 0.68f, w, h, Rgb{0.35f, 0.3f, 0.22f});
  c.rect(w * 0.25f, h * 0.38f, w * 0.72f, h * 0.72f, Rgb{0.55f, 0.5f, 0.42f});
  c.triangle(w * 0.2f, h * 0.4f, w * 0.485f, h * 0.16f, w * 0.77f, h * 0.4f, Rgb{0.22f, 0.18f, 0.14f});
  c.rect(w * 0.6f, h * 0.18f, w * 0.65f, h * 0.3f, Rgb{0.25f, 0.2f, 0.16f});  // chimney
  for (float x : {0.31f, 0.45f, 0.59f}) c.rect(w * x, h * 0.45f, w * (x + 0.07f), h * 0.55f, Rgb{0.12f, 0.1f, 0.08f});
  c.rect(w * 0.45f, h * 0.58f, w * 0.52f, h * 0.72f, Rgb{0.1f, 0.08f, 0.06f});
  c.ellipse(w * 0.12f, h * 0.45f, w * 0.09f, h * 0.2f, Rgb{0.2f, 0.2f, 0.14f});  // a tree
  c.rect(w * 0.115f, h * 0.55f, w * 0.13f, h * 0.72f, Rgb{0.15f, 0.12f, 0.09f});
}

void person(Canvas& c, float x, float feet, float height, Rgb cloth) {
  c.ellipse(x, feet - height * 0.9f, height * 0.08f, height * 0.1f, Rgb{0.72f, 0.62f, 0.52f});
  c.rect(x - height * 0.13f, feet - height * 0.78f, x + height * 0.13f, feet - height * 0.3f, cloth);
  c.rect(x - height * 0.1f, feet - height * 0.3f, x - height * 0.02f, feet, cloth);
  c.rect(x + height * 0.02f, feet - height * 0.3f, x + height * 0.1f, feet, cloth);
}

void family(Canvas& c) {
  const float w = c.w, h = c.h;
  c.rect(0, h * 0.75f, w, h, Rgb{0.38f, 0.33f, 0.26f});
  c.rect(w * 0.08f, h * 0.15f, w * 0.92f, h * 0.75f, Rgb{0.6f, 0.55f, 0.46f});  // a wall behind
  person(c, w * 0.32f, h * 0.85f, h * 0.6f, Rgb{0.18f, 0.16f, 0.15f});
  person(c, w * 0.52f, h * 0.85f, h * 0.55f, Rgb{0.3f, 0.26f, 0.22f});
  person(c, w * 0.68f, h * 0.85f, h * 0.34f, Rgb{0.5f, 0.45f, 0.4f});
}

void girl(Canvas& c) {
  const float w = c.w, h = c.h;
  c.rect(0, 0, w, h, Rgb{0.45f, 0.4f, 0.33f});
  c.rect(w * 0.62f, h * 0.2f, w * 0.82f, h * 0.55f, Rgb{0.7f, 0.66f, 0.55f});  // a window
  c.line(w * 0.72f, h * 0.2f, w * 0.72f, h * 0.55f, 3, Rgb{0.2f, 0.16f, 0.12f});
  c.rect(0, h * 0.8f, w, h, Rgb{0.3f, 0.25f, 0.2f});
  person(c, w * 0.38f, h * 0.88f, h * 0.55f, Rgb{0.62f, 0.58f, 0.52f});
  c.ellipse(w * 0.38f, h * 0.88f - h * 0.5f, h * 0.06f, h * 0.04f, Rgb{0.15f, 0.11f, 0.08f});  // hair
  c.ellipse(w * 0.5f, h * 0.72f, h * 0.05f, h * 0.08f, Rgb{0.78f, 0.72f, 0.65f});  // her doll
}

void paintClue(Canvas& c, Font& hand, const std::string& code) {
  agePaper(c, 3, false);
  const float size = c.h * 0.42f;
  hand.draw(c, code, c.w * 0.5f - hand.width(code, size) * 0.5f, c.h * 0.62f, size, kRed, 0.9f);
  const std::string note = "for the chest";
  hand.draw(c, note, c.w * 0.5f - hand.width(note, c.h * 0.12f) * 0.5f, c.h * 0.85f, c.h * 0.12f, kInk, 0.85f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: nh_paint_items ASSET_DIR [CODE]\n");
    return 2;
  }
  const std::string code = argc == 3 ? argv[2] : "472";
  if (code.size() != 3 || !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    std::fprintf(stderr, "nh_paint_items: the code must be three decimal digits, found \"%s\"\n", code.c_str());
    return 2;
  }
  const std::filesystem::path out = std::filesystem::path(argv[1]) / "images" / "items";
  std::filesystem::create_directories(out);
  Font serif("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf");
  Font hand("/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed-Italic.ttf");
  if (!serif.ok() || !hand.ok()) {
    std::fprintf(stderr, "nh_paint_items: the DejaVu fonts are missing (fonts-dejavu-core)\n");
    return 1;
  }
  bool ok = true;
  auto save = [&](Canvas& c, const std::string& name) {
    const std::string path = (out / name).string();
    if (!c.write(path)) {
      std::fprintf(stderr, "nh_paint_items: cannot write %s\n", path.c_str());
      ok = false;
    } else {
      std::printf("%s\n", path.c_str());
    }
  };
  Canvas map(1024, 640);
  paintMap(map, serif, hand);
  save(map, "map.png");
  Canvas photo(480, 600);
  paintPhoto(photo, 11, house);
  save(photo, "photo_house.png");
  Canvas photo2(600, 480);
  paintPhoto(photo2, 12, family);
  save(photo2, "photo_family.png");
  Canvas photo3(480, 600);
  paintPhoto(photo3, 13, girl);
  save(photo3, "photo_girl.png");
  Canvas clue(512, 384);
  paintClue(clue, hand, code);
  save(clue, "clue_" + code + ".png");
  return ok ? 0 : 1;
}
