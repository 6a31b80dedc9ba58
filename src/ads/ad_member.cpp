/*
 * Carries an ad member from its start to its reward through the service's callbacks. Each
 * initialize, load and show call passes this object as the listener, so the outcome comes back to
 * a method here. The load flag links requestShow to a later onFrame.
 */
#include "ads/ad_member.h"

#include "platform/scene.h"

namespace nh::game {

void AdMember::onStart() {
  AdService& service = scene().ads();
  service.initialize(service.gameId(), kind_->testMode, *this);
}

void AdMember::onFrame() {
  if (!load) return;
  // Cleared before the call, so one request gives one load; onAdFailedToLoad handles a failure
  // without the flag.
  load = false;
  scene().ads().load(kind_->placement, *this);
}

void AdMember::onInitializationComplete() {
  scene().log(kInitialisationComplete);
  scene().ads().load(kind_->placement, *this);
}

void AdMember::onInitializationFailed(AdError, std::string_view) {
  AdService& service = scene().ads();
  service.initialize(service.gameId(), kind_->testMode, *this);
}

void AdMember::onAdFailedToLoad(std::string_view, AdError, std::string_view) {
  scene().ads().load(kind_->placement, *this);
}

void AdMember::onShowFailed(std::string_view, AdError, std::string_view) {
  scene().ads().show(kind_->placement, *this);
}

void AdMember::onShowComplete(std::string_view placement, AdCompletion completion) {
  // Another placement, or a show that ended in any other way, earns nothing.
  if (placement == kind_->placement && completion == AdCompletion::Completed) reward();
}

void AdMember::requestShow() {
  AdService& service = scene().ads();
  if (!service.isInitialized()) {
    if (kind_->notReadyLine) scene().log(kind_->notReadyLine);
    notReady();
    return;
  }
  service.show(kind_->placement, *this);
  if (kind_->reloadsAfterShow) load = true;
}

void AdMember::showNotice(const Ref<GameObject>& notice) {
  notice->setActive(true);
  run(wait(notice));
}

// Takes the Ref by value: the coroutine outlives the call that started it, so a reference could
// dangle after the wait.
Sequence AdMember::wait(Ref<GameObject> notice) {
  co_await nh::wait(2);
  notice->setActive(false);
}

void needBeside(const Component& self, const char* type, const char* use,
                std::vector<std::string>& problems) {
  // string_view compares the text, not the pointers.
  for (auto& c : self.gameObject().components())
    if (std::string_view(c->typeName()) == type) return;
  problems.push_back(std::string("its object has no ") + type + " " + use);
}

}  // namespace nh::game
