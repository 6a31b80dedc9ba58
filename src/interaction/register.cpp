#include "engine/registry.h"
#include "interaction/doors.h"
#include "interaction/dolls.h"
#include "interaction/drawers.h"
#include "interaction/flashlight.h"
#include "interaction/pickups.h"

namespace nh::game {

namespace {
template <class... T>
void addAll(Registry& r) {
  (r.add<T>(), ...);
}
}  // namespace

void registerInteraction(Registry& r) {
  r.add<Lamp_KIT>();
  // Pickups, drawers and doors.
  addAll<PICKUP, PICKUP1, PICKUP6, PICKUP8, PICKUP9, PICKUP10, PICKUP11, PICKUP12, PICKUP13,
         PICKUP14, PICKUP23, PICKUP24, PICKUP25, PICKUP26, PICKUP27>(r);
  addAll<PICKUP3, PICKUP15, PICKUP16, PICKUP18, PICKUP30, PICKUP31, PICKUP32, PICKUP33>(r);
  addAll<PICKUP5, PICKUP20, PICKUP7>(r);
  r.add<PICKUP28>();
  r.add<PICKUP29>();
  r.add<DollCount>();
  r.add<dollSpwan>();
}

}  // namespace nh::game
