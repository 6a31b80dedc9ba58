#pragma once
// What the atmosphere behaviours need of their scene beyond their fields, told by `validate`.
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace nh::game {

// The component T on the behaviour's own object.
template <class T>
void needOwn(const Component& self, const char* use, std::vector<std::string>& problems) {
  if (!self.getComponent<T>())
    problems.push_back(std::string("its object has no ") + T::kTypeName + " " + use);
}

// Every named setting is a number (not NaN or infinite).
inline void needFinite(std::vector<std::string>& problems,
                       std::initializer_list<std::pair<const char*, float>> settings) {
  for (auto [name, value] : settings)
    if (!std::isfinite(value)) problems.push_back(std::string("'") + name + "' is not a number");
}

}  // namespace nh::game
