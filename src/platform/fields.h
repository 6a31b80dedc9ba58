#pragma once
// The one declaration of a behaviour's or component's fields.
//
// A class lists its fields once in `fields(FieldVisitor&)`:
//   void fields(FieldVisitor& v) override { v("moveSpeed", moveSpeed)("cam", cam); }
// The scene loader, `validate`, the `sim` dumps and object copies are all visitors.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/handle.h"
#include "platform/object.h"

namespace nh {

// What a reference field accepts: scene objects, or one component type found on them.
struct RefKind {
  const char* name;                        // "GameObject", "Light", "PICKUP7", ...
  Object* (*pick)(GameObject& object);     // the target on that object, or null
};

template <class T>
const RefKind& refKindOf() {
  static const RefKind kind{
      [] {
        if constexpr (std::is_same_v<T, GameObject>) return "GameObject";
        else return T::kTypeName;
      }(),
      [](GameObject& o) -> Object* {
        if constexpr (std::is_same_v<T, GameObject>) return &o;
        else return o.getComponent<T>();
      }};
  return kind;
}

// A click or value-changed binding of a UI element: call `operation` of the behaviour of
// type `behaviour` on `target`, with `argument` when the operation takes one.
struct Binding {
  RefBase target;  // a GameObject
  std::string behaviour;
  std::string operation;
  std::string argument;  // "" for none; otherwise parsed for the operation's parameter type
};

// How a field may be set.
enum class FieldUse {
  Setting,   // set by the scene file, shown in dumps
  Required,  // a reference the behaviour needs; validate warns when it is unassigned
  State,     // private state: shown in dumps, never read from a scene file
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void visit(const char* name, bool& v, FieldUse use) = 0;
  virtual void visit(const char* name, int& v, FieldUse use) = 0;
  virtual void visit(const char* name, float& v, FieldUse use) = 0;
  virtual void visit(const char* name, std::string& v, FieldUse use) = 0;
  virtual void visit(const char* name, glm::vec2& v, FieldUse use) = 0;
  virtual void visit(const char* name, glm::vec3& v, FieldUse use) = 0;
  virtual void visit(const char* name, glm::vec4& v, FieldUse use) = 0;
  virtual void visit(const char* name, RefBase& v, const RefKind& kind, FieldUse use) = 0;
  virtual void visit(const char* name, std::vector<RefBase*>& list, const RefKind& kind,
                     FieldUse use, void (*resize)(void* vec, std::size_t n, std::vector<RefBase*>&),
                     void* vec) = 0;
  virtual void visit(const char* name, std::vector<std::string>& v, FieldUse use) = 0;
  virtual void visit(const char* name, std::vector<Binding>& v, FieldUse use) = 0;

  // Plain values and references; references default to Required, values to Setting.
  template <class T>
  FieldVisitor& operator()(const char* name, T& v) { return field(name, v, defaultUse<T>()); }
  // Private state: shown in dumps, never set by a scene file.
  template <class T>
  FieldVisitor& state(const char* name, T& v) { return field(name, v, FieldUse::State); }
  // A reference the behaviour can do without.
  template <class T>
  FieldVisitor& optional(const char* name, T& v) { return field(name, v, FieldUse::Setting); }

 private:
  template <class T>
  static constexpr FieldUse defaultUse() {
    if constexpr (std::is_base_of_v<RefBase, T>) return FieldUse::Required;
    else return FieldUse::Setting;
  }
  template <class T>
  FieldVisitor& field(const char* name, T& v, FieldUse use) {
    visit(name, v, use);
    return *this;
  }
  template <class T>
  FieldVisitor& field(const char* name, Ref<T>& v, FieldUse use) {
    visit(name, static_cast<RefBase&>(v), refKindOf<T>(), use);
    return *this;
  }
  template <class T>
  FieldVisitor& field(const char* name, std::vector<Ref<T>>& v, FieldUse use) {
    std::vector<RefBase*> view;
    for (auto& r : v) view.push_back(&r);
    visit(name, view, refKindOf<T>(), use, &resizeRefs<T>, &v);
    return *this;
  }
  template <class T>
  static void resizeRefs(void* vec, std::size_t n, std::vector<RefBase*>& view) {
    auto& list = *static_cast<std::vector<Ref<T>>*>(vec);
    list.resize(n);
    view.clear();
    for (auto& r : list) view.push_back(&r);
  }
};

// A visitor that cares only about references: plain values, lists and bindings pass by.
// Override `visit(name, RefBase&, kind, use)`, and the others you need.
class ReferenceVisitor : public FieldVisitor {
 public:
  void visit(const char*, bool&, FieldUse) override {}
  void visit(const char*, int&, FieldUse) override {}
  void visit(const char*, float&, FieldUse) override {}
  void visit(const char*, std::string&, FieldUse) override {}
  void visit(const char*, glm::vec2&, FieldUse) override {}
  void visit(const char*, glm::vec3&, FieldUse) override {}
  void visit(const char*, glm::vec4&, FieldUse) override {}
  void visit(const char*, std::vector<std::string>&, FieldUse) override {}
  void visit(const char*, std::vector<Binding>&, FieldUse) override {}
  void visit(const char*, std::vector<RefBase*>&, const RefKind&, FieldUse,
             void (*)(void*, std::size_t, std::vector<RefBase*>&), void*) override {}
  void visit(const char* name, RefBase& ref, const RefKind& kind, FieldUse use) override = 0;
};

}  // namespace nh
