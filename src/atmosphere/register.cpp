/*
 * Adds the seven atmosphere behaviours to the registration it is given, in one call.
 */
#include "atmosphere/ambient.h"
#include "atmosphere/flicker.h"
#include "atmosphere/lightning.h"
#include "platform/registration.h"

namespace nh::game {

void registerAtmosphere(Registration& r) {
  r.add<light, LIGHTON, Lighting, Thunder, sounds, menusound, muscic>();
}

}  // namespace nh::game
