/*
 * Draws uniform numbers from one seeded engine; an empty or inverted range returns min without
 * using it.
 */
#include "platform/services.h"

#include "platform/uniform.h"

namespace nh {

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  return uniformInt(engine_, min, maxExclusive - 1);
}

float Random::range(float min, float max) {
  if (max <= min) return min;
  return uniformReal(engine_, min, max);
}

}  // namespace nh
