#pragma once
// The second stage of loading: a plan becomes objects and components of a fresh scene. Every
// object exists before any component is made, and every component before any reference is
// resolved, so references may point anywhere in the scene.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/loader/plan.h"
#include "engine/loader/problems.h"

namespace nh {

class Registry;
class Scene;

using LayerTable = std::map<std::string, int, std::less<>>;

// Builds `roots` into `scene`, reporting every problem; the caller drops the scene when any
// error was reported. With `warnUnassigned`, required references left unassigned are warned.
void buildScene(Scene& scene, const std::vector<std::unique_ptr<PlanNode>>& roots,
                const Registry& registry, const LayerTable& layers, Problems& problems,
                bool warnUnassigned);

}  // namespace nh
