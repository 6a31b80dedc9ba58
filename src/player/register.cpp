#include "engine/registry.h"
#include "player/look.h"
#include "player/movement.h"

namespace nh::game {

void registerPlayer(Registry& r) {
  r.add<Movement>();
  r.add<CameraScript>();
  r.add<torchMove>();
  r.add<torchMove1>();
}

}  // namespace nh::game
