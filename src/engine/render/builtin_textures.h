#pragma once
// The built-in textures ("builtin:planks", ...), painted once per process with their mip
// levels. Painting them takes tens of milliseconds, which the first frame used to wait for;
// the game starts it on worker threads ahead (paintBuiltinsAhead), while the window opens
// and the scene loads. Asking for one still being painted waits for it; one never started is
// painted on the asking thread. Needs no GL.
#include <string_view>
#include <vector>

#include "engine/render/textures.h"

namespace nh::render {

// Starts painting every built-in texture, each on a thread of its own; does nothing for those
// already started.
void paintBuiltinsAhead();
// The picture and its mip levels (averaged in linear light, as scene materials sample them);
// null when the name is not one of builtinTextureNames().
const std::vector<Image>* builtinLevels(std::string_view name);

}  // namespace nh::render
