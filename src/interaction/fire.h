#pragma once
// Fire-making: with the wood and a matchbox carried the fireplace can be lit, which uses both up,
// lays the wood and starts the fire. `fire` offers its prompt through the look ray, `fire1` while
// the player stands in the fireplace's volume, and has new wood and a new matchbox placed 600 s
// later. `wooddestroy` puts its wood and fire out 600 s after the wood appeared, and keeps them
// out; `drop` lets the player drop the bangles and the necklace into the fire.
#include <cstddef>
#include <string>
#include <vector>

#include "interaction/prompt.h"
#include "platform/merged_step.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace nh::game {

// What both ways of lighting share: the fireplace's capsule collider, off in the scene, comes on
// once the wood and the matchbox are carried, so the fireplace can be used; lighting uses both
// up, lays the wood, starts the fire and turns the collider off again.
class LightsFire : public PromptItem {
 public:
  Ref<GameObject> wood;       // the carried wood
  Ref<GameObject> wood1;      // the wood laid in the fireplace
  Ref<GameObject> matchbox;   // the carried matchbox
  Ref<GameObject> effect;     // the fire
  Ref<GameObject> fireplace;  // tagged "fire", with a capsule collider starting disabled

  void onFrame() override {
    if (wood->activeSelf() && matchbox->activeSelf())
      fireplace->require<CapsuleCollider>().setEnabled(true);
  }
  void checkSetup(std::vector<std::string>& problems) const override;

 protected:
  void light();
};

// Lit through the look ray ("fire").
class fire final : public LightsFire {
  NH_BEHAVIOUR(fire)
 public:
  void fields(FieldVisitor& v) override {
    v("wood", wood)("wood1", wood1)("matchbox", matchbox)("fire1", effect)("fireplace", fireplace);
    v("button", button);
  }
  void operations(Operations& o) override { o("play", &fire::play, this); }
  void play() { light(); }
};

// Lit while the player stands in the fireplace's volume (tagged "fire"); 600 s later the
// spawners on `woood` and `match` each place one new item.
class fire1 final : public LightsFire {
  NH_BEHAVIOUR(fire1)
 public:
  Ref<GameObject> woood;  // carries a woodSpwan
  Ref<GameObject> match;  // carries a matchSpwan

  void fields(FieldVisitor& v) override {
    v("wood", wood)("wood1", wood1)("matchbox", matchbox)("fire11", effect)("woood", woood);
    v("match", match)("fireplace", fireplace)("button", button);
  }
  void checkSetup(std::vector<std::string>& problems) const override;
  void operations(Operations& o) override { o("play", &fire1::play, this); }
  void onTriggerEnter(Collider& other) override {
    if (other.gameObject().compareTag("fire")) button->setActive(true);
  }
  void onTriggerExit(Collider& other) override {
    if (other.gameObject().compareTag("fire")) button->setActive(false);
  }
  void play();
};

namespace fire_names {
inline constexpr char woodSpwan[] = "woodSpwan";
inline constexpr char matchSpwan[] = "matchSpwan";
}  // namespace fire_names

// Places one of its items, chosen at random, at the start and again 600 s after `waiting`.
template <const char* Name>
class Spawner final : public Behaviour {
 public:
  static constexpr const char* kTypeName = Name;
  const char* typeName() const override { return kTypeName; }
  const char* traceKind() const override { return "behaviour"; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<Spawner>(*this); }

  std::vector<Ref<GameObject>> point;  // one item per spawn point, inactive until placed

  void fields(FieldVisitor& v) override { v("point", point).state("num", num); }
  void checkSetup(std::vector<std::string>& problems) const override;
  void operations(Operations& o) override { o("waiting", &Spawner::waiting, this); }
  void onStart() override { choose(); }
  void waiting() { run(wait()); }
  // Public: `fire1` starts it on the matchbox spawner, where it runs.
  Sequence wait() {
    co_await nh::wait(600);
    choose();
  }

 private:
  void choose();  // and place
  int num = 0;    // the index chosen last
};

using woodSpwan = Spawner<fire_names::woodSpwan>;
using matchSpwan = Spawner<fire_names::matchSpwan>;

// Puts its wood and fire out 600 s after the wood became active. Every frame in which the wood
// is active starts one more countdown, and each countdown, when it ends, starts itself again:
// from then on the wood and the fire go out again in practically every frame, so lighting them
// again is undone at once. The countdowns are merged copies (platform/merged_step.h): after
// 600 s of wood at 60 fps the keeper holds 36,000 due times in one queue and one sequence,
// instead of 36,000 sequences.
class wooddestroy final : public Behaviour {
  NH_BEHAVIOUR(wooddestroy)
 public:
  Ref<GameObject> wood;
  Ref<GameObject> fire;

  void fields(FieldVisitor& v) override { v("wood", wood)("fire", fire); }
  void onFrame() override {
    if (wood->activeSelf()) wait.start(*this);
  }

  // Countdowns waiting in merged form (for tests and benchmarks).
  std::size_t pendingCopies() const { return wait.pending(); }
  // Starts one literal timed sequence per countdown instead (the reference form).
  void setMergeCopies(bool merge) { wait.merged = merge; }

 private:
  // A countdown's end: both go out, and the countdown starts again.
  void putOut() {
    wood->setActive(false);
    fire->setActive(false);
    wait.start(*this);
  }
  MergedStep<wooddestroy> wait{600, &wooddestroy::putOut};
};

// The two drop buttons, shown once the wood is laid: each drops a carried item into the fire,
// where it shows falling and is gone 5 s later.
class drop final : public Behaviour {
  NH_BEHAVIOUR(drop)
 public:
  Ref<GameObject> wood;
  Ref<GameObject> button, button1;  // the drop buttons
  Ref<GameObject> bangle, bangle1;  // the carried bangles
  Ref<GameObject> bangle2;          // the bangle falling into the fire
  Ref<GameObject> necklace;         // the carried necklace
  Ref<GameObject> necklace1;        // the necklace falling into the fire
  Ref<GameObject> ob;               // removed 6 s after the necklace is dropped

  void fields(FieldVisitor& v) override {
    v("wood", wood)("button", button)("button1", button1)("bangle", bangle)("bangle1", bangle1);
    v("bangle2", bangle2)("necklace", necklace)("necklace1", necklace1)("ob", ob);
  }
  void operations(Operations& o) override {
    o("bangleplay", &drop::bangleplay, this)("necklaceplay", &drop::necklaceplay, this);
  }
  void onFrame() override {
    if (!wood->activeSelf()) return;
    button->setActive(true);
    button1->setActive(true);
  }
  void bangleplay();
  void necklaceplay();

 private:
  Sequence wait();
};

}  // namespace nh::game
