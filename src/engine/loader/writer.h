#pragma once
// Scenes back to the scene format: what a loaded scene holds, written so that loading it
// again gives the same scene. Used by tools and dumps, and to check that loading keeps
// every setting.
#include <string>

#include "engine/loader/json_doc.h"
#include "engine/registry.h"
#include "platform/scene.h"

namespace nh {

// {"name": ..., "objects": [...]}: every object with its settings; references as paths from
// the scene root. Layers are written as numbers.
Json writeScene(const Scene& scene);
Json writeObject(const GameObject& object);
// One entry: {"component": "Light", "enabled": false?, settings...} ({"behaviour": ...} for a
// behaviour); state fields are left out.
Json writeComponent(const Component& component);

// The settings of every registered component and behaviour, as Markdown tables (name,
// type, default), for docs/scene-format.md.
std::string describeRegistry(const Registry& registry);

}  // namespace nh
