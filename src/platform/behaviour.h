#pragma once
// Game logic attached to a scene object.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/sequence.h"

namespace nh {

class Collider;
struct Clock;

// The argument of a public operation called by a button, a toggle or a script.
using OperationArg = std::variant<std::monostate, bool, int, float, std::string>;

// The public operations of a behaviour, declared once: buttons, toggles and `sim` scripts
// call them by name.
//   void operations(Operations& o) override { o("play", &PICKUP::play); }
class Operations {
 public:
  virtual ~Operations() = default;
  // `parameter` is "", "bool", "int", "float" or "string".
  virtual void add(const char* name, const char* parameter,
                   std::function<void(const OperationArg&)> call) = 0;

  template <class B>
  Operations& operator()(const char* name, void (B::*op)(), B* self) {
    add(name, "", [self, op](const OperationArg&) { (self->*op)(); });
    return *this;
  }
  template <class B, class A>
  Operations& operator()(const char* name, void (B::*op)(A), B* self) {
    add(name, parameterName<A>(), [self, op](const OperationArg& a) { (self->*op)(argAs<A>(a)); });
    return *this;
  }

 private:
  template <class A>
  static const char* parameterName() {
    if constexpr (std::is_same_v<A, bool>) return "bool";
    else if constexpr (std::is_same_v<A, int>) return "int";
    else if constexpr (std::is_same_v<A, float>) return "float";
    else return "string";
  }
  template <class A>
  static A argAs(const OperationArg& a) {
    using T = std::decay_t<A>;
    if (auto* v = std::get_if<T>(&a)) return *v;
    if constexpr (std::is_same_v<T, float>) {
      if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    }
    return T{};
  }
};

class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& o) : Component(o) {}
  ~Behaviour() override;

  const char* traceKind() const override { return "behaviour"; }

  // Events. Start runs once, before the first frame event, when the behaviour is first
  // enabled on an active object. Trigger events reach disabled behaviours too.
  virtual void onStart() {}
  virtual void onFrame() {}
  virtual void onLateFrame() {}
  virtual void onTriggerEnter(Collider& other) {}
  virtual void onTriggerExit(Collider& other) {}
  // Public operations, by name; see Operations.
  virtual void operations(Operations& ops) {}

  // Starts a timed sequence owned by this behaviour; it runs at once to its first wait.
  // Disabling this behaviour does not stop it; deactivating or destroying its object does.
  void run(Sequence sequence);
  // Ends every timed sequence this behaviour owns.
  void stopAllSequences();
  // Marks the present generation of this behaviour's sequences (see SequenceMark); a mark
  // taken before its first sequence never holds.
  SequenceMark sequenceMark() const {
    return sequences_ ? SequenceMark{sequences_, sequences_->generation} : SequenceMark{};
  }
  bool started() const { return started_; }

  // Scaled seconds of the current frame (0 while the time scale is 0).
  float deltaTime() const;
  const Clock& clock() const;

 private:
  friend class Scene;
  friend class Scheduler;
  bool started_ = false;
  SequenceOwner* sequences_ = nullptr;  // made at its first sequence, kept by the scheduler
};

// Declares a behaviour class's name and copy; use at the top of the class body.
#define NH_BEHAVIOUR(Type) NH_COMPONENT(Type, "behaviour")

}  // namespace nh
