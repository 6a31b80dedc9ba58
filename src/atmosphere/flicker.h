#pragma once
// Lights that go out a few seconds into play. Each frame starts a fresh countdown, so once
// the first one ends the light is switched off again in every frame.
#include "platform/behaviour.h"
#include "platform/components.h"

namespace nh::game {

// Lets the animator play its "light" flag from 2 s, then switches the light off from 4 s.
class light final : public Behaviour {
  NH_BEHAVIOUR(light)
 public:
  void fields(FieldVisitor& v) override { v.state("anim", anim).state("lit", lit); }
  void onStart() override;
  void onFrame() override {
    run(waitforseconds(2));
    run(waitforsecond(4));
  }

 private:
  Sequence waitforseconds(float waitTime);
  Sequence waitforsecond(float waitTime);
  Ref<Animator> anim;
  Ref<Light> lit;
};

// Switches its light off from 4 s on.
class LIGHTON final : public Behaviour {
  NH_BEHAVIOUR(LIGHTON)
 public:
  void fields(FieldVisitor& v) override { v.state("lit", lit); }
  void onStart() override { lit = getComponent<Light>(); }
  void onFrame() override { run(waitforsecond(4)); }

 private:
  Sequence waitforsecond(float waitTime);
  Ref<Light> lit;
};

}  // namespace nh::game
