// Text beyond ASCII: UTF-8 read safely (a bad or cut-off sequence becomes U+FFFD without
// reading past the end, and the next good character survives), and labels in Polish, German
// or with typographic punctuation measure and draw; what the font lacks shows a placeholder.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "gl_window.h"

#include "engine/render/font_atlas.h"
#include "engine/render/renderer.h"
#include "engine/render/text_wrap.h"
#include "engine/render/ui_draw.h"
#include "engine/render/utf8.h"
#include "engine/window/window.h"
#include "platform/components.h"
#include "platform/ui.h"

namespace nh::render {
namespace {

constexpr char32_t R = kReplacementCharacter;
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::u32string decode(std::string_view s) {
  std::u32string out;
  for (std::size_t at = 0; at < s.size();) {
    std::size_t before = at;
    out.push_back(nextCodePoint(s, at));
    EXPECT_GT(at, before);
    EXPECT_LE(at, s.size());
  }
  return out;
}

TEST(Utf8, WellFormedTextDecodesAndEachIllFormedPartBecomesOneReplacement) {
  struct Case { const char* name; std::string bytes; std::u32string expected; };
  const Case cases[] = {
      {"ascii", "Az 9", U"Az 9"},
      {"two bytes", "\xC3\xA9\xC3\x9F\xC5\x82", U"\u00E9\u00DF\u0142"},  // é ß ł
      {"three bytes", "\xE2\x80\x9C\xE2\x80\xA6\xE2\x82\xAC", U"\u201C\u2026\u20AC"},  // “ … €
      {"four bytes", "\xF0\x9F\x98\x80!", U"\U0001F600!"},
      {"lone continuation", "a\x80" "b", {U'a', R, U'b'}},
      {"cut off at the end", "a\xC3", {U'a', R}},
      {"cut off three", "\xE2\x82", {R}},
      {"cut off four", "\xF0\x9F\x98", {R}},
      {"interrupted", "\xE2\x82x", {R, U'x'}},
      {"overlong", "\xC0\xAF", {R, R}},
      {"overlong three", "\xE0\x80\xAF", {R, R, R}},
      {"surrogate", "\xED\xA0\x80", {R, R, R}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"never a lead", "\xF5\xFF", {R, R}},
      {"last code points", "\xEF\xBF\xBF\xF4\x8F\xBF\xBF", U"\uFFFF\U0010FFFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.expected) << c.name;
}

Window* window() { return test::glWindow(); }

TEST(Text, LabelsBeyondAsciiMeasureAndDrawAndUnknownCharactersShowAPlaceholder) {
  if (!window()) GTEST_SKIP() << "no GL context";
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << kFont << " is not installed";
  window()->makeCurrent();
  FontAtlas font;
  ASSERT_TRUE(font.load(kFont));
  // Every letter of these has a glyph of its own, not the placeholder.
  const int placeholder = font.glyph(0x4E2D);  // a CJK character: not in the atlas
  for (std::string_view word : {"Zażółć gęślą jaźń", "Straße, Übung", "„Ja…“ – ‹oui›", "€ ™ ‰"})
    for (std::size_t at = 0; at < word.size();) {
      char32_t c = nextCodePoint(word, at);
      if (c != ' ') {
        EXPECT_NE(font.glyph(c), placeholder) << word << ": U+" << std::hex << unsigned(c);
      }
    }
  EXPECT_GT(font.width("ł", 20), 0);
  EXPECT_NEAR(font.width("é", 20), font.width("e", 20), 0.5f);
  // Unknown, ill-formed and cut-off characters take the placeholder's room; zero-width ones none.
  const float box = font.width("\xEF\xBF\xBD", 20);
  EXPECT_GT(box, 0);
  EXPECT_FLOAT_EQ(font.width("\xE4\xB8\xAD", 20), box);
  EXPECT_FLOAT_EQ(font.width("a\xC3", 20), font.width("a", 20) + box);
  EXPECT_FLOAT_EQ(font.width("a\xE2\x80\x8B" "b", 20), font.width("ab", 20));

  // Drawn by the interface: a label of non-ASCII text lights its rectangle, and so does one
  // made only of characters the font lacks.
  UiRenderer ui(NH_ASSET_DIR, kFont, [](const std::string& w) { ADD_FAILURE() << w; });
  Services services;
  Scene scene("Text", services);
  GameObject& canvas = scene.createObject("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& o = scene.createObject("Label", &canvas);
  Rect& rect = o.addComponent<Rect>();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  TextLabel& label = o.addComponent<TextLabel>();
  label.fontSize = 200;
  const glm::ivec2 size = window()->size();
  auto lit = [&](const std::string& text) {
    label.setText(text);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.draw(scene, size);
    std::vector<std::uint8_t> rgba = readPixels(size);
    int n = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) n += rgba[i] > 128;
    return n;
  };
  EXPECT_GT(lit("Łóż"), 500);
  EXPECT_GT(lit("\xE4\xB8\xAD\xE6\x96\x87"), 500);
  EXPECT_GT(lit("\xC3"), 100);
  EXPECT_EQ(lit(""), 0);
}

// A label's text breaks at spaces to fit its box; a word wider than the box keeps a line of
// its own; lines the text already has stay.
TEST(Text, ALongTextBreaksAtSpacesToFitItsBox) {
  auto chars = [](std::string_view line) { return 10.0f * float(line.size()); };
  struct Case {
    const char* text;
    float width;
    const char* lines;
  } cases[] = {
      {"Find the torch", 200, "Find the torch"},
      {"Find the torch", 100, "Find the\ntorch"},
      {"Find the torch", 40, "Find\nthe\ntorch"},
      {"a verylongword b", 50, "a\nverylongword\nb"},
      {"one two\nthree four", 90, "one two\nthree\nfour"},
      {"Find the torch", 0, "Find the torch"},
      {"", 50, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wrapToWidth(c.text, c.width, chars), c.lines) << c.text << " at " << c.width;
}

// One label on a canvas, drawn alone on black into the test window: what the label's box is
// and the pixels drawn.
struct LabelOnScreen {
  Services services;
  Scene scene{"Text", services};
  GameObject& object;
  TextLabel& label;
  explicit LabelOnScreen(glm::vec2 anchorMin, glm::vec2 anchorMax)
      : object(scene.createObject("Label", &scene.createObject("Canvas"))),
        label(object.addComponent<TextLabel>()) {
    object.parent()->addComponent<Canvas>();
    Rect& rect = object.addComponent<Rect>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
  }
  std::vector<std::uint8_t> draw(glm::ivec2 size) {
    UiRenderer ui(NH_ASSET_DIR, kFont, [](const std::string& w) { ADD_FAILURE() << w; });
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.draw(scene, size);
    return readPixels(size);
  }
};

TEST(Text, ALongLabelStaysWithinItsBoxWhenDrawn) {
  if (!window()) GTEST_SKIP() << "no GL context";
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << kFont << " is not installed";
  window()->makeCurrent();
  LabelOnScreen hint({0.3f, 0.1f}, {0.7f, 0.9f});
  hint.label.fontSize = 28;
  hint.label.setText("Light the fire in the living room with wood and matches, then drop the bangles "
                     "and the necklace into it.");
  const glm::ivec2 size = window()->size();
  std::vector<std::uint8_t> rgba = hint.draw(size);
  const ScreenRect box = screenRect(hint.object, glm::vec2(size));
  int inside = 0, outside = 0;
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x) {
      if (rgba[4 * (std::size_t(y) * size.x + x)] <= 128) continue;
      const bool in = x >= box.min.x - 2 && x <= box.max.x + 2;  // glyphs may overhang a little
      (in ? inside : outside)++;
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
}

// A heading as a phone's dense screen draws it (about 150 pixels high) keeps sharp edges:
// across the stem of an "I", the grey between the letter and the dark is at most two pixels
// on each side, not the blur of a small baked glyph stretched up.
TEST(Text, AHeadingOnADenseScreenHasSharpEdges) {
  if (!window()) GTEST_SKIP() << "no GL context";
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << kFont << " is not installed";
  window()->makeCurrent();
  LabelOnScreen heading({0, 0}, {1, 1});
  const glm::ivec2 size = window()->size();
  heading.label.fontSize = 150 / uiScale(glm::vec2(size));
  heading.label.color = {1, 1, 1, 1};
  heading.label.setText("I");
  std::vector<std::uint8_t> rgba = heading.draw(size);
  int letter = 0, grey = 0;
  for (int x = 0; x < size.x; ++x) {
    const int v = rgba[4 * (std::size_t(size.y / 2) * size.x + x)];
    if (v >= 230) ++letter;
    else if (v > 25) ++grey;
  }
  EXPECT_GT(letter, 8) << "the stem is drawn";
  EXPECT_LE(grey, 4) << "edges: " << grey << " grey pixels beside a stem " << letter << " wide";
}

}  // namespace
}  // namespace nh::render
