// Paints the scare pictures into assets/images/scares/: three faces that jump at the player
// (face_gape.png, face_weep.png, face_grin.png: a pale long face, black eyes, an open mouth,
// see-through around the head, so PNG) and the picture behind the game-over panel (game_over.jpg,
// opaque). Run after changing a picture and check the files in:
//
//   build/release/tools/pictures/nh_paint_scares assets
//
// With --check first it paints in memory and says whether the files there are still the same
// (a test runs it so). Everything is drawn here from shapes and noise; nothing is fetched.
#include "paint.h"

namespace {

using namespace nh::pictures;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float smoothstep(float a, float b, float x) {
  const float t = clamp01((x - a) / (b - a));
  return t * t * (3 - 2 * t);
}

// How one face is made: where its features sit and how far they are pulled out of true.
struct Face {
  int seed;
  float tilt;         // radians, the head cocked
  float eyeSize;      // 1 = eyes as big as a person's sockets
  float eyeDroop;     // the outer corners pulled down
  float mouthWidth;   // half width, in head widths
  float mouthHeight;  // half height
  float mouthDrop;    // how low the mouth sits
  float teeth;        // 0 none, 1 a full row of thin teeth
  float tears;        // black streaks from the eyes, 0 to 1
  float hairCover;    // how far the lank hair hangs over the face's sides
  float grin;         // the mouth's corners pulled up (a smile cut too wide)
};

// Ridged noise: thin dark lines where fbm crosses one half (veins, cracks).
float ridge(float x, float y, int seed, float width) {
  return 1 - smoothstep(0, width, std::abs(fbm(x, y, seed) - 0.5f));
}

// One face, filling the canvas; transparent around the head and its hair.
void paintFace(Canvas& c, const Face& f) {
  const float aspect = float(c.w) / c.h;
  const float ct = std::cos(f.tilt), st = std::sin(f.tilt);
  const Rgb skinLight{0.86f, 0.86f, 0.80f}, skinDark{0.42f, 0.45f, 0.42f}, black{0.01f, 0.01f, 0.012f};
  const Rgb gum{0.30f, 0.03f, 0.04f}, tooth{0.78f, 0.73f, 0.58f}, vein{0.30f, 0.24f, 0.36f};
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      // Face coordinates: u across (-1..1 over the head's width), v down; the head turned by tilt.
      const float sx = ((x + 0.5f) / c.w * 2 - 1) * aspect, sy = (y + 0.5f) / c.h * 2 - 1;
      const float u = (sx * ct + sy * st) / 0.62f, v = (-sx * st + sy * ct + 0.02f) / 0.86f;
      // The head: long, narrowing to a pointed chin; a little lumpy at its outline.
      const float narrow = 1 - 0.42f * std::max(0.0f, v) * std::max(0.0f, v);
      const float wobble = 0.03f * (smooth(std::atan2(v, u) * 3, 0, f.seed) - 0.5f);
      const float d = std::hypot(u / std::max(narrow, 0.05f), v) + wobble;
      const float head = 1 - smoothstep(0.97f, 1.0f, d);
      // Shading of a long egg lit from a little above: dark at the rim and under the brow.
      const float nz = std::sqrt(std::max(0.0f, 1 - std::min(d, 1.0f) * std::min(d, 1.0f)));
      float shade = 0.25f + 0.75f * std::pow(nz, 0.8f) - 0.12f * std::max(0.0f, v);
      const float mottle = fbm(u * 3 + 7, v * 3, f.seed + 1);
      Rgb skin = mix(skinDark, skinLight, clamp01(shade + (mottle - 0.5f) * 0.5f));
      // Blotches like bruises going grey, and the brow's shadow over the eyes.
      skin = mix(skin, Rgb{0.36f, 0.36f, 0.38f}, 0.5f * smoothstep(0.62f, 0.75f, fbm(u * 2 + 3, v * 2, f.seed + 4)));
      skin = mix(skin, skinDark, 0.5f * std::exp(-std::pow((v + 0.34f) / 0.1f, 2.0f)) * clamp01(1 - std::abs(u)));
      // Hollow cheeks and temples.
      for (float side : {-1.0f, 1.0f}) {
        skin = mix(skin, skinDark, 0.45f * std::exp(-(std::pow((u - side * 0.55f) / 0.22f, 2.0f) + std::pow((v - 0.28f) / 0.2f, 2.0f))));
        skin = mix(skin, skinDark, 0.35f * std::exp(-(std::pow((u - side * 0.78f) / 0.15f, 2.0f) + std::pow((v + 0.3f) / 0.25f, 2.0f))));
      }
      // Veins under thin skin, thickest around the eyes and temples.
      const float veinAt = ridge(u * 1.6f, v * 1.6f, f.seed + 2, 0.012f) * (0.4f + 0.6f * clamp01(std::abs(u) - 0.2f));
      skin = mix(skin, vein, veinAt * 0.55f);
      Rgb p = skin;
      // Sockets and eyes: deep shadow around, then black holes with a wet rim.
      for (float side : {-1.0f, 1.0f}) {
        const float ex = side * 0.36f, ey = -0.18f;
        const float du = u - ex, dv = v - ey + f.eyeDroop * side * du;  // outer corners pulled down
        const float socket = std::hypot(du / (0.27f * f.eyeSize), dv / (0.2f * f.eyeSize));
        p = mix(p, Rgb{0.10f, 0.08f, 0.09f}, 0.85f * (1 - smoothstep(0.55f, 1.15f, socket)));
        const float eye = std::hypot(du / (0.17f * f.eyeSize), dv / (0.125f * f.eyeSize));
        p = mix(p, Rgb{0.35f, 0.1f, 0.1f}, 1 - smoothstep(1.0f, 1.18f, eye));  // raw red rim
        p = mix(p, black, 1 - smoothstep(0.86f, 1.0f, eye));
        // Black tears run from the eye's lower lid, wavering, thinning as they go.
        if (f.tears > 0 && v > ey) {
          for (int k = 0; k < 2; ++k) {
            const float tx = ex + side * (k ? 0.07f : -0.05f) * f.eyeSize + 0.03f * (smooth(v * 6, k * 3.0f, f.seed + 5) - 0.5f);
            const float len = f.tears * (0.45f + 0.5f * hash(k, int(side), f.seed));
            const float along = (v - ey) / len;
            if (along < 1) {
              const float width = 0.035f * (1 - along * 0.7f);
              p = mix(p, black, (1 - smoothstep(width * 0.6f, width, std::abs(u - tx))) * (1 - along * 0.5f));
            }
          }
        }
      }
      // The nose: two dark slits, no bridge to speak of.
      for (float side : {-1.0f, 1.0f})
        p = mix(p, black, 0.8f * (1 - smoothstep(0.7f, 1.0f, std::hypot((u - side * 0.07f) / 0.035f, (v - 0.18f) / 0.06f))));
      // The mouth: too tall, too wide, a ragged black hole with gums and thin teeth.
      {
        const float my = 0.5f + f.mouthDrop, du = u / f.mouthWidth;
        const float lift = f.grin * du * du * 0.6f;  // corners pulled up
        const float dv = (v - my + lift) / f.mouthHeight;
        const float rag = 0.08f * (smooth(std::atan2(dv, du) * 4, 1, f.seed + 7) - 0.5f);
        const float m = std::hypot(du, dv) + rag;
        p = mix(p, Rgb{0.18f, 0.1f, 0.12f}, 1 - smoothstep(1.0f, 1.25f, m));  // dark lips
        if (m < 1.02f) {
          Rgb inside = mix(gum, black, 1 - smoothstep(0.6f, 0.92f, m));  // a throat with no end
          // Teeth hang from the top and rise from the bottom, crowded, narrow, uneven.
          const float rows = 13, cell = (du + 1) * 0.5f * rows, i = std::floor(cell), t = cell - i;
          const float fromTop = dv + std::sqrt(std::max(0.0f, 1 - du * du));   // 0 at the upper edge
          const float fromBottom = std::sqrt(std::max(0.0f, 1 - du * du)) - dv;  // 0 at the lower edge
          const float len = f.teeth * (0.25f + 0.35f * hash(int(i), 1, f.seed));
          const float point = 1 - std::abs(t * 2 - 1);  // 0 at a tooth's sides, 1 at its middle
          if (f.teeth > 0 && (fromTop < len * point || fromBottom < len * 0.8f * point))
            inside = mix(tooth, Rgb{0.45f, 0.38f, 0.25f}, hash(int(i), 2, f.seed) * 0.5f + (1 - point) * 0.4f);
          p = mix(p, inside, 1 - smoothstep(0.97f, 1.02f, m));
        }
        // Something dark has run from its corners down the chin.
        for (float side : {-1.0f, 1.0f}) {
          const float cx = side * f.mouthWidth * 0.8f, cy = my - lift;
          if (v > cy && v < cy + 0.45f)
            p = mix(p, Rgb{0.22f, 0.02f, 0.02f}, (1 - smoothstep(0.015f, 0.03f, std::abs(u - cx - 0.02f * std::sin(v * 20)))) * (1 - (v - cy) / 0.45f));
        }
      }
      // Grain.
      p = mix(p, Rgb{0.5f, 0.5f, 0.5f}, (hash(x, y, f.seed + 9) - 0.5f) * 0.08f);
      // Lank black hair from above, hanging in strands over the sides of the face.
      const float strands = fbm(u * 14, v * 0.8f, f.seed + 3);
      const float hairline = -0.62f + 0.25f * std::abs(u) * std::abs(u);
      const float cover = 1 - f.hairCover - 0.18f * (strands - 0.5f);  // |u| beyond this is hidden
      float hair = smoothstep(hairline + 0.02f, hairline - 0.08f, v);   // the crown
      if (v > hairline - 0.1f && v < 1.25f) hair = std::max(hair, smoothstep(cover - 0.05f, cover + 0.05f, std::abs(u)) * smoothstep(1.25f, 0.9f, v));
      hair *= 0.75f + 0.25f * smoothstep(0.3f, 0.6f, strands);
      const float hairOutline = std::abs(u) < 1.18f - 0.1f * std::max(0.0f, v) ? 1.0f : 0.0f;
      const float hairAlpha = clamp01(hair * hairOutline * (v < 1.25f ? 1.0f : 0.0f)) * smoothstep(0.2f, 0.45f, strands + 0.25f);
      p = mix(p, mix(Rgb{0.015f, 0.012f, 0.012f}, Rgb{0.09f, 0.08f, 0.08f}, strands * hair), std::min(1.0f, std::max(hairAlpha, hair * head) * 1.3f));
      c.at(x, y) = p;
      c.coverage(x, y) = std::max(head, hairAlpha);
    }
}

// The picture behind the game-over panel: blackness, the face the player last saw coming out
// of it on the right, blood run down from the top and claw marks; the middle, where the
// title and buttons stand, is left darkest.
void paintGameOver(Canvas& c, const Canvas& face) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const float u = (x + 0.5f) / c.w, v = (y + 0.5f) / c.h;
      const float smoke = fbm(u * 5, v * 3, 51);
      Rgb p = mix(Rgb{0.02f, 0.005f, 0.005f}, Rgb{0.16f, 0.03f, 0.025f}, smoke * smoke * 1.4f);
      // The face, as tall as the picture and dim, on the right.
      const float s = float(c.h) / face.h;
      const int px = int((x - 0.66f * c.w) / s + face.w * 0.5f), py = int(y / s);
      if (px >= 0 && px < face.w && py >= 0 && py < face.h) {
        const std::size_t i = std::size_t(py) * face.w + px;
        const float a = face.alpha.empty() ? 1 : face.alpha[i];
        const Rgb q = face.px[i];
        p = mix(p, Rgb{q.r * 0.55f, q.g * 0.42f, q.b * 0.4f}, a * 0.6f * smoothstep(0.4f, 0.75f, u));
      }
      // The middle kept dark for the words and buttons.
      p = mix(p, Rgb{0.01f, 0, 0}, 0.75f * std::exp(-(std::pow((u - 0.5f) / 0.2f, 2.0f) + std::pow((v - 0.55f) / 0.4f, 2.0f))));
      // Claw marks down the left: four parallel tears.
      for (int k = 0; k < 4; ++k) {
        const float x0 = 0.1f + k * 0.035f, along = (v - 0.15f) / 0.65f;
        if (along > 0 && along < 1) {
          const float line = x0 + along * 0.12f + 0.03f * along * along + 0.0015f * std::sin(along * 9 + k);
          const float width = 0.007f * std::sin(along * 3.14159f);
          p = mix(p, Rgb{0.45f, 0.06f, 0.05f}, (1 - smoothstep(width * 0.4f, width, std::abs(u - line))) * 0.85f);
        }
      }
      // Blood run down from the top edge in drips of different lengths.
      const int column = int(u * 90);
      const float drip = hash(column, 0, 61);
      if (drip > 0.55f) {
        const float len = 0.05f + 0.5f * std::pow(hash(column, 1, 61), 2.0f);
        const float centre = (column + 0.5f) / 90, width = 0.0035f * (1 + hash(column, 2, 61));
        const float along = v / len, dx = std::abs(u - centre);
        float a = along < 1 ? 1 - smoothstep(width * 0.7f, width, dx * (1 + along * 0.3f)) : 0;
        a = std::max(a, 1 - smoothstep(0.8f, 1.0f, std::hypot(dx / (width * 1.6f), (v - len) / (width * 1.6f * c.w / c.h))));
        p = mix(p, Rgb{0.28f, 0.01f, 0.01f}, a * 0.9f);
      }
      p = mix(p, Rgb{0.28f, 0.01f, 0.01f}, 0.9f * (1 - smoothstep(0.0f, 0.03f + 0.02f * smooth(u * 40, 0, 62), v)));
      // Fade to black at the rim so the panel's own colour takes over past the picture.
      const float rim = std::max(std::abs(u - 0.5f) * 2, std::abs(v - 0.5f) * 2);
      p = mix(p, Rgb{0.01f, 0.0f, 0.0f}, smoothstep(0.8f, 1.0f, rim) * 0.9f);
      p = mix(p, Rgb{0.5f, 0.5f, 0.5f}, (hash(x, y, 63) - 0.5f) * 0.03f);
      c.at(x, y) = p;
    }
}

const Face kGape{21, 0.05f, 1.25f, 0.1f, 0.34f, 0.3f, 0.0f, 0.8f, 0.0f, 0.22f, 0.0f};
const Face kWeep{22, -0.16f, 1.05f, 0.35f, 0.18f, 0.2f, -0.02f, 0.35f, 1.0f, 0.3f, 0.0f};
const Face kGrin{23, 0.1f, 0.9f, -0.2f, 0.62f, 0.14f, -0.04f, 1.0f, 0.35f, 0.15f, 0.7f};

}  // namespace

int main(int argc, char** argv) {
  Painter painter;
  if (!painter.open(argc, argv, "nh_paint_scares", "scares")) return 2;
  auto save = [&](const Canvas& c, const std::string& name) { painter.save(c, name); };
  Canvas gape(512, 640), weep(512, 640), grin(512, 640);
  paintFace(gape, kGape);
  save(gape, "face_gape.png");
  paintFace(weep, kWeep);
  save(weep, "face_weep.png");
  paintFace(grin, kGrin);
  save(grin, "face_grin.png");
  Canvas gameOver(1280, 576);
  paintGameOver(gameOver, gape);
  save(gameOver, "game_over.jpg");
  return painter.result();
}
