#pragma once
// A scene built in code, played while the game has no demo scene file: the opening of a
// chapter (room objects appearing, the clock running). It goes once assets/scenes has "Demo".
#include <memory>
#include <string>

#include "platform/scene.h"

namespace nh {

bool isBuiltinScene(const std::string& name);
std::unique_ptr<Scene> builtinScene(const std::string& name, Services& services);
// "Demo" when the scene index has it, else the built-in opening.
std::string defaultScene(const std::string& assetDir);

}  // namespace nh
