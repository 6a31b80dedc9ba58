#include "engine/window/window.h"

#include <charconv>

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
  if (size.x < 160 || size.y < 90 || size.x > 16384 || size.y > 16384)
    throw std::invalid_argument(
        fmt::format("--size '{}': each side must lie between 160x90 and 16384x16384", text));
  return size;
}

}  // namespace nh
