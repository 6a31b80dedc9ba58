#include "engine/sim/dump.h"

#include "engine/sim/json_line.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/fields.h"
#include "platform/object.h"

namespace nh {

namespace {

std::string pathOf(const Object* target) {
  if (auto* o = dynamic_cast<const GameObject*>(target)) return o->path();
  if (auto* c = dynamic_cast<const Component*>(target)) return c->gameObject().path();
  return {};
}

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
      if (!b.argument.empty()) out_.member("argument", std::string_view(b.argument));
      out_.close();
    }
    out_.close();
  }

 private:
  void ref(const RefBase& r) {
    if (r.gone())
      out_.null();
    else
      out_.value(std::string_view(pathOf(r.raw())));
  }
  JsonLine& out_;
};

}  // namespace

std::string dumpObject(const GameObject& object) {
  JsonLine out;
  const Transform& t = object.transform();
  out.member("active", object.activeSelf())
      .member("activeInHierarchy", object.activeInHierarchy())
      .member("tag", std::string_view(object.tag()))
      .member("layer", object.layer())
      .member("position", t.position())
      .member("rotation", t.eulerAngles())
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
    out.close();
    // Runtime state that is not a setting of the scene file.
    if (auto* a = dynamic_cast<const Animator*>(c.get())) {
      out.key("flags").open();
      for (const auto& [flag, on] : a->flags()) out.member(flag, on);
      out.close();
    }
    if (auto* s = dynamic_cast<const AudioSource*>(c.get())) out.member("playing", s->isPlaying());
    out.close();
  }
  out.close();
  return out.take();
}

}  // namespace nh
