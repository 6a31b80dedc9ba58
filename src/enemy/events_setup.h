#pragma once
// The scene content the scares and events need beyond their fields, told by `validate`.
#include <string>
#include <vector>

#include "platform/object.h"

namespace nh::game {

// The component T on the behaviour's own object (the player's audio source, ...).
template <class T>
void needOwn(const Component& self, const char* use, std::vector<std::string>& problems) {
  if (!self.getComponent<T>())
    problems.push_back(std::string("its object has no ") + T::kTypeName + " " + use);
}

// The component T on the object a field names, when the field is assigned.
template <class T>
void needOn(const Ref<GameObject>& field, const char* name, const char* use,
            std::vector<std::string>& problems) {
  if (field && !field->getComponent<T>())
    problems.push_back(std::string("'") + name + "' (" + field->path() + ") has no " +
                       T::kTypeName + " " + use);
}

}  // namespace nh::game
