#include "atmosphere/flicker.h"
#include "platform/registration.h"

namespace nh::game {

void registerAtmosphere(Registration& r) { r.add<light, LIGHTON>(); }

}  // namespace nh::game
