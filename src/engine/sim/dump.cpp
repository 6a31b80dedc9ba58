/*
 * Turns the state of one game object into the members of a JSON trace line. dumpObject writes the
 * object's flags, transform and child names, then goes through its components. Each component's
 * fields() calls back a DumpVisitor, which writes a field through the overload for its type, and
 * runtimeState then adds live values for the component types it knows. They all append to the same
 * JsonLine, so a helper must close exactly the brackets it opens, or what follows lands in the
 * wrong place.
 */
#include "engine/sim/dump.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/sim/json_line.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/fields.h"
#include "platform/navigation.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace nh {

namespace {

// A reference may point at an object or at a component, hence the two casts. A component is shown
// by the path of the object it sits on, so two components of one object read the same. Null or any
// other type gives an empty string.
std::string pathOf(const Object* target) {
  if (auto* o = dynamic_cast<const GameObject*>(target)) return o->path();
  if (auto* c = dynamic_cast<const Component*>(target)) return c->gameObject().path();
  return {};
}

// The visitor is handed mutable references but only reads them, which lets dumpObject take a const
// object and leave it unchanged. Its one member is the output it shares with dumpObject.
class DumpVisitor final : public FieldVisitor {
 public:
  explicit DumpVisitor(JsonLine& out) : out_(out) {}
  void visit(const char* n, bool& v, FieldUse) override { out_.member(n, v); }
  void visit(const char* n, int& v, FieldUse) override { out_.member(n, v); }
  void visit(const char* n, float& v, FieldUse) override { out_.member(n, double(v)); }
  void visit(const char* n, std::string& v, FieldUse) override {
    out_.member(n, std::string_view(v));
  }
  void visit(const char* n, glm::vec2& v, FieldUse) override {
    out_.key(n).open('[').value(double(v.x)).value(double(v.y)).close();
  }
  void visit(const char* n, glm::vec3& v, FieldUse) override { out_.member(n, v); }
  void visit(const char* n, glm::vec4& v, FieldUse) override {
    out_.key(n)
        .open('[')
        .value(double(v.x))
        .value(double(v.y))
        .value(double(v.z))
        .value(double(v.w))
        .close();
  }
  void visit(const char* n, RefBase& r, const RefKind&, FieldUse) override {
    out_.key(n);
    ref(r);
  }
  // The function pointer and its context go unused because the list is written as it stands. A
  // gone reference becomes a null entry, so the others keep their positions.
  void visit(const char* n, std::vector<RefBase*>& list, const RefKind&, FieldUse,
             void (*)(void*, std::size_t, std::vector<RefBase*>&), void*) override {
    out_.key(n).open('[');
    for (RefBase* r : list) ref(*r);
    out_.close();
  }
  void visit(const char* n, std::vector<std::string>& v, FieldUse) override {
    out_.key(n).open('[');
    for (const std::string& s : v) out_.value(std::string_view(s));
    out_.close();
  }
  void visit(const char* n, std::vector<Binding>& v, FieldUse) override {
    out_.key(n).open('[');
    for (Binding& b : v) {
      out_.open().key("target");
      ref(b.target);
      out_.member("behaviour", std::string_view(b.behaviour))
          .member("operation", std::string_view(b.operation));
      // An empty argument is left out altogether, so a reader must take a missing "argument" as
      // empty.
      if (!b.argument.empty()) out_.member("argument", std::string_view(b.argument));
      out_.close();
    }
    out_.close();
  }

 private:
  // gone() is asked before raw() is used. The path is a temporary string behind a view, which
  // works because value() copies the text into the line before the statement ends.
  void ref(const RefBase& r) {
    if (r.gone())
      out_.null();
    else
      out_.value(std::string_view(pathOf(r.raw())));
  }
  JsonLine& out_;
};

void color(JsonLine& out, std::string_view name, const glm::vec4& c) {
  out.key(name)
      .open('[')
      .value(double(c.r))
      .value(double(c.g))
      .value(double(c.b))
      .value(double(c.a));
  out.close();
}

const char* statusName(NavPathStatus s) {
  switch (s) {
    case NavPathStatus::Complete:
      return "Complete";
    case NavPathStatus::Partial:
      return "Partial";
    case NavPathStatus::Invalid:
      return "Invalid";
  }
  // Reached only by a value outside the three cases.
  return "Invalid";
}

// What a component holds while the game runs that is not a setting of the scene file.
void runtimeState(JsonLine& out, const Component& c) {
  // These casts are separate tests, not an else chain, so a component gets the members of each
  // type it matches and none if it matches nothing.
  if (auto* a = dynamic_cast<const Animator*>(&c)) {
    out.key("flags").open();
    for (const auto& [flag, on] : a->flags()) out.member(flag, on);
    out.close();
  }
  if (auto* s = dynamic_cast<const AudioSource*>(&c)) out.member("playing", s->isPlaying());
  if (auto* r = dynamic_cast<const MeshRenderer*>(&c)) {
    out.key("colors").open();
    for (const auto& [name, value] : r->material.colors) color(out, name, value);
    out.close();
  }
  if (auto* b = dynamic_cast<const RigidBody*>(&c)) out.member("velocity", b->velocity());
  if (auto* n = dynamic_cast<const NavMeshAgent*>(&c)) {
    out.key("destination");
    if (n->hasDestination())
      out.value(n->destination());
    else
      out.null();
    const float remaining = n->remainingDistance();
    out.key("remainingDistance");
    if (std::isfinite(remaining))
      out.value(double(remaining));
    else
      out.null();  // no path at all
    // The dot product is the squared speed, so 1e-8 means a speed below 0.0001. A velocity of
    // (0.00005, 0, 0) gives 2.5e-9 and counts as stopped; (0.001, 0, 0) gives 1e-6 and does not.
    const glm::vec3 v = n->velocity();
    out.member("pathStatus", statusName(n->pathStatus()))
        .member("onNavMesh", n->isOnNavMesh())
        .member("velocity", v)
        .member("stopped", glm::dot(v, v) < 1e-8f);
  }
}

}  // namespace

std::string dumpObject(const GameObject& object) {
  // No bracket is opened at this level, so the members come out joined by commas and ready to go
  // inside the caller's object.
  JsonLine out;
  const Transform& t = object.transform();
  out.member("active", object.activeSelf())
      .member("activeInHierarchy", object.activeInHierarchy())
      .member("tag", std::string_view(object.tag()))
      .member("layer", object.layer())
      .member("position", t.position())
      .member("rotation", t.eulerAngles() + glm::vec3(0.0f))  // -0 reads as 0
      .member("scale", t.localScale());
  out.key("children").open('[');
  for (const GameObject* child : object.children()) out.value(std::string_view(child->name()));
  out.close();
  out.key("components").open('[');
  for (const auto& c : object.components()) {
    out.open().member("type", c->typeName()).member("enabled", c->enabled());
    if (auto* b = dynamic_cast<const Behaviour*>(c.get())) out.member("started", b->started());
    out.key("fields").open();
    DumpVisitor fields(out);
    c->fields(fields);
    // Closes "fields" first, so the runtime values become its siblings and cannot clash with a
    // declared field of the same name.
    out.close();
    runtimeState(out, *c);
    out.close();
  }
  out.close();
  return out.take();
}

}  // namespace nh
