#pragma once
// Lightning: a light whose intensity fades out, or swings between two levels, with a few
// one-off changes at set times; and the thunder that follows each flash of such a light.
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/components.h"

namespace nh::game {

// Animates the intensity of the light on its own object. Fading mode falls at `lighting` per
// second until the intensity is 0 or less; flashing mode swings between `minLight` and
// `maxLight`. Four one-off sequences, started together at the start, blink the light, turn
// the rate round, begin a hold and end flashing mode.
class Lighting final : public Behaviour {
  NH_BEHAVIOUR(Lighting)
 public:
  float lighting = 1;
  Ref<Light> lightPower;
  bool flashFlg = false;
  float flashTimer = 0.3f;
  float revOnTime = 0;
  float keepOnTime = 0;
  float keepTime = 0;
  bool flashingFlg = false;
  float minLight = 0;
  float maxLight = 1;
  float flashingOff = 0;
  float flashingOffPower = 0;
  float flashingOffIntensity = 1;

  void fields(FieldVisitor& v) override {
    v("lighting", lighting)
        .state("lightPower", lightPower)
        ("flashFlg", flashFlg)("flashTimer", flashTimer)
        .state("lightKeepFlg", lightKeepFlg)
        ("revOnTime", revOnTime)("keepOnTime", keepOnTime)("keepTime", keepTime)
        ("flashingFlg", flashingFlg)("minLight", minLight)("maxLight", maxLight)
        .state("lightOffFlg", lightOffFlg)
        ("flashingOff", flashingOff)("flashingOffPower", flashingOffPower)
        ("flashingOffIntensity", flashingOffIntensity);
  }
  void checkSetup(std::vector<std::string>& problems) const override;
  void onStart() override;
  void onFrame() override;

 private:
  Sequence flash();
  Sequence setRev();
  Sequence keepOn();
  Sequence setFlashingOff();
  bool lightKeepFlg = false;
  bool lightOffFlg = false;
};

// Rumbles a moment after each flash of `flash`: when the light comes on (its intensity rises
// above 0 while it is enabled on an active object), `clip` plays once on this object's audio
// source `delay` seconds later, from where this object stands.
class Thunder final : public Behaviour {
  NH_BEHAVIOUR(Thunder)
 public:
  Ref<Light> flash;
  float delay = 1.5f;
  std::string clip = "thunder";

  void fields(FieldVisitor& v) override {
    v("flash", flash)("delay", delay)("clip", clip).state("lit", lit);
  }
  void checkSetup(std::vector<std::string>& problems) const override;
  void onFrame() override;

 private:
  Sequence rumble();
  bool lit = false;  // the light was on in the previous frame
};

}  // namespace nh::game
