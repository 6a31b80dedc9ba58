#pragma once
// The enemy outside its patrol: its entrance when the chapter clock reads 12:00, the switch to
// the chapter's late endings 900 s later, its sudden appearances in front of the player, and
// the figure held ahead of the player that slides away.
//
// `enemystart` and `front1` start their timed sequences anew in every frame their condition
// holds; the later copies only re-apply the first one's states until their own waits run out.
// The entrance's copies are merged (platform/merged_step.h): a pause while the clock stands in
// its window keeps one entry per sequence.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/merged_step.h"
#include "platform/object.h"

namespace nh::game {

// The entrance: while the clock on `timer` lies strictly between 720 and 726.5, `cam` shows
// the door opening, the enemy comes 1 s on and the camera goes 6.5 s on. Enables `enem`.
class enemystart final : public Behaviour {
  NH_BEHAVIOUR(enemystart)
 public:
  Ref<GameObject> enemy;  // activated 1 s into the entrance
  Ref<GameObject> timer;  // carries the chapter clock (`Timers`)
  Ref<GameObject> cam;    // the entrance's camera, on for 6.5 s
  Ref<GameObject> door;   // its animator has "door"; animated, then hidden 1 s in
  Ref<GameObject> door1;  // hidden during the entrance, shown again 6.5 s in
  Ref<GameObject> sound;  // destroyed when the entrance begins
  Ref<GameObject> aud;    // activated when the entrance begins

  void fields(FieldVisitor& v) override {
    v("enemy", enemy)("timer", timer)("cam", cam)("door", door)("door1", door1)("sound", sound)(
        "aud", aud);
  }
  void checkSetup(std::vector<std::string>& problems) const override;
  void onStart() override;
  void onFrame() override;

  std::size_t pendingCopies() const { return wait.pending() + wait1.pending(); }
  void setMergeCopies(bool merge) { wait.merged = wait1.merged = merge; }

 private:
  void enemyIn();     // after `wait`: the enemy comes in, the door goes
  void backToPlay();  // after `wait1`
  MergedStep<enemystart> wait{1, &enemystart::enemyIn};
  MergedStep<enemystart> wait1{6.5, &enemystart::backToPlay};
};

// Counts game time while enabled; from 900 s on, in every frame, the chapter's late endings
// take over (`end2`, `endmenu1`) and `player1` replaces `player`.
class enem final : public Behaviour {
  NH_BEHAVIOUR(enem)
 public:
  Ref<GameObject> player;   // destroyed at the switch
  Ref<GameObject> player1;  // activated at the switch
  Ref<GameObject> aj;       // carries `endmenu` and `endmenu1`
  float tim = 0;            // seconds counted while enabled

  void fields(FieldVisitor& v) override {
    v("player", player)("player1", player1)("aj", aj)("tim", tim);
  }
  void checkSetup(std::vector<std::string>& problems) const override;
  void onFrame() override;
};

// Shows `enemy` for 3 s at random moments and holds the player's walking meanwhile.
class front1 final : public Behaviour {
  NH_BEHAVIOUR(front1)
 public:
  Ref<GameObject> enemy;   // the figure shown
  Ref<GameObject> player;  // carries `Movement`
  Ref<GameObject> panel;   // not read
  float time = 1;          // seconds since the last appearance ended
  int thattime = 0;        // `time` at which the next appearance comes; drawn at the start

  void fields(FieldVisitor& v) override {
    v("enemy", enemy)("player", player).optional("panel", panel)("time", time).state(
        "thattime", thattime);
  }
  void checkSetup(std::vector<std::string>& problems) const override;
  void onStart() override;
  void onFrame() override;

 private:
  void random();  // the next appearance: 30 to 59
  Sequence wait();
};

// Holds its object 2 ahead of, 2 below and 2 left of the player, turned like the player. The
// offset uses the object's own axes from the previous frame, so the first frame may differ.
class front final : public Behaviour {
  NH_BEHAVIOUR(front)
 public:
  Ref<GameObject> player;

  void fields(FieldVisitor& v) override { v("player", player); }
  void onLateFrame() override;
};

// Slides its object by 0.02 along its right direction, read in its own axes, in every frame
// (not scaled by time, so it goes on while paused); stops `front` on its object 0.2 s in.
class move final : public Behaviour {
  NH_BEHAVIOUR(move)
 public:
  void checkSetup(std::vector<std::string>& problems) const override;
  void onStart() override { run(wait()); }
  void onFrame() override;

 private:
  Sequence wait();
};

}  // namespace nh::game
