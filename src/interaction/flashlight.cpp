/*
 * Toggles the light rig when torch and battery are both active, and otherwise shows a message for
 * a second. The start event must come before any intensity change, since it looks up the light and
 * the glow renderer.
 */
#include "interaction/flashlight.h"

#include <algorithm>

#include "platform/scene.h"

namespace nh::game {

void Lamp_KIT::onStart() {
  spotlight = &deref(Lights->child("Spotlight")).require<Light>();
  ambient_light_material = &deref(Lights->child("ambient")).require<MeshRenderer>();
  ambient_mat_color = ambient_light_material->getColor("_TintColor");
}

void Lamp_KIT::torchOn() {
  if (torch->activeSelf() && battery->activeSelf()) {
    Switch();
    return;
  }
  text->setActive(true);
  run(wait());
}

void Lamp_KIT::Switch() {
  is_enabled = !is_enabled;
  Lights->setActive(is_enabled);
  if (switch_sound) switch_sound->play();
}

void Lamp_KIT::Change_Intensivity(float percentage) {
  percentage = std::clamp(percentage, 0.0f, 100.0f);
  spotlight->setIntensity(8.0f * percentage / 100.0f);
  // Starts from the colour read at start, so only alpha varies: 50 percent gives intensity 4 and
  // alpha 0.025, 100 percent gives 8 and 0.05.
  glm::vec4 glow = ambient_mat_color;
  glow.a = percentage / 2000.0f;
  ambient_light_material->setColor("_TintColor", glow);
}

void Lamp_KIT::Enable_Particles(bool value) {
  if (!dust_particles) return;
  if (value) {
    dust_particles->gameObject().setActive(true);
    dust_particles->play();
  } else {
    dust_particles->stop();
    dust_particles->gameObject().setActive(false);
  }
}

Sequence Lamp_KIT::wait() {
  co_await nh::wait(1);
  text->setActive(false);
}

}  // namespace nh::game
