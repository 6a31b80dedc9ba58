/*
 * Registers the walking, camera and torch behaviours in a single call.
 */
#include "platform/registration.h"
#include "player/look.h"
#include "player/movement.h"

namespace nh::game {

void registerPlayer(Registration& r) { r.add<Movement, CameraScript, torchMove, torchMove1>(); }

}  // namespace nh::game
