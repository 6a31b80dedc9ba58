#include "ads/ad_manager.h"

#include "platform/scene.h"

namespace nh::game {

void AdManager::checkSetup(std::vector<std::string>& problems) const {
  needBeside(*this, "load13", "to open \"Chapter 2\" after a completed video", problems);
}

void AdManager::HideBanner() { scene().ads().hideBanner(false); }

void AdManager::reward() {
  panel->setActive(true);
  run(wait1());
  run(wait2());
}

Sequence AdManager::wait1() {
  co_await nh::wait(2);
  panel->setActive(false);
}

Sequence AdManager::wait2() {
  co_await nh::wait(3);
  // The chapter button beside this one does the load (and hides the banner, resets time);
  // `validate` warns when there is none.
  scene().invoke(gameObject(), "load13", "loadc");
}

}  // namespace nh::game
