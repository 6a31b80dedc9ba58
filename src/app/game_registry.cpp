// The one table of everything a scene file may name.
#include "engine/animation/animation_settings.h"
#include "app/game_registry.h"

namespace nh::game {
// Declared here by hand, so a changed signature must be changed here as well as at its definition.
void registerPlayer(Registration& r);
void registerChapter(Registration& r);
void registerAtmosphere(Registration& r);
void registerInteraction(Registration& r);
void registerEnemy(Registration& r);
void registerAds(Registration& r);
void registerMenus(Registration& r);
}  // namespace nh::game

namespace nh {

const Registry& gameRegistry() {
  // Built on the first call and shared by all later ones, so references to it stay valid until the
  // program ends.
  static const Registry registry = [] {
    Registry r;
    registerAnimationSettings();
    registerRuntimeComponents(r);
    game::registerPlayer(r);
    game::registerChapter(r);
    game::registerAtmosphere(r);
    game::registerInteraction(r);
    game::registerEnemy(r);
    game::registerAds(r);
    game::registerMenus(r);
    return r;
  }();
  return registry;
}

}  // namespace nh
