#pragma once
// Numbers drawn evenly from a 64-bit generator by one rule on every platform. The standard
// library's distributions are each library's own, so the same seed would give a desktop, a
// phone and a browser different games; these follow the rule of GCC's library exactly, so
// seeded runs stay as they were on the desktop.
#include <cmath>
#include <cstdint>
#include <limits>

namespace nh {

// A whole number in [min, max], both included (min <= max).
template <class Engine>
int uniformInt(Engine& engine, int min, int max) {
  static_assert(Engine::min() == 0 && Engine::max() == std::numeric_limits<std::uint64_t>::max());
  __extension__ using Wide = unsigned __int128;
  // The span fits 64 bits for any int range; a multiply-and-shift maps the draw onto it,
  // drawing again in the rare case that would favour some values (Lemire's method).
  const std::uint64_t span = std::uint64_t(max) - std::uint64_t(min) + 1;
  Wide product = Wide(engine()) * span;
  std::uint64_t low = std::uint64_t(product);
  if (low < span) {
    const std::uint64_t threshold = -span % span;
    while (low < threshold) {
      product = Wide(engine()) * span;
      low = std::uint64_t(product);
    }
  }
  return int(std::uint64_t(product >> 64) + std::uint64_t(min));
}

// A real number in [min, max): one draw scaled to [0, 1), then to the range.
template <class Real, class Engine>
Real uniformReal(Engine& engine, Real min, Real max) {
  static_assert(Engine::min() == 0 && Engine::max() == std::numeric_limits<std::uint64_t>::max());
  Real unit = Real(engine()) / Real(0x1p64);
  if (unit >= Real(1)) unit = std::nextafter(Real(1), Real(0));  // a draw rounded up to 1
  return unit * (max - min) + min;
}

}  // namespace nh
