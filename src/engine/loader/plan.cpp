/*
 * Expands object definitions into a tree of PlanNodes, with prefabs merged in, before anything is
 * built. Planner::object() makes a node and fill() writes into it: first the prefab's definition,
 * by calling itself on the same node, then the definition's own keys over that. components() and
 * children() match list entries against what the prefab gave, and children() goes back into fill()
 * or object() for the next level. Nodes hold pointers into the parsed documents instead of copies,
 * so those documents must outlive the plan. Problems are reported and the rest is still planned.
 */
#include "engine/loader/plan.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "engine/loader/suggest.h"
#include "engine/user_text.h"
#include "engine/registry.h"

namespace nh {
namespace {

// The keys fill() accepts in an object; the same list feeds the suggestion and the "known" text.
// "remove" is left out because it is valid only in an override, and "comment" is accepted without
// being read.
constexpr std::string_view kObjectKeys[] = {"name",     "tag",        "layer",    "active",
                                            "position", "rotation",   "scale",    "components",
                                            "behaviours", "children", "prefab",   "comment"};

bool known(std::string_view key) {
  return std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) != std::end(kObjectKeys);
}

// True only for "remove": true. A value of another type is reported and then counts as false, so
// the caller goes on to treat the entry as an ordinary one. `entry` must already be known to be an
// object.
bool isRemove(const JsonDoc& doc, const Json& entry, Problems& problems, const std::string& at) {
  auto it = entry.find("remove");
  if (it == entry.end()) return false;
  if (!it->is_boolean()) {
    problems.error(doc, *it, at, "'remove' expects true or false, found " + describe(*it));
    return false;
  }
  return it->get<bool>();
}

}  // namespace

// Names from the root down, joined with '/': a Lamp whose parent is Room gives "Room/Lamp". While
// a node has no name, problems are placed at its parent.
std::string PlanNode::path() const {
  if (name.empty()) return parent ? parent->path() : "";  // not named yet
  std::string p = name;
  for (const PlanNode* n = parent; n; n = n->parent) p = n->name + "/" + p;
  return p;
}

// Returns a document owned by the library, or null after a failure. Callers keep pointers into it,
// so the library has to outlive the plan.
const JsonDoc* PrefabLibrary::get(const std::string& name, const JsonDoc& from, const Json& at) {
  auto cached = cache_.find(name);
  // The cached entry may be null: a prefab file that failed to load is remembered that way, so its
  // fault is reported once however many objects use it. Names that are malformed or not found are
  // not cached and are reported at each use.
  if (cached != cache_.end()) return cached->second.get();
  const std::filesystem::path relative(name);
  // An absolute name would replace the folder when the two are joined, and ".." would climb out of
  // it. The test goes by whole path parts, so "a..b" passes and "doors/../front" does not.
  bool clean = !name.empty() && relative.is_relative();
  for (const auto& part : relative) clean = clean && part != "..";
  if (!clean) {
    problems_.error(from, at, "", fmt::format("'{}' is not a prefab name (use a name such as "
                                              "\"drawer\" or \"doors/front\")", clipped(name)));
    return nullptr;
  }
  for (const std::string& folder : folders_) {
    const std::filesystem::path file = std::filesystem::path(folder) / (name + ".json");
    std::error_code ec;
    // Only a missing file moves the search to the next folder. The first file found decides, even
    // if it then proves malformed.
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    auto doc = std::make_unique<JsonDoc>();
    if (!doc->load(file.string())) {
      problems_.fileError(file.string(), doc->errorAt(),
                          doc->errorAt().line > 0 ? "malformed JSON: " + doc->error() : doc->error());
      doc.reset();
    } else if (!doc->root().is_object()) {
      problems_.error(*doc, doc->root(), "",
                      "a prefab file holds one object definition, found " + describe(doc->root()));
      doc.reset();
    }
    // Stores null as well, after the resets above.
    return (cache_[name] = std::move(doc)).get();
  }
  std::string looked;
  for (const std::string& folder : folders_) looked += (looked.empty() ? "" : ", ") + folder;
  problems_.error(from, at, "", fmt::format("unknown prefab '{}' (looked in {})", clipped(name), looked));
  return nullptr;
}

std::unique_ptr<PlanNode> Planner::object(const JsonDoc& doc, const Json& def, PlanNode* parent,
                                          const PlanNode* base) {
  if (!def.is_object()) {
    problems_.error(doc, def, parent ? parent->path() : "",
                    "an object definition must be a JSON object, found " + describe(def));
    return nullptr;
  }
  auto node = std::make_unique<PlanNode>();
  // Set before fill(), whose problem messages use path() and so need the parent. The node is on
  // the heap, so the `parent` and `base` pointers to it hold while the lists around it grow.
  node->parent = parent;
  // The name is checked only after this call because a prefab may supply it. A "name" with a bad
  // value was already reported by fill(), so only a missing one is reported below.
  fill(*node, doc, def, base, false);
  if (node->name.empty() && !def.contains("name") && !def.contains("prefab"))
    problems_.error(doc, def, parent ? parent->path() : "", "an object needs a \"name\"");
  return node;
}

// `base` goes with the document `def` is written in: null for the scene file, and for a prefab
// file the node that prefab was expanded into. `overriding` is true when `def` changes a child
// that a prefab already gave.
void Planner::fill(PlanNode& node, const JsonDoc& doc, const Json& def, const PlanNode* base,
                   bool overriding) {
  if (auto it = def.find("prefab"); it != def.end()) {
    if (!it->is_string()) {
      problems_.error(doc, *it, node.path(), "'prefab' expects a prefab name, found " + describe(*it));
    } else {
      const std::string name = it->get<std::string>();
      // `expanding_` holds the prefabs now being expanded, outermost first. If a has a child using
      // b, and b has a child using a, the list is [a, b] when a comes up again, and the expansion
      // stops there. Names are popped afterwards, so two drawers side by side are fine.
      if (std::find(expanding_.begin(), expanding_.end(), name) != expanding_.end()) {
        problems_.error(doc, *it, node.path(),
                        fmt::format("prefab '{}' contains itself", name));
      } else if (const JsonDoc* prefab = prefabs_.get(name, doc, *it)) {
        expanding_.push_back(name);
        // Must run before the keys of `def` are read, as later values replace earlier ones. The
        // prefab's root goes into this same node, not into a child.
        fill(node, *prefab, prefab->root(), &node, false);
        expanding_.pop_back();
      }
    }
  }

  // '/' is refused because path() uses it as separator. After a bad name the node keeps the one
  // its prefab gave, if there was one.
  if (auto it = def.find("name"); it != def.end()) {
    if (it->is_string() && !it->get<std::string>().empty() &&
        it->get<std::string>().find('/') == std::string::npos)
      node.name = it->get<std::string>();
    else
      problems_.error(doc, *it, node.parent ? node.parent->path() : "",
                      "'name' expects a non-empty name without '/', found " + describe(*it));
  }
  for (auto it = def.begin(); it != def.end(); ++it) {
    if (known(it.key()) || (overriding && it.key() == "remove")) continue;
    std::string list;
    for (std::string_view k : kObjectKeys) list += (list.empty() ? "" : ", ") + std::string(k);
    problems_.errorAtKey(doc, *it, node.path(),
                         fmt::format("unknown key '{}' in an object{} (known: {})", clipped(it.key()),
                                     suggestion(it.key(), kObjectKeys), list));
  }

  // Records where a value stands without checking its type. A key that is absent leaves the
  // prefab's source in place: if the prefab sets tag and position and the instance sets only
  // position, the tag still comes from the prefab. Values are replaced whole, not merged.
  auto take = [&](const char* key, Source& into) {
    if (auto it = def.find(key); it != def.end()) into = {&doc, &*it};
  };
  take("tag", node.tag);
  take("layer", node.layer);
  take("active", node.active);
  take("position", node.position);
  take("rotation", node.rotation);
  take("scale", node.scale);

  // Null means there is nothing to apply, either because the key is absent or because its value
  // was reported. What the prefab gave then stays as it is, and an empty list changes nothing
  // either.
  auto list = [&](const char* key) -> const Json* {
    auto it = def.find(key);
    if (it == def.end()) return nullptr;
    if (it->is_array()) return &*it;
    problems_.error(doc, *it, node.path(),
                    fmt::format("'{}' expects a list, found {}", key, describe(*it)));
    return nullptr;
  };
  // Components and behaviours end up in the one list node.components, components of this
  // definition first.
  if (const Json* l = list("components")) components(node, doc, *l, base, false);
  if (const Json* l = list("behaviours")) components(node, doc, *l, base, true);
  if (const Json* l = list("children")) children(node, doc, *l, base);
}

void Planner::components(PlanNode& node, const JsonDoc& doc, const Json& list,
                         const PlanNode* base, bool behaviours) {
  const char* what = behaviours ? "behaviour" : "component";
  // The first `before` plans were there when this list began. New ones are added behind them and
  // are not searched, so two Light entries on an object without a prefab make two Lights.
  const std::size_t before = node.components.size();
  std::vector<bool> removed(before, false);
  // Counts entries per class, afresh for each list, so the first Light entry of an instance
  // addresses the first Light of its prefab.
  std::map<std::string, int, std::less<>> seen;
  for (const Json& entry : list) {
    if (!entry.is_object()) {
      problems_.error(doc, entry, node.path(),
                      fmt::format("a {} entry must be an object {{\"{}\": name, settings...}}, "
                                  "found {}", what, what, describe(entry)));
      continue;
    }
    // {"component": "Light", "type": "spot", ...}: the key of the list names the class.
    auto t = entry.find(what);
    if (t == entry.end() || !t->is_string()) {
      problems_.error(doc, t == entry.end() ? entry : *t, node.path(),
                      fmt::format("a {} entry names its class with \"{}\": {{\"{}\": \"{}\", "
                                  "settings...}}", what, what, what,
                                  behaviours ? "start" : "Light"));
      continue;
    }
    const std::string type = t->get<std::string>();
    // Checked before isBehaviour() is asked, so that question is put only for registered names.
    if (!registry_.has(type)) {
      const auto names = registry_.names();
      problems_.error(doc, *t, node.path(),
                      fmt::format("unknown {} type '{}'{}", what, clipped(type), suggestion(type, names)));
      continue;
    }
    if (registry_.isBehaviour(type) != behaviours) {
      problems_.error(doc, *t, node.path(),
                      fmt::format("'{}' is a {}: list it under \"{}\"", type,
                                  behaviours ? "component" : "behaviour",
                                  behaviours ? "components" : "behaviours"));
      continue;
    }
    // The n-th entry of a class overrides the n-th component of that type the prefab gave.
    const int n = seen[type]++;
    int count = 0;
    // `before` doubles as the sign that nothing matched, since valid matches lie below it.
    std::size_t match = before;
    for (std::size_t i = 0; i < before && match == before; ++i)
      if (!removed[i] && node.components[i].type == type && count++ == n) match = i;
    Source enabled;
    if (auto e = entry.find("enabled"); e != entry.end()) enabled = {&doc, &*e};
    if (isRemove(doc, entry, problems_, node.path())) {
      if (match == before)
        problems_.error(doc, entry, node.path(),
                        fmt::format("there is no {} '{}' here to remove", what, type));
      else
        removed[match] = true;
      continue;
    }
    if (match != before) {
      ComponentPlan& c = node.components[match];
      // Sources are added, not replaced, so they run from the prefab's entry to the outermost
      // override. "enabled" keeps just the last source that gave it.
      c.sources.push_back({&doc, &entry, base});
      if (enabled) c.enabled = enabled;
    } else {
      node.components.push_back({type, behaviours, enabled, {{&doc, &entry, base}}});
    }
  }
  // Removal waits until the list is done, because `removed` goes by the original positions. Going
  // from the back keeps the lower ones valid: with 0 and 2 marked, 2 is erased first and 0 is
  // still in place.
  for (std::size_t i = before; i-- > 0;)
    if (removed[i]) node.components.erase(node.components.begin() + static_cast<long>(i));
}

void Planner::children(PlanNode& node, const JsonDoc& doc, const Json& list, const PlanNode* base) {
  // Entries name the prefab's children they override; other entries are new children.
  const std::size_t before = node.children.size();
  std::vector<bool> removed(before, false);
  for (const Json& entry : list) {
    if (!entry.is_object()) {
      problems_.error(doc, entry, node.path(),
                      "a child must be an object definition, found " + describe(entry));
      continue;
    }
    std::vector<std::size_t> matches;
    auto name = entry.find("name");
    // An entry with its own "prefab" is taken as a new child even if the name matches one the
    // prefab gave.
    if (before > 0 && !entry.contains("prefab") && name != entry.end() && name->is_string())
      for (std::size_t i = 0; i < before; ++i)
        if (!removed[i] && node.children[i]->name == name->get<std::string>()) matches.push_back(i);
    const bool remove = isRemove(doc, entry, problems_, node.path());
    // Names among siblings need not be unique, so an override that fits several children is
    // refused instead of picking one.
    if (matches.size() > 1) {
      problems_.error(doc, *name, node.path(),
                      fmt::format("the prefab has {} children named '{}': an override must name "
                                  "one", matches.size(), name->get<std::string>()));
    } else if (matches.size() == 1 && remove) {
      removed[matches[0]] = true;
    } else if (matches.size() == 1) {
      // Writes over the existing child, so whatever the entry does not mention stays as the prefab
      // had it. Passing true lets the entry carry "remove": false; on a new child that key is
      // reported as unknown.
      fill(*node.children[matches[0]], doc, entry, base, true);
    } else if (remove) {
      problems_.error(doc, entry, node.path(),
                      "there is no child " +
                          (name != entry.end() ? describe(*name) : std::string("without a name")) +
                          " here to remove");
    } else if (auto child = object(doc, entry, &node, base)) {
      node.children.push_back(std::move(child));
    }
  }
  // From the back, as in components(). Erasing a child frees its whole subtree, and children added
  // by this list move down.
  for (std::size_t i = before; i-- > 0;)
    if (removed[i]) node.children.erase(node.children.begin() + static_cast<long>(i));
}

}  // namespace nh
