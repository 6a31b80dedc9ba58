#include "engine/registry.h"
#include "interaction/dolls.h"
#include "interaction/flashlight.h"

namespace nh::game {

void registerInteraction(Registry& r) {
  r.add<Lamp_KIT>();
  r.add<PICKUP28>();
  r.add<PICKUP29>();
  r.add<DollCount>();
  r.add<dollSpwan>();
}

}  // namespace nh::game
