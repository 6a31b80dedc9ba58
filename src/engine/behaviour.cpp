/*
 * Hands a behaviour's sequences and time queries on to its scene's scheduler and clock.
 */
#include "platform/behaviour.h"

#include "engine/scheduler.h"
#include "platform/scene.h"

namespace nh {

Behaviour::~Behaviour() {
  // Without sequences the scene isn't asked for at all.
  if (!sequences_.empty()) scene().scheduler().endAll(*this);
}

void Behaviour::run(Sequence sequence) { scene().scheduler().start(*this, std::move(sequence)); }

void Behaviour::stopAllSequences() { scene().scheduler().endAll(*this); }

float Behaviour::deltaTime() const { return scene().clock().deltaTime; }

const Clock& Behaviour::clock() const { return scene().clock(); }

}  // namespace nh
