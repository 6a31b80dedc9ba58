#include "engine/registry.h"
#include "atmosphere/flicker.h"

namespace nh::game {

void registerAtmosphere(Registry& r) {
  r.add<light>();
  r.add<LIGHTON>();
}

}  // namespace nh::game
