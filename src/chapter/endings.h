#pragma once
// The way out of a chapter and the end panel.
//
// `end` and `end2` watch `neklace` and, in the first frame it is inactive, cut to `cam1`,
// stop the enemy's catch, open the doors 0.1 s on and come back to play 5 s later. `end1` is
// the doll hunt's longer version. Each frame in which `neklace` is still inactive starts the
// sequences anew; the later copies only re-apply what the first one did (or end on what it
// destroyed), so they are merged (platform/merged_step.h): a pause in the middle of an ending
// keeps one entry per sequence, not one more sequence a frame.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/merged_step.h"
#include "platform/object.h"

namespace nh::game {

// What `end` and `end2` share: the watch of `neklace` and the short cut-scene.
class WayOut : public Behaviour {
 public:
  Ref<GameObject> neklace;  // the watched object; the ending activates it again
  Ref<GameObject> enemy;    // carries the catch that is stopped
  Ref<GameObject> door;     // "open" 0.1 s in
  Ref<GameObject> door1;    // "open" 0.1 s in
  Ref<GameObject> cam;      // the camera of play, off for the cut-scene
  Ref<GameObject> cam1;     // the cut-scene camera
  Ref<GameObject> cube;     // activated at the end

  void checkSetup(std::vector<std::string>& problems) const override;
  void onFrame() override;

  // Copies waiting in merged form (for tests and benchmarks).
  std::size_t pendingCopies() const { return wait.pending() + wait2.pending(); }
  // Starts one literal timed sequence per copy instead (the reference form).
  void setMergeCopies(bool merge) { wait.merged = wait2.merged = merge; }

 protected:
  virtual void silence() {}      // the music, for `end`
  virtual void stopCatch() = 0;  // `chase` or `chase2` on `enemy`

 private:
  void openDoors();   // after `wait`: the doors open, `neklace` comes back
  void backToPlay();  // after `wait2`
  MergedStep<WayOut> wait{0.1, &WayOut::openDoors};
  MergedStep<WayOut> wait2{5, &WayOut::backToPlay};
};

// The ending of the early chapter: silences `am` and stops `chase`.
class end final : public WayOut {
  NH_BEHAVIOUR(end)
 public:
  Ref<GameObject> am;  // its audio source goes off

  void fields(FieldVisitor& v) override {
    v("neklace", neklace)("am", am)("enemy", enemy)("door", door)("door1", door1)("cam", cam)(
        "cam1", cam1)("cube", cube);
  }
  void checkSetup(std::vector<std::string>& problems) const override;

 private:
  void silence() override;
  void stopCatch() override;
};

// The same after the enemy's 900 s (enabled by `enem`): stops `chase2`, leaves the music.
class end2 final : public WayOut {
  NH_BEHAVIOUR(end2)
 public:
  void fields(FieldVisitor& v) override {
    v("neklace", neklace)("enemy", enemy)("door", door)("door1", door1)("cam", cam)("cam1", cam1)(
        "cube", cube);
  }
  void checkSetup(std::vector<std::string>& problems) const override;

 private:
  void stopCatch() override;
};

// The doll hunt's ending: once `DollCount`'s `end` on this object lies from 2 to 5, hides
// `neklace`, the interface and the joystick; then `cam2` shows the enemy stopping, 5 s on it
// is gone and `cam1` shows the doors opening, and 5 s later play comes back.
// It plays once: after its cut-scene has removed the enemy and its cameras, a later
// deactivation of `neklace` starts nothing (replaying would switch the camera of play off
// and find nothing to cut to).
class end1 final : public Behaviour {
  NH_BEHAVIOUR(end1)
 public:
  Ref<GameObject> neklace;  // the watched object
  Ref<GameObject> am;       // its audio source goes off
  Ref<GameObject> enemy;    // stops, then is destroyed
  Ref<GameObject> door;     // "open" 5.1 s in
  Ref<GameObject> door1;    // "open" 5.1 s in
  Ref<GameObject> cam;      // the camera of play
  Ref<GameObject> cam1;     // the second cut-scene camera, destroyed at the end
  Ref<GameObject> cam2;     // the first cut-scene camera, destroyed 5.1 s in
  Ref<GameObject> cube;     // activated at the end
  Ref<GameObject> handle;   // carries the on-screen joystick
  Ref<GameObject> ui;       // the interface, hidden during the cut-scene

  void fields(FieldVisitor& v) override {
    v("neklace", neklace)("am", am)("enemy", enemy)("door", door)("door1", door1)("cam", cam)(
        "cam1", cam1)("cam2", cam2)("cube", cube)("handle", handle)("ui", ui).state("played",
                                                                                   played);
  }
  void checkSetup(std::vector<std::string>& problems) const override;
  void onFrame() override;

  std::size_t pendingCopies() const { return wait.pending() + wait1.pending() + wait2.pending(); }
  void setMergeCopies(bool merge) { wait.merged = wait1.merged = wait2.merged = merge; }

 private:
  void stopEnemy();   // after `wait`
  void openWay();     // after `wait1`: the enemy and `cam2` go, the doors open
  void backToPlay();  // after `wait2`
  MergedStep<end1> wait{0.1, &end1::stopEnemy};
  MergedStep<end1> wait1{5, &end1::openWay};
  MergedStep<end1> wait2{5, &end1::backToPlay};
  bool played = false;  // the cut-scene has reached its second stage
};

// On the object that meets the end volume: shows the end panel, and 1.5 s later swaps `text`
// for `tt`, at every entry.
class endpanel final : public Behaviour {
  NH_BEHAVIOUR(endpanel)
 public:
  Ref<GameObject> panel, text, tt;

  void fields(FieldVisitor& v) override { v("panel", panel)("text", text)("tt", tt); }
  void onTriggerEnter(Collider& other) override;

 private:
  Sequence wait();
};

}  // namespace nh::game
