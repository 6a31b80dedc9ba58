#pragma once
// The chapter clock and the run timer, printed as "MM:SS".
#include <string>

#include "platform/behaviour.h"
#include "platform/components.h"

namespace nh::game {

// "MM:SS" with M = floor((t mod 3600) / 60) and S = t mod 60, each rounded half away from
// zero and padded to two digits; S is not floored first, so 59.5 prints as 60.
std::string formatClock(float t);

// The chapter clock: one minute per second at speed 1, wrapping from 12:59 to 01:00. It prints
// on the label of its own object; an object without one prints on the label `text` names (a
// face shown and hidden with the controls while the clock runs on elsewhere).
class Timers final : public Behaviour {
  NH_BEHAVIOUR(Timers)
 public:
  Ref<TextLabel> text;
  float theTime = 0;
  float speed = 1;

  void fields(FieldVisitor& v) override {
    v.optional("text", text)("theTime", theTime)("speed", speed);
  }
  void onStart() override {
    if (TextLabel* own = getComponent<TextLabel>()) text = own;
  }
  void onFrame() override;
};

// The run timer: counts until its object reaches the end volume, then holds.
class Timers1 final : public Behaviour {
  NH_BEHAVIOUR(Timers1)
 public:
  Ref<TextLabel> text, Score;
  float theTime = 0;
  float speed = 1;

  void fields(FieldVisitor& v) override {
    v.state("stop", stop)("text", text)("Score", Score)("theTime", theTime)("speed", speed);
  }
  void onFrame() override;
  void onTriggerEnter(Collider& other) override;

 private:
  bool stop = true;  // true while the time runs
};

}  // namespace nh::game
