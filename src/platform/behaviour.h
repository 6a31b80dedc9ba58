#pragma once
// Game logic attached to a scene object.
#include <memory>

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/sequence.h"

namespace nh {

class Collider;
struct Clock;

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

  // Starts a timed sequence owned by this behaviour; it runs at once to its first wait.
  // Disabling this behaviour does not stop it; deactivating or destroying its object does.
  void run(Sequence sequence);
  // Ends every timed sequence this behaviour owns.
  void stopAllSequences();
  bool started() const { return started_; }

  // Scaled seconds of the current frame (0 while the time scale is 0).
  float deltaTime() const;
  const Clock& clock() const;

 private:
  friend class Scene;
  friend class Scheduler;
  bool started_ = false;
  Sequence::promise_type* sequences_ = nullptr;  // intrusive list, owned by the scheduler
};

// Declares a behaviour class's name and copy; use at the top of the class body.
#define NH_BEHAVIOUR(Type) NH_COMPONENT(Type, "behaviour")

}  // namespace nh
