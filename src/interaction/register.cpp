#include "interaction/chest.h"
#include "interaction/aim_mark.h"
#include "interaction/doors.h"
#include "interaction/dolls.h"
#include "interaction/fire.h"
#include "interaction/drawers.h"
#include "interaction/flashlight.h"
#include "interaction/hint.h"
#include "interaction/panel_cover.h"
#include "interaction/pickups.h"
#include "interaction/views.h"
#include "platform/registration.h"

namespace nh::game {

void registerInteraction(Registration& r) {
  r.add<Lamp_KIT>();
  // The play interface: the mark at the view's centre, the hints, the controls under panels.
  r.add<AimMark, Hint, PanelCover>();
  // Pickups, drawers and doors.
  r.add<PICKUP, PICKUP1, PICKUP6, PICKUP8, PICKUP9, PICKUP10, PICKUP11, PICKUP12, PICKUP13,
        PICKUP14, PICKUP23, PICKUP24, PICKUP25, PICKUP26, PICKUP27>();
  r.add<PICKUP3, PICKUP15, PICKUP16, PICKUP18, PICKUP30, PICKUP31, PICKUP32, PICKUP33>();
  r.add<PICKUP5, PICKUP20, PICKUP7>();
  r.add<PICKUP28, PICKUP29>();
  r.add<DollCount, dollSpwan>();
  // The chest and its keypad; the map and the photos; the fire.
  r.add<PICKUP4, PICKUP21, PICKUP22, lockback, CodePanel>();
  r.add<PICKUP2, Mapbutton, MapBack, MapBack1, MapBack2, MapBack3, PICKUP17, PICKUP19, PICKUP34,
        randomobj>();
  r.add<fire, fire1, woodSpwan, matchSpwan, wooddestroy, drop>();
}

}  // namespace nh::game
