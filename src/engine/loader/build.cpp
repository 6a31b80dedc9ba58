/*
 * Turns a plan tree into live objects and components in passes over the whole tree. The object
 * pass records each created object in its plan node, and the component pass fills fields through
 * FieldReader, which leaves notes in pending_ for whatever needs other objects. Those notes are
 * then worked off as references, bindings and hooks, and the components' own checks run last.
 * Problems are collected as they are found and the build carries on, so one run can report many of
 * them.
 */
#include "engine/loader/build.h"

#include <fmt/format.h>

#include "engine/loader/field_reader.h"
#include "engine/loader/values.h"
#include "engine/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace nh {
namespace {

// Serves one build. It is also the ReadContext handed to setting hooks, and those overrides go
// through hook_, so they may be called only while runHook has it set.
class Builder final : public ReadContext {
 public:
  Builder(Scene& scene, const Registry& registry, const LayerTable& layers, Problems& problems,
          bool warnUnassigned)
      : scene_(scene),
        registry_(registry),
        layers_(layers),
        problems_(problems),
        warnUnassigned_(warnUnassigned) {}

  void build(const std::vector<std::unique_ptr<PlanNode>>& roots) {
    for (auto& r : roots)
      if (r) createObjects(*r, nullptr);
    for (auto& r : roots)
      if (r) addComponents(*r);
    // References come before hooks, and both before the checks, so that a component checking
    // itself sees its fields as the scene will have them.
    for (PendingRef& p : pending_.refs) resolveRef(p);
    for (PendingBinding& p : pending_.bindings) resolveBinding(p);
    for (PendingHook& p : pending_.hooks) runHook(p);
    checkSettings();
    if (warnUnassigned_) checkSetups();
  }

  // ReadContext, for structured settings.
  // A value the reader made itself (a copy, a default) has no place: point at the setting.
  const Json& placed(const Json& at) const {
    return hook_->value.doc->owns(at) ? at : *hook_->value.value;
  }
  void error(const Json& at, std::string message) override {
    problems_.error(*hook_->value.doc, placed(at), hook_->object, std::move(message));
  }
  void errorAtKey(const Json& at, std::string message) override {
    problems_.errorAtKey(*hook_->value.doc, placed(at), hook_->object, std::move(message));
  }
  void warning(const Json& at, std::string message) override {
    problems_.warning(*hook_->value.doc, placed(at), hook_->object, std::move(message));
  }
  GameObject& owner() override { return hook_->component->gameObject(); }
  GameObject* object(const Json& path) override {
    if (path.is_string()) return resolve({hook_->value.doc, &path}, hook_->base, hook_->object);
    error(path,
          "expects a path of object names (\"House/Kitchen/Drawer\"), found " + describe(path));
    return nullptr;
  }
  Object* target(const Json& path, const RefKind& kind) override {
    GameObject* o = object(path);
    // object() has already reported the path that failed, so a second message here would only
    // repeat it.
    if (!o) return nullptr;
    if (Object* t = kind.pick(*o)) return t;
    error(path, fmt::format("'{}' has no {}", path.get<std::string>(), kind.name));
    return nullptr;
  }

 private:
  template <class T>
  bool readAt(const Source& s, T& out, const PlanNode& node, const char* key) {
    // readValue answers with an empty string on success and otherwise with the words for what it
    // expected, which go straight into the message. On false the callers skip their setter, so the
    // object keeps the value it was created with.
    const std::string expected = readValue(*s.value, out);
    if (expected.empty()) return true;
    problems_.error(*s.doc, *s.value, node.path(),
                    fmt::format("'{}' expects {}, found {}", key, expected, describe(*s.value)));
    return false;
  }

  void createObjects(PlanNode& node, GameObject* parent) {
    GameObject& o = scene_.createObject(node.name, parent);
    // addComponents attaches through this pointer, and resolve starts from it when the node is the
    // base of a path.
    node.object = &o;
    if (node.tag) {
      std::string tag;
      // A tag of the wrong type has been reported by readAt and then falls to the else branch,
      // which has its own test for empty so that no empty tag is set.
      if (readAt(node.tag, tag, node, "tag") && tag.empty())
        problems_.error(*node.tag.doc, *node.tag.value, node.path(), "'tag' must not be empty");
      else if (!tag.empty())
        o.setTag(std::move(tag));
    }
    if (node.layer) setLayer(node, o);
    Transform& t = o.transform();
    // One variable serves all three reads. Each setter runs only after its own read succeeded, so
    // a rotation that fails to read never receives the position.
    glm::vec3 v{0};
    if (node.position && readAt(node.position, v, node, "position")) t.setLocalPosition(v);
    if (node.rotation && readAt(node.rotation, v, node, "rotation")) t.setLocalEulerAngles(v);
    if (node.scale && readAt(node.scale, v, node, "scale")) t.setLocalScale(v);
    bool active = true;
    if (node.active && readAt(node.active, active, node, "active")) o.setActive(active);
    for (auto& c : node.children)
      if (c) createObjects(*c, &o);
  }

  void setLayer(const PlanNode& node, GameObject& o) {
    const Json& v = *node.layer.value;
    // A string is looked up in the scene's layer table; anything else must read as an integer from
    // 0 to 31, so 31 is taken and 32 is reported. On an error the object keeps the layer it had.
    int layer = -1;
    if (v.is_string()) {
      auto it = layers_.find(v.get<std::string>());
      if (it == layers_.end()) {
        std::string names;
        for (auto& [name, n] : layers_) names += (names.empty() ? "" : ", ") + name;
        problems_.error(
            *node.layer.doc, v, node.path(),
            fmt::format("unknown layer {} (the scene's layers: {})", describe(v), names));
        return;
      }
      layer = it->second;
    } else if (!readValue(v, layer).empty() || layer < 0 || layer > 31) {
      problems_.error(*node.layer.doc, v, node.path(),
                      "'layer' expects a layer name or a number 0-31, found " + describe(v));
      return;
    }
    o.setLayer(layer);
  }

  void addComponents(PlanNode& node) {
    for (const ComponentPlan& plan : node.components) {
      std::unique_ptr<Component> c = registry_.create(plan.type);
      if (!c) continue;  // reported while planning
      // The fields are filled before the component is attached. The pending notes keep addresses
      // inside the component, which stay valid because moving the unique_ptr doesn't move the
      // object it owns.
      FieldReader reader(*c, plan, node.path(), problems_, pending_, warnUnassigned_);
      c->fields(reader);
      // Must follow fields(): finish reports the keys that no visit has claimed, so called earlier
      // it would report valid settings as unknown.
      reader.finish();
      // Held disabled from the start: set before it is attached, so its first look at itself
      // already sees it so.
      bool enabled = true;
      if (plan.enabled && readAt(plan.enabled, enabled, node, "enabled")) c->setEnabled(enabled);
      // Taken before the move below, which leaves c null.
      Component& attached = *c;
      try {
        node.object->attach(std::move(c));
        // Reached only when attach did not throw, so the later checks skip a component that failed
        // to set up.
        built_.push_back({&attached, &plan, node.path()});
      } catch (const std::exception& e) {
        // A class that fails as it is set up is a bug, but a scene check must still report it.
        const SettingsSource& s = plan.sources.back();
        problems_.error(*s.doc, *s.entry, node.path(),
                        fmt::format("{} failed as it was set up: {}", plan.type, e.what()));
      }
    }
    for (auto& child : node.children)
      if (child) addComponents(*child);
  }

  // The object a path names, read from `base` (a prefab's root) or the scene root. A path
  // starting with '/' is always read from the scene root; "." is the base itself.
  // `field` ("start 'cat'"), when given, leads each message, so a problem names its setting.
  GameObject* resolve(const Source& s, const PlanNode* base, const std::string& object,
                      const std::string& field = "") {
    const std::string lead = field.empty() ? "" : field + ": ";
    // get_ref throws if the value isn't a string, so callers check the type before they come here.
    // The view is shortened step by step while the text in the document stays whole for the
    // messages.
    std::string_view path = s.value->get_ref<const std::string&>();
    const GameObject* at = nullptr;  // null: the scene root
    // The slash leaves `at` null, so "/House" is looked up among the scene's roots even when a
    // base is given. A lone "/" becomes empty and is reported below.
    if (!path.empty() && path[0] == '/') {
      path.remove_prefix(1);
    } else if (base) {
      at = base->object;
      if (path == ".") return base->object;
    }
    const std::string full(s.value->get_ref<const std::string&>());
    if (path.empty()) {
      problems_.error(*s.doc, *s.value, object,
                      lead + "an empty path names no object (use null for none)");
      return nullptr;
    }
    // Each round matches one step against the children of the last match. "House/Kitchen/Drawer"
    // finds House among the roots, Kitchen among its children and Drawer among Kitchen's, then
    // returns because no slash is left. Inactive objects are not treated differently here.
    while (true) {
      const std::size_t slash = path.find('/');
      const std::string_view step = path.substr(0, slash);
      const auto& candidates = at ? at->children() : scene_.roots();
      GameObject* found = nullptr;
      int count = 0;
      // Counting goes on after the first match, because two siblings of the same name make the
      // path ambiguous, and that is reported instead of settled by order.
      for (GameObject* c : candidates)
        if (c->name() == step && count++ == 0) found = c;
      const std::string where = at ? "'" + at->path() + "'" : std::string("the scene root");
      if (count == 0) {
        problems_.error(*s.doc, *s.value, object,
                        fmt::format("{}path '{}' names no object: {} has no child '{}'", lead, full,
                                    where, step));
        return nullptr;
      }
      if (count > 1) {
        problems_.error(*s.doc, *s.value, object,
                        fmt::format("{}path '{}' is ambiguous: {} has {} children named '{}'", lead,
                                    full, where, count, step));
        return nullptr;
      }
      if (slash == std::string_view::npos) return found;
      at = found;
      path.remove_prefix(slash + 1);
    }
  }

  void resolveRef(PendingRef& p) {
    GameObject* o = resolve(p.path, p.base, p.object, p.field);
    if (!o) return;
    // The path names an object, but the reference may want something on it, and pick makes that
    // choice. When it finds nothing, the reference is left unset by this pass.
    Object* target = p.kind->pick(*o);
    if (!target) {
      problems_.error(*p.path.doc, *p.path.value, p.object,
                      fmt::format("{} needs an object with a {}, but '{}' has none", p.field,
                                  p.kind->name, o->path()));
      return;
    }
    p.ref->reset(target);
  }

  void resolveBinding(PendingBinding& p) {
    const Json& entry = *p.entry.value;
    // Indexing a const Json needs the key to exist. FieldReader queues a binding only when target,
    // behaviour and operation are all present as strings, so they can be read here without a test.
    GameObject* target = resolve({p.entry.doc, &entry["target"]}, p.base, p.object, p.field);
    if (!target) return;
    p.binding->target.reset(target);
    const Json& behaviourAt = entry["behaviour"];
    Behaviour* behaviour = nullptr;
    // Takes the first behaviour whose type name matches. Components that aren't behaviours fail
    // the cast and are passed over.
    for (auto& c : target->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && p.binding->behaviour == b->typeName()) {
        behaviour = b;
        break;
      }
    if (!behaviour) {
      problems_.error(*p.entry.doc, behaviourAt, p.object,
                      fmt::format("{}: '{}' has no behaviour '{}'", p.field, target->path(),
                                  p.binding->behaviour));
      return;
    }
    // Asks the behaviour for its operations just to collect their names and parameter types. The
    // callbacks are dropped, so checking a binding runs none of them.
    struct Lister final : Operations {
      std::vector<std::pair<std::string, std::string>> ops;
      void add(const char* name, const char* parameter,
               std::function<void(const OperationArg&)>) override {
        ops.emplace_back(name, parameter);
      }
    } lister;
    behaviour->operations(lister);
    const std::string* parameter = nullptr;
    std::string names;
    for (auto& [name, param] : lister.ops) {
      // Points into lister.ops, which no longer grows at this stage and lives until the end of the
      // method.
      if (name == p.binding->operation) parameter = &param;
      names += (names.empty() ? "" : ", ") + name;
    }
    if (!parameter) {
      problems_.error(
          *p.entry.doc, entry["operation"], p.object,
          fmt::format("{}: {} has no operation '{}' ({})", p.field, p.binding->behaviour,
                      p.binding->operation, names.empty() ? "it has none" : "it has: " + names));
      return;
    }
    auto a = entry.find("argument");
    if (a == entry.end()) return;
    // The argument is kept as text and parsed for the parameter when the binding fires, so
    // "3" and 3 are the same argument; check now that it will parse.
    const std::string& want = *parameter;
    OperationArg parsed;
    // An operation without a parameter accepts no argument at all. For "string" the scene must
    // hold a JSON string, so a bare 3 is refused there, while the other types are judged by
    // whether the stored text parses. The parsed value is thrown away.
    const bool fits = want.empty()       ? false
                      : want == "string" ? a->is_string()
                                         : parseArgument(want, p.binding->argument, parsed);
    if (!fits)
      problems_.error(
          *p.entry.doc, *a, p.object,
          fmt::format("{}: {} takes {}, found {}", p.field, p.binding->operation,
                      want.empty() ? "no argument" : "a " + want + " argument", describe(*a)));
  }

  // Settings that read as their type but cannot be right, told at the component's entry.
  void checkSettings() {
    for (const Built& b : built_) {
      std::vector<Component::SettingFault> found;
      b.component->checkSettings(found);
      for (const Component::SettingFault& f : found) {
        // At the entry that set it last, or at the last entry when the default is at fault.
        const SettingsSource* at = nullptr;
        for (const SettingsSource& s : b.plan->sources)
          if (s.entry && (!at || s.entry->contains(f.setting))) at = &s;
        if (!at) continue;
        // Points at the value itself when the chosen entry has the setting, otherwise at the whole
        // entry.
        const Json& where = at->entry->contains(f.setting) ? (*at->entry)[f.setting] : *at->entry;
        problems_.error(*at->doc, where, b.object, fmt::format("{}: {}", b.plan->type, f.message));
      }
    }
  }

  // What each component needs of the scene beyond its fields, told at its entry.
  void checkSetups() {
    // These are warnings, unlike the faults of checkSettings, and build asks for them only when
    // warnUnassigned_ is set.
    for (const Built& b : built_) {
      std::vector<std::string> found;
      b.component->checkSetup(found);
      if (found.empty() || b.plan->sources.empty() || !b.plan->sources.back().entry) continue;
      const SettingsSource& at = b.plan->sources.back();
      for (std::string& m : found)
        problems_.warning(*at.doc, *at.entry, b.object, fmt::format("{}: {}", b.plan->type, m));
    }
  }

  void runHook(PendingHook& p) {
    // error, warning, owner and the rest find their document, object and base through this
    // pointer. The catch below reports through it too, so it is cleared only after the try block.
    hook_ = &p;
    try {
      // An exception from one hook becomes an error at its setting, and the hooks after it still
      // run.
      p.hook.read(*p.component, *p.value.value, *this);
    } catch (const std::exception& e) {
      error(*p.value.value, fmt::format("{} '{}' could not be read: {}", p.component->typeName(),
                                        p.hook.key, e.what()));
    }
    hook_ = nullptr;
  }

  Scene& scene_;
  const Registry& registry_;
  const LayerTable& layers_;
  Problems& problems_;
  bool warnUnassigned_;
  Pending pending_;
  PendingHook* hook_ = nullptr;
  // Remembers an attached component together with its plan, whose entries tell the checks where to
  // place a message. The plan pointer refers into the caller's tree, which must stay unchanged
  // during the build.
  struct Built {
    Component* component;
    const ComponentPlan* plan;
    std::string object;
  };
  std::vector<Built> built_;
};

}  // namespace

void buildScene(Scene& scene, const std::vector<std::unique_ptr<PlanNode>>& roots,
                const Registry& registry, const LayerTable& layers, Problems& problems,
                bool warnUnassigned) {
  // The builder and its pending notes last for this one statement; what remains is the scene, the
  // problems and the object pointers in the plan nodes.
  Builder(scene, registry, layers, problems, warnUnassigned).build(roots);
}

}  // namespace nh
