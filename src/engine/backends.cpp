/*
 * Installs physics, navigation, animation and audio on a scene, in that order, and calls
 * sceneReady last, once they are all in place.
 */
#include "engine/backends.h"

#include "engine/navigation/navigation_system.h"
#include "engine/physics/world.h"

#include "engine/animation/animation_system.h"
#include "engine/audio/audio_system.h"

namespace nh {

void installBackends(Scene& scene, const BackendOptions& options) {
  // Each backend adds itself here as it comes.
  physics::installPhysics(scene, options.assetDir);
  navigation::installNavigation(scene);
  installAnimation(scene);
  // Headless wins: a sound given in the options is then ignored.
  audio::installAudio(scene, options.headless ? nullptr : options.sound);
  scene.sceneReady();
}

}  // namespace nh
