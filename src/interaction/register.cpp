#include "engine/registry.h"
#include "interaction/flashlight.h"

namespace nh::game {

void registerInteraction(Registry& r) {
  r.add<Lamp_KIT>();
}

}  // namespace nh::game
