#pragma once
// The player's own settings beyond difficulty and quality: how the view turns, how loud the
// game is, captions, brightness and the on-screen controls. Kept in the store under the keys
// below, read once when the game starts and applied by the engine every frame, so a change
// on the settings screen shows at once.
#include <string_view>

namespace nh {

class Store;

struct PlayerSettings {
  float lookSensitivity = 1.0f;   // times the look drag of a finger or a controller
  float mouseSensitivity = 1.0f;  // times the look of a captured mouse (desktop)
  bool invertY = false;           // dragging up looks down
  float masterVolume = 1.0f;      // 0-1, on every sound
  float musicVolume = 1.0f;       // 0-1, on sources marked as music
  float effectsVolume = 1.0f;     // 0-1, on every other source
  bool captions = false;          // text lines for what is heard (the caption line reads it)
  float brightness = 1.0f;        // times the picture's exposure
  float controlSize = 1.0f;       // times the size of the stick and the on-screen buttons
  float controlOpacity = 1.0f;    // times their opacity
  bool leftHanded = false;        // stick on the right, look and buttons on the left

  // The store keys ("captions" is an integer, 1 on, 0 off, like every switch here).
  static constexpr std::string_view kLookSensitivity = "lookSensitivity";
  static constexpr std::string_view kMouseSensitivity = "mouseSensitivity";
  static constexpr std::string_view kInvertY = "invertY";
  static constexpr std::string_view kMasterVolume = "masterVolume";
  static constexpr std::string_view kMusicVolume = "musicVolume";
  static constexpr std::string_view kEffectsVolume = "effectsVolume";
  static constexpr std::string_view kCaptions = "captions";
  static constexpr std::string_view kBrightness = "brightness";
  static constexpr std::string_view kControlSize = "controlSize";
  static constexpr std::string_view kControlOpacity = "controlOpacity";
  static constexpr std::string_view kLeftHanded = "leftHanded";

  // The range each value is kept in; a stored value outside it, of the wrong type or not a
  // number reads as the nearest allowed value or the default.
  struct Range { float min, max; };
  static constexpr Range kSensitivityRange{0.25f, 3.0f};
  static constexpr Range kVolumeRange{0.0f, 1.0f};
  static constexpr Range kBrightnessRange{0.5f, 2.0f};
  static constexpr Range kControlSizeRange{0.75f, 1.5f};
  static constexpr Range kControlOpacityRange{0.2f, 1.0f};

  static PlayerSettings read(const Store& store);
  void write(Store& store) const;
  // Every value brought into its range.
  void clamp();
};

}  // namespace nh
