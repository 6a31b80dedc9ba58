#pragma once
// The game's one table of everything a scene file may name: the runtime's components and
// every behaviour folder's classes.
#include "engine/registry.h"

namespace nh {

const Registry& gameRegistry();

}  // namespace nh
