#pragma once
// The doll hunt: take the doll from its spawn point, carry it to the place tagged "but" and
// put it down; five dolls put down start the clock the chapter's ending watches.
#include <array>
#include <string>
#include <vector>

#include "interaction/prompt.h"
#include "platform/behaviour.h"
#include "platform/components.h"

namespace nh::game {

// Takes the doll the look ray rests on (tag "doll"): the carried doll appears and every doll
// at a spawn point leaves the world, whichever was taken.
class PICKUP28 final : public PromptItem {
  NH_BEHAVIOUR(PICKUP28)
 public:
  // The dolls at the spawn points, in the order a scene lists them.
  static constexpr std::array<const char*, 11> kSpawnNames = {"doll",  "doll2", "doll3", "doll4",
                                                              "doll5", "doll6", "doll7", "doll8",
                                                              "doll9", "doll0", "doll11"};
  std::array<Ref<GameObject>, 11> spawned;  // `doll`, `doll2` ... `doll0`, `doll11`
  Ref<GameObject> doll1;                    // the carried doll

  void fields(FieldVisitor& v) override;
  void operations(Operations& o) override { o("play", &PICKUP28::play, this); }
  void onFrame() override;
  void play();

 private:
  int num = 0;  // never used
};

// Puts the carried doll down at the place tagged "but": it shows there for 3 s.
class PICKUP29 final : public PromptItem {
  NH_BEHAVIOUR(PICKUP29)
 public:
  Ref<GameObject> doll;   // the doll shown where it is put down
  Ref<GameObject> doll1;  // the carried doll

  void fields(FieldVisitor& v) override { v("button", button)("doll", doll)("doll1", doll1); }
  void operations(Operations& o) override { o("play", &PICKUP29::play, this); }
  void onFrame() override;
  void play();

 private:
  Sequence wait();
};

// Counts the dolls put down, 3 s after each; once the count stands at 5, `end` runs as a clock.
class DollCount final : public Behaviour {
  NH_BEHAVIOUR(DollCount)
 public:
  static constexpr int kDolls = 5;  // the dolls the hunt asks for

  Ref<TextLabel> text1;  // shows the count
  int count = 0;         // dolls put down
  float end = 1;         // grows by the frame time while `count` is 5

  void fields(FieldVisitor& v) override {
    v("text1", text1)("count", count)("end", end).state("laid", laid_);
  }
  void operations(Operations& o) override { o("play", &DollCount::play, this); }
  void onStart() override { show(); }
  void onFrame() override;
  void play();
  // Every doll the hunt asks for is down, counted or still within its 3 s.
  bool complete() const { return count + laid_ >= kDolls; }

 private:
  int laid_ = 0;  // dolls put down and not counted yet

  void show();
  Sequence wait();
};

// Places a doll at one of its spawn points, chosen at random, at the start and on `play`;
// with a `count`, none once that count has every doll it asks for.
class dollSpwan final : public Behaviour {
  NH_BEHAVIOUR(dollSpwan)
 public:
  std::vector<Ref<GameObject>> point;  // the dolls at the spawn points, inactive until placed
  Ref<DollCount> count;                // the hunt's count; unset: a doll on every `play`

  void fields(FieldVisitor& v) override {
    v("point", point).optional("count", count).state("num", num);
  }
  void checkSetup(std::vector<std::string>& problems) const override;
  void operations(Operations& o) override { o("play", &dollSpwan::play, this); }
  void onStart() override { play(); }
  void play();

 private:
  int num = 0;  // the spawn point chosen last
};

}  // namespace nh::game
