#pragma once
// Reads one component's settings from its entries through the component's own field list.
// Plain values are set at once; references, bindings and structured settings are noted, to
// be resolved once every object and component of the scene exists.
#include <set>
#include <string>
#include <vector>

#include "engine/loader/plan.h"
#include "engine/loader/readers.h"
#include "platform/fields.h"

namespace nh {

struct PendingRef {
  RefBase* ref;
  const RefKind* kind;
  Source path;
  const PlanNode* base;
  std::string object;  // the owner's path, for messages
  std::string field;   // "start 'cat'"
};

struct PendingBinding {
  Binding* binding;
  Source entry;
  const PlanNode* base;
  std::string object;
  std::string field;
};

struct PendingHook {
  Component* component;
  SettingHooks hook;
  Source value;
  const PlanNode* base;
  std::string object;
};

struct Pending {
  std::vector<PendingRef> refs;
  std::vector<PendingBinding> bindings;
  std::vector<PendingHook> hooks;
};

class FieldReader final : public FieldVisitor {
 public:
  FieldReader(Component& component, const ComponentPlan& plan, std::string object,
              Problems& problems, Pending& pending, bool warnUnassigned);

  void visit(const char* name, bool& v, FieldUse use) override { plain(name, v, use); }
  void visit(const char* name, int& v, FieldUse use) override { plain(name, v, use); }
  void visit(const char* name, float& v, FieldUse use) override { plain(name, v, use); }
  void visit(const char* name, std::string& v, FieldUse use) override { plain(name, v, use); }
  void visit(const char* name, glm::vec2& v, FieldUse use) override { plain(name, v, use); }
  void visit(const char* name, glm::vec3& v, FieldUse use) override { plain(name, v, use); }
  void visit(const char* name, glm::vec4& v, FieldUse use) override { plain(name, v, use); }
  void visit(const char* name, RefBase& v, const RefKind& kind, FieldUse use) override;
  void visit(const char* name, std::vector<RefBase*>& list, const RefKind& kind, FieldUse use,
             void (*resize)(void*, std::size_t, std::vector<RefBase*>&), void* vec) override;
  void visit(const char* name, std::vector<std::string>& v, FieldUse use) override;
  void visit(const char* name, std::vector<Binding>& v, FieldUse use) override;

  // After the visit: structured settings, then every key that named no setting.
  void finish();

 private:
  // The value the entries give for `name` (the last entry that has it wins), or none.
  const Json* find(const char* name, FieldUse use, const SettingsSource*& from);
  template <class T>
  void plain(const char* name, T& v, FieldUse use);
  void wrong(const SettingsSource& from, const Json& v, const char* name, const std::string& expected);

  Component& component_;
  const ComponentPlan& plan_;
  std::string object_;
  Problems& problems_;
  Pending& pending_;
  bool warnUnassigned_;
  std::set<std::string, std::less<>> fields_;  // every field the class declares
  std::vector<std::string> settings_;          // those a scene may set, in declared order
};

}  // namespace nh
