#pragma once
// Scripted events fired by the volumes the player walks through: a door slams and the enemy is
// glimpsed, a chair moves, a book falls, a projector lights up, blood vanishes. They sit on the
// player object and react to the tag of the volume entered; `on` brings the props into the
// house once the torch is carried.
#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/object.h"

namespace nh::game {

// A door slams shut with a sound; `EnemyDelay` seconds later the enemy is glimpsed with a
// scream for 2 s. The volume (`col`) is destroyed, so it happens once.
template <const char* Name, const char* Tag, int EnemyDelay>
class SlammingDoor final : public Behaviour {
 public:
  static constexpr const char* kTypeName = Name;
  const char* typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<SlammingDoor>(*this);
  }

  Ref<GameObject> door;   // its animator has the flags "open" and "close"
  std::string close;      // the closing sound
  Ref<GameObject> enemy;  // the figure shown for 2 s, then destroyed
  std::string scream;     // played as the enemy appears
  Ref<GameObject> col;    // destroyed as the door closes, normally the volume itself

  void fields(FieldVisitor& v) override {
    v("door", door)("close", close)("enemy", enemy)("scream", scream)("col", col);
  }
  void checkSetup(std::vector<std::string>& problems) const override;
  void onTriggerEnter(Collider& other) override;

 private:
  Sequence wait();   // the enemy appears
  Sequence wait1();  // 2 s later it is gone
};

namespace event_names {
inline constexpr char DoorClose[] = "DoorClose";
inline constexpr char DoorClose1[] = "DoorClose1";
inline constexpr char close[] = "close";
inline constexpr char close1[] = "close1";
}  // namespace event_names

using DoorClose = SlammingDoor<event_names::DoorClose, event_names::close, 1>;
using DoorClose1 = SlammingDoor<event_names::DoorClose1, event_names::close1, 2>;
extern template class SlammingDoor<event_names::DoorClose, event_names::close, 1>;
extern template class SlammingDoor<event_names::DoorClose1, event_names::close1, 2>;

// The chair moves with two overlapping sounds ("front").
class anim final : public Behaviour {
  NH_BEHAVIOUR(anim)
 public:
  Ref<GameObject> chair;  // animator flag "start", and a collider switched off
  std::string clip, clip1;

  void fields(FieldVisitor& v) override {
    v("chair", chair)("clip", clip)("clip1", clip1).state("audios", audios);
  }
  void onStart() override { audios = getComponent<AudioSource>(); }
  void checkSetup(std::vector<std::string>& problems) const override;
  void onTriggerEnter(Collider& other) override;

 private:
  Ref<AudioSource> audios;  // this object's, taken at the start event
};

// The blood vanishes ("blood").
class blood final : public Behaviour {
  NH_BEHAVIOUR(blood)
 public:
  Ref<GameObject> bloodobj;

  void fields(FieldVisitor& v) override { v("bloodobj", bloodobj); }
  void onTriggerEnter(Collider& other) override;
};

// The book falls, its sound 1.2 s later ("book").
class book final : public Behaviour {
  NH_BEHAVIOUR(book)
 public:
  Ref<GameObject> books;  // animator flag "start", and a collider switched off
  std::string clip;

  void fields(FieldVisitor& v) override { v("books", books)("clip", clip).state("audios", audios); }
  void onStart() override { audios = getComponent<AudioSource>(); }
  void checkSetup(std::vector<std::string>& problems) const override;
  void onTriggerEnter(Collider& other) override;

 private:
  Sequence wait();
  Ref<AudioSource> audios;  // this object's, taken at the start event
};

// The projector's plane and spotlight show for 9 s ("projector").
class projector final : public Behaviour {
  NH_BEHAVIOUR(projector)
 public:
  Ref<GameObject> spotlight, pro, plane;  // `pro`'s collider is switched off

  void fields(FieldVisitor& v) override { v("spotlight", spotlight)("pro", pro)("plane", plane); }
  void checkSetup(std::vector<std::string>& problems) const override;
  void onTriggerEnter(Collider& other) override;

 private:
  Sequence wait();
};

// Once the torch is active, keeps the chair, blood, book and projector props in the house.
class on final : public Behaviour {
  NH_BEHAVIOUR(on)
 public:
  Ref<GameObject> chair, book, blood, projector, torch;

  void fields(FieldVisitor& v) override {
    v("chair", chair)("book", book)("blood", blood)("projector", projector)("torch", torch);
  }
  void onFrame() override;
};

}  // namespace nh::game
