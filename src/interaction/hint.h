#pragma once
// A line of advice on screen that knows when it has been followed: once the object `done`
// is active the hint hides itself and shows `next`, so hints follow one another instead of
// piling up. Its words fit the controls in hand: `touch` on a phone, `keys` at a desktop
// with keyboard and mouse; either left empty keeps the label's own text.
#include <string>

#include "platform/behaviour.h"
#include "platform/object.h"

namespace nh::game {

class Hint final : public Behaviour {
  NH_BEHAVIOUR(Hint)
 public:
  Ref<GameObject> done;  // active once the advice has been followed
  Ref<GameObject> next;  // the hint that follows; may be none
  std::string touch;     // the words on a phone
  std::string keys;      // the words at a desktop

  void fields(FieldVisitor& v) override {
    v("done", done).optional("next", next).optional("touch", touch).optional("keys", keys);
  }
  void onStart() override { word(); }
  void onFrame() override;

 private:
  void word();
};

}  // namespace nh::game
