#pragma once
// The state of one object as a `sim` dump shows it: flags, transform, and every component
// with its enabled flag and declared fields (references as paths, null when gone).
#include <string>

namespace nh {

class GameObject;

// The members of a "dump" line after "ev" and "obj", without braces.
std::string dumpObject(const GameObject& object);

}  // namespace nh
