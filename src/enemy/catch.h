#pragma once
// The enemy's catch: a sphere around the enemy that, meeting the player's layer, ends the run
// (`chase`, `chase2`) or, in the doll hunt, takes the carried doll back (`chase1`).
//
// Every frame of contact starts the catch's timed sequences anew, so the image and the
// game-over panel keep being re-shown until their delay after the last frame of contact;
// those copies are merged (platform/merged_step.h) without changing a single frame of that
// timeline.
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/merged_step.h"
#include "platform/navigation.h"
#include "platform/object.h"

namespace nh::game {

// What `chase` and `chase2` share: the overlap test, the figure held at the player and
// turned into the camera, the scream, the image 5 s on and the panel 8 s on.
class Catch : public Behaviour {
 public:
  Ref<GameObject> player;   // the player
  Ref<GameObject> enemy1;   // the figure placed at the player
  Ref<GameObject> cam;      // the camera the figure looks into
  float aradius = 0;        // radius of the catch sphere around this object
  int mask = 0;             // layers that count as contact (the player's)
  Ref<GameObject> image;    // shown 5 s after contact, destroyed 2 s later
  Ref<GameObject> panel;    // the game-over panel, shown 8 s after contact
  bool attckrange = false;  // result of the latest overlap test
  Ref<GameObject> scream;   // activated at contact; it carries the scream

  // Copies of the two sequences waiting in merged form (for tests and benchmarks).
  std::size_t pendingCopies() const { return wait_.pending() + wait1_.pending(); }
  // Starts one literal timed sequence per frame of contact instead (the reference form).
  void setMergeCopies(bool merge) { wait_.merged = wait1_.merged = merge; }

 protected:
  // The overlap test around this object; the result is kept in `attckrange`.
  bool touching();
  // Starts `wait` and `wait1` once more.
  void startSequences();
  // Holds the figure `distance` units from the player along this object's forward direction
  // (read before turning: when the figure is this object, the turn of the previous frame
  // decides) and turns it to face the camera: the camera's rotation, then a half turn about
  // the camera's own up axis.
  void holdAtPlayer(float distance);

 private:
  void showImage();  // `wait`, 5 s on: the image, gone 2 s later
  void showPanel();  // `wait1`, 8 s on: the game-over panel
  MergedStep<Catch> wait_{5, &Catch::showImage};
  MergedStep<Catch> wait1_{8, &Catch::showPanel};
};

// The deadly catch on the patrolling enemy: silences two audio sources and stops the patrol.
class chase final : public Catch {
  NH_BEHAVIOUR(chase)
 public:
  Ref<NavMeshAgent> enemy;  // the enemy's navigation agent; nothing reads it
  Ref<GameObject> sound;    // its audio source goes off at contact
  Ref<GameObject> aud;      // its audio source goes off at contact

  void fields(FieldVisitor& v) override;
  void checkSetup(std::vector<std::string>& problems) const override;
  void onFrame() override;
};

// The same catch for an enemy without a patrol: no audio, no patrol, the figure 1.1 units out.
class chase2 final : public Catch {
  NH_BEHAVIOUR(chase2)
 public:
  void fields(FieldVisitor& v) override;
  void checkSetup(std::vector<std::string>& problems) const override;
  void onFrame() override;
};

// The catch of the doll hunt: while `doll` (the carried doll) is active, contact takes it
// back, shows `doll1` for 10 s and has `dollSpwan` on `dolls` place a new one; it keeps
// `chase` disabled meanwhile and arms it 6 s after `doll` is no longer active.
class chase1 final : public Behaviour {
  NH_BEHAVIOUR(chase1)
 public:
  Ref<NavMeshAgent> enemy;  // the enemy's navigation agent; not read
  Ref<GameObject> player;   // the player
  Ref<GameObject> enemy1;   // the figure placed at the player
  std::string scream;       // not read
  float aradius = 0;        // radius of the catch sphere
  int mask = 0;             // layers that count as contact
  Ref<GameObject> image;    // not read
  Ref<GameObject> panel;    // not read
  bool attckrange = false;  // result of the latest overlap test
  Ref<GameObject> sound;    // not read
  Ref<GameObject> doll;     // the carried doll
  Ref<GameObject> doll1;    // shown for 10 s after the doll is taken
  Ref<GameObject> dolls;    // carries the `dollSpwan` that places the next doll

  void fields(FieldVisitor& v) override;
  void checkSetup(std::vector<std::string>& problems) const override;
  void onFrame() override;

  std::size_t pendingCopies() const { return wait3_.pending(); }
  void setMergeCopies(bool merge) { wait3_.merged = merge; }

 private:
  Sequence wait2();  // 10 s on: `doll1` hidden
  void armChase();   // `wait3`, 6 s on: `chase` enabled
  MergedStep<chase1> wait3_{6, &chase1::armChase};
};

}  // namespace nh::game
