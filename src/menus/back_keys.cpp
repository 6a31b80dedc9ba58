/*
 * Polls the back key in each frame on Android: two watchers act while it is held, the third when
 * it is released.
 */
#include "menus/back_keys.h"

#include "ads/ad_manager.h"
#include "platform/input.h"
#include "platform/scene.h"

namespace nh::game {

void androidBack::onFrame() {
  if (scene().isAndroid() && scene().input().backHeld()) scene().loadScene("Main Menu 1");
}

void androidBack1::checkSetup(std::vector<std::string>& problems) const {
  if (!gameObject().getComponent<AdManager>())
    problems.push_back("needs an AdManager on its own object to hide the banner");
}

void androidBack1::onFrame() {
  if (!scene().isAndroid() || !scene().input().backReleased()) return;
  // Runs before the load is requested; require counts on the AdManager that checkSetup looks for
  // on this same object.
  gameObject().require<AdManager>().HideBanner();
  scene().loadScene("Main Menu");
}

void androidBack2::onStart() { scene().setTimeScale(1); }

void androidBack2::onFrame() {
  if (scene().isAndroid() && scene().input().backHeld()) scene().quit();
}

}  // namespace nh::game
