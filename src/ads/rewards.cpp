/*
 * Carries out what follows a watched video: objects are swapped and the next member on the same
 * object is enabled. The checkSetup methods report a missing neighbour beforehand, because reward
 * and off later fetch it with require.
 */
#include "ads/rewards.h"

#include <type_traits>

#include "platform/scene.h"

namespace nh::game {

void rewardAD::checkSetup(std::vector<std::string>& problems) const {
  needBeside(*this, "rewardAD1", "to hand over to after its reward", problems);
}

void rewardAD::reward() {
  panel->setActive(true);
  button->setActive(false);
  button1->setActive(true);
  // The switch-off waits in a sequence, so rewardAD1 is already enabled while this member stays on
  // for one more second.
  run(wait1());
  gameObject().require<rewardAD1>().setEnabled(true);
}

Sequence rewardAD::wait1() {
  co_await nh::wait(1);
  setEnabled(false);
}

template <const char* Name, const AdMemberKind& Kind, class Next>
void ImageRewardAd<Name, Kind, Next>::checkSetup(std::vector<std::string>& problems) const {
  // NoNextAd has a null kTypeName, so the last link must never reach needBeside.
  if constexpr (!std::is_same_v<Next, NoNextAd>)
    needBeside(*this, Next::kTypeName, "to hand over to after its reward", problems);
}

template <const char* Name, const AdMemberKind& Kind, class Next>
void ImageRewardAd<Name, Kind, Next>::reward() {
  image1->setActive(true);
  image->setActive(false);
  if constexpr (!std::is_same_v<Next, NoNextAd>) gameObject().template require<Next>().setEnabled(true);
}

// The template bodies live in this file, so both instantiations that the header declares extern
// must stay here.
template class ImageRewardAd<ad_names::rewardAD2, ad_kinds::rewardAD2, NoNextAd>;
template class ImageRewardAd<ad_names::rewardAD1, ad_kinds::rewardAD1, rewardAD2>;

void rewardAD3::checkSetup(std::vector<std::string>& problems) const {
  needBeside(*this, "rewardAD", "for its 'off' to switch off", problems);
}

void rewardAD3::off() { gameObject().require<rewardAD>().setEnabled(false); }

}  // namespace nh::game
