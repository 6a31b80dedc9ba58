#pragma once
// The player's own settings on the settings screen: minus and plus buttons step a value
// (`less`/`more` with the value's store key as argument) and show it on its label; three
// toggles switch invert Y, captions and the left-handed layout. Every change is applied at
// once (the engine reads the game's settings every frame) and saved.
#include <string>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/player_settings.h"
#include "platform/ui.h"

namespace nh::game {

class PlayerOptions final : public Behaviour {
  NH_BEHAVIOUR(PlayerOptions)
 public:
  // The label of each stepped value, as a percentage.
  Ref<TextLabel> lookSensitivity, mouseSensitivity, masterVolume, musicVolume, effectsVolume,
      brightness, controlSize, controlOpacity;
  Ref<Toggle> invertY, captions, leftHanded;

  void fields(FieldVisitor& v) override;
  void operations(Operations& o) override;
  void onStart() override;

  // Steps the value stored under `key` ("masterVolume", ...) down or up; an unknown key
  // does nothing.
  void less(std::string key) { step(key, -1); }
  void more(std::string key) { step(key, +1); }
  void setInvertY(bool on);
  void setCaptions(bool on);
  void setLeftHanded(bool on);

 private:
  PlayerSettings& settings() const;
  void step(const std::string& key, int direction);
  void show();
  void keep();
};

}  // namespace nh::game
