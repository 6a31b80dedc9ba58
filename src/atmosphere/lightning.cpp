/*
 * Moves a light's intensity frame by frame while four timed sequences change the shared rate and
 * mode flags beside it, and plays a delayed sound each time a watched light comes on. The light
 * must be fetched before the sequences run, since they and the frame step use it without a test.
 */
#include "atmosphere/lightning.h"

#include <cmath>

#include "atmosphere/setup.h"

namespace nh::game {

void Lighting::checkSetup(std::vector<std::string>& problems) const {
  needOwn<Light>(*this, "to animate", problems);
  needFinite(problems, {{"lighting", lighting},
                        {"flashTimer", flashTimer},
                        {"revOnTime", revOnTime},
                        {"keepOnTime", keepOnTime},
                        {"keepTime", keepTime},
                        {"minLight", minLight},
                        {"maxLight", maxLight},
                        {"flashingOff", flashingOff},
                        {"flashingOffPower", flashingOffPower},
                        {"flashingOffIntensity", flashingOffIntensity}});
  if (flashFlg && flashTimer < 0)
    problems.push_back("'flashTimer' is negative: the start blink ends at once");
  if (flashingFlg && minLight > maxLight)
    problems.push_back("'minLight' is above 'maxLight': flashing turns at every step");
}

void Lighting::onStart() {
  lightPower = getComponent<Light>();
  run(flash());
  run(setRev());
  run(keepOn());
  run(setFlashingOff());
}

void Lighting::onFrame() {
  const float dt = deltaTime();
  if (flashingFlg) {
    const float now = lightPower->intensity();
    // The direction turns only after a limit is reached or passed, so the level can overshoot by
    // part of a step. With `lighting` 2, `maxLight` 1 and a 0.1 s frame, 0.9 rises to 1.1, then
    // the next frame falls.
    if (lightOffFlg) {
      lightPower->setIntensity(now - lighting * dt);
      if (lightPower->intensity() <= minLight) lightOffFlg = false;
    } else {
      lightPower->setIntensity(now + lighting * dt);
      if (lightPower->intensity() > maxLight) lightOffFlg = true;
    }
  } else if (lightPower->intensity() > 0 && lightPower->enabled() && !lightKeepFlg) {
    lightPower->setIntensity(lightPower->intensity() - lighting * dt);
  }
  // The hold stops only the fade; flashing ignores it. A `keepTime` of 0 or less never counts
  // down, so such a hold has no end.
  if (lightKeepFlg && keepTime > 0) {
    keepTime -= dt;
    if (keepTime <= 0) lightKeepFlg = false;
  }
}

Sequence Lighting::flash() {
  if (!flashFlg) co_return;
  lightPower->setEnabled(false);
  co_await wait(flashTimer);
  lightPower->setEnabled(true);
}

Sequence Lighting::setRev() {
  if (revOnTime <= 0) co_return;
  co_await wait(revOnTime);
  // The fade subtracts the rate, so turning 1 into -1 makes a light that is still above 0 brighten
  // by 1 per second.
  lighting = -lighting;
}

Sequence Lighting::keepOn() {
  if (keepOnTime <= 0) co_return;
  co_await wait(keepOnTime);
  lightKeepFlg = true;
}

Sequence Lighting::setFlashingOff() {
  if (flashingOff <= 0) co_return;
  co_await wait(flashingOff);
  flashingFlg = false;
  // Without a positive `flashingOffPower` the light fades from wherever the swing left it, at the
  // rate it already had.
  if (flashingOffPower > 0) {
    lightPower->setIntensity(flashingOffIntensity);
    lighting = flashingOffPower;
  }
}

void Thunder::checkSetup(std::vector<std::string>& problems) const {
  needOwn<AudioSource>(*this, "to play the thunder", problems);
  needFinite(problems, {{"delay", delay}});
  if (delay < 0) problems.push_back("'delay' is negative: the thunder comes with the flash");
  if (clip.empty()) problems.push_back("'clip' is empty: the thunder stays silent");
}

// Compares with the previous frame, so a light that stays on rumbles once. One already on in the
// first frame counts as a flash, and flashes closer together than `delay` each get their own
// rumble.
void Thunder::onFrame() {
  const bool on = flash->isActiveAndEnabled() && flash->intensity() > 0;
  if (on && !lit) run(rumble());
  lit = on;
}

Sequence Thunder::rumble() {
  co_await wait(delay);
  gameObject().require<AudioSource>().playOneShot(clip);
}

}  // namespace nh::game
