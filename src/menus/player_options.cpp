/*
 * Links the settings screen to the shared PlayerSettings through one table that ties each stepped
 * value's key to its member, label and step size. Field listing, stepping and display walk that
 * same table, so a new row reaches all three. Starting copies the settings into the toggles and
 * labels; a tap or toggle changes the settings in place, then writes and saves them.
 */
#include "menus/player_options.h"

#include <cmath>

#include "platform/scene.h"
#include "platform/store.h"

namespace nh::game {
namespace {

using P = PlayerSettings;

struct Stepped {
  // Serves as store key, field name and the argument of less and more; data() hands it on without
  // a length, so it must be null-terminated.
  std::string_view key;
  float P::*value;
  Ref<TextLabel> PlayerOptions::*label;
  P::Range range;
  float step;
};

const Stepped kStepped[] = {
    {P::kLookSensitivity, &P::lookSensitivity, &PlayerOptions::lookSensitivity, P::kSensitivityRange, 0.25f},
    {P::kMouseSensitivity, &P::mouseSensitivity, &PlayerOptions::mouseSensitivity, P::kSensitivityRange, 0.25f},
    {P::kMasterVolume, &P::masterVolume, &PlayerOptions::masterVolume, P::kVolumeRange, 0.1f},
    {P::kMusicVolume, &P::musicVolume, &PlayerOptions::musicVolume, P::kVolumeRange, 0.1f},
    {P::kEffectsVolume, &P::effectsVolume, &PlayerOptions::effectsVolume, P::kVolumeRange, 0.1f},
    {P::kBrightness, &P::brightness, &PlayerOptions::brightness, P::kBrightnessRange, 0.1f},
    {P::kControlSize, &P::controlSize, &PlayerOptions::controlSize, P::kControlSizeRange, 0.125f},
    {P::kControlOpacity, &P::controlOpacity, &PlayerOptions::controlOpacity, P::kControlOpacityRange, 0.1f},
};

}  // namespace

void PlayerOptions::fields(FieldVisitor& v) {
  for (const Stepped& s : kStepped) v.optional(s.key.data(), this->*s.label);
  v.optional("invertY", invertY).optional("captions", captions).optional("leftHanded", leftHanded);
}

void PlayerOptions::operations(Operations& o) {
  o("less", &PlayerOptions::less, this)("more", &PlayerOptions::more, this);
  o("setInvertY", &PlayerOptions::setInvertY, this);
  o("setCaptions", &PlayerOptions::setCaptions, this);
  o("setLeftHanded", &PlayerOptions::setLeftHanded, this);
}

PlayerSettings& PlayerOptions::settings() const { return scene().services().settings; }

void PlayerOptions::onStart() {
  // A copy, because each setIsOn can call back into a setter that writes the live settings.
  const PlayerSettings now = settings();
  // Setting a toggle notifies its handler, which only stores the same value again.
  if (invertY) invertY->setIsOn(now.invertY);
  if (captions) captions->setIsOn(now.captions);
  if (leftHanded) leftHanded->setIsOn(now.leftHanded);
  show();
}

void PlayerOptions::step(const std::string& key, int direction) {
  for (const Stepped& s : kStepped) {
    if (s.key != key) continue;
    float& value = settings().*s.value;
    // Whole steps, so repeated taps land on the same values and reach both ends exactly.
    const float steps = std::round(value / s.step) + direction;
    // A value off the grid snaps first: 0.6 with step 0.25 rounds to 2 steps, and one more gives
    // 0.75.
    value = steps * s.step;
    // The reference above points into these settings, so clamping comes before saving and display
    // to keep an overshoot out of both.
    settings().clamp();
    keep();
    show();
    return;
  }
}

void PlayerOptions::setInvertY(bool on) {
  settings().invertY = on;
  keep();
}

void PlayerOptions::setCaptions(bool on) {
  settings().captions = on;
  keep();
}

void PlayerOptions::setLeftHanded(bool on) {
  settings().leftHanded = on;
  keep();
}

void PlayerOptions::show() {
  for (const Stepped& s : kStepped) {
    const Ref<TextLabel>& label = this->*s.label;
    // Halves round away from zero, so 0.625 shows as 63%.
    if (label) label->setText(std::to_string(std::lround(settings().*s.value * 100)) + "%");
  }
}

void PlayerOptions::keep() {
  settings().write(scene().store());
  scene().store().save();  // settings are few and rare: kept at once, not on quit
}

}  // namespace nh::game
