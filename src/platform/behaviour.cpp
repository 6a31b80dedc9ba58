#include "platform/behaviour.h"

#include "platform/scheduler.h"
#include "platform/scene.h"

namespace nh {

Behaviour::~Behaviour() {
  if (!sequences_) return;
  if (sequences_->running) scene().scheduler().endAll(*this);
  Scheduler::retire(sequences_);
}

// Behaviour::run is defined with the scheduler, so that starting a sequence is one call.

void Behaviour::stopAllSequences() { scene().scheduler().endAll(*this); }

float Behaviour::deltaTime() const { return scene().clock().deltaTime; }

const Clock& Behaviour::clock() const { return scene().clock(); }

}  // namespace nh
