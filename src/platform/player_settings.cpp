/*
 * Reads the player's settings from the store and writes them back. Reading starts from the
 * defaults, replaces those the store holds a usable value for, then clamps, so what read returns
 * is in range.
 */
#include "platform/player_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/store.h"

namespace nh {
namespace {

// Infinity and NaN give the default, not the nearest limit: with the sensitivity range 0.25 to 3,
// 5 becomes 3 but infinity becomes 1.
float within(float v, PlayerSettings::Range r, float fallback) {
  return std::isfinite(v) ? std::clamp(v, r.min, r.max) : fallback;
}

// A float key written as an integer (a hand-edited store) still counts.
float readFloat(const Store& s, std::string_view key, float fallback) {
  if (!s.hasKey(key)) return fallback;
  // NaN marks that no float was found; the integer is tried next.
  const float f = s.getFloat(key, NAN);
  if (!std::isnan(f)) return f;
  // Stands for no integer found, so this one stored value also reads as the fallback.
  constexpr int kNone = -2147483647;
  const int i = s.getInt(key, kNone);
  return i == kNone ? fallback : static_cast<float>(i);
}

bool readSwitch(const Store& s, std::string_view key, bool fallback) {
  const int v = s.getInt(key, fallback ? 1 : 0);
  // A number other than 0 and 1, such as 2, gives the fallback.
  return v == 0 || v == 1 ? v == 1 : fallback;
}

}  // namespace

void PlayerSettings::clamp() {
  // A fresh object supplies the defaults, so they are stated only in the header.
  const PlayerSettings d;
  lookSensitivity = within(lookSensitivity, kSensitivityRange, d.lookSensitivity);
  mouseSensitivity = within(mouseSensitivity, kSensitivityRange, d.mouseSensitivity);
  masterVolume = within(masterVolume, kVolumeRange, d.masterVolume);
  musicVolume = within(musicVolume, kVolumeRange, d.musicVolume);
  effectsVolume = within(effectsVolume, kVolumeRange, d.effectsVolume);
  brightness = within(brightness, kBrightnessRange, d.brightness);
  controlSize = within(controlSize, kControlSizeRange, d.controlSize);
  controlOpacity = within(controlOpacity, kControlOpacityRange, d.controlOpacity);
}

PlayerSettings PlayerSettings::read(const Store& s) {
  PlayerSettings p;
  p.lookSensitivity = readFloat(s, kLookSensitivity, p.lookSensitivity);
  p.mouseSensitivity = readFloat(s, kMouseSensitivity, p.mouseSensitivity);
  p.invertY = readSwitch(s, kInvertY, p.invertY);
  p.masterVolume = readFloat(s, kMasterVolume, p.masterVolume);
  p.musicVolume = readFloat(s, kMusicVolume, p.musicVolume);
  p.effectsVolume = readFloat(s, kEffectsVolume, p.effectsVolume);
  p.captions = readSwitch(s, kCaptions, p.captions);
  p.brightness = readFloat(s, kBrightness, p.brightness);
  p.controlSize = readFloat(s, kControlSize, p.controlSize);
  p.controlOpacity = readFloat(s, kControlOpacity, p.controlOpacity);
  p.leftHanded = readSwitch(s, kLeftHanded, p.leftHanded);
  p.clamp();
  return p;
}

// Values go out unclamped, since read clamps them; switches go out as the 0 or 1 that readSwitch
// accepts.
void PlayerSettings::write(Store& s) const {
  s.setFloat(kLookSensitivity, lookSensitivity);
  s.setFloat(kMouseSensitivity, mouseSensitivity);
  s.setInt(kInvertY, invertY ? 1 : 0);
  s.setFloat(kMasterVolume, masterVolume);
  s.setFloat(kMusicVolume, musicVolume);
  s.setFloat(kEffectsVolume, effectsVolume);
  s.setInt(kCaptions, captions ? 1 : 0);
  s.setFloat(kBrightness, brightness);
  s.setFloat(kControlSize, controlSize);
  s.setFloat(kControlOpacity, controlOpacity);
  s.setInt(kLeftHanded, leftHanded ? 1 : 0);
}

}  // namespace nh
