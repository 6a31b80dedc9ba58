#pragma once
// What the look ray of `Movement` acts on: the item behaviours on the player object.
//
// The probe finds each behaviour by its type name on the player object and treats it through
// one of these bases, so a new item behaviour needs no change to the probe: derive from the
// base, list the field in `fields()` under its usual name, register the type.
#include "platform/behaviour.h"
#include "platform/object.h"

namespace nh::game {

// An item behaviour whose prompt button the look ray shows while it rests on the item's tag
// and hides on any other hit. The derived class lists `button` in its fields ("button").
class PromptItem : public Behaviour {
 public:
  Ref<GameObject> button;  // the prompt button; tapping it calls the item's operation
};

// A drawer that is open exactly while the look ray rests on its tag: the probe sets the
// animator flags "close" and then "open" of the Animator on `drawer`. The derived class lists
// `drawer` in its fields ("drawer").
class LookDrawer : public Behaviour {
 public:
  Ref<GameObject> drawer;  // carries the Animator with the flags "open" and "close"
};

}  // namespace nh::game
