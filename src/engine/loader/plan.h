#pragma once
// The first stage of loading: object definitions, with prefabs expanded and their overrides
// applied, become a plan that says which value of which file sets what. Nothing is built yet.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/loader/json_doc.h"
#include "engine/loader/problems.h"

namespace nh {

class Registry;
class GameObject;
struct PlanNode;

// A value and the file it came from.
struct Source {
  const JsonDoc* doc = nullptr;
  const Json* value = nullptr;
  explicit operator bool() const { return value != nullptr; }
};

// One component entry ({"component": "Light", ...}) that sets some of a component's settings.
// Paths in it are read from `base` (a prefab's root), or from the scene root when null.
struct SettingsSource {
  const JsonDoc* doc = nullptr;
  const Json* entry = nullptr;
  const PlanNode* base = nullptr;
};

struct ComponentPlan {
  std::string type;
  bool behaviour = false;
  Source enabled;
  std::vector<SettingsSource> sources;  // later ones win, key by key
};

struct PlanNode {
  std::string name;
  Source tag, layer, active, position, rotation, scale;
  std::vector<ComponentPlan> components;
  std::vector<std::unique_ptr<PlanNode>> children;
  PlanNode* parent = nullptr;
  GameObject* object = nullptr;  // set when built
  std::string path() const;     // "House/Kitchen/Drawer"
};

// Prefab files, each read once per load, looked up in a list of folders.
class PrefabLibrary {
 public:
  PrefabLibrary(std::vector<std::string> folders, Problems& problems)
      : folders_(std::move(folders)), problems_(problems) {}
  // The parsed prefab, or null after reporting why not (reported once per name).
  const JsonDoc* get(const std::string& name, const JsonDoc& from, const Json& at);

 private:
  std::vector<std::string> folders_;
  Problems& problems_;
  std::map<std::string, std::unique_ptr<JsonDoc>> cache_;  // null: failed
};

class Planner {
 public:
  Planner(const Registry& registry, PrefabLibrary& prefabs, Problems& problems)
      : registry_(registry), prefabs_(prefabs), problems_(problems) {}

  // A new object from its definition (a plain object or a prefab instance); null when the
  // definition is not even an object.
  std::unique_ptr<PlanNode> object(const JsonDoc& doc, const Json& def, PlanNode* parent,
                                   const PlanNode* base);

 private:
  // Applies the keys of `def` to `node`: a fresh object's own definition, or the overrides
  // of a prefab instance (then components and children match the prefab's).
  void fill(PlanNode& node, const JsonDoc& doc, const Json& def, const PlanNode* base,
            bool overriding);
  void components(PlanNode& node, const JsonDoc& doc, const Json& list, const PlanNode* base,
                  bool behaviours);
  void children(PlanNode& node, const JsonDoc& doc, const Json& list, const PlanNode* base);

  const Registry& registry_;
  PrefabLibrary& prefabs_;
  Problems& problems_;
  std::vector<std::string> expanding_;  // prefab names being expanded, to catch cycles
};

}  // namespace nh
