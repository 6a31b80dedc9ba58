#pragma once
// The four quality presets, chosen by index: 0 "low", 1 "medium" (the default at start),
// 2 "high", 3 "ultra". Each changes what costs most: resolution, the torch's shadows and
// anti-aliasing.
namespace nh::render {

struct QualityPreset {
  const char* name;
  float renderScale;  // of the window's pixels; the picture is scaled up to the window
  int msaaSamples;    // 1: no anti-aliasing
  int shadowSize;     // shadow map of the torch's spot light in texels; 0: no shadows
  bool softShadows;   // several filtered taps instead of one
  int maxLights;      // lights that reach a surface
};

inline const QualityPreset& qualityPreset(int level) {
  static const QualityPreset presets[4] = {
      {"low", 0.5f, 1, 0, false, 4},
      {"medium", 0.75f, 1, 512, false, 8},
      {"high", 1.0f, 2, 1024, true, 8},
      {"ultra", 1.0f, 4, 2048, true, 8},
  };
  return presets[level < 0 ? 0 : level > 3 ? 3 : level];
}

constexpr int kDefaultQuality = 1;

}  // namespace nh::render
