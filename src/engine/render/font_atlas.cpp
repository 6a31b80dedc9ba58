#include "engine/render/font_atlas.h"

#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "engine/render/utf8.h"

namespace nh::render {
namespace {

struct Span {
  char32_t first, last;
};
// What the game's texts are written in. The last span is the stand-in for anything else.
constexpr Span kSpans[] = {
    {0x20, 0x7E},      // printable ASCII
    {0xA0, 0x17F},     // Latin-1 Supplement and Latin Extended-A
    {0x2010, 0x2027},  // dashes, quotes, bullet, ellipsis
    {0x2030, 0x203A},  // per mille, primes, single guillemets
    {0x20AC, 0x20AC},  // euro sign
    {0x2122, 0x2122},  // trade mark sign
};
constexpr char32_t kStandIns[] = {kReplacementCharacter, 0x25A1 /* white square */, '?'};

bool invisible(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
         c == 0x2060 || c == 0xFEFF;
}

// Baked large enough for a heading on a phone's dense screen; each glyph keeps a margin of
// empty pixels that survives the smaller levels.
constexpr glm::ivec2 kAtlasSize{2048, 1024};
constexpr int kGlyphPadding = 8;
constexpr int kMipLevels = 3;

// One coverage level at half the size (each side even): the mean of each 2x2 block.
std::vector<unsigned char> halved(const std::vector<unsigned char>& p, glm::ivec2 size) {
  const int w = size.x / 2, h = size.y / 2;
  std::vector<unsigned char> out(std::size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = std::size_t(2 * y) * size.x + 2 * x;
      const int sum = p[i] + p[i + 1] + p[i + size.x] + p[i + size.x + 1];
      out[std::size_t(y) * w + x] = static_cast<unsigned char>((sum + 2) / 4);
    }
  return out;
}

const stbtt_packedchar* packed(const std::vector<unsigned char>& chars) {
  return reinterpret_cast<const stbtt_packedchar*>(chars.data());
}

}  // namespace

FontAtlas::~FontAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
}

bool FontAtlas::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), {});
  stbtt_fontinfo info;
  if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
    return false;
  char32_t standIn = '?';
  for (char32_t c : kStandIns)
    if (stbtt_FindGlyphIndex(&info, int(c)) != 0) {
      standIn = c;
      break;
    }
  std::vector<stbtt_pack_range> packRanges;
  int total = 0;
  auto add = [&](char32_t first, int count) {
    ranges_.push_back({first, count, total});
    total += count;
  };
  for (const Span& s : kSpans) add(s.first, int(s.last - s.first + 1));
  add(standIn, 1);
  chars_.assign(sizeof(stbtt_packedchar) * total, 0);
  auto* out = reinterpret_cast<stbtt_packedchar*>(chars_.data());
  for (const Range& r : ranges_) {
    stbtt_pack_range p{};
    p.font_size = bakedHeight_;
    p.first_unicode_codepoint_in_range = int(r.first);
    p.num_chars = r.count;
    p.chardata_for_range = out + r.offset;
    packRanges.push_back(p);
  }
  size_ = kAtlasSize;
  std::vector<unsigned char> pixels(size_t(size_.x) * size_.y);
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, pixels.data(), size_.x, size_.y, 0, kGlyphPadding, nullptr)) return false;
  int ok = stbtt_PackFontRanges(&pack, ttf.data(), 0, packRanges.data(), int(packRanges.size()));
  stbtt_PackEnd(&pack);
  if (!ok) {
    ranges_.clear();
    chars_.clear();
    return false;
  }
  replacement_ = ranges_.back().offset;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size_.x, size_.y, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
  // Headings on a phone's dense screen are drawn near the baked height; body text far below
  // it, from the smaller levels (kept few, so that neighbours in the atlas do not bleed in).
  // The levels are averaged here: a software renderer would compile a shader for
  // glGenerateMipmap on first use, which the first frame would wait for.
  glm::ivec2 at = size_;
  for (int level = 1; level <= kMipLevels; ++level) {
    pixels = halved(pixels, at);
    at /= 2;
    glTexImage2D(GL_TEXTURE_2D, level, GL_R8, at.x, at.y, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kMipLevels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

int FontAtlas::glyph(char32_t c) const {
  if (c == '\t') c = ' ';
  if (invisible(c)) return -1;
  // The last range is the stand-in's own.
  for (size_t i = 0; i + 1 < ranges_.size(); ++i) {
    const Range& r = ranges_[i];
    if (c >= r.first && c < r.first + char32_t(r.count)) return r.offset + int(c - r.first);
  }
  return replacement_;
}

float FontAtlas::width(std::string_view line, float pixelHeight) const {
  if (!loaded()) return 0;
  float w = 0;
  for (std::size_t at = 0; at < line.size();)
    if (int g = glyph(nextCodePoint(line, at)); g >= 0) w += packed(chars_)[g].xadvance;
  return w * pixelHeight / bakedHeight_;
}

void FontAtlas::layout(std::string_view line, float left, float baseline, float pixelHeight,
                       const Quad& quad) const {
  if (!loaded()) return;
  const float k = pixelHeight / bakedHeight_;
  float x = 0, y = 0;
  for (std::size_t at = 0; at < line.size();) {
    int g = glyph(nextCodePoint(line, at));
    if (g < 0) continue;
    stbtt_aligned_quad q;
    stbtt_GetPackedQuad(packed(chars_), size_.x, size_.y, g, &x, &y, &q, 1);
    quad({left + q.x0 * k, baseline + q.y0 * k}, {left + q.x1 * k, baseline + q.y1 * k}, {q.s0, q.t0},
         {q.s1, q.t1});
  }
}

}  // namespace nh::render
