#pragma once
// What the GL tests share: one small offscreen window (SDL's offscreen driver, no display
// needed) for the whole test binary, and the mean brightness of a part of a picture.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/window/window.h"

namespace nh::test {

// Null when no GL context can be had: the test skips.
inline Window* glWindow() {
  static std::unique_ptr<Window> w = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    try {
      return openSdlWindow({"test", {320, 180}, false, false, false});
    } catch (const WindowError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return std::unique_ptr<Window>();
    }
  }();
  return w.get();
}

// Mean brightness (0-255) of the box from `a` to `b`, given in fractions of the picture.
inline float meanBrightness(const std::vector<std::uint8_t>& rgba, glm::ivec2 size, glm::vec2 a,
                            glm::vec2 b) {
  double sum = 0;
  int n = 0;
  for (int y = int(a.y * size.y); y < int(b.y * size.y); ++y)
    for (int x = int(a.x * size.x); x < int(b.x * size.x); ++x, ++n) {
      const auto* p = &rgba[(std::size_t(y) * size.x + x) * 4];
      sum += (p[0] + p[1] + p[2]) / 3.0;
    }
  return float(sum / std::max(n, 1));
}

}  // namespace nh::test
