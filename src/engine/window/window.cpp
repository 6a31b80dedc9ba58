#include "engine/window/window.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace nh {

glm::ivec2 parseWindowSize(const std::string& text) {
  auto bad = [&] {
    return std::invalid_argument(fmt::format("--size '{}': expected WIDTHxHEIGHT, e.g. 1280x720", text));
  };
  auto x = text.find('x');
  if (x == std::string::npos) throw bad();
  glm::ivec2 size{0};
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto w = std::from_chars(begin, begin + x, size.x);
  auto h = std::from_chars(begin + x + 1, end, size.y);
  if (w.ec != std::errc{} || w.ptr != begin + x || h.ec != std::errc{} || h.ptr != end) throw bad();
  // No screen is larger than 8K (7680x4320); a window beyond that would only be drawn, at a
  // crawl, into memory. What the GPU itself can draw is checked when the window opens.
  if (size.x < 160 || size.y < 90 || size.x > 8192 || size.y > 8192)
    throw std::invalid_argument(
        fmt::format("--size '{}': each side must lie between 160x90 and 8192x8192", text));
  return size;
}

ScreenInsets parseSafeArea(const std::string& text) {
  float v[4];
  const char* p = text.data();
  const char* end = p + text.size();
  for (int i = 0; i < 4; ++i) {
    auto r = std::from_chars(p, end, v[i]);
    const bool last = i == 3;
    if (r.ec != std::errc{} || !std::isfinite(v[i]) || v[i] < 0 || v[i] > 1000 ||
        (last ? r.ptr != end : (r.ptr == end || *r.ptr != ',')))
      throw std::invalid_argument(fmt::format(
          "--safe-area '{}': expected LEFT,TOP,RIGHT,BOTTOM in dp from 0 to 1000, e.g. 44,0,44,21",
          text));
    p = r.ptr + (last ? 0 : 1);
  }
  return {v[0], v[1], v[2], v[3]};
}

}  // namespace nh
