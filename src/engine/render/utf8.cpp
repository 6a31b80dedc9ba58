#include "engine/render/utf8.h"

namespace nh::render {

char32_t nextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at++);
  if (lead < 0x80) return lead;
  // How many bytes follow, and the range the first of them must lie in (which rules out
  // overlong forms, surrogates and anything above U+10FFFF).
  int follow = 0;
  unsigned char low = 0x80, high = 0xBF;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    follow = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    follow = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    follow = 3;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return kReplacementCharacter;  // a continuation byte on its own, C0, C1, F5..FF
  }
  for (int k = 0; k < follow; ++k) {
    if (at >= text.size()) return kReplacementCharacter;  // cut off at the end
    const unsigned char next = byte(at);
    if (next < low || next > high) return kReplacementCharacter;  // `next` starts afresh
    value = (value << 6) | (next & 0x3F);
    ++at;
    low = 0x80;
    high = 0xBF;
  }
  return value;
}

}  // namespace nh::render
