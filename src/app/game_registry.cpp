// The one table of everything a scene file may name.
#include "engine/animation/animation_settings.h"
#include "engine/registry.h"

namespace nh::game {
void registerPlayer(Registry& r);
void registerChapter(Registry& r);
void registerAtmosphere(Registry& r);
void registerInteraction(Registry& r);
void registerEnemy(Registry& r);
}  // namespace nh::game

namespace nh {

const Registry& gameRegistry() {
  static const Registry registry = [] {
    Registry r;
    registerAnimationSettings();
    registerRuntimeComponents(r);
    game::registerPlayer(r);
    game::registerChapter(r);
    game::registerAtmosphere(r);
    game::registerInteraction(r);
    game::registerEnemy(r);
    return r;
  }();
  return registry;
}

}  // namespace nh
