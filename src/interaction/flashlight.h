#pragma once
// The carried torch's on/off switch: lights the beam once both torch and battery are carried.
#include <glm/vec4.hpp>

#include "platform/behaviour.h"
#include "platform/components.h"

namespace nh::game {

class Lamp_KIT final : public Behaviour {
  NH_BEHAVIOUR(Lamp_KIT)
 public:
  Ref<GameObject> torch;    // the carried torch
  Ref<GameObject> battery;  // the carried battery
  Ref<GameObject> text;     // shown for 1 s when the torch cannot be switched on

  void fields(FieldVisitor& v) override {
    v("torch", torch)("battery", battery)("text", text)("Lights", Lights);
    v.optional("switch_sound", switch_sound).optional("dust_particles", dust_particles);
    v.state("spotlight", spotlight).state("ambient_light_material", ambient_light_material);
    v.state("ambient_mat_color", ambient_mat_color).state("is_enabled", is_enabled);
  }
  void operations(Operations& o) override {
    o("torchOn", &Lamp_KIT::torchOn, this)("Switch", &Lamp_KIT::Switch, this);
    o("Change_Intensivity", &Lamp_KIT::Change_Intensivity, this);
    o("Enable_Particles", &Lamp_KIT::Enable_Particles, this);
  }
  void onStart() override;

  void torchOn();
  void Switch();
  void Change_Intensivity(float percentage);
  void Enable_Particles(bool value);

  bool isOn() const { return is_enabled; }

 private:
  Sequence wait();

  Ref<GameObject> Lights;  // the light rig, children "Spotlight" and "ambient"; starts inactive
  Ref<AudioSource> switch_sound;
  Ref<ParticleSystem> dust_particles;
  Ref<Light> spotlight;
  Ref<MeshRenderer> ambient_light_material;  // the glow's renderer; its material is its own
  glm::vec4 ambient_mat_color{1.0f};
  bool is_enabled = false;
};

}  // namespace nh::game
