#pragma once
// A picture of a scene that runs without a window (the `sim` screenshot action): draws what
// the player would see into a hidden GL context and writes a PNG.
#include <string>

#include <glm/vec2.hpp>

#include "platform/scene.h"

namespace nh {

// Opens an off-screen GL context on the first call (SDL's offscreen driver when there is no
// display). Returns false with `error` set when no picture can be made.
bool snapshotScene(const Scene& scene, const std::string& pngPath, std::string& error,
                   glm::ivec2 size = {1280, 720}, const std::string& assetDir = "");

}  // namespace nh
