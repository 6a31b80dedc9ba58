#pragma once
// The level-unlock record: one integer "Levels" in the store, the number of unlocks made in
// the last visit of the scene that made them.
#include <array>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"

namespace nh::game {

// Each call of `UnlockLevel` hides the next of `LevelButtons`, counts the call and stores the
// count with an explicit save; two calls per visit at most. A new visit starts at 0 again.
class save final : public Behaviour {
  NH_BEHAVIOUR(save)
 public:
  std::vector<Ref<GameObject>> LevelButtons;  // hidden in order, one per unlock

  void fields(FieldVisitor& v) override {
    v("LevelButtons", LevelButtons).state("i", i);
  }
  void operations(Operations& o) override { o("UnlockLevel", &save::UnlockLevel, this); }
  void checkSetup(std::vector<std::string>& problems) const override;
  void UnlockLevel();

 private:
  std::array<int, 2> levels{};  // its length bounds the unlocks of one visit
  int i = 0;               // unlocks made in this visit; the next entry to hide
};

// Finishing a chapter: when the end panel it sits on is first shown, calls `UnlockLevel` of
// the `save` beside it, so the progress is kept whichever button the player takes next.
class LevelDone final : public Behaviour {
  NH_BEHAVIOUR(LevelDone)
 public:
  void checkSetup(std::vector<std::string>& problems) const override;
  void onStart() override;
};

// Shows the chapters the record has unlocked when the chapter choice opens: for each unlock
// the store holds ("Levels"), the next entry of `locked` is hidden and the same entry of
// `unlocked` shown. A record of more unlocks than there are entries unlocks them all; one
// that is not a count (a string, a float, a negative number) unlocks none. Nothing is written.
class ShowLevels final : public Behaviour {
  NH_BEHAVIOUR(ShowLevels)
 public:
  std::vector<Ref<GameObject>> locked;    // shown while the level is locked
  std::vector<Ref<GameObject>> unlocked;  // shown once it is unlocked

  void fields(FieldVisitor& v) override { v("locked", locked)("unlocked", unlocked); }
  void checkSetup(std::vector<std::string>& problems) const override;
  void onStart() override;
};

}  // namespace nh::game
