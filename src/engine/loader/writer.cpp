/*
 * Turns live objects back into scene JSON, and the registry into Markdown tables of settings.
 * writeScene walks the roots, writeObject recurses through the children, and writeComponent sends
 * a Writer through a component's fields before adding what the registered hooks write.
 * describeRegistry creates one component of each type and sends a Describer through the same
 * fields, so the plain defaults it lists are the values a new component holds. Object settings at
 * their defaults are left out, but a component's fields are written whatever their value.
 */
#include "engine/loader/writer.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/loader/readers.h"
#include "engine/loader/values.h"

namespace nh {
namespace {

// A component is written as the path of the object it sits on. Which component was meant is not in
// the text; a reader has to get that from the field's kind.
std::string pathOf(const Object* target) {
  if (!target) return "";
  if (auto* o = dynamic_cast<const GameObject*>(target)) return o->path();
  if (auto* c = dynamic_cast<const Component*>(target)) return c->gameObject().path();
  return "";
}

// gone() is asked first because pathOf follows the raw pointer. A gone target becomes JSON null,
// while a null pointer becomes an empty string.
Json refValue(const RefBase& r) {
  if (r.gone()) return nullptr;
  return pathOf(r.raw());
}

// Writes every setting (not state) of a component.
class Writer final : public FieldVisitor {
 public:
  explicit Writer(Json& out) : out_(out) {}
  void visit(const char* n, bool& v, FieldUse u) override { put(n, writeValue(v), u); }
  void visit(const char* n, int& v, FieldUse u) override { put(n, writeValue(v), u); }
  void visit(const char* n, float& v, FieldUse u) override { put(n, writeValue(v), u); }
  void visit(const char* n, std::string& v, FieldUse u) override { put(n, writeValue(v), u); }
  void visit(const char* n, glm::vec2& v, FieldUse u) override { put(n, writeValue(v), u); }
  void visit(const char* n, glm::vec3& v, FieldUse u) override { put(n, writeValue(v), u); }
  void visit(const char* n, glm::vec4& v, FieldUse u) override { put(n, writeValue(v), u); }
  void visit(const char* n, RefBase& v, const RefKind&, FieldUse u) override {
    put(n, refValue(v), u);
  }
  // The function and pointer at the end are ignored, since the list is only read here.
  void visit(const char* n, std::vector<RefBase*>& list, const RefKind&, FieldUse u,
             void (*)(void*, std::size_t, std::vector<RefBase*>&), void*) override {
    Json a = Json::array();
    for (RefBase* r : list) a.push_back(refValue(*r));
    put(n, std::move(a), u);
  }
  void visit(const char* n, std::vector<std::string>& v, FieldUse u) override {
    put(n, Json(v), u);
  }
  void visit(const char* n, std::vector<Binding>& v, FieldUse u) override {
    Json a = Json::array();
    for (const Binding& b : v) {
      // A braced list of pairs that each start with a string becomes a JSON object, not an array.
      // The argument is added only when there is one.
      Json e = {{"target", refValue(b.target)}, {"behaviour", b.behaviour}, {"operation", b.operation}};
      if (!b.argument.empty()) e["argument"] = b.argument;
      a.push_back(std::move(e));
    }
    put(n, std::move(a), u);
  }

 private:
  // Every visit ends here, so this one test keeps state out of the output. Required settings are
  // written like optional ones.
  void put(const char* name, Json v, FieldUse use) {
    if (use != FieldUse::State) out_[name] = std::move(v);
  }
  Json& out_;
};

// A default as a designer would write it: [0, 0, 0], not [0.0,0.0,0.0].
std::string shown(const Json& v) {
  // Only floating-point numbers are reformatted; whole numbers, booleans and strings go through
  // dump, which keeps the quotes on strings. Arrays recurse, so their elements follow the same
  // rules.
  if (v.is_number_float()) return fmt::format("{}", v.get<double>());
  if (!v.is_array()) return v.dump();
  std::string out;
  for (const Json& e : v) out += (out.empty() ? "" : ", ") + shown(e);
  return "[" + out + "]";
}

// Lists each field's name, kind and default value.
class Describer final : public FieldVisitor {
 public:
  // Table rows without a heading. It stays empty when a type has no settings, which
  // describeRegistry uses to choose its text.
  std::string rows;
  void visit(const char* n, bool& v, FieldUse u) override { row(n, "true/false", shown(writeValue(v)), u); }
  void visit(const char* n, int& v, FieldUse u) override { row(n, "whole number", shown(writeValue(v)), u); }
  void visit(const char* n, float& v, FieldUse u) override { row(n, "number", shown(writeValue(v)), u); }
  void visit(const char* n, std::string& v, FieldUse u) override { row(n, "string", shown(writeValue(v)), u); }
  void visit(const char* n, glm::vec2& v, FieldUse u) override { row(n, "[x, y]", shown(writeValue(v)), u); }
  void visit(const char* n, glm::vec3& v, FieldUse u) override { row(n, "[x, y, z]", shown(writeValue(v)), u); }
  void visit(const char* n, glm::vec4& v, FieldUse u) override { row(n, "[r, g, b, a]", shown(writeValue(v)), u); }
  void visit(const char* n, RefBase&, const RefKind& k, FieldUse u) override {
    row(n, fmt::format("path to {}", kindName(k)), "null", u);
  }
  void visit(const char* n, std::vector<RefBase*>&, const RefKind& k, FieldUse u,
             void (*)(void*, std::size_t, std::vector<RefBase*>&), void*) override {
    row(n, fmt::format("list of paths to {}", kindName(k)), "[]", u);
  }
  void visit(const char* n, std::vector<std::string>&, FieldUse u) override { row(n, "list of strings", "[]", u); }
  void visit(const char* n, std::vector<Binding>&, FieldUse u) override { row(n, "list of bindings", "[]", u); }

 private:
  static std::string kindName(const RefKind& k) {
    return std::string_view(k.name) == "GameObject" ? "an object"
                                                    : fmt::format("an object with a {}", k.name);
  }
  // State fields get no row, matching what Writer leaves out.
  void row(const char* name, const std::string& kind, const std::string& def, FieldUse use) {
    if (use == FieldUse::State) return;
    rows += fmt::format("| `{}` | {}{} | `{}` |\n", name, kind,
                        use == FieldUse::Required ? " (required)" : "", def);
  }
};

}  // namespace

Json writeComponent(const Component& component) {
  const bool behaviour = dynamic_cast<const Behaviour*>(&component) != nullptr;
  Json out = {{behaviour ? "behaviour" : "component", component.typeName()}};
  if (!component.enabled()) out["enabled"] = false;
  Writer w(out);
  // Casting away const holds only as long as Writer's visit methods do not change the values they
  // are given.
  const_cast<Component&>(component).fields(w);  // visitors take fields by reference
  // Hooks run after the fields, so a hook whose key equals a field's name replaces that field's
  // value. A null or empty object means there is nothing to write: a renderer without named
  // colours gets no "colors" key.
  for (const SettingHooks& h : settingHooks(component.typeName()))
    if (h.write) {
      Json v = h.write(component);
      if (!v.is_null() && !(v.is_object() && v.empty())) out[h.key] = std::move(v);
    }
  return out;
}

// Recurses through the whole subtree. A key appears only when its value differs from the default,
// so an untouched object comes out as little more than its name.
Json writeObject(const GameObject& object) {
  Json out = {{"name", object.name()}};
  if (object.tag() != "Untagged") out["tag"] = object.tag();
  if (object.layer() != 0) out["layer"] = object.layer();
  if (!object.activeSelf()) out["active"] = false;
  const Transform& t = object.transform();
  if (t.localPosition() != glm::vec3(0)) out["position"] = writeValue(t.localPosition());
  // Angles come back through a quaternion: 10 reads as 9.999999, so keep four decimals.
  glm::vec3 euler = t.localEulerAngles();
  for (int i = 0; i < 3; ++i) {
    euler[i] = std::round(euler[i] * 1e4f) / 1e4f;
    // Rounding can reach a full turn: 359.99997 becomes 360, which is brought back to 0 so that no
    // rotation is written for it.
    if (euler[i] >= 360.0f) euler[i] -= 360.0f;
  }
  // Compared after rounding, so tiny leftovers from the quaternion do not count as a rotation. An
  // angle of -0.00001 becomes -0, which equals 0.
  if (euler != glm::vec3(0)) out["rotation"] = writeValue(euler);
  if (t.localScale() != glm::vec3(1)) out["scale"] = writeValue(t.localScale());
  Json components = Json::array(), behaviours = Json::array();
  // Each list keeps the object's own order, but how components and behaviours were interleaved is
  // lost.
  for (auto& c : object.components())
    (dynamic_cast<const Behaviour*>(c.get()) ? behaviours : components).push_back(writeComponent(*c));
  if (!components.empty()) out["components"] = std::move(components);
  if (!behaviours.empty()) out["behaviours"] = std::move(behaviours);
  Json children = Json::array();
  for (const GameObject* c : object.children()) children.push_back(writeObject(*c));
  if (!children.empty()) out["children"] = std::move(children);
  return out;
}

Json writeScene(const Scene& scene) {
  Json objects = Json::array();
  for (const GameObject* r : scene.roots()) objects.push_back(writeObject(*r));
  Json out = {{"name", scene.name()}};
  if (scene.captionsSwitch()) out["captions"] = true;
  out["objects"] = std::move(objects);
  return out;
}

std::string describeRegistry(const Registry& registry) {
  std::string out;
  // Two passes over the same names, so that all components come before the first behaviour.
  for (bool behaviours : {false, true}) {
    out += behaviours ? "\n### Behaviours\n" : "### Components\n";
    for (const std::string& name : registry.names()) {
      if (registry.isBehaviour(name) != behaviours) continue;
      // Created from its name alone and dropped at the end of the round. Nothing here attaches it
      // to an object, so fields() and operations() must work without one.
      std::unique_ptr<Component> c = registry.create(name);
      Describer d;
      c->fields(d);
      // Hooks have no field to visit, so their rows are added by hand after the Describer's.
      for (const SettingHooks& h : settingHooks(name))
        d.rows += fmt::format("| `{}` | structured (see below) | none |\n", h.key);
      out += fmt::format("\n#### `{}`\n\n", name);
      out += d.rows.empty() ? "No settings.\n"
                            : "| setting | value | default |\n|---|---|---|\n" + d.rows;
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        // What buttons and toggles can bind to.
        struct Lister final : Operations {
          // operations() offers each operation with its callback; only the name and parameter are
          // kept, and nothing is run. An operation "Open" with parameter "speed" is listed as
          // `Open` (speed). The parameter is dereferenced, so it may be empty but not null.
          std::string list;
          void add(const char* op, const char* parameter,
                   std::function<void(const OperationArg&)>) override {
            list += fmt::format("{}`{}`{}", list.empty() ? "" : ", ", op,
                                *parameter ? fmt::format(" ({})", parameter) : "");
          }
        } ops;
        b->operations(ops);
        if (!ops.list.empty()) out += "\nOperations: " + ops.list + ".\n";
      }
    }
  }
  return out;
}

}  // namespace nh
