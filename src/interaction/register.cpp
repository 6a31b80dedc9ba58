#include "interaction/doors.h"
#include "interaction/dolls.h"
#include "interaction/drawers.h"
#include "interaction/flashlight.h"
#include "interaction/pickups.h"
#include "platform/registration.h"

namespace nh::game {

void registerInteraction(Registration& r) {
  r.add<Lamp_KIT>();
  // Pickups, drawers and doors.
  r.add<PICKUP, PICKUP1, PICKUP6, PICKUP8, PICKUP9, PICKUP10, PICKUP11, PICKUP12, PICKUP13,
        PICKUP14, PICKUP23, PICKUP24, PICKUP25, PICKUP26, PICKUP27>();
  r.add<PICKUP3, PICKUP15, PICKUP16, PICKUP18, PICKUP30, PICKUP31, PICKUP32, PICKUP33>();
  r.add<PICKUP5, PICKUP20, PICKUP7>();
  r.add<PICKUP28, PICKUP29>();
  r.add<DollCount, dollSpwan>();
}

}  // namespace nh::game
