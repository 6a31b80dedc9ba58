#pragma once
// Lights that go out a few seconds into play. Each frame starts a fresh countdown, so once
// the first one ends the light is switched off again in every frame. The countdowns are
// merged copies (platform/merged_step.h): a pause, however long, adds one entry to each
// instead of a sequence a frame.
#include <cstddef>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/merged_step.h"

namespace nh::game {

// Lets the animator play its "light" flag from 2 s, then switches the light off from 4 s.
class light final : public Behaviour {
  NH_BEHAVIOUR(light)
 public:
  void fields(FieldVisitor& v) override { v.state("anim", anim).state("lit", lit); }
  void onStart() override;
  void onFrame() override {
    waitforseconds.start(*this);
    waitforsecond.start(*this);
  }

  // Copies waiting in merged form, and the literal form (for tests and benchmarks).
  std::size_t pendingCopies() const { return waitforseconds.pending() + waitforsecond.pending(); }
  void setMergeCopies(bool merge) { waitforseconds.merged = waitforsecond.merged = merge; }

 private:
  void playFlag();  // after `waitforseconds`
  void lightOff();  // after `waitforsecond`
  Ref<Animator> anim;
  Ref<Light> lit;
  // The two sequences, each with the wait it is started with.
  MergedStep<light> waitforseconds{2, &light::playFlag};
  MergedStep<light> waitforsecond{4, &light::lightOff};
};

// Switches its light off from 4 s on.
class LIGHTON final : public Behaviour {
  NH_BEHAVIOUR(LIGHTON)
 public:
  void fields(FieldVisitor& v) override { v.state("lit", lit); }
  void onStart() override { lit = getComponent<Light>(); }
  void onFrame() override { waitforsecond.start(*this); }

  std::size_t pendingCopies() const { return waitforsecond.pending(); }
  void setMergeCopies(bool merge) { waitforsecond.merged = merge; }

 private:
  void lightOff();  // after `waitforsecond`
  Ref<Light> lit;
  MergedStep<LIGHTON> waitforsecond{4, &LIGHTON::lightOff};  // started with 4
};

}  // namespace nh::game
