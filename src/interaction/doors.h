#pragma once
// Doors: the locked door that opens with the carried key, the second door that opens with one
// tap, and the switch hidden in a book that reveals the second door in a short cut-away.
// Door controllers open on the animator flag "open" and close on "close".
#include "interaction/prompt.h"
#include "platform/components.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace nh::game {

// The locked door ("door"). Without the carried key a tap shows the locked message for 2 s;
// with it each tap opens a closed door or closes an open one, and the door lets the look ray
// through for 5 s so that the prompt is not offered again meanwhile.
class PICKUP5 final : public PromptItem {
  NH_BEHAVIOUR(PICKUP5)
 public:
  Ref<GameObject> door;  // Animator with "open" and "close"; its first collider stops the ray
  Ref<GameObject> key;   // the carried key
  Ref<GameObject> text;  // the message that the door is locked

  void fields(FieldVisitor& v) override {
    v("button", button)("door", door)("key", key)("text", text);
  }
  void operations(Operations& o) override { o("play", &PICKUP5::play, this); }
  // Every frame in which the message shows starts another 2 s countdown to hide it.
  void onFrame() override {
    if (text->activeSelf()) run(active());
  }
  void play();

 private:
  Sequence wait();
  Sequence active();
};

// The second door ("door2"): one tap opens it for good.
class PICKUP20 final : public PromptItem {
  NH_BEHAVIOUR(PICKUP20)
 public:
  Ref<GameObject>
      door;  // Animator with "open" and "close", a capsule collider and a first collider

  void fields(FieldVisitor& v) override { v("button", button)("door", door); }
  void operations(Operations& o) override { o("play", &PICKUP20::play, this); }
  void play();
};

// The switch in the book ("switch"): the book tilts, the door behind the wall appears, the
// controls go away and a cut-away camera shows the door opening; 5 s after the tap the player
// has the controls back.
class PICKUP7 final : public PromptItem {
  NH_BEHAVIOUR(PICKUP7)
 public:
  Ref<GameObject> book;     // capsule collider and Animator with the flag "book"
  Ref<GameObject> cameraa;  // the cut-away camera, shown from 1.6 s to 5 s
  Ref<GameObject> door;     // the hidden door, Animator with "open"
  Ref<GameObject> door1;    // the closed wall shown before
  Ref<GameObject> ui;       // the on-screen controls
  Ref<GameObject> handle;   // carries the virtual joystick

  void fields(FieldVisitor& v) override {
    v("button", button)("book", book)("cameraa", cameraa)("door", door)("door1", door1);
    v("ui", ui)("handle", handle);
  }
  void operations(Operations& o) override { o("play", &PICKUP7::play, this); }
  void play();

 private:
  Sequence wait();   // the cut-away view
  Sequence wait1();  // the controls come back
  Sequence wait2();  // the door opens
};

}  // namespace nh::game
