#pragma once
// Sounds of the house at random moments, and the buttons that switch the ambient sound.
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/components.h"

namespace nh::game {

// Every 9 to 28 s plays one of `clips`, chosen at random, on its object's audio source. Its
// clock (`time`) starts where the scene leaves it and restarts at 1 after each sound. With no
// clips it plays nothing and keeps its clock going all the same.
class sounds final : public Behaviour {
  NH_BEHAVIOUR(sounds)
 public:
  std::vector<std::string> clips;
  float time = 0;
  int random1 = 0;

  void fields(FieldVisitor& v) override {
    v("clips", clips).state("aud", aud)("time", time).state("random1", random1);
  }
  void checkSetup(std::vector<std::string>& problems) const override;
  void onStart() override;
  void onFrame() override;

 private:
  Ref<AudioSource> aud;
};

// Plays `laugh` on its object's audio source every 14 to 28 s.
class menusound final : public Behaviour {
  NH_BEHAVIOUR(menusound)
 public:
  std::string laugh;
  float thetime = 1;
  float Thattime = 0;

  void fields(FieldVisitor& v) override {
    v("laugh", laugh)("thetime", thetime).state("Thattime", Thattime);
  }
  void checkSetup(std::vector<std::string>& problems) const override;
  void onStart() override;
  void onFrame() override;
};

// Holding "off" or "on" reloads "Chapter 1", switching the active "amb" of the scene being left
// off (or on, which leaves it as it is: only an active "amb" is found).
class muscic final : public Behaviour {
  NH_BEHAVIOUR(muscic)
 public:
  void onFrame() override;
};

}  // namespace nh::game
