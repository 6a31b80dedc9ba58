#pragma once
// The interface's font: the characters the game's texts use, baked once from a TrueType file
// into one texture (coverage in its red channel). UTF-8 text; printable ASCII, Latin-1,
// Latin Extended-A (é, ü, ß, ł, ő...), typographic quotes, dashes and the ellipsis. A
// character the atlas lacks, or a byte that is not UTF-8, shows as the font's replacement
// glyph (a box when it has none) rather than vanishing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/gl.h"

namespace nh::render {

class FontAtlas {
 public:
  FontAtlas() = default;
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // False (and nothing baked) when the file cannot be read as a font. Needs a GL context.
  bool load(const std::string& path);
  bool loaded() const { return texture_ != 0; }
  GLuint texture() const { return texture_; }

  // Width in pixels of one line of UTF-8 text at `pixelHeight`.
  float width(std::string_view line, float pixelHeight) const;
  // Each glyph of one line as a quad in pixels (a, b) with its texture corners (uvA, uvB);
  // the pen starts at `left` on the baseline `baseline`.
  using Quad = std::function<void(glm::vec2 a, glm::vec2 b, glm::vec2 uvA, glm::vec2 uvB)>;
  void layout(std::string_view line, float left, float baseline, float pixelHeight, const Quad& quad) const;

  // The glyph drawn for a code point: its index in the atlas, -1 for none (controls and
  // zero-width characters); the replacement glyph for what the atlas lacks.
  int glyph(char32_t c) const;

 private:
  struct Range {
    char32_t first;
    int count, offset;  // characters, and where they start among the baked ones
  };
  GLuint texture_ = 0;
  glm::ivec2 size_{0};
  float bakedHeight_ = 96;
  std::vector<unsigned char> chars_;  // stbtt_packedchar, one per baked character
  std::vector<Range> ranges_;
  int replacement_ = -1;
};

}  // namespace nh::render
