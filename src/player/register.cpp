#include "engine/registry.h"
#include "player/movement.h"

namespace nh::game {

void registerPlayer(Registry& r) { r.add<Movement>(); }

}  // namespace nh::game
