/*
 * Enters the ad members and the buttons that drive them, each under its class.
 */
#include "ads/triggers.h"
#include "platform/registration.h"

namespace nh::game {

void registerAds(Registration& r) {
  r.add<AdManager, rewardAD, rewardAD1, rewardAD2, rewardAD3, rewardAD4, fullScreenAD>();
  r.add<showad, showad1, showad2, hint, ad>();
}

}  // namespace nh::game
