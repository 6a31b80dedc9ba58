// Paints the pictures of the house's paper items into assets/images/items/: the map of the house,
// three old photos, the note in the Test Room's desk and the note that gives the chest's code.
// They are opaque and grainy, so they are stored as JPEG (paint.h). Run after changing a picture
// (or the Test Items chest's code) and check the files in:
//
//   build/release/tools/pictures/nh_paint_items assets [CODE]
//
// With --check first it paints in memory and says whether the files there are still the same
// (a test runs it so).
//
// Everything is drawn here from shapes, noise and the DejaVu fonts; nothing is fetched.
#include "paint.h"

#include <tuple>

namespace {

using namespace nh::pictures;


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

// The note in the Test Room's desk, in a hurried hand.
void paintNote(Canvas& c, Font& hand) {
  agePaper(c, 5, true);
  const char* lines[] = {"The key is in the", "top drawer.", "Keep the torch on.", "It hates the light."};
  const float size = c.h * 0.085f;
  float y = c.h * 0.2f;
  for (const char* line : lines) {
    hand.draw(c, line, c.w * 0.12f, y, size, kInk, 0.9f);
    y += size * 1.45f;
  }
  hand.draw(c, "- M.", c.w * 0.62f, y + size * 0.6f, size, kInk, 0.85f);
}

}  // namespace

int main(int argc, char** argv) {
  Painter painter;
  if (!painter.open(argc, argv, "nh_paint_items", "items", "CODE")) return 2;
  const std::string code = painter.extra().empty() ? "472" : painter.extra();
  if (code.size() != 3 || !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    std::fprintf(stderr, "nh_paint_items: the code must be three decimal digits, found \"%s\"\n", code.c_str());
    return 2;
  }
  Font serif("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf");
  Font hand("/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed-Italic.ttf");
  if (!serif.ok() || !hand.ok()) {
    std::fprintf(stderr, "nh_paint_items: the DejaVu fonts are missing (fonts-dejavu-core)\n");
    return 1;
  }
  auto save = [&](const Canvas& c, const std::string& name) { painter.save(c, name); };
  Canvas map(1024, 640);
  paintMap(map, serif, hand);
  save(map, "map.jpg");
  Canvas photo(480, 600);
  paintPhoto(photo, 11, house);
  save(photo, "photo_house.jpg");
  Canvas photo2(600, 480);
  paintPhoto(photo2, 12, family);
  save(photo2, "photo_family.jpg");
  Canvas photo3(480, 600);
  paintPhoto(photo3, 13, girl);
  save(photo3, "photo_girl.jpg");
  Canvas note(480, 600);
  paintNote(note, hand);
  save(note, "note_room.jpg");
  Canvas clue(512, 384);
  paintClue(clue, hand, code);
  save(clue, "clue_" + code + ".jpg");
  return painter.result();
}
