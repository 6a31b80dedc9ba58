#pragma once
// The closing cut-scene, played when the player reaches the end volume: about 32 s from the
// door closing behind the player, through the enemy stopping and the figures in turn, to the
// interface and the end panel coming back. Eleven timed sequences, each started by the one
// before; every entry into the volume starts another full chain beside any running one.
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"

namespace nh::game {

// What `endmenu` and `endmenu1` share: everything but the joystick.
class ClosingScene : public Behaviour {
 public:
  Ref<GameObject> door, door1;   // "open" off, "close" on at the entry
  Ref<GameObject> caam;          // the camera before the cut-scene; off for good
  Ref<GameObject> cam;           // cut-scene camera from the entry to 3 s
  Ref<GameObject> cam1;          // from 3 s to 8 s
  Ref<GameObject> enemy;         // stopped 3 s in, gone 8 s in
  Ref<GameObject> aj, aj1, aj2;  // shown in turn; `aj2` falls ("down") at 18.82 s
  Ref<GameObject> cam2;          // from 8 s on; its animator starts at 10.5 s
  Ref<GameObject> enemy1;        // shown from 9.5 s to 26.82 s
  Ref<GameObject> ob;            // hidden at 26.82 s
  Ref<GameObject> ob1;           // its audio source goes off at 4.5 s
  Ref<GameObject> panel;         // the end panel, at 31.82 s
  Ref<GameObject> torch;         // hidden for good at the entry
  Ref<GameObject> ui;            // the interface: hidden at the entry, back at 31.81 s
  Ref<GameObject> image;         // shown with `ui`

  void checkSetup(std::vector<std::string>& problems) const override;
  void onTriggerEnter(Collider& other) override;

 protected:
  void sharedFields(FieldVisitor& v);
  virtual void holdJoystick() {}     // at the entry
  virtual void releaseJoystick() {}  // at 31.81 s

 private:
  Sequence wait();    // 3 s: `cam1`, the enemy stops
  Sequence wait2();   // 1.5 s: the enemy again, `ob1`'s sound off
  Sequence wait1();   // 5 s: `cam2`, `aj`, the enemy gone
  Sequence wait3();   // 1.5 s: `enemy1`
  Sequence wait4();   // 2.5 s: `cam2` moves
  Sequence wait5();   // 1.3 s: `aj1`
  Sequence wait6();   // 1.02 s: `aj2` in place of `aj` and `aj1`
  Sequence wait7();   // 6 s: `aj2` falls
  Sequence wait8();   // 8 s: `ob` and `enemy1` go
  Sequence wait9();   // 5 s: the end panel
  Sequence wait10();  // 4.99 s: the interface, a frame before the panel at most
};

// Takes the joystick on `handle` away for the cut-scene and gives it back with the interface.
class endmenu final : public ClosingScene {
  NH_BEHAVIOUR(endmenu)
 public:
  Ref<GameObject> handle;  // carries the on-screen joystick

  void fields(FieldVisitor& v) override {
    sharedFields(v);
    v("handle", handle);
  }
  void checkSetup(std::vector<std::string>& problems) const override;

 private:
  void holdJoystick() override;
  void releaseJoystick() override;
};

// The same cut-scene leaving the joystick as it is (the late chapter's, see `enem`).
class endmenu1 final : public ClosingScene {
  NH_BEHAVIOUR(endmenu1)
 public:
  void fields(FieldVisitor& v) override { sharedFields(v); }
};

}  // namespace nh::game
