/*
 * Passes each press straight to the ad member on the same object, looked up by type at that
 * moment. Enabling runs apart from pressing, in a sequence begun by onStart.
 */
#include "ads/triggers.h"

namespace nh::game {

void showad::checkSetup(std::vector<std::string>& problems) const {
  needBeside(*this, "AdManager", "to switch on and ask for a video", problems);
}

void showad::play() { gameObject().require<AdManager>().ShowRewardedVideo(); }

Sequence showad::wait1() {
  // A press within this half second still calls the AdManager, because play does not wait for it.
  co_await nh::wait(0.5);
  gameObject().require<AdManager>().setEnabled(true);
}

void hint::checkSetup(std::vector<std::string>& problems) const {
  needBeside(*this, "rewardAD", "to switch on and ask for a video", problems);
}

void hint::play() { gameObject().require<rewardAD>().ShowRewardedVideo(); }

Sequence hint::wait1() {
  co_await nh::wait(1);
  gameObject().require<rewardAD>().setEnabled(true);
}

void ad::play() {
  text->setActive(true);
  text1->setActive(true);
  run(wait());
}

Sequence ad::wait() {
  co_await nh::wait(2);
  text->setActive(false);
}

}  // namespace nh::game
